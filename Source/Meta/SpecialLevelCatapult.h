#pragma once
// The catapult at the near edge of the field: it follows the mouse sideways
// (x within -256 .. 256), holds the loaded shell in its cup 27 units behind
// it, throws it on a left click and reloads while empty. The room loads a
// shell when the catapult is empty and reloaded (LoadMissile), swaps it
// when the player picks another weapon (SwapMissile), and updates and
// draws it every frame.
//
// Also here: the final zoom. When the shot that destroys the last drum
// machine is thrown, StartFinalZoom fixes the point; the room's
// UpdateFinalZoom then zooms the view toward it for one second and
// finishes the round.
#include "Meta/Meta_SpecialLevel.h"

class CSimpleFrameAnim;
namespace qelgame { class CMouseCursor; }

class CMeta_SpecialLevel::CCatapult {
public:
    static constexpr float kMinReload = 0.25f;
    static constexpr float kAimLimit = 256.0f;
    static constexpr float kCupOffset = 27.0f; // the cup lies this far behind the catapult
    static constexpr float kLaunchForce = 30000.0f;

    CCatapult() { SetReloadTime(1.5f); }
    virtual ~CCatapult();
    CCatapult(const CCatapult&) = delete;
    CCatapult& operator=(const CCatapult&) = delete;

    virtual void SetAnimSpeed(float speed);
    // Never below 0.25 s; the countdown starts at 0.
    virtual void SetReloadTime(float t);
    virtual float GetReloadLeft() { return mCountdown; }
    // The throwing animation "Data\Animation\a_catapult_spec_level.xml"; true.
    virtual bool Init();
    virtual bool IsEmpty() { return mShell == nullptr; }
    // Fails while reloading (and on a loaded catapult, which still restarts
    // the countdown); else the shell goes into the cup.
    virtual bool LoadMissile(CMissile* shell);
    // The loaded shell expires and the new one takes its place; false when empty.
    virtual bool SwapMissile(CMissile* shell);
    virtual bool IsReloaded() { return mCountdown <= 0.0f; }
    // Throws the loaded shell; false when empty.
    virtual bool Fire();
    // Aim, the cup, the reload countdown and the player's click.
    virtual void Update(float dt, qelgame::CMouseCursor* cursor);
    virtual void Render();
    virtual void Release();
    virtual void SetMatrix(M4 matrix) { mViewMatrix = matrix; }
    // Empty with the countdown at 0 and the throw back at its start.
    virtual void Reset();

    // The animation's position; (0, 0, 0) without one.
    Vec3* GetPosition(Vec3* out) const;
    CMissile* GetLoaded() const { return mShell; }
    CSimpleFrameAnim* GetAnim() const { return mAnim; }

    M4 mViewMatrix = M4::Identity();
    float mAim = 0.0f;
    int mShotsFired = 0;

private:
    void PutShellInCup();

    CSimpleFrameAnim* mAnim = nullptr; // owned
    CMissile* mShell = nullptr;        // the pools own shells
    float mReloadTime = 1.5f;
    float mCountdown = 0.0f;
};

// 0 no zoom; 0.001 when started, growing to 1 in a second.
extern float g_FinalZoomProgress;
// The point the view zooms toward (its y is kept and not used).
extern qelmath::Vec3<float> g_FinalZoomPoint;

// One zoom at a time: ignored while one runs.
void StartFinalZoom(float x, float y, float z);
// The zoom matrix at a progress: x and z scaled by 1 + 0.55 p, moved by -p times the point.
qelmath::Mat4<float> FinalZoomMatrix(float progress, const qelmath::Vec3<float>& point);
