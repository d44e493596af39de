#include "Interface/GunsMenu.h"

#include "UserProfile.h"
#include "Weapon/Weapon.h"

CGunsMenu* g_GunsMenu = nullptr;

void CGunsMenu::ApplySavedWeapon()
{
    const int type = g_CurrentProfile.SavedWeaponIndex;
    if (type >= 0 && type < kWeaponTypeCount && g_Weapons[type]) g_CurrentWeapon = g_Weapons[type];
}
