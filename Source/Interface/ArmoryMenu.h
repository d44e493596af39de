#pragma once
// The level's armoury window (stand-in: it only exists, with its shared form slot).
class CContainer;

class CArmoryMenu {
public:
    CArmoryMenu(); // becomes g_ArmoryMenu
    virtual ~CArmoryMenu();
    CArmoryMenu(const CArmoryMenu&) = delete;
    CArmoryMenu& operator=(const CArmoryMenu&) = delete;
    bool Load(int) { return true; }
};

extern CArmoryMenu* g_ArmoryMenu;
// The armoury form shared by every load (null until the window loads it).
extern CContainer* g_ArmoryForm;
