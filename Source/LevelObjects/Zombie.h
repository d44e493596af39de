#pragma once
// Zombies. Stand-in: a zombie of a kind can be made and initialised (the
// level records keep one per wave kind so that the kind's shared resources
// stay loaded) and keeps its place and the flags the level reads (removed,
// attacker). Movement, attacks and death come with the zombies.
#include "Levels/FieldObject.h"

class CBaseLevel;
class CCreature;

enum EZombieKind { eZombieDohl = 0, eZombieZdorov = 1, eZombieLet = 2, eZombieSlug = 3 };

// What a caught or harassed vampire tells the zombie that holds it when it
// goes away or is freed: let go of the victim.
struct IZombieEater {
    virtual void ReleaseVictim() = 0;

protected:
    ~IZombieEater() = default;
};
struct IZombieHarasser {
    virtual void ReleaseVictim() = 0;

protected:
    ~IZombieHarasser() = default;
};

// Seconds since the last zombie death sound; the campaign controller advances it.
extern float g_ZombieDeathSoundTimer;

class CZombie : public IFieldRenderable, public ILoad {
public:
    CZombie() = default;
    ~CZombie() override = default;
    CZombie(const CZombie&) = delete;
    CZombie& operator=(const CZombie&) = delete;

    bool Load(int) override { return true; }
    bool UnLoad(int) override { return true; }
    void Render() override { DoRender(); }
    qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) override
    {
        *out = mPos;
        return out;
    }
    void Update(float dt, qelgame::CMouseCursor* cursor) override { DoUpdate(dt, cursor); }

    virtual void Remove() { mRemoved = true; mAttacker = nullptr; }
    virtual bool IsRemoved() const { return mRemoved; }
    // Accepted only while nobody attacks it and it is not removed.
    virtual bool SetAttacker(CCreature* attacker);
    virtual void ReleaseAttacker() { mAttacker = nullptr; }
    virtual void DoUpdate(float, qelgame::CMouseCursor*) {}
    virtual void DoRender() {}
    virtual bool Init(int loadParam);
    virtual bool ReInit() { return true; }

    int mKind = eZombieDohl;
    int mState = 0;
    int mLoadParam = 0;
    bool mRemoved = false;
    CCreature* mAttacker = nullptr;
    CBaseLevel* mLevel = nullptr;
    qelmath::Vec3<float> mPos{0.0f, 100.0f, 0.0f};
};
