#pragma once
// The flying zombie (stand-in: the kind only).
#include "LevelObjects/Zombie.h"

class CProduct;

class CZombieFly : public CZombie {
public:
    Vec3* GetPosition(Vec3* out) override
    {
        *out = mRoam.mPos;
        return out;
    }
    CZombieFly() { mKind = eZombieLet; }

    int mPhase = 8;                 // flight phase while in state 2
    CProduct* mProduct = nullptr;   // the product it goes for or carries
};
