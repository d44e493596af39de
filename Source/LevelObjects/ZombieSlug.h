#pragma once
// The slug: called by a rotten pumpkin, it crawls in from one of four entry
// points at the side of the field, fading in, eats the pumpkin and crawls
// back out, fading away. Clicked to death it leaves a coin; sent away before
// its meal it turns back at once.
#include "LevelObjects/Zombie.h"

class CAnimManagerKt;
class CAnimUni;
class CPrBadTykva;

// The four entry points (02, 03 for pumpkins at x <= 0; 05, 06 for x > 0),
// read once by the first slug.
extern qelmath::Vec3<float> g_SlugEntryPoints[4];
extern bool g_SlugEntryPointsRead;

class CZombieSlug : public CZombie {
public:
    CZombieSlug();

    Vec3* GetPosition(Vec3* out) override
    {
        *out = mRoam.mPos;
        return out;
    }
    bool Stun() override;
    void TakeDamage(float damage) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    void DoRender() override;
    bool Init(int loadParam) override;

    // The rotten pumpkin to eat; null sends the slug away (unless it is eating).
    virtual void SetTarget(CPrBadTykva* pumpkin);

    void PlayCrawl();

    Sparvex::CParticleEffect* mExplosion = nullptr;
    CAnimManagerKt* mAnim = nullptr;
    qelgame::CTriangleObject3D* mPick = nullptr;
    qelgame::CTriangleObject3D* mWalkPicks[8] = {};
    CAnimUni* mWalkAnims[8] = {};
    CAnimUni* mEatAnims[2] = {};
    qelgame::CTriangleObject3D* mEatPicks[2] = {};
    Vec3 mEntry{0.0f, 0.0f, 0.0f};
    float mWalkSpeed = 5.0f;
    int mPhase = 0;
    float mPhaseTimer = 0.0f;
    CPrBadTykva* mPumpkin = nullptr;

private:
    void Fade();
    void HeadAway();
};
