#pragma once
// The flying zombie. It flies in from beyond the far edge of the field, dives
// to the nearest lying product nobody has reserved and carries it off beyond
// the far edge, where the product is lost; then it comes back for more.
// Beyond the far edge it is drawn smaller and pulled toward the field to fake
// depth, and clicks do not reach it. Killed while carrying, it falls with the
// product, which stays on the field.
#include "LevelObjects/Zombie.h"

class CAnimManagerKt;
class CAnimUni;
class CMaxAnim;
class CProduct;

class CZombieFly : public CZombie, public IZombieHarasser {
public:
    // Flight phases while in state 2.
    enum EPhase { ePhDiving = 0, ePhCircling = 2, ePhCarrying = 5, ePhFalling = 7, ePhSearching = 8 };

    CZombieFly();

    Vec3* GetPosition(Vec3* out) override
    {
        *out = mRoam.mPos;
        return out;
    }
    void Remove() override;
    bool SetAttacker(CCreature* attacker) override;
    void TakeDamage(float damage) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    void DoRender() override;
    bool Init(int loadParam) override;

    virtual void ApplyDepthScale();
    virtual void UpdateFlight(float dt, qelgame::CMouseCursor* cursor);

    void ReleaseVictim() override;

    void UpdateFlightBlend(float dt);
    void UpdateFlyAnim();
    void BlendHeightTo(float target);

    qelgame::CTriangleObject3D* mPick = nullptr;
    qelgame::CTriangleObject3D* mWalkPicks[8] = {};
    CAnimUni* mWalkAnims[8] = {};
    CMaxAnim* mParts[6] = {};
    Sparvex::CParticleEffect* mExplosion = nullptr;
    int mSector = 0;
    CAnimManagerKt* mAnim = nullptr;
    CCreature* mVictim = nullptr;
    float mWalkSpeed = 5.0f;
    float mFallHeight = 0.0f;
    bool mBeyondField = true;
    Vec3 mHeightOffset{0.0f, 0.0f, 200.0f};
    Vec3 mCarryOffset{0.0f, 0.0f, -50.0f};
    float mBlendTarget = 200.0f;
    float mBlendStart = 200.0f;
    float mBlendTime = 1.0f;
    float mBlendDuration = 1.0f;
    float mFallSpeed = 0.0f;
    int mPhase = ePhSearching;
    CProduct* mProduct = nullptr;

private:
    void PlaceBody(float dt, qelgame::CMouseCursor* cursor);
    // The death clock of a falling or dying flyer and its brain at one second.
    void RunDeathClock(float dt, const Vec3& partsOffset);
    void ChooseProduct();
};
