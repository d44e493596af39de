/*
 * Flies a thrown shell in fixed time steps, tests it against zombies and drum machines, and
 * carries out its impact. Launch sets the push and decides whether this is the final shot; Update
 * then moves the shell and calls the virtual Explode on impact, so a kind can replace the burst.
 * The ground kinds come to rest through Settle and act on zombies from their own Update, after the
 * base one has run. The zombie and machine lists and the kill count are globals.
 */
#include "Meta/SpecialLevelMissile.h"

#include "AwardsTracker.h"
#include "EngineGlobals.h"
#include "Meta/SpecialLevelCatapult.h"
#include "Meta/SpecialLevelCollider.h"
#include "Meta/SpecialLevelEnemy.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <cmath>

using CMissile = CMeta_SpecialLevel::CMissile;
using Vec3 = CMeta_SpecialLevel::Vec3;

namespace {

constexpr float kZombieReference = 50.0f; // a zombie is hit at its position moved this far along z
constexpr float kColliderReference = 25.0f;
constexpr int kBlackPumpkinAward = 8;

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

void StopSound(const wchar_t* name, float fade)
{
    if (g_SoundSystem) g_SoundSystem->Stop(name, fade);
}

// Every walking zombie of both lists, the common looks first.
template <class F>
void ForEachEnemy(F f)
{
    // The callback must not add to or remove from these lists, since that would invalidate the
    // running loops.
    for (CMeta_SpecialLevel::CEnemy* e : g_ActiveEnemies) f(*e);
    for (CMeta_SpecialLevel::CEnemy2* e : g_ActiveEnemies2) f(*e);
}

template <class E>
Vec3 PositionOf(E& e)
{
    Vec3 at;
    e.GetPosition(&at);
    return at;
}

int CollidersStanding()
{
    int n = 0;
    for (CMeta_SpecialLevel::CCollider* c : g_Colliders)
        if (c->GetHealth() > 0.0f) ++n;
    return n;
}

} // namespace

float ShellDistance(const Vec3& shell, const Vec3& zombie)
{
    const float dx = shell.x - zombie.x;
    const float dz = shell.z - (zombie.z + kZombieReference);
    return std::sqrt(dx * dx + dz * dz);
}

// A shell 30 past the reference point along z counts as 90 away, while 30 across counts as 30.
float ShellEllipseDistance(const Vec3& shell, const Vec3& zombie)
{
    const float dx = shell.x - zombie.x;
    const float dz = 3.0f * (shell.z - (zombie.z + kZombieReference));
    return std::sqrt(dx * dx + dz * dz);
}

// ---------------------------------------------------------------- CMissile

CMissile::~CMissile() { delete mEffect; }

// Velocity must be zeroed here because Launch sets only position and force. Model, effect, weapon
// and damping stay as they were.
void CMissile::Reset()
{
    mLife = kLife;
    mFlying = mLanded = mFinalShot = false;
    mAccumulator = 0.0f;
    mForce = mVelocity = mPosition = {};
}

void CMissile::SetEffect(Sparvex::CParticleEffect* effect)
{
    delete mEffect;
    mEffect = effect;
    if (!mEffect) return;
    mEffect->Clear();
    mEffect->Stop(0);
}

void CMissile::GetBounds(float out[8])
{
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (mModel) {
        const qelmath::AABBox3<float> box = mModel->GetAABBox(1);
        out[0] = box.min.x;
        out[1] = box.max.z;
        out[2] = box.max.x;
        out[3] = box.min.z;
    }
    out[4] = out[5] = 0.0f;
    out[6] = out[7] = 1.0f;
}

void CMissile::Launch(float px, float py, float pz, float fx, float fy, float fz)
{
    mPosition = {px, py, pz};
    mForce = {fx, fy, fz};
    mFlying = true;
    if (CollidersStanding() != 1) return;
    for (CMeta_SpecialLevel::CCollider* c : g_Colliders) {
        if (c->GetHealth() <= 0.0f) continue;
        const Vec3 at = PositionOf(*c);
        // The throw must start within 40 of the machine in x, whatever its z, and the machine may
        // have at most 1.1 health left. With the machine at x = 100, a start at 130 qualifies and
        // one at 150 stays an ordinary shot.
        if (std::fabs(at.x - px) > kColliderReach || c->GetHealth() > 1.1f) return;
        StartFinalZoom(at.x, at.y, at.z);
        mFinalShot = true;
        StopSound(L"Music_Level1", 2.0f);
        StopSound(L"Music_Level2", 2.0f);
        StopSound(L"AS_Ogorod", 0.5f);
        StopSound(L"Barabano-mashina", 0.0f);
        return;
    }
}

bool CMissile::Update(float dt)
{
    if (mEffect) mEffect->Update(dt);
    if (mFlying) {
        if (!mLanded) mAccumulator += dt;
        if (mLife > 0.0f) {
            mLife -= dt;
            // Reached only when the countdown runs out; a burst that sets life to zero directly
            // skips this, so its effect plays on.
            if (mLife <= 0.0f) {
                mLife = 0.0f;
                if (mEffect) mEffect->Stop(2);
            }
        }
        while (mAccumulator >= kStep) {
            mAccumulator -= kStep;
            // Position moves on the old velocity, so the first step only builds speed. A push of
            // 1000 gives velocity 18.6 and leaves a push of 750; the second step then moves the
            // shell by 0.372.
            mPosition += mVelocity * kStep;
            mVelocity += mForce * kStep;
            mVelocity *= mVelocityDamping;
            mForce *= mForceDamping;
            // The model is shared, so it must be placed at this shell before GetBounds reads its
            // box.
            if (mModel) mModel->SetPosition3D(mPosition);
            if (!mLanded) {
                float box[8];
                GetBounds(box);
                auto inside = [&](auto& e) {
                    const Vec3 at = PositionOf(e);
                    return IsPointInRect(at.x, at.z + kZombieReference, box[0], box[1], box[2], box[3]);
                };
                // Damages at most one zombie of the list per step. An ordinary shell bursts on it;
                // the final shot flies on so that it can still reach the machine.
                auto hitFirst = [&](auto& list) {
                    for (auto* e : list) {
                        if (e->IsDying() || !inside(*e)) continue;
                        e->TakeDamage(1.0f);
                        ++g_KilledCount;
                        if (!mFinalShot) Explode();
                        return;
                    }
                };
                hitFirst(g_ActiveEnemies);
                if (!mLanded) hitFirst(g_ActiveEnemies2);
            }
            if (mLanded && !mFinalShot) continue;
            bool hit = false;
            for (CMeta_SpecialLevel::CCollider* c : g_Colliders) {
                if (c->IsDestroyed()) continue;
                const Vec3 at = PositionOf(*c);
                const float dx = mPosition.x - at.x;
                const float dz = mPosition.z - (at.z + kColliderReference);
                if (std::sqrt(dx * dx + dz * dz) > kColliderReach) continue;
                hit = true;
                // Worked out anew for each machine, because a hit on an earlier one can leave this
                // one as the last. An ordinary shell still bursts on it but does no damage.
                const bool last = CollidersStanding() == 1 && c->GetHealth() > 0.0f && c->GetHealth() <= 1.0f;
                if (!last || mFinalShot) c->TakeHit(1.0f);
            }
            if (!hit) continue;
            Explode();
            if (mFinalShot) {
                // Zombies already dying keep their death (and their one star).
                ForEachEnemy([](auto& e) {
                    if (!e.IsDying()) e.TakeDamage(1000.0f);
                });
            }
            // Ends the step loop, so one impact cannot explode twice.
            mAccumulator = 0.0f;
        }
    }
    if (mLife <= 0.0f && (!mEffect || mEffect->IsEffectWorkEnd())) return false;
    return mPosition.z <= kOffFieldZ;
}

void CMissile::Render()
{
    if (mLife <= 0.0f || !mModel) return;
    const qelmath::Mat4<float> saved = mModel->GetWorldMatrix3D();
    // Shrinks over the last two seconds of flight: life 1.5 gives scale 0.75. A shell on the
    // ground keeps its full size.
    if (mFlying && !mLanded && mLife < 2.0f) mModel->SetScale(mLife * 0.5f);
    mModel->SetPosition3D(mPosition);
    mModel->SetWorldMatrix3D(mViewMatrix);
    mModel->Render();
    mModel->SetScale(1.0f);
    mModel->SetWorldMatrix3D(saved);
}

void CMissile::RenderModelAt(const Vec3& point)
{
    if (!mModel) return;
    mModel->SetPosition3D(point);
    mModel->Render();
}

void CMissile::RenderEffect()
{
    if (!mEffect) return;
    mEffect->SetWorldMatrix3D(mViewMatrix);
    mEffect->Render();
}

void CMissile::StartEffect()
{
    if (!mEffect) return;
    mEffect->SetPosition3D(mPosition);
    mEffect->Start(1);
}

void CMissile::Explode()
{
    mLife = 0.0f;
    mLanded = true;
    StartEffect();
    PlaySound(L"Popadanie_tykvoi_po_zombi");
}

// The flight's remaining life is replaced by the time on the ground, which Working depends on.
// Zero speed keeps steps left over in this frame from moving the shell.
void CMissile::Settle(float stayTime, const wchar_t* sound)
{
    mForce = mVelocity = {};
    mLife = stayTime;
    mLanded = true;
    StartEffect();
    PlaySound(sound);
}

// ---------------------------------------------------------------- kinds

void CMeta_SpecialLevel::CMissileBlackPumpkin::Explode()
{
    mLife = 0.0f;
    mLanded = true;
    PlaySound(L"Zombie_dies");
    ForEachEnemy([this](auto& e) {
        // Skipping dying zombies keeps the kill and award counts at one per zombie.
        if (e.IsDying() || ShellDistance(mPosition, PositionOf(e)) > mKillRange) return;
        e.SetSilent();
        e.TakeDamage(1000.0f);
        ++g_KilledCount;
        if (g_AwardsTracker) g_AwardsTracker->AddCount(kBlackPumpkinAward, 1);
    });
    StartEffect();
    PlaySound(L"Popadanie_tykvo_bomboi");
}

void CMeta_SpecialLevel::CMissileRedPumpkin::Explode()
{
    Settle(MissileRedPumpkinStayOnGroundTime, L"Popadanie_krasnoi_tykvoi");
}

bool CMeta_SpecialLevel::CMissileRedPumpkin::Update(float dt)
{
    // The base runs first because it may land the shell; the lure then starts in the same frame.
    const bool result = CMissile::Update(dt);
    if (!Working()) return result;
    ForEachEnemy([this](auto& e) {
        if (e.IsDying() || e.IsLured()) return;
        if (ShellDistance(mPosition, PositionOf(e)) > MissileRedPumpkinMagnetRange) return;
        // The lure lasts for the shell's remaining life, so it ends with the shell.
        e.LureTo(mPosition.x, mPosition.y, mPosition.z, mLife);
    });
    return result;
}

void CMeta_SpecialLevel::CMissileGarlicJuice::Explode()
{
    Settle(MissileGarlicJuiceStayOnGroundTime, L"Popadanie_chesnochnym_sokom");
}

bool CMeta_SpecialLevel::CMissileGarlicJuice::Update(float dt)
{
    const bool result = CMissile::Update(dt);
    if (!Working()) return result;
    ForEachEnemy([this, dt](auto& e) {
        if (e.IsDying() || e.IsLured() || e.mState == 0) return;
        if (ShellEllipseDistance(mPosition, PositionOf(e)) > MissileGarlicJuiceEffectiveRange) return;
        // Scaled by frame time, so the loss per second does not depend on the frame rate. A death
        // is counted once, since dying zombies are skipped above.
        e.TakeDamage(MissileGarlicJuiceDamagePerSec * dt);
        e.Halt(mLife);
        if (e.IsDying()) ++g_KilledCount;
    });
    return result;
}

void CMeta_SpecialLevel::CMissileGas::Explode() { Settle(MissileGasStayOnGroundTime, L"Popadanie_balonom_s_gazom"); }

bool CMeta_SpecialLevel::CMissileGas::Update(float dt)
{
    // The base result is dropped: a gas shell neither waits for its effect to end nor leaves early
    // at z = 450.
    CMissile::Update(dt);
    if (Working()) {
        ForEachEnemy([this](auto& e) {
            if (e.IsDying() || e.IsLured() || e.IsGassed()) return;
            if (ShellEllipseDistance(mPosition, PositionOf(e)) > MissileGasEffectiveRange) return;
            e.StartGas(MissileGasIncubationPeriod);
        });
    }
    return mLife > 0.0f;
}
