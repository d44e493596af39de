#pragma once
// The weapon chest of the upgrade shop: a chest scene with up to six click
// weapons. The player owns the first from the start and is given the others
// one by one by the game (AddWeapon); clicking an owned weapon makes it the
// current weapon of the levels. The owned count and the chosen slot live
// for the whole run and are kept in the profile.
#include "MemControlKt.h"

#include <string>

namespace qelgame { class CGUIForm; class CGUIBaseObject; class CTriangleObject3D; class CMouseCursor; }
class CInterfaceBack;

class CGunsMenu : public CMemControlInitter {
public:
    static constexpr int kSlotCount = 6;
    static constexpr int kMaxExtra = kSlotCount - 1; // weapons beyond the first

    CGunsMenu(); // becomes g_GunsMenu
    ~CGunsMenu() override;
    CGunsMenu(const CGunsMenu&) = delete;
    CGunsMenu& operator=(const CGunsMenu&) = delete;

    // The slot names and the weapon type of each slot.
    static void InitWeaponNames();
    static const wchar_t* SlotName(int slot);
    static int SlotWeaponType(int slot);
    // The profile's count and slot (each kept in range) become the live
    // ones, and the slot's weapon the current weapon.
    static void ApplySavedWeapon();
    // The live count and slot into the profile.
    static void SaveWeapon();

    // The scene, its pick objects and the form; true.
    bool Load();
    using CMemControlInitter::Load;
    void Open();
    void Close();
    void Update(float dt, qelgame::CMouseCursor* cursor);
    void Render();
    // Shows the owned weapons and the glow of the chosen one.
    void RefreshChest();
    // One weapon more: -1 when one was added, the count (5) when the chest was full.
    int AddWeapon();
    bool IsClosed() const { return mState == 0; }

    CInterfaceBack* mScene = nullptr;      // registered
    qelgame::CGUIForm* mForm = nullptr;    // registered
    qelgame::CGUIBaseObject* mOk = nullptr; // "BOK"
    int mState = 0;                         // 0 closed, 1 opening, 2 open, 3 closing
    float mFade = 0.0f;
    qelgame::CTriangleObject3D* mPicks[kSlotCount] = {}; // the scene's
    int mHovered = -1;

    // Live for the whole run: extra weapons owned (0..5; slots 0..count are
    // owned) and the chosen slot.
    static int s_LiveCount;
    static int s_LiveSlot;
    static int s_HintUp;
};

// The chest; null until the shop makes it.
extern CGunsMenu* g_GunsMenu;
