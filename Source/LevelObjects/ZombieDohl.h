#pragma once
// The common zombie. It digs out of the ground, walks toward idle vampires,
// jumps onto one within reach and bites it until the vampire is gone, fights
// a protector that reaches it and walks off the field when its time is up.
// On later levels it turns mutant now and then: a mutant cannot be fought,
// and a click splits it in two instead of hurting it. Six looks exist, each
// with its own model, voice, health and speed.
#include "LevelObjects/ZombieFigure.h"

class CAnimManagerKt;
class CAnimUni;
class CMaxAnim;

class CZombieDohl : public CZombieFigure, public IZombieEater {
public:
    CZombieDohl();
    ~CZombieDohl() override;

    Vec3* GetPosition(Vec3* out) override
    {
        *out = mRoam.mPos;
        return out;
    }
    bool Stun() override;
    void Remove() override;
    bool SetAttacker(CCreature* attacker) override;
    void WalkTo(float x, float y, float z) override;
    void TakeDamage(float damage) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    void DoRender() override;
    bool Init(int loadParam) override { return InitVariant(loadParam, 1); }

    virtual void SetAnimation(CAnimUni* anim);
    virtual void Split();
    virtual void SetStrange(int on);
    // The tutorial's click while its zombie hint is up: true when it hurt.
    virtual bool HandleClick(qelgame::CMouseCursor* cursor);
    // Variant 1..6 (clamped); a negative one is chosen from the level number.
    virtual bool InitVariant(int loadParam, int variant);
    virtual int NextDirection();

    void ReleaseVictim() override;

    Sparvex::CParticleEffect* mExplosion = nullptr;
    Sparvex::CParticleEffect* mStrangeEffect = nullptr;
    CMaxAnim* mParts[7] = {};
    CCreature* mVictim = nullptr;
    float mSeekTimer = 1.0f;
    bool mTurning = false;
    int mSector = 0;
    int mWantedSector = 0;
    float mTurnTimer = 0.0f;
    bool mStrange = false;
    float mStrangeTimer = 10.0f;
    int mSplitCount = 0;
    Vec3 mSplitOrigin{0.0f, 0.0f, 0.0f};
    int mVariant = 0;

protected:
    // The walk of the current sector with its picks.
    void FaceCurrentSector();
    void UseSectorPicks(int sector);
    void LetVictimGo();
    void PlayBiteVoice() const;
    int ModelNumber() const;
    // A new clone beside this one; null at the level's zombie limit.
    CZombieDohl* MakeClone(int variant, qelgame::CMouseCursor* cursor);
};
