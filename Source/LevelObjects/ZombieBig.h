#pragma once
// The big zombie (stand-in: the kind only).
#include "LevelObjects/Zombie.h"

class CZombieBig : public CZombie {
public:
    Vec3* GetPosition(Vec3* out) override
    {
        *out = mRoam.mPos;
        return out;
    }
    CZombieBig() { mKind = eZombieZdorov; }
};
