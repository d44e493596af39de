#pragma once
// The weapon chest. Only the two start-up calls of the campaign controller are
// here so far; the chest window comes with the menus.
class CGunsMenu {
public:
    virtual ~CGunsMenu() = default;
    static void InitWeaponNames() {}
    // The profile's saved weapon becomes the current one.
    static void ApplySavedWeapon();
    void ReInit() {}
};

// The chest window; null until the menus make it.
extern CGunsMenu* g_GunsMenu;
