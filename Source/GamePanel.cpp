#include "GamePanel.h"

#include "LevelObjects/Creature.h"
#include "Levels/BaseLevel.h"
#include "Utils.h"

void CGamePanel::Reset(int bonusesLevel)
{
    mBonusesLevel = bonusesLevel;
    mSlots.clear();
    mTransportElapsed = 1000000.0f;
}

void CGamePanel::AddBuyable(int kind, bool available)
{
    for (SBuySlot& s : mSlots)
        if (s.kind == kind) {
            s.available = available;
            return;
        }
    SBuySlot s;
    s.kind = kind;
    s.available = available;
    mSlots.push_back(s);
}

bool CGamePanel::HasBuyables() const
{
    for (const SBuySlot& s : mSlots)
        if (s.enabled) return true;
    return false;
}

int CGamePanel::GetBuyablePrice(int kind) const
{
    static const int kCreatureOf[6] = {0, 0, 2, 1, 5, 4};
    if (kind < 1 || kind > 5) {
        LOG_WARNING(L"wrong buyable");
        return GetCreaturePrice(kind);
    }
    return GetCreaturePrice(kCreatureOf[kind]);
}

void CGamePanel::UpdateBuyButtons(int money, bool hasFreeWorkers)
{
    mRedWork = !hasFreeWorkers;
    for (SBuySlot& s : mSlots) {
        if (!s.available) continue;
        bool enabled = money >= GetBuyablePrice(s.kind);
        if (mLevel && s.kind == 4 && mLevel->mHelperCount >= mLevel->mHelperMax) enabled = false;
        if (mLevel && s.kind == 5 && mLevel->mProtectorCount >= mLevel->mProtectorMax) enabled = false;
        if (s.kind >= 1 && s.kind <= 3 && !hasFreeWorkers) enabled = false;
        s.enabled = enabled;
    }
}

void CGamePanel::SetProtectorBuyLevel(int level)
{
    static const int kSub[4] = {0, 1, 3, 2};
    if (level < 0 || level > 3) return;
    for (SBuySlot& s : mSlots)
        if (s.kind == 5) {
            s.subLevel = kSub[level];
            return;
        }
}

void CGamePanel::SetHelperBuyLevel(int level)
{
    if (level < 0 || level > 2) return;
    for (SBuySlot& s : mSlots)
        if (s.kind == 4) {
            s.subLevel = level;
            return;
        }
}

void CGamePanel::SetWeapon(int index)
{
    if (index < 0 || index > 6) {
        LOG_ERROR(L"WRONG WEAPON!");
        return;
    }
    mWeapon = index;
}

const CGamePanel::SBuySlot* CGamePanel::FindSlot(int kind) const
{
    for (const SBuySlot& s : mSlots)
        if (s.kind == kind) return &s;
    return nullptr;
}
