#pragma once
// A blinking lamp: one mesh of the scene's model file that alternates a shown
// and a hidden phase of fixed or random lengths and alphas, moving between
// them by a slow fade of its own or by a short cross-fade at the start of
// the next phase.
#include "qelcore/RenderTypes.h"
#include "qelgame/BaseObject.h"

namespace qelcore { class CRenderSystem; }

class CLampa : public qelgame::CBaseGeometryObject {
public:
    enum EState { eHidden = 0, eAppearing = 1, eShown = 2, eVanishing = 3 };

    explicit CLampa(qelgame::CGameCore* core);
    ~CLampa() override;
    CLampa(const CLampa&) = delete;
    CLampa& operator=(const CLampa&) = delete;

    int Load(qelgame::DWORD flags) override;
    long Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags) override;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    long Release(int flags = 0) override;
    int UnLoad(qelgame::DWORD flags) override;
    void LoadTransformForMesh() override;
    void SetAlpha(float alpha) override;
    float GetAlpha() const override;
    void SetRender2D(int on) override;

    int GetState() const { return mState; }
    float GetLampAlpha() const { return mLampAlpha; }
    float GetPhaseLength() const { return mPhaseLength; }
    float GetPhaseClock() const { return mPhaseClock; }
    const qelcore::CMesh& GetMesh() const { return mMesh; }

private:
    float NewShownLength() const;
    float NewHiddenLength() const;
    float NewShownAlpha() const;
    float NewHiddenAlpha() const;
    float NewAppearLength() const;
    float NewVanishLength() const;
    // Ends the phase; false for a state that has no way on.
    bool EndPhase();
    void ApplyAlpha() { mMesh.SetAlpha(mLampAlpha * mObjectAlpha); }

    qelcore::CRenderSystem* mRender = nullptr;
    qelcore::CMesh mMesh;
    float mShownTime = 0.0f, mHiddenTime = 0.0f;
    float mLowAlpha = 0.0f, mHighAlpha = 0.0f;
    int mRandShownTime = 0, mRandHiddenTime = 0, mRandShownAlpha = 0, mRandHiddenAlpha = 0;
    float mFadeInTime = 0.0f, mFadeOutTime = 0.0f;
    float mFadeInClock = 0.0f, mFadeOutClock = 0.0f;
    float mFadeInLength = 0.0f, mFadeOutLength = 0.0f;
    float mAppearMin = 0.0f, mAppearMax = 0.0f;
    float mVanishMin = 0.0f, mVanishMax = 0.0f;
    int mRandAppear = 0, mRandVanish = 0;
    float mAlphaFrom = 0.0f, mAlphaTo = 0.0f;
    int mState = eHidden;
    float mPhaseLength = 0.0f;
    float mPhaseClock = 0.0f;
    float mLampAlpha = 0.0f;
    float mObjectAlpha = 1.0f;
};
