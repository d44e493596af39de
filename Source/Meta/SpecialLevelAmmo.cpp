/*
 * Keeps the shells left for each weapon and runs the buttons that choose between them. Update
 * shows or hides a button by its count and writes a clicked weapon to g_CatapultWeapon; the
 * catapult reads that after a shot and spends a shell through Use. Button and icon must be set
 * before Update has any effect, while the label may be missing.
 */
#include "Meta/SpecialLevelAmmo.h"

#include "Game.h"
#include "HintMenu.h"
#include "qelgame/GUI.h"

#include <cmath>
#include <numbers>
#include <string>

std::array<SWeaponAmmo, 5> g_WeaponAmmo;
int g_CatapultWeapon = 0;

bool SWeaponAmmo::Use()
{
    if (mWeapon != 0) --mCount;
    if (mCount > 0) return true;
    // Keeps the count from going below 0 when Use is called on an empty weapon.
    mCount = 0;
    return false;
}

void SWeaponAmmo::SetPosition(float x, float, float z)
{
    qelgame::CBaseGeometryObject* parts[3] = {mButton, mLabel, mIcon};
    for (qelgame::CBaseGeometryObject* p : parts) {
        if (!p) continue;
        p->SetPositionX3D(x);
        p->SetPositionZ3D(z);
    }
}

qelmath::Vec3<float>* SWeaponAmmo::GetButtonPosition(qelmath::Vec3<float>* out) const
{
    *out = mButton ? mButton->GetPosition3D() : qelmath::Vec3<float>{};
    return out;
}

void SWeaponAmmo::Hide()
{
    // Button and icon are used untested here; Update checks both before it calls this.
    mButton->SetEnable(false);
    mButton->SetAlpha(0.0f);
    if (mLabel) mLabel->SetAlpha(0.0f);
    mIcon->SetAlpha(0.0f);
}

bool SWeaponAmmo::Update(float dt, qelgame::CMouseCursor*)
{
    if (!mButton || !mIcon) return true;
    if (!mEnabled) {
        Hide();
        return true;
    }
    if (mCount <= 0) {
        Hide();
    } else {
        if (mPulse > 0.0f) {
            mPulse += 2.0f * dt;
            if (mPulse >= 1.0f) mPulse = 0.0f;
        }
        // A full sine wave over half a second: 1.15 at pulse 0.25, 0.85 at 0.75, and exactly 1
        // when the pulse is 0.
        const float s = 1.0f + 0.15f * std::sin(2.0f * std::numbers::pi_v<float> * mPulse);
        mButton->SetScaleX(s);
        mButton->SetScaleY(s);
        if (mWeapon != 0 && mLabel) mLabel->SetText(std::to_wstring(mCount).c_str());
        mButton->SetEnable(true);
        mButton->SetAlpha(1.0f);
        if (mLabel) mLabel->SetAlpha(1.0f);
        mIcon->SetAlpha(1.0f);
    }
    const int event = mButton->GetEvent();
    if (event & qelgame::eGUIPressed) g_CatapultWeapon = mWeapon;
    return (event & qelgame::eGUIOver) == 0;
}

void SWeaponAmmo::UpdateDuringHint(float dt, qelgame::CMouseCursor* cursor)
{
    if (!mButton) return;
    mButton->Update(dt, cursor);
    if (!(mButton->GetEvent() & qelgame::eGUIPressed)) return;
    g_CatapultWeapon = mWeapon;
    if (g_HintMenu && g_HintMenu->IsShown()) g_HintMenu->Close(1, 0.0f);
}
