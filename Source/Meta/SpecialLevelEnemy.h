#pragma once
// The catapult game's zombies. They take the level game's zombies for
// models, animations and health and replace their behaviour: dig out at a
// random point of the appear rectangle, walk toward the near edge (z -650)
// straight, on a circle or in a weave, react to the special shells (lured by
// a red pumpkin, halted and hurt by garlic juice, gassed), throw up a star
// when they die and count as through once past z -550.
//
// CEnemy: the six common looks (zombie types 0..5) over the splitting zombie.
// CEnemy2: the big zombie (type 6); it walks only straight, and its speed
// factor scales its whole update and once more its walk (speed 2 walks four
// times as fast).
//
// Nothing here counts kills: whoever hurts the zombie counts it.
#include "LevelObjects/ZombieBig.h"
#include "LevelObjects/ZombieDohl.h"
#include "Meta/Meta_SpecialLevel.h"

// The round's state both kinds keep beside their zombie base.
struct CSpecialLevelEnemyState {
    bool mGotThrough = false;
    bool mGassed = false;
    bool mSilent = false;
    float mLureTime = 0.0f;
    float mHaltTime = 0.0f;
    float mGasTime = 0.0f;
    float mSpeedFactor = 1.0f;
};

class CMeta_SpecialLevel::CEnemy : public CMeta_SpecialLevel::CRenderObj,
                                   public CZombieDohl,
                                   public CSpecialLevelEnemyState {
public:
    using Vec3 = CMeta_SpecialLevel::Vec3;
    static constexpr float kNearEdge = -650.0f;
    static constexpr float kThroughMargin = 100.0f; // through when z + 650 < 100
    static constexpr int kCirclePoints = 8;
    static constexpr int kWeavePoints = 32;

    CEnemy() = default;

    void Render() override;
    Vec3* GetPosition(Vec3* out) override;

    virtual void SetSilent() { mSilent = true; }
    // Digging out again at a random point of the appear rectangle.
    virtual void Respawn();
    // Ignored while gassed; dies when the incubation ends while walking.
    virtual void StartGas(float incubation);
    // Walks to the point (own height) and waits there for stayTime.
    virtual void LureTo(float x, float y, float z, float stayTime);
    // Stands for the duration; ignored while a halt runs.
    virtual void Halt(float duration);
    virtual bool IsLured() const { return mState == 1; }
    virtual bool IsDying() const { return mState == 3; }
    virtual bool HasGotThrough() const { return mGotThrough; }
    virtual bool IsGassed() const { return mGassed; }
    virtual void SetHealth(float h) { mMaxHealth = mHealth = h; }
    // Only factors above 1 are taken.
    virtual void SetSpeed(float s)
    {
        if (s > 1.0f) mSpeedFactor = s;
    }

    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    void TakeDamage(float damage) override;
    void DoRender() override { Render(); }
    bool InitVariant(int loadParam, int variant) override;

    void SetType(int type)
    {
        if (type >= 0 && type <= 5) mType = type;
    }
    void SetCirclePath()
    {
        mCirclePath = true;
        mWeavePath = false;
        mCircleIndex = 0;
    }
    void SetSinePath()
    {
        mWeavePath = true;
        mCirclePath = false;
        mWeaveIndex = 0;
    }
    // Kept only inside -512 < x < 512, -384 < z < 384 (y is not kept).
    void SetCircleCentre(float x, float y, float z);
    // Kept only for 0 < r < 350.
    void SetCircleRadius(float r);
    void BuildCirclePath();
    // 32 points 25 units apart toward the near edge, 300 to each side of x = 0.
    void BuildSinePath(const Vec3& start);

    int mType = -1;
    bool mCirclePath = false;
    bool mWeavePath = false;
    float mCircleRadius = 100.0f;
    int mCircleIndex = 0;
    Vec3 mCircleCentre{};
    Vec3 mCirclePoints[kCirclePoints]{};
    int mWeaveIndex = 0;
    Vec3 mWeavePoints[kWeavePoints]{};

private:
    void WalkToward(const Vec3& target);
    void PlayHaltVoice() const;
    void PlayTypeHitVoice() const;
};

class CMeta_SpecialLevel::CEnemy2 : public CZombieBig,
                                    public CMeta_SpecialLevel::CRenderObj,
                                    public CSpecialLevelEnemyState {
public:
    using Vec3 = CMeta_SpecialLevel::Vec3;

    CEnemy2() = default;
    ~CEnemy2() override;

    void Render() override;
    Vec3* GetPosition(Vec3* out) override;

    virtual void SetSilent() { mSilent = true; }
    virtual void Respawn();
    virtual void StartGas(float incubation);
    virtual void LureTo(float x, float y, float z, float stayTime);
    virtual void Halt(float duration);
    virtual bool IsLured() const { return mState == 1; }
    virtual bool IsDying() const { return mState == 3; }
    virtual bool HasGotThrough() const { return mGotThrough; }
    virtual bool IsGassed() const { return mGassed; }
    virtual void SetHealth(float h) { mMaxHealth = mHealth = h; }
    virtual void SetSpeed(float s)
    {
        if (s > 1.0f) mSpeedFactor = s;
    }

    void DoUpdate(float dt, qelgame::CMouseCursor* cursor) override;
    void TakeDamage(float damage) override;
    void DoRender() override { Render(); }
    bool Init(int loadParam) override;

    Sparvex::CParticleEffect* mGasEffect = nullptr; // owned

private:
    void WalkToward(const Vec3& target);
};
