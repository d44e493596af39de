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

int GetCurrentWeaponType()
{
    for (int i = 0; i < kWeaponTypeCount; ++i)
        if (g_CurrentWeapon && g_Weapons[i] == g_CurrentWeapon) return i;
    return 8;
}
