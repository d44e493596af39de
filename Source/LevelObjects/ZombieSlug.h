#pragma once
// The slug (stand-in: the kind only).
#include "LevelObjects/Zombie.h"

class CPrBadTykva;

class CZombieSlug : public CZombie {
public:
    Vec3* GetPosition(Vec3* out) override
    {
        *out = mRoam.mPos;
        return out;
    }
    CZombieSlug() { mKind = eZombieSlug; }

    // The rotten pumpkin to eat; null sends the slug away.
    virtual void SetTarget(CPrBadTykva* pumpkin) { mPumpkin = pumpkin; }

    CPrBadTykva* mPumpkin = nullptr;
};
