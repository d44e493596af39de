#pragma once
// A lightning flash: up to ten models, dark most of the time, drawn through
// a fixed run of pulses at random intervals, with an optional thunder sound
// at the start of each flash.
#include "qelgame/BaseObject.h"

#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; }

class CROMolnia : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kMaxModels = 10;
    static constexpr std::size_t kSoundChars = 30; // with its terminator
    // The virtual key that asks for a flash at once (L).
    static constexpr int kFlashKey = 76;

    explicit CROMolnia(qelgame::CGameCore* core);
    ~CROMolnia() override;
    CROMolnia(const CROMolnia&) = delete;
    CROMolnia& operator=(const CROMolnia&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override {}
    void SetAlpha(float alpha) override { mObjectAlpha = alpha; }
    void UpdateTempMatrix() override;

    virtual void GetModelNames(std::vector<std::wstring>& names);

    // The mesh alpha a model gets at timer t, or a negative value when the
    // window leaves it undrawn; window 0..3 as drawn in order.
    float PulseAlpha(int window, int model, float t) const;

    int GetModelCount() const { return mCount; }
    qelgame::CStaticObject3D* GetModel(int i) const { return i >= 0 && i < kMaxModels ? mModels[i] : nullptr; }
    float GetTimer() const { return mTimer; }
    float GetInterval() const { return mInterval; }
    float GetIntensity() const { return mIntensity; }
    const std::wstring& GetSoundName() const { return mSound; }
    void SetTimer(float t) { mTimer = t; }

private:
    void DrawNext();
    bool HasSound() const { return mSound.size() >= 2; }

    float mTime1 = 1.0f, mTime2 = 1.0f;
    float mAlpha1 = 0.5f, mAlpha2 = 1.0f;
    std::wstring mSound;
    qelgame::CStaticObject3D* mModels[kMaxModels] = {};
    float mModelAlpha[kMaxModels] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int mAfterglow[kMaxModels] = {};
    int mCount = 0;
    float mTimer = 0.0f;
    float mInterval = 1.0f;
    float mIntensity = 1.0f;
    float mObjectAlpha = 1.0f;
    float mTimeKoef = 1.0f;
};
