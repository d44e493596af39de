#pragma once
// The vampires that work the field: the pumpkin and garlic growers
// (CCrGeneric) and the stone breaker (CCrStone).
//
// A grower walks from one random field point to the next. Some seconds
// before each product is due it stops for its work animation; the product
// pops out when the growth timer reaches the kind's GrowthTime, the end of
// the work plays and it turns, one direction sector per step, toward its next
// target. Zombies can catch it (bitten one point every 5 s), harass it or
// knock it down; a sky light burns it; the gribnik bottle boosts it so that
// its next harvest gives two products. A knock-down or a burn leaves it
// immune to both for 5 s, blinking meanwhile.
#include "LevelObjects/Creature.h"

class CAnimManagerKt;
class CAnimUni;
namespace qelgame { class CTriangleObject3D; }

extern int g_TykvaPlantVoice;
extern int g_ChesnokDigVoice;

class CCrGeneric : public CCreature {
public:
    CCrGeneric();
    ~CCrGeneric() override;

    void OnHealed() override;
    bool IsIdle() const override { return mState == eCsIdle; }
    // Only when idle: caught (state 1).
    bool SetEater(IZombieEater* eater) override;
    bool SetHarasser(IZombieHarasser* harasser) override;
    void ReleaseEater() override;
    void ReleaseHarasser() override;
    // Pushed away over 0.5 s and one point lost; refused while appearing,
    // fighting, down, burning, exploding, without health or still immune.
    bool KnockDown(const Vec3& push) override;
    void ApplyBottle(float end) override;
    void Strike() override;
    void Place(float x, float y, float z) override;
    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    void DoRender() override;
    bool InitModels(int loadParam) override;

    virtual void SetAnimation(CAnimUni* anim);
    // Stops the work; when the product is not out yet the work restarts as
    // soon as the grower is idle again.
    virtual void InterruptWork();
    void OnTargetLost() override { InterruptWork(); }
    virtual void ShiftHistory();
    virtual void StartFight();
    virtual bool IsFree() const { return mState == eCsIdle; }
    // One sector toward mWantedSector, the shorter way round.
    virtual int NextDirection() const;
    // An extra harvest at once (the level's bonus); the growth timer then resumes.
    virtual void DropProduct();
    virtual void InitAnimations(int kind, int loadParam);
    // The kind's frame ranges; its product's spawn and landing offsets and launch sound are taken here.
    SCreatureAnimInfo TakeAnimInfo(int kind);
    virtual bool Init(int loadParam, int kind, int productKind);
    virtual void DoWork(float dt, qelgame::CMouseCursor* cursor);
    virtual bool GribnikClick(qelgame::CMouseCursor* cursor);
    virtual bool OnCactus();

    struct SGhost {
        Vec3 velocity{};
        Vec3 position{};
        float fade = 1.0f;
        int frame = 0;
        CAnimUni* anim = nullptr;
    };

    Sparvex::CParticleEffect* mChronoEffect1 = nullptr;
    Sparvex::CParticleEffect* mChronoEffect2 = nullptr;
    Sparvex::CParticleEffect* mAppearEffect1 = nullptr;
    Sparvex::CParticleEffect* mAppearEffect2 = nullptr;
    Sparvex::CParticleEffect* mBoostEffect1 = nullptr;
    Sparvex::CParticleEffect* mBoostEffect2 = nullptr;
    Sparvex::CParticleEffect* mSmokeEffect = nullptr;
    Sparvex::CParticleEffect* mBurnEffect = nullptr;
    qelgame::CTriangleObject3D* mPick = nullptr;
    qelgame::CTriangleObject3D* mWalkPick = nullptr;
    qelgame::CTriangleObject3D* mIllPick = nullptr;
    qelgame::CTriangleObject3D* mWorkPick = nullptr;
    CAnimManagerKt* mAnim = nullptr;
    CAnimUni* mWalkAnims[8] = {};
    CAnimUni* mStandAnim = nullptr;
    CAnimUni* mCurrentWalk = nullptr;
    CAnimUni* mWorkStart = nullptr;
    CAnimUni* mWorkLoop = nullptr;
    CAnimUni* mWorkEnd = nullptr;
    CAnimUni* mIllAnim = nullptr;
    CAnimUni* mCureAnim = nullptr;
    CAnimUni* mIllIdleAnim = nullptr;
    CAnimUni* mCaughtStartAnim = nullptr;
    CAnimUni* mCaughtLoopAnim = nullptr;
    SGhost mGhosts[6];
    float mGhostSpawnTimer = 0.0f;
    float mIllFlag = 1.0f;
    float mHurtTimer = 0.0f;
    bool mBoosted = false;
    float mBoostTime = 0.0f;
    float mBoostEnd = 0.0f;
    Vec3 mSpawnOffset{-38.0f, 0.0f, -8.0f};
    Vec3 mLandingOffset{};
    int mLaunchSound = 0;
    bool mHurt = false;
    bool mWorking = false;
    bool mDropped = false;
    float mWorkDuration = 0.0f;
    bool mBoostEnding = false;
    float mEatenTimer = 0.0f;
    bool mTurning = false;
    int mSector = 6;
    int mWantedSector = 6;
    float mTurnTimer = 0.0f;
    int mProductKind = 0;
    float mSavedGrowth = 0.0f;
    bool mRestoreGrowth = false;
    bool mStored = false;
    float mGrowthTime = 0.0f;
    float mSpeed = 0.0f;
    float mGrowthTimer = 0.0f;

protected:
    // Seconds per turn step (the stone breaker turns slower).
    float mTurnStep = 0.06f;
    // Work time before the product is due: the work animation plus a random
    // pause, at most GrowthTime - 0.5.
    float WorkLength() const;
    // Walking and turning of the idle state (steps shared with the stone breaker).
    void Walk(float dt, float k);
    void Turn(float dt, float k);
    // The product (two while boosted, the second 10 to the side); true when
    // the boosted harvest happened.
    bool Produce();
    // A sky light over the grower: flee from it and burn; true when it did.
    bool SkyLightTest();
    void FinishWork();
    bool InLight() const;
    // The start of every grower's work frame: the pharmacy click, the growth
    // clock, and a step away from a sky light it stands in. False when it fled
    // the light this frame (no work then); `light` says whether it stands in one.
    bool StartWorkFrame(float dt, qelgame::CMouseCursor* cursor, bool& light);
    const wchar_t* KindName() const { return CreatureNameByKind(mKind); }
    // A voice, by default restarted when it still plays (flag 1).
    void PlayVoice(const wchar_t* format, int n, int m = -1, int flag = 1) const;
};

// The stone breaker: a grower whose work is one looping pickaxe swing, who
// swings now and then while idle (a knock that yields nothing).
class CCrStone : public CCrGeneric {
public:
    bool InitModels(int loadParam) override;
    void InitAnimations(int kind, int loadParam) override;
    void DoWork(float dt, qelgame::CMouseCursor* cursor) override;

    float mSwingTimer = 0.0f;
};

// A time span * rand()/32767 past `after`, or span + 100 (no swing before the
// next harvest) when the drawn moment is not past it.
float RandomDelay(float after, float span);
