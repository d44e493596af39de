#pragma once
// The shells of the catapult game. CMissile is the plain pumpkin: it flies
// (fixed steps of 0.02 s: the launch push dies away, so a throw travels about
// 638 units and rests after about two seconds), hits the first zombie whose
// reference point (its position moved 50 along z) lies inside the shell's
// box, and bursts. The kinds change the impact and what the shell does
// lying on the ground:
//   1 CMissileGarlicJuice   a puddle that halts and hurts zombies in range
//   2 CMissileBlackPumpkin  kills every zombie within its kill range at once
//   3 CMissileRedPumpkin    lures zombies in range to it
//   4 CMissileGas           infects zombies in range (they die later)
// Garlic juice and gas reach a third as far along z as across.
//
// Drum machines: a shell within 40 of one hits it. The last machine left
// can only be destroyed by a shell thrown as the final shot (Launch decides
// that), which also zooms the view and kills every zombie still standing.
#include "Meta/Meta_SpecialLevel.h"

class CMeta_SpecialLevel::CMissile : public CMeta_SpecialLevel::CRenderObj {
public:
    static constexpr float kStep = 0.02f;
    static constexpr float kLife = 3.0f;
    static constexpr float kOffFieldZ = 450.0f;
    static constexpr float kColliderReach = 40.0f;

    CMissile() { CMissile::Reset(); }
    ~CMissile() override;
    CMissile(const CMissile&) = delete;
    CMissile& operator=(const CMissile&) = delete;

    void Render() override;
    Vec3* GetPosition(Vec3* out) override
    {
        *out = mPosition;
        return out;
    }
    virtual void Reset();
    virtual void SetWeapon(int index)
    {
        if (index >= 0 && index <= 4) mWeapon = index;
    }
    virtual int GetWeapon() { return mWeapon; }
    virtual void SetPosition(float x, float y, float z) { mPosition = {x, y, z}; }
    // Takes the effect over, cleared and stopped.
    virtual void SetEffect(Sparvex::CParticleEffect* effect);
    // left, top, right, bottom of the model's placed box (x and z), then 0, 0, 1, 1.
    virtual void GetBounds(float out[8]);
    virtual void SetModel(qelgame::CStaticObject3D* model) { mModel = model; }
    virtual void Launch(float px, float py, float pz, float fx, float fy, float fz);
    virtual void Explode();
    // Ends the shell as soon as its effect has ended.
    virtual void Expire() { mLife = 0.0f; }
    // False once finished (back to the pool).
    virtual bool Update(float dt);
    virtual void RenderModelAt(const Vec3& point);
    virtual void RenderEffect();

    bool IsFlying() const { return mFlying; }
    bool HasLanded() const { return mLanded; }
    bool IsFinalShot() const { return mFinalShot; }
    float GetLife() const { return mLife; }

    Sparvex::CParticleEffect* mEffect = nullptr; // owned
    Vec3 mForce{};
    Vec3 mVelocity{};
    Vec3 mPosition{};
    float mVelocityDamping = 0.93f;
    float mForceDamping = 0.75f;
    float mLife = kLife;
    float mAccumulator = 0.0f;
    bool mFlying = false;
    bool mLanded = false;
    bool mFinalShot = false;
    int mWeapon = 0;
    qelgame::CStaticObject3D* mModel = nullptr; // the weapon's, shared

protected:
    // The effect placed at the shell and started.
    void StartEffect();
    // The ground kinds' impact: at rest for stayTime with the sound.
    void Settle(float stayTime, const wchar_t* sound);
    bool Working() const { return mLanded && mLife > 0.0f; }
};

class CMeta_SpecialLevel::CMissileGarlicJuice : public CMeta_SpecialLevel::CMissile {
public:
    void Explode() override;
    bool Update(float dt) override;
};

class CMeta_SpecialLevel::CMissileBlackPumpkin : public CMeta_SpecialLevel::CMissile {
public:
    CMissileBlackPumpkin() : mKillRange(MissileBlackPumpkinEffectiveKillRange) {}
    void Explode() override;

    float mKillRange;
};

class CMeta_SpecialLevel::CMissileRedPumpkin : public CMeta_SpecialLevel::CMissile {
public:
    void Explode() override;
    bool Update(float dt) override;
};

class CMeta_SpecialLevel::CMissileGas : public CMeta_SpecialLevel::CMissile {
public:
    void Explode() override;
    // Finished as soon as its life runs out, wherever it lies.
    bool Update(float dt) override;
};

// Distances from a shell to a zombie's reference point (x, z + 50) in the
// x-z plane; the ellipse counts dz three times.
float ShellDistance(const qelmath::Vec3<float>& shell, const qelmath::Vec3<float>& zombie);
float ShellEllipseDistance(const qelmath::Vec3<float>& shell, const qelmath::Vec3<float>& zombie);
