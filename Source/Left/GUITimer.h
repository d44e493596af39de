#pragma once
// Dial timers drawn in the 3-D interface space: a background, a dial that
// fills as time passes (the dial alpha model sinks by 50 units from empty to
// full) and an arrow that turns once around. CGUITimer shows a building's
// production cycle and a bonus's cooldown; CGUITimerSmall is the same timer
// in the cactus look of the sky light.
#include "MemControlKt.h"
#include "qelgame/BaseObject.h"

namespace qelgame { class CStaticObject3D; }

class CGUITimer : public qelgame::CBaseGeometryObject {
public:
    CGUITimer();
    ~CGUITimer() override;
    CGUITimer(const CGUITimer&) = delete;
    CGUITimer& operator=(const CGUITimer&) = delete;

    int Load(qelgame::DWORD loadParam) override;
    using qelgame::CBaseGeometryObject::Load;
    long Render() override;
    long Update(float dt, qelgame::CMouseCursor* cursor) override;
    int UnLoad(qelgame::DWORD loadParam) override;
    long ReInit() override;
    virtual qelmath::Vec3<float> GetTimerPosition() const { return mTimerPos; }

    // Elapsed over total, clamped to 0..1 (0 while the total is not positive).
    virtual float GetProgress() const;
    // Shows a fraction (clamped to 0..1): the dial fills, the arrow turns.
    virtual void SetProgress(float fraction);
    virtual void LoadTimer(int loadParam);
    // Start(t, 0) counts t seconds from empty; Start(t, t) shows a full timer.
    // A total that is not positive shows the timer full and finished.
    virtual void Start(float total, float elapsed);
    // The dial keeps its loaded height whatever y is given.
    virtual void SetPosition(float x, float y, float z);

    float mShownProgress = 0.0f;
    float mElapsed = 0.0f;
    float mTotal = 0.0f;
    bool mRunning = false;
    float mArrowAngle = 0.0f;

protected:
    virtual const wchar_t* ModelFile() const { return L"dhw_pole_dom_01.QELM"; }
    virtual const wchar_t* ModelPrefix() const { return L"pole_timer_"; }

    CMemControlKt mMemControl;
    qelgame::CStaticObject3D* mBackground = nullptr;
    qelgame::CStaticObject3D* mDialAlpha = nullptr;
    qelgame::CStaticObject3D* mDial = nullptr;
    qelgame::CStaticObject3D* mArrow = nullptr;
    qelmath::Vec3<float> mTimerPos{};
    float mBaseHeight = 0.0f;
};

class CGUITimerSmall : public CGUITimer {
protected:
    const wchar_t* ModelFile() const override { return L"dhw_GP.QELM"; }
    const wchar_t* ModelPrefix() const override { return L"kaktus_timer_"; }
};
