/*
 * Moves the catapult with the cursor, holds one shell at a time and throws it, and keeps the state
 * of the final zoom. A shell enters through LoadMissile, follows the cup in Update and leaves
 * through Fire. Each shot also spends ammunition from g_WeaponAmmo, and a running zoom blocks
 * further shots. Init creates the animation whose position places both cup and throw, so it
 * belongs before loading and firing.
 */
#include "Meta/SpecialLevelCatapult.h"

#include "EngineGlobals.h"
#include "Meta/SpecialLevelAmmo.h"
#include "Meta/SpecialLevelMissile.h"
#include "Objects/SimpleFrameAnim.h"
#include "qelcore/InputSystem.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"

#include <algorithm>

float g_FinalZoomProgress = 0.0f;
qelmath::Vec3<float> g_FinalZoomPoint{};

CMeta_SpecialLevel::CCatapult::~CCatapult() { delete mAnim; }

void CMeta_SpecialLevel::CCatapult::SetAnimSpeed(float speed)
{
    if (mAnim) mAnim->SetFactorSpeed(speed);
}

void CMeta_SpecialLevel::CCatapult::SetReloadTime(float t)
{
    mReloadTime = t < kMinReload ? kMinReload : t;
    mCountdown = 0.0f;
}

bool CMeta_SpecialLevel::CCatapult::Init()
{
    mAim = 0.0f;
    mShell = nullptr;
    delete mAnim;
    mAnim = new CSimpleFrameAnim(g_GameCore);
    mAnim->LoadFrames(L"Data\\Animation\\a_catapult_spec_level.xml");
    SetAnimSpeed(4.0f);
    return true;
}

CMeta_SpecialLevel::Vec3* CMeta_SpecialLevel::CCatapult::GetPosition(Vec3* out) const
{
    *out = mAnim ? mAnim->GetPosition3D() : Vec3{};
    return out;
}

void CMeta_SpecialLevel::CCatapult::PutShellInCup()
{
    const Vec3 at = mAnim->GetPosition3D();
    mShell->SetPosition(at.x, 0.0f, at.z - kCupOffset);
}

bool CMeta_SpecialLevel::CCatapult::LoadMissile(CMissile* shell)
{
    if (mCountdown > 0.0f) return false;
    // The countdown is set at loading but runs only while the catapult is empty. With 1.5 seconds
    // it stays at 1.5 while the shell waits, then falls to 0 after the throw, and only then can
    // the next shell be loaded.
    mCountdown = mReloadTime;
    if (mShell) return false;
    mShell = shell;
    if (mShell && mAnim) PutShellInCup();
    return true;
}

bool CMeta_SpecialLevel::CCatapult::SwapMissile(CMissile* shell)
{
    if (!mShell) return false;
    mShell->Expire();
    // The countdown is left alone, so changing weapons costs no reload time; the next Update puts
    // the new shell in the cup.
    mShell = shell;
    return true;
}

bool CMeta_SpecialLevel::CCatapult::Fire()
{
    if (!mShell) return false;
    if (mAnim) {
        const Vec3 at = mAnim->GetPosition3D();
        mShell->Launch(at.x, at.y, at.z, 0.0f, 0.0f, kLaunchForce);
        // Only the pointer is dropped, since the pools own the shell; the empty catapult now
        // starts reloading.
        mShell = nullptr;
        mAnim->Play();
    }
    if (g_SoundSystem) g_SoundSystem->Play(L"Vystrel_katapulty", 0.0f, 1);
    return true;
}

void CMeta_SpecialLevel::CCatapult::Update(float dt, qelgame::CMouseCursor* cursor)
{
    if (mAnim) {
        mAnim->Update(dt * 4.0f, nullptr);
        if (cursor) {
            mAim = std::clamp(cursor->GetPosition3D().x, -kAimLimit, kAimLimit);
            mAnim->SetPositionX3D(mAim);
        }
    }
    // Done after aiming, so the shell sits at this frame's x and does not trail the catapult.
    if (mShell && mAnim) PutShellInCup();
    if (IsEmpty()) mCountdown = std::max(0.0f, mCountdown - dt);
    const bool clicked = g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyPressed);
    // Fire stands last so that it runs only when every other condition allows a shot; an empty
    // catapult returns false and counts no shot.
    if (!g_ShotAllowed || !clicked || g_FinalZoomProgress > 0.0f || !Fire()) return;
    ++mShotsFired;
    if (!g_MetaScreen) return;
    if (g_CatapultWeapon < 0 || g_CatapultWeapon >= static_cast<int>(g_WeaponAmmo.size())) return;
    // When the last shell of a weapon is spent, the choice falls back to weapon 0, which is never
    // counted down.
    if (!g_WeaponAmmo[g_CatapultWeapon].Use()) g_CatapultWeapon = 0;
}

void CMeta_SpecialLevel::CCatapult::Render()
{
    if (mAnim) mAnim->RenderFrameAt(M4(mViewMatrix));
}

void CMeta_SpecialLevel::CCatapult::Release()
{
    delete mAnim;
    mAnim = nullptr;
}

void CMeta_SpecialLevel::CCatapult::Reset()
{
    if (mAnim) mAnim->StopAtStart();
    mShell = nullptr;
    mCountdown = 0.0f;
    mShotsFired = 0;
}

void StartFinalZoom(float x, float y, float z)
{
    if (g_FinalZoomProgress > 0.0f) return;
    g_FinalZoomPoint = {x, y, z};
    // Starts just above 0, because 0 means that no zoom is running.
    g_FinalZoomProgress = 0.001f;
}

qelmath::Mat4<float> FinalZoomMatrix(float progress, const qelmath::Vec3<float>& point)
{
    qelmath::Mat4<float> m = qelmath::Mat4<float>::Identity();
    m(0, 0) = 1.0f + 0.55f * progress;
    m(2, 2) = 1.0f + 0.55f * progress;
    // At progress 1 a point at x = 100 is scaled to 155 and moved back by 100, ending at 55; at
    // progress 0 the matrix is the identity.
    m(3, 0) = -progress * point.x;
    m(3, 2) = -progress * point.z;
    return m;
}
