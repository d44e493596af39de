#pragma once
// The click weapons. Only the table's life is here so far: seven weapons of
// the plain kind stand in for the seven types; their damage rules come with
// the weapons.
class CWeapon {
public:
    CWeapon() = default;
    virtual ~CWeapon() = default;
    CWeapon(const CWeapon&) = delete;
    CWeapon& operator=(const CWeapon&) = delete;
};

constexpr int kWeaponTypeCount = 7;
extern CWeapon* g_Weapons[kWeaponTypeCount];
extern CWeapon* g_CurrentWeapon;

// Creates the seven weapons; the plain one becomes current.
void InitWeapons();
void ReleaseWeapons();
// The table index of the current weapon; 8 when it is not in the table.
int GetCurrentWeaponType();
