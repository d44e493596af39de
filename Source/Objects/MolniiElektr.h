#pragma once
// Electric lightning: models that flash at random, each flash fading at its
// own rate, and one glow that lights up whenever any of them flashed and
// then fades; the glow is drawn at its place among the lightnings. Each
// flash can play a sound. Dark until it runs (State 1, or Restart).
#include "qelgame/BaseObject.h"

#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; }

class CMolniiElektr : public qelgame::CBaseGeometryObject {
public:
    struct SEntry {
        int kind = 0; // 0 a lightning, 1 the glow's place
        qelgame::CStaticObject3D* model = nullptr;
        int active = 0;
        float intensity = 0.0f;
    };

    explicit CMolniiElektr(qelgame::CGameCore* core);
    ~CMolniiElektr() override;
    CMolniiElektr(const CMolniiElektr&) = delete;
    CMolniiElektr& operator=(const CMolniiElektr&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override { return mObjectAlpha; }
    // Dark for good, until Restart.
    void Stop(int flag = 0) override;
    void UpdateTempMatrix() override;

    virtual void GetModelNames(std::vector<std::wstring>& names);
    // Runs again; with force (or when it was not running) from dark.
    virtual void Restart(int force);

    const std::vector<SEntry>& GetEntries() const { return mEntries; }
    qelgame::CStaticObject3D* GetGlow() const { return mGlow; }
    float GetGlowIntensity() const { return mGlowIntensity; }
    int GetGlowActive() const { return mGlowActive; }
    int GetGlowCount() const { return mGlowCount; }
    int GetState() const { return mState; }

private:
    void Darken();

    std::vector<SEntry> mEntries;
    qelgame::CStaticObject3D* mGlow = nullptr;
    float mFadeSpeed = 1.0f;
    float mGlowFadeSpeed = 1.0f;
    float mGlowIntensity = 0.0f;
    float mThreshold = 0.5f;
    int mGlowActive = 0;
    int mGlowCount = 1;
    std::wstring mSound;
    int mState = 0;
    float mObjectAlpha = 1.0f;
};
