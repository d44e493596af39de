#pragma once
// The helper vampire: it roams the field and collects goods, going to the
// nearest product lying there and picking it up (the product then flies to
// the warehouse as if clicked). Three kinds follow the player's shop level:
// the basic helper walks; the flying and the recovering helper fly, their
// height over each roam segment following a small spline (the flight plan);
// the recovering helper first carries an oil bottle to a sky light that can
// take one. A helper cannot be caught, harassed, knocked down or hurt.
//
// The hub's catapult game derives its flying vampire from this class and
// calls Init, UpdateWalkAnim, PlanFlight and the states 4 and 5 of DoUpdate.
#include "LevelObjects/Creature.h"

#include <vector>

class CAnimManagerKt;
class CAnimUni;
class CSkyLight;

enum EHelperKind { eHelperBasic = 0, eHelperFly = 1, eHelperRecover = 2 };

// A height over a segment's progress: keys of position x, value y and slope
// s, sorted by strictly ascending position, joined by cubic Hermite pieces
// (the first and the last piece extend beyond the keys).
class CSpline1D {
public:
    void Clear();
    // False, and nothing changes, when a key at exactly x exists. The new
    // key takes the plan's slope at x before it was added; recompute then
    // sets every slope afresh (ComputeSlopes).
    bool AddKey(float y, float x, bool recompute);
    // 0 with fewer than two keys.
    float Evaluate(float x) const;
    float Derivative(float x) const;
    // One key: slope 0. Two: their secant. More: the inner keys the slope of
    // the parabola through them and their neighbours; each end key 0.75 of
    // its own secant minus 0.25 of the next one in.
    void ComputeSlopes();
    // The key nearest to x (the first of equally near ones) gets the slope.
    void SetSlopeNear(float slope, float x);

    int KeyCount() const { return static_cast<int>(mPositions.size()); }
    float Slope(int i) const { return mSlopes[static_cast<std::size_t>(i)]; }

    std::vector<float> mValues;
    std::vector<float> mSlopes;
    std::vector<float> mPositions;

private:
    // The piece for x: the index i of its right key.
    std::size_t Piece(float x) const;
    float Secant(std::size_t a, std::size_t b) const;
};

class CCrHelper : public CCreature {
public:
    CCrHelper();
    ~CCrHelper() override;

    bool SetEater(IZombieEater*) override { return false; }
    bool SetHarasser(IZombieHarasser*) override { return false; }
    void ReleaseEater() override;
    bool KnockDown(const Vec3&) override { return false; }
    void Place(float x, float y, float z) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    void DoRender() override;

    // The kind for the next Init (the present animations are dropped).
    virtual void SetKind(int kind);
    // Ends a squash (state 4) that a derived game gave the helper.
    void OnTargetLost() override;
    virtual bool Init(int loadParam, int kind);

    // The walk (or flight) of the roam's direction sector, unless it runs.
    void UpdateWalkAnim();
    // The flight plan of the current segment, ending at height `height` (100 or 0).
    void PlanFlight(float height);
    // At a segment's end or an idle animation's: walk on or play the next
    // idle animation; `reset` only marks the helper as standing.
    void IdleCycle(bool reset);

    CAnimManagerKt* mAnim = nullptr;
    int mPhase = 0; // 0 roaming, 1 going to a product, 2 carrying a bottle to a sky light
    int mMode = 1;  // 0 standing for an idle animation, 2 moving; 1 (moving) until placed
    Vec3 mBodyOffset{}; // z: the flight height
    float mVerticalSpeed = 0.0f;
    CSpline1D mFlightPlan;
    CAnimUni* mWalkAnims[8] = {};
    CAnimUni* mIdleA = nullptr;
    CAnimUni* mIdleB = nullptr;
    CAnimUni* mIdleC = nullptr;
    int mSector = 0;
    Sparvex::CParticleEffect* mAppearEffect1 = nullptr;
    Sparvex::CParticleEffect* mAppearEffect2 = nullptr;
    int mHelperKind = eHelperBasic;
    CProduct* mTargetProduct = nullptr; // held (Attach); cleared by the product's Detach
    CSkyLight* mTargetLight = nullptr;  // cleared by the light

protected:
    void UpdateHelper(float dt, qelgame::CMouseCursor* cursor);
    // Height and vertical speed from the plan at the roam's progress.
    void FollowPlan();
    void SearchTarget();
    // The player once more, so that it runs as fast as the helper hurries.
    void HurryAnim(float dt);
    void BackToRoaming();
    bool Flies() const { return mHelperKind == eHelperFly || mHelperKind == eHelperRecover; }
};
