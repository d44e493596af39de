#pragma once
// The catapult game's weapon buttons: one record per shell kind (0 plain
// pumpkin, 1 garlic juice, 2 black pumpkin, 3 red pumpkin, 4 gas) with the
// shells left. A button shows only while shells are left, selects its
// weapon when clicked and swells once when a caught shell pack arrives.
// The plain pumpkin is never counted down.
#include "qelcore/QelMath.h"

#include <array>

namespace qelgame { class CGUIButton; class CGUILabel; class CBaseGeometryObject; class CMouseCursor; }

struct SWeaponAmmo {
    bool HasAmmo() const { return mCount > 0; }
    void Disable() { mEnabled = 0; }
    // Spends a shell (not of weapon 0): true while shells are left.
    bool Use();
    // Button, label and icon: x and z (y is not used).
    void SetPosition(float x, float y, float z);
    void SetCount(int n)
    {
        if (n >= 0) mCount = n;
    }
    void StartPulse() { mPulse = 0.001f; }
    void SetWeapon(int w) { mWeapon = w; }
    void SetButton(qelgame::CGUIButton* b) { mButton = b; }
    void SetLabel(qelgame::CGUILabel* l) { mLabel = l; }
    void SetIcon(qelgame::CBaseGeometryObject* i) { mIcon = i; }
    // The button's place; (0, 0, 0) without one.
    qelmath::Vec3<float>* GetButtonPosition(qelmath::Vec3<float>* out) const;
    // Shows or hides the button, runs its pulse and takes its click (which
    // selects the weapon); false while the cursor is over the button, so
    // that the catapult does not fire in that frame.
    bool Update(float dt, qelgame::CMouseCursor* cursor);
    // While the room's tutorial hint is up: the button's own update, and a
    // press selects the weapon and closes the hints.
    void UpdateDuringHint(float dt, qelgame::CMouseCursor* cursor);

    float mPulse = 0.0f; // 0 none, 0.001 .. 1 while swelling
    int mCount = 0;
    int mEnabled = 1;
    int mWeapon = -1;
    qelgame::CGUIButton* mButton = nullptr;       // the room form's, not owned
    qelgame::CGUILabel* mLabel = nullptr;         // not owned
    qelgame::CBaseGeometryObject* mIcon = nullptr; // the room scene's, not owned

private:
    void Hide();
};

extern std::array<SWeaponAmmo, 5> g_WeaponAmmo;
// The selected shell kind 0..4.
extern int g_CatapultWeapon;
