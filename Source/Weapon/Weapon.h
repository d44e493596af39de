#pragma once
// The click weapons. A click on a zombie asks the current weapon how much
// damage it does; some weapons add an effect of their own (a stun, loot, a
// head shot, a critical hit, a rare deadly blow). The seven weapons are made
// once at campaign load and kept in a table indexed by weapon type.
#include <vector>

class CZombie;
namespace qelgame { class CMouseCursor; }

enum EWeaponType {
    eWeaponPlain = 0,
    eWeaponStunner = 1,
    eWeaponGop = 2,
    eWeaponHeadshot = 3,
    eWeaponObey = 4,
    eWeaponOfCrits = 5,
    eWeaponOfDoom = 6,
};

class CWeapon {
public:
    CWeapon() = default;
    virtual ~CWeapon() = default;
    CWeapon(const CWeapon&) = delete;
    CWeapon& operator=(const CWeapon&) = delete;

    // The damage of a click on that zombie; the zombie applies it itself.
    virtual float GetDamage(CZombie* zombie, qelgame::CMouseCursor* cursor);

    float mDamage = 2.0f;
};

// Stuns the zombie (only the kinds that can be stunned react).
class CWeaponStunner : public CWeapon {
public:
    float GetDamage(CZombie* zombie, qelgame::CMouseCursor* cursor) override;
};

// Now and then knocks a good out of the zombie.
class CWeaponGop : public CWeapon {
public:
    float GetDamage(CZombie* zombie, qelgame::CMouseCursor* cursor) override;
};

// A click on the head kills outright (the big zombie only takes 2.5 times).
class CWeaponHeadshot : public CWeapon {
public:
    float GetDamage(CZombie* zombie, qelgame::CMouseCursor* cursor) override;
};

class CWeaponObey : public CWeapon {};

// Every third hit, over all zombies, deals triple damage.
class CWeaponOfCrits : public CWeapon {
public:
    float GetDamage(CZombie* zombie, qelgame::CMouseCursor* cursor) override;

    int mHits = 0;
};

// One click in five kills outright.
class CWeaponOfDoom : public CWeapon {
public:
    float GetDamage(CZombie* zombie, qelgame::CMouseCursor* cursor) override;
};

constexpr int kWeaponTypeCount = 7;
extern CWeapon* g_Weapons[kWeaponTypeCount];
extern CWeapon* g_CurrentWeapon;

struct SGopLoot {
    int kind = 0;
    float weight = 0.0f;
};
extern std::vector<SGopLoot> g_GopLoot;
extern float g_GopLootTotal;

void InitGopLoot();
SGopLoot PickGopLoot();

// Creates the seven weapons; the plain one becomes current.
void InitWeapons();
void ReleaseWeapons();
// The table index of the current weapon; 8 (a warning) when it is not in the
// table. 8 is no index: callers check it before using it.
int GetCurrentWeaponType();
