#pragma once
// CCollider: a zombie drum machine standing on the catapult field. Shells
// damage it; at 1.5 health or less it smokes, at 0 it explodes and shows
// its broken state for a second. A level with drum machines ends when the
// last one goes: only the final shot can destroy it (see CMissile::Launch).
//
// CFlyingVampire: a helper vampire that flies across the field toward
// x = -600 now and then and drops one falling bonus on the way: a shell
// pack of weapon 1..4, or a star every tenth drop.
#include "LevelObjects/Creature.h"
#include "Meta/Meta_SpecialLevel.h"

class CSimpleFrameAnim;

class CMeta_SpecialLevel::CCollider : public CMeta_SpecialLevel::CRenderObj {
public:
    static constexpr float kSmokeHealth = 1.5f;

    CCollider() = default;
    ~CCollider() override;
    CCollider(const CCollider&) = delete;
    CCollider& operator=(const CCollider&) = delete;

    void Render() override;
    Vec3* GetPosition(Vec3* out) override
    {
        *out = mPosition;
        return out;
    }
    // Both are taken over, cleared, stopped and placed at the collider.
    virtual void SetEffects(Sparvex::CParticleEffect* smoke, Sparvex::CParticleEffect* hit);
    virtual void SetPosition(float x, float y, float z);
    // Only a health above 0 is taken.
    virtual void SetHealth(float h)
    {
        if (h > 0.0f) mHealth = h;
    }
    virtual float GetHealth() { return mHealth; }
    virtual void TakeHit(float damage);
    // The working (looped) and broken animations; true.
    virtual bool Init();
    virtual bool IsDestroyed() { return mDestroyed; }
    // False once it has shown its broken state for a second.
    virtual bool Update(float dt);
    virtual void Destroy();

    Sparvex::CParticleEffect* mSmoke = nullptr; // owned
    Sparvex::CParticleEffect* mHit = nullptr;   // owned
    CSimpleFrameAnim* mWorking = nullptr;       // owned
    CSimpleFrameAnim* mBroken = nullptr;        // owned
    float mHealth = 10.0f;
    float mBrokenTime = 1.0f;
    bool mDestroyed = false;
    Vec3 mPosition{};
};

class CMeta_SpecialLevel::CFlyingVampire : public CCrHelper {
public:
    using Vec3 = CMeta_SpecialLevel::Vec3;
    using M4 = CMeta_SpecialLevel::M4;
    static constexpr float kFlightEnd = -600.0f;
    static constexpr float kFlightSpeed = 500.0f;
    static constexpr float kHeight = 150.0f;

    CFlyingVampire();

    // Starts a pass from the point toward x = -600.
    void Place(float x, float y, float z) override;
    void DoRender() override;
    virtual void SetMatrix(M4 matrix) { mViewMatrix = matrix; }
    // The room's frame of the vampire: false once the pass has ended.
    bool UpdateFlight(float dt);

    M4 mViewMatrix = M4::Identity();
    float mDropX = 0.0f; // where it drops its bonus, -256 .. 256
    bool mDropped = false;

private:
    void Drop();
};
