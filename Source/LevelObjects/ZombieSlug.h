#pragma once
// The slug (stand-in: the kind only).
#include "LevelObjects/Zombie.h"

class CZombieSlug : public CZombie {
public:
    CZombieSlug() { mKind = eZombieSlug; }
};
