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
    // Grants the next of the six weapons: -1 when one was granted, else the
    // unchanged owned index.
    int AddWeapon() { return mOwnedWeapons + 1 < 6 ? (++mOwnedWeapons, -1) : mOwnedWeapons; }

    int mOwnedWeapons = 0;
};

// The chest window; null until the menus make it.
extern CGunsMenu* g_GunsMenu;
