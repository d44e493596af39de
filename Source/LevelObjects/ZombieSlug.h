#pragma once
// The slug (stand-in: the kind only).
#include "LevelObjects/Zombie.h"

class CPrBadTykva;

class CZombieSlug : public CZombie {
public:
    CZombieSlug() { mKind = eZombieSlug; }

    // The rotten pumpkin to eat; null sends the slug away.
    virtual void SetTarget(CPrBadTykva* pumpkin) { mPumpkin = pumpkin; }

    CPrBadTykva* mPumpkin = nullptr;
};
