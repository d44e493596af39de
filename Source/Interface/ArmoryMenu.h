#pragma once
// The level's armoury window. Stand-in: it exists, knows its level and its
// open state; the form, the items and buying come with the window.
class CContainer;
class CBaseLevel;
namespace qelgame { class CMouseCursor; }

class CArmoryMenu {
public:
    CArmoryMenu(); // becomes g_ArmoryMenu
    virtual ~CArmoryMenu();
    CArmoryMenu(const CArmoryMenu&) = delete;
    CArmoryMenu& operator=(const CArmoryMenu&) = delete;
    bool Load(int) { return true; }
    void Update(float, qelgame::CMouseCursor*) {}
    void Render() {}
    void Reset() { mState = 0; mSelection = -1; }
    // Opens the window (the HUD's armoury button).
    void Open() { mState = 2; }

    CBaseLevel* mLevel = nullptr; // told by the level file reader
    int mState = 0;
    int mSelection = -1;
};

extern CArmoryMenu* g_ArmoryMenu;
// The armoury form shared by every load (null until the window loads it).
extern CContainer* g_ArmoryForm;
