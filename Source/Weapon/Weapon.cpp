#include "Weapon/Weapon.h"

CWeapon* g_Weapons[kWeaponTypeCount] = {};
CWeapon* g_CurrentWeapon = nullptr;

void InitWeapons()
{
    for (CWeapon*& w : g_Weapons) {
        delete w;
        w = new CWeapon();
    }
    g_CurrentWeapon = g_Weapons[0];
}

void ReleaseWeapons()
{
    for (CWeapon*& w : g_Weapons) {
        delete w;
        w = nullptr;
    }
    g_CurrentWeapon = nullptr;
}
