/*
 * Works out click damage per weapon and owns the weapon table and the weighted loot list.
 * InitWeapons fills both and must run before the table is used; the current weapon is a plain
 * pointer into that table, so it lives only until ReleaseWeapons.
 */
#include "Weapon/Weapon.h"

#include "GameRandom.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Zombie.h"
#include "Levels/BaseLevel.h"
#include "Utils.h"

CWeapon* g_Weapons[kWeaponTypeCount] = {};
CWeapon* g_CurrentWeapon = nullptr;
std::vector<SGopLoot> g_GopLoot;
float g_GopLootTotal = 0.0f;

float CWeapon::GetDamage(CZombie*, qelgame::CMouseCursor*) { return mDamage; }

float CWeaponStunner::GetDamage(CZombie* zombie, qelgame::CMouseCursor*)
{
    if (zombie) zombie->Stun();
    return mDamage;
}

float CWeaponGop::GetDamage(CZombie* zombie, qelgame::CMouseCursor*)
{
    // The loot is drawn before the zombie is checked, so a null zombie still uses up random
    // numbers.
    if (RandomFloat() < 0.07f) {
        const SGopLoot loot = PickGopLoot();
        if (zombie && zombie->mLevel) {
            qelmath::Vec3<float> at;
            zombie->GetPosition(&at);
            if (CProduct* p = zombie->mLevel->CreateProduct(loot.kind, at.x, at.y, at.z)) {
                const float r2 = RandomFloat();
                // A draw of 0.5 keeps the zombie's x, and 0.75 gives x + 10.
                p->Launch(at.x + (r2 - 0.5f) * 40.0f, at.y, at.z - 15.0f, 1);
            }
        }
    }
    return mDamage;
}

float CWeaponHeadshot::GetDamage(CZombie* zombie, qelgame::CMouseCursor* cursor)
{
    if (zombie && zombie->HitsHead(cursor)) return zombie->mKind == eZombieZdorov ? mDamage * 2.5f : mDamage * 10000.0f;
    return mDamage;
}

float CWeaponOfCrits::GetDamage(CZombie*, qelgame::CMouseCursor*)
{
    // The counter runs 1, 2, 0, so at damage 2 the hits give 2, 2, 6.
    mHits = (mHits + 1) % 3;
    return mHits == 0 ? mDamage * 3.0f : mDamage;
}

float CWeaponOfDoom::GetDamage(CZombie*, qelgame::CMouseCursor*)
{
    return RandomFloat() <= 0.2f ? mDamage * 10000.0f : mDamage;
}

void InitGopLoot()
{
    g_GopLoot.push_back({ePrTykva, 1.0f});
    g_GopLoot.push_back({ePrDynomite, 1.0f});
    g_GopLoot.push_back({ePrMorda, 1.0f});
    // The total is summed afresh over the whole list, but the entries above are appended, so the
    // list must be cleared before a repeated call.
    g_GopLootTotal = 0.0f;
    for (const SGopLoot& l : g_GopLoot) g_GopLootTotal += l.weight;
}

SGopLoot PickGopLoot()
{
    if (g_GopLoot.empty()) return {};
    const float r = RandomFloat();
    float sum = 0.0f;
    for (const SGopLoot& l : g_GopLoot) {
        sum += l.weight;
        // With three weights of 1 a draw of 0.5 gives 1.5, which first falls below the running sum
        // at the second entry.
        if (g_GopLootTotal * r < sum) return l;
    }
    // Reached when no sum exceeds the scaled draw, as with a draw of exactly 1.
    return g_GopLoot.back();
}

void InitWeapons()
{
    // A second campaign load starts from a fresh table and loot list.
    ReleaseWeapons();
    g_GopLoot.clear();
    InitGopLoot();
    g_Weapons[eWeaponPlain] = new CWeapon();
    g_Weapons[eWeaponStunner] = new CWeaponStunner();
    g_Weapons[eWeaponGop] = new CWeaponGop();
    g_Weapons[eWeaponHeadshot] = new CWeaponHeadshot();
    g_Weapons[eWeaponObey] = new CWeaponObey();
    g_Weapons[eWeaponOfCrits] = new CWeaponOfCrits();
    g_Weapons[eWeaponOfDoom] = new CWeaponOfDoom();
    g_CurrentWeapon = g_Weapons[eWeaponPlain];
}

void ReleaseWeapons()
{
    for (CWeapon*& w : g_Weapons) {
        delete w;
        w = nullptr;
    }
    // Cleared with the table, or it would point to a deleted weapon.
    g_CurrentWeapon = nullptr;
}

int GetCurrentWeaponType()
{
    // The null test keeps a cleared current weapon from matching an emptied slot.
    for (int i = 0; i < kWeaponTypeCount; ++i)
        if (g_CurrentWeapon && g_Weapons[i] == g_CurrentWeapon) return i;
    LOG_WARNING(L"can't find weapon type!");
    return 8;
}
