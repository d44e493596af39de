#pragma once
// The big zombie (stand-in: the kind only).
#include "LevelObjects/Zombie.h"

class CZombieBig : public CZombie {
public:
    CZombieBig() { mKind = eZombieZdorov; }
};
