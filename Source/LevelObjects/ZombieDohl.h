#pragma once
// The splitting zombie (stand-in: it only remembers its variant).
#include "LevelObjects/Zombie.h"

class CZombieDohl : public CZombie {
public:
    CZombieDohl() { mKind = eZombieDohl; }
    bool InitVariant(int loadParam, int variant);

    int mVariant = 0;
};
