#pragma once
// The flying zombie (stand-in: the kind only).
#include "LevelObjects/Zombie.h"

class CZombieFly : public CZombie {
public:
    CZombieFly() { mKind = eZombieLet; }
};
