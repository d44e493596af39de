#pragma once
// Two looping frame animations driven by one phase that runs from 0 to 1
// (from 0 to -1 backwards): a cycle of numbered scene models (name01,
// name02 ...) and one model whose texture cycles through numbered textures.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

#include <string>
#include <vector>

namespace qelgame { class CStaticObject3D; }

// The frame shown at a phase: (count - 0.001) x p, cut to a whole number,
// p being the phase, plus 1 when running backwards. Kept within the frames.
int LoopFrameNumber(int frameCount, float phase, int direction);

class CROAnimModelLoop : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kMaxFrames = 40;

    explicit CROAnimModelLoop(qelgame::CGameCore* core);
    ~CROAnimModelLoop() override;
    CROAnimModelLoop(const CROAnimModelLoop&) = delete;
    CROAnimModelLoop& operator=(const CROAnimModelLoop&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    // 1 holds the animation; both put the phase back to 0 and hold one that is not endless.
    void Stop(int flag = 0) override;
    void UpdateTempMatrix() override;

    // The scene models this object draws itself (every loaded frame).
    virtual void GetModelNames(std::vector<std::wstring>& names);

    int GetFrameCount() const { return mFrameCount; }
    float GetPhase() const { return mPhase; }
    float GetPhaseSpeed() const { return mPhaseSpeed; }
    int GetPlayState() const { return mPlay; }
    int GetCurrentFrame() const { return LoopFrameNumber(mFrameCount, mPhase, mDirection); }
    qelgame::CStaticObject3D* GetFrame(int index) const;

private:
    qelgame::CStaticObject3D* mFrames[kMaxFrames] = {};
    int mFrameCount = 0;
    float mPhaseSpeed = 1.0f;
    float mPhase = 0.0f;
    int mPlay = 1;
    int mDirection = 1;
    int mEndless = 1;
};

class CROAnimTextureLoop : public qelgame::CBaseGeometryObject {
public:
    static constexpr int kMaxFrames = 32;
    static constexpr std::size_t kPrefixChars = 70; // with its terminator

    explicit CROAnimTextureLoop(qelgame::CGameCore* core);
    ~CROAnimTextureLoop() override;
    CROAnimTextureLoop(const CROAnimTextureLoop&) = delete;
    CROAnimTextureLoop& operator=(const CROAnimTextureLoop&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void SetAlpha(float alpha) override;
    void Stop(int flag = 0) override;
    void UpdateTempMatrix() override;

    int GetFrameCount() const { return mFrameCount; }
    float GetPhase() const { return mPhase; }
    int GetPlayState() const { return mPlay; }
    int GetCurrentFrame() const { return LoopFrameNumber(mFrameCount, mPhase, mDirection); }
    const std::wstring& GetPrefix() const { return mPrefix; }
    qelgame::CStaticObject3D* GetModel() const { return mModel; }
    const qelcore::CTexture& GetFrameTexture(int index) const { return mTextures[index]; }

private:
    void ApplyColor(float alphaFactor);

    qelgame::CStaticObject3D* mModel = nullptr;
    qelcore::CTexture mTextures[kMaxFrames];
    float mPhaseSpeed = 1.0f;
    float mPhase = 0.0f;
    int mFrameCount = 0;
    std::uint32_t mColor = 0xFFFFFFFFu;
    qelgame::CGameCore* mGameCore = nullptr;
    int mDirection = 1;
    int mPlay = 1;
    int mEndless = 1;
    std::wstring mPrefix;
    std::wstring mSuffix;
};
