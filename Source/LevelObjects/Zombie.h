#pragma once
// Zombies. Only what the level records need is here so far: a zombie of a
// kind can be made and initialised so that the kind's shared resources stay
// loaded while a level runs. Movement, attacks and death come with the zombies.
enum EZombieKind { eZombieDohl = 0, eZombieZdorov = 1, eZombieLet = 2, eZombieSlug = 3 };

// Seconds since the last zombie death sound; the campaign controller advances it.
extern float g_ZombieDeathSoundTimer;

class CZombie {
public:
    CZombie() = default;
    virtual ~CZombie() = default;
    CZombie(const CZombie&) = delete;
    CZombie& operator=(const CZombie&) = delete;

    virtual bool Init(int loadParam);

    int mKind = eZombieDohl;
    int mLoadParam = 0;
};
