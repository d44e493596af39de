#include "LevelObjects/Zombie.h"

float g_ZombieDeathSoundTimer = 100.0f;

bool CZombie::Init(int loadParam)
{
    mLoadParam = loadParam;
    return true;
}

bool CZombie::SetAttacker(CCreature* attacker)
{
    if (mAttacker || mRemoved) return false;
    mAttacker = attacker;
    return true;
}
