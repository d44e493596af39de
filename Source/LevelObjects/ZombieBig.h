#pragma once
// The big zombie. It does not bite: it stands for a second, picks the run
// across the field that passes closest to the most vampires, tramples along
// it knocking vampires down, stands again, and so on until its time is up.
// Protectors fight it, the stunner stuns it, clicks kill it.
#include "LevelObjects/ZombieFigure.h"

#include <vector>

class CAnimManagerKt;
class CAnimUni;
class CMaxAnim;

class CZombieBig : public CZombieFigure {
public:
    CZombieBig();

    Vec3* GetPosition(Vec3* out) override
    {
        *out = mRoam.mPos;
        return out;
    }
    bool Stun() override;
    void WalkTo(float x, float y, float z) override;
    void TakeDamage(float damage) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    void DoRender() override;
    bool Init(int loadParam) override;

    void UpdateWalkAnim();
    void PlayStand();
    // The end of the best trample run from the position (see the .cpp).
    static Vec3 ChooseTrampleTarget(CBaseLevel* level, const Vec3& position);
    // Distance in the x/z plane from v to the segment a..b.
    static float SegmentDistance(const Vec3& v, const Vec3& a, const Vec3& b);
    // The same choice over given vampire positions (empty: a random field point).
    static Vec3 ChooseTrampleTarget(const std::vector<Vec3>& vampires, const Vec3& position);

    CMaxAnim* mParts[6] = {};
    Sparvex::CParticleEffect* mExplosion = nullptr;
    float mTrampleFlash = 1.0f;
    int mPhase = 0;
    float mPhaseTimer = 0.0f;
    int mSector = 0;
};
