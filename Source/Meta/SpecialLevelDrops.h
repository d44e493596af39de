#pragma once
// Falling things of the catapult game. They fall toward the near edge
// (decreasing z, gravity 1000 units/s^2) in fixed steps of 0.02 s; the
// catapult catches one that comes within 62 units, which then flies in an
// arc to its counter.
//
// CDropDownItem: a pack of shells a flying vampire drops; caught, it gives
//   one shell of its weapon and flies to that weapon's button.
// CDropStar: a star a dying zombie throws up (or every tenth vampire drop);
//   caught, it is one more star of the round and flies to the star counter.
// CZombieMissEffect: the marker where a zombie got through; it pops up,
//   flies to the miss counter and bursts.
#include "Meta/Meta_SpecialLevel.h"

class CMeta_SpecialLevel::CDropDownItem : public CMeta_SpecialLevel::CRenderObj {
public:
    static constexpr float kStep = 0.02f;
    static constexpr float kCatchReach = 62.0f;
    static constexpr float kGravity = -1000.0f; // along z
    static constexpr float kFellOffZ = -650.0f;

    CDropDownItem(qelgame::CStaticObject3D* model, qelgame::CStaticObject3D* caughtModel, float x, float y, float z);
    CDropDownItem();

    void Render() override;
    Vec3* GetPosition(Vec3* out) override
    {
        *out = mPosition;
        return out;
    }
    virtual void Reset();
    // A pack of weapon 0..4 takes that weapon's pack and shell models.
    virtual void Drop(float x, float y, float z, int weapon);
    virtual int GetWeapon() { return mWeapon; }
    // False once it has arrived, run out of life or fallen off the field.
    virtual bool Update(float dt);

    void SetVelocity(float vx, float vy, float vz) { mVelocity = {vx, vy, vz}; }
    bool IsCaught() const { return mCaught; }
    float GetFlight() const { return mFlight; }

    float mLife = 60.0f;
    float mAccumulator = 0.0f;
    int mWeapon = -1;
    Vec3 mPosition{};
    Vec3 mVelocity{};
    qelgame::CStaticObject3D* mModel = nullptr;       // not owned
    qelgame::CStaticObject3D* mCaughtModel = nullptr; // not owned
    bool mCaught = false;
    float mFlight = 0.0f; // 0 not caught, 0.001 .. 1 flying to the counter
    Vec3 mFlightStart{};
    Vec3 mFlightTarget{-600.0f, 200.0f, -400.0f};

protected:
    // The catapult is within reach in x and z.
    bool CatapultReaches() const;
    void RenderModel();
};

class CMeta_SpecialLevel::CDropStar : public CMeta_SpecialLevel::CDropDownItem {
public:
    CDropStar(qelgame::CStaticObject3D* model, qelgame::CStaticObject3D* caughtModel, float x, float y, float z);
    ~CDropStar() override;
    CDropStar(const CDropStar&) = delete;
    CDropStar& operator=(const CDropStar&) = delete;

    void Render() override;
    void Reset() override;
    bool Update(float dt) override;
    using CDropDownItem::Drop;
    void Drop(float x, float y, float z);
    // Takes the sparkle over, stopped and started.
    void SetEffect(Sparvex::CParticleEffect* effect);

    Sparvex::CParticleEffect* mEffect = nullptr; // owned
};

class CMeta_SpecialLevel::CZombieMissEffect {
public:
    CZombieMissEffect(qelgame::CStaticObject3D* icon, Sparvex::CParticleEffect* first, Sparvex::CParticleEffect* second);
    virtual ~CZombieMissEffect();
    CZombieMissEffect(const CZombieMissEffect&) = delete;
    CZombieMissEffect& operator=(const CZombieMissEffect&) = delete;

    virtual void Start();
    // Start and position at the point; the target is the miss counter.
    virtual void SetPoints(float x, float y, float z);
    // False once the burst at the counter has ended.
    bool Update(float dt);
    void Render();
    // The icon's size while it pops up: 0 up to 4/3 at two thirds, then 1.
    static float PopScale(float pop);

    Vec3 mStart{};
    Vec3 mPosition{};
    Vec3 mTarget{50.0f, 200.0f, 350.0f};
    qelgame::CStaticObject3D* mIcon = nullptr; // not owned
    Sparvex::CParticleEffect* mFirst = nullptr;  // owned, while the icon shows
    Sparvex::CParticleEffect* mSecond = nullptr; // owned, the burst
    float mPop = 0.0f;
    float mFlight = 0.0f;
    bool mBurstStarted = false;
};
