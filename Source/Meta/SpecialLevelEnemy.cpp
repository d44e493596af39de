#include "Meta/SpecialLevelEnemy.h"

#include "EngineGlobals.h"
#include "GameRandom.h"
#include "Meta/SpecialLevelDrops.h"
#include "Meta/SpecialLevelPools.h"
#include "Objects/AnimManagerKt.h"
#include "Objects/MaxAnim.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <cmath>
#include <cwchar>
#include <numbers>

using CEnemy = CMeta_SpecialLevel::CEnemy;
using CEnemy2 = CMeta_SpecialLevel::CEnemy2;
using Vec3 = CMeta_SpecialLevel::Vec3;

namespace {

// Zombie states as the catapult game uses them.
constexpr int kDigging = 0;
constexpr int kLured = 1;
constexpr int kWalking = 2;
constexpr int kDying = 3;

// Voices by type 0..5: the model number in the sample names, and how many hit samples it has.
const int kVoiceModel[6] = {2, 6, 3, 4, 1, 5};
const int kHitSamples[6] = {4, 3, 5, 4, 9, 6};
constexpr int kBigVoiceModel = 7;
constexpr int kBigHitSamples = 8;

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

void PlayHalt(int model)
{
    wchar_t name[40];
    std::swprintf(name, 40, L"Voice_zomb_0%i_Par_1", model);
    PlaySound(name);
}

void PlayHit(int model, int samples)
{
    wchar_t name[40];
    std::swprintf(name, 40, L"Voice_zomb_0%i_Udar_%i", model, GameRand() % samples + 1);
    PlaySound(name);
}

// A point of the appear rectangle: the first draw gives z, the second x.
Vec3 AppearPoint()
{
    const float r1 = RandomFloat();
    const float r2 = RandomFloat();
    return {ZombieAppearRectLeft + (ZombieAppearRectRight - ZombieAppearRectLeft) * r2, 120.0f,
            ZombieAppearRectBottom + (ZombieAppearRectTop - ZombieAppearRectBottom) * r1};
}

void SetRoamAt(CRoamArea& roam, const Vec3& p)
{
    roam.mFrom = roam.mTo = roam.mPos = p;
    roam.mProgress = 1.0f;
}

// A new segment from the position; it has not ended yet.
void Walk(CRoamArea& roam, const Vec3& target)
{
    const Vec3 at = roam.mPos;
    roam.MoveTo(at.x, at.y, at.z, target.x, at.y, target.z);
    roam.mSegmentEnded = false;
}

// The star a dying zombie throws toward the middle of the field.
void ThrowStar(const Vec3& at)
{
    CMeta_SpecialLevel::CDropStar* star = TakeFromPool(g_DropStarPool);
    if (!star) return;
    star->Reset();
    star->Drop(at.x, at.y, at.z);
    const float vx = at.x < 0.0f ? RandomFloat() * 80.0f + 80.0f : -(RandomFloat() * 80.0f) - 80.0f;
    star->SetVelocity(vx, 0.0f, 650.0f);
    g_FallingItems.push_back(star);
}

// Past the near edge: the miss marker pops up and the field glows red.
void GetThrough(const Vec3& at)
{
    PlaySound(L"Zombi_probralsya");
    if (CMeta_SpecialLevel::CZombieMissEffect* miss = TakeFromPool(g_MissEffectPool)) {
        miss->Start();
        miss->SetPoints(at.x, 200.0f, -375.0f);
        g_ActiveMissEffects.push_back(miss);
    }
    g_DangerGlow = 1.0f;
}

bool IsThrough(const Vec3& at) { return at.z - CEnemy::kNearEdge < CEnemy::kThroughMargin; }

void PlaceAt(qelgame::CBaseGeometryObject* o, const Vec3& at)
{
    if (o) o->SetPosition3D(at);
}

void Draw(qelgame::CBaseGeometryObject* o, const qelmath::Mat4<float>& world)
{
    if (!o) return;
    o->SetWorldMatrix3D(world);
    o->Render();
}

// ---------------------------------------------------------------- steps both kinds share
// E is CEnemy or CEnemy2: the zombie figure's members, the round's state and
// the kind's own death timer and gas effect (given where they differ).

template <class E> void PlaceAtRandom(E& e, Sparvex::CParticleEffect* gas)
{
    SetRoamAt(e.mRoam, AppearPoint());
    if (e.mAnim) e.mAnim->SetPosition3D(e.mRoam.mPos);
    if (gas) gas->Stop(0);
}

// Digging out again: the round's flags are cleared (the caller clears its own).
template <class E> void StartRespawn(E& e)
{
    e.mRemoved = false;
    if (e.mAnim) e.mAnim->Play(e.mAppearAnim);
    e.mState = kDigging;
    e.mHaltTime = 0.0f;
    e.mGotThrough = e.mGassed = e.mSilent = false;
}

void StartGasOn(CSpecialLevelEnemyState& s, Sparvex::CParticleEffect* gas, float incubation)
{
    if (s.mGassed) return;
    s.mGassed = true;
    s.mGasTime = incubation;
    if (gas) gas->Start(1);
}

template <class E> void Recoil(E& e)
{
    if (e.mAnim) e.mAnim->Play(e.mRecoilAnim);
    e.mPick = e.mRecoilPick;
    e.mHeadPick = e.mRecoilHeadPick;
}

// Lured toward the point (walkOn walks there) for the stay.
template <class E, class WalkOn> void StartLure(E& e, float x, float z, float stayTime, WalkOn walkOn)
{
    e.mLureTime = stayTime;
    e.mState = kLured;
    walkOn(Vec3{x, 0.0f, z});
}

// Halted for the duration, flinching, with the kind's voice; a halt running is kept.
template <class E, class Voice> void StartHalt(E& e, float duration, Voice voice)
{
    if (e.mHaltTime > 0.0f) return;
    voice();
    e.mHaltTime = duration;
    Recoil(e);
}

// The hurt after the hit voice; at no health the zombie throws its star,
// explodes into its parts and starts the death timer.
template <class E> void Hurt(E& e, float damage, float& deathTimer)
{
    e.mHealth -= damage;
    e.mSinceHit = 0.0f;
    e.mRegenTimer = 0.0f;
    if (e.mHealth <= 0.0f) e.mState = kDying;
    if (e.mAnim && e.mAnim->IsFinished()) Recoil(e);
    if (e.mState != kDying) return;
    if (!e.mSilent) PlaySound(L"Zombie_dies");
    const Vec3 at = e.mRoam.mPos;
    ThrowStar(at);
    if (e.mExplosion) {
        e.mExplosion->SetPosition3D(at);
        e.mExplosion->Start(1);
    }
    deathTimer = 0.0f;
    for (CMaxAnim* part : e.mParts) {
        if (!part) continue;
        part->Play();
        part->SetPosition3D(at);
    }
}

// Lured: waits out the stay (then walks on toward the near edge by walkOn)
// and stands once the pumpkin is reached.
template <class E, class WalkOn> void LuredStep(E& e, float dt, float walkDt, WalkOn walkOn)
{
    e.mLureTime -= dt;
    if (e.mLureTime <= 0.0f) {
        e.mLureTime = 0.0f;
        e.mState = kWalking;
        walkOn(Vec3{e.mRoam.mPos.x, e.mRoam.mPos.y, CEnemy::kNearEdge});
    }
    e.mAnim->Update(dt, nullptr);
    if (e.mState == kLured && !e.mRoam.mSegmentEnded) {
        e.mRoam.Update(walkDt);
        if (e.mRoam.mSegmentEnded) {
            // Stands at the red pumpkin: the segment's end point, not the next random one.
            e.mRoam.mPos = e.mRoam.mTo = e.mRoam.mFrom;
            e.mAnim->PlayLoop(e.mStandAnim);
        }
    }
}

// The gas incubation while walking: true when it ran out and killed.
template <class E> bool GasKills(E& e, float dt)
{
    if (!e.mGassed || e.mGasTime <= 0.0f) return false;
    e.mGasTime -= dt;
    if (e.mGasTime > 0.0f) return false;
    e.TakeDamage(1000.0f);
    ++g_KilledCount;
    return true;
}

// The halt's countdown; resume runs when it ends.
template <class E, class Resume> void HaltStep(E& e, float dt, Resume resume)
{
    if (e.mHaltTime <= 0.0f) return;
    e.mHaltTime -= dt;
    if (e.mHaltTime <= 0.0f) {
        e.mHaltTime = 0.0f;
        resume();
    }
}

// One walk step; turn runs when a finished segment points into a new sector.
template <class E, class Turn> void WalkStep(E& e, float walkDt, Turn turn)
{
    const int sector = e.mSector;
    e.mRoam.Update(walkDt);
    if (!e.mRoam.mSegmentEnded) {
        if (e.mAnim->IsFinished()) e.mAnim->PlayLoop(e.mWalkAnims[e.mSector]);
    } else if (e.mRoam.GetDirectionSector(8) != sector) {
        turn();
    }
}

// The parts fly at three times the pace; gone after 1.5 s of it.
template <class E> void DyingStep(E& e, float dt, float& deathTimer)
{
    if (e.mExplosion) {
        e.mExplosion->SetPosition3D(e.mRoam.mPos);
        e.mExplosion->Update(dt);
    }
    deathTimer += 3.0f * dt;
    for (CMaxAnim* part : e.mParts)
        if (part) part->Update(3.0f * dt, nullptr);
    if (deathTimer > 4.5f) e.Remove();
}

template <class E> void PlaceParts(E& e, Sparvex::CParticleEffect* gas)
{
    const Vec3& at = e.mRoam.mPos;
    if (e.mAnim) {
        e.mAnim->SetPosition3D(at);
        e.mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
    }
    PlaceAt(gas, at);
    PlaceAt(e.mPick, at);
    PlaceAt(e.mHeadPick, at);
    PlaceAt(e.mShadow, at);
}

// After the state step: the through check, the parts and the gas effect.
template <class E> void EndStep(E& e, float dt, Sparvex::CParticleEffect* gas)
{
    const Vec3 at = e.mRoam.mPos;
    if (!e.mGotThrough && e.mState != kDigging && IsThrough(at)) {
        e.mGotThrough = true;
        GetThrough(at);
    }
    PlaceParts(e, gas);
    if (gas) gas->Update(dt);
}

template <class E> void RenderFigure(E& e, Sparvex::CParticleEffect* gas)
{
    if (e.mState == kDying) {
        for (CMaxAnim* part : e.mParts) Draw(part, e.mViewMatrix);
        Draw(e.mExplosion, e.mViewMatrix);
        return;
    }
    Draw(e.mShadow, e.mViewMatrix);
    if (e.mAnim) e.mAnim->RenderWorld(&e.mViewMatrix);
    Draw(gas, e.mViewMatrix);
}

} // namespace

// ---------------------------------------------------------------- CEnemy

Vec3* CEnemy::GetPosition(Vec3* out)
{
    *out = mRoam.mPos;
    return out;
}

bool CEnemy::InitVariant(int loadParam, int variant)
{
    CZombieDohl::InitVariant(loadParam, variant);
    PlaceAtRandom(*this, mStrangeEffect);
    return true;
}

void CEnemy::Respawn()
{
    StartRespawn(*this);
    mCirclePath = mWeavePath = false;
    PlaceAtRandom(*this, mStrangeEffect);
}

void CEnemy::SetCircleCentre(float x, float, float z)
{
    if (x > -512.0f && x < 512.0f && z > -384.0f && z < 384.0f) mCircleCentre = {x, mCircleCentre.y, z};
}

void CEnemy::SetCircleRadius(float r)
{
    if (r > 0.0f && r < 350.0f) mCircleRadius = r;
}

void CEnemy::BuildCirclePath()
{
    const float d = RandomFloat() < 0.5f ? -1.0f : 1.0f;
    const float pi = std::numbers::pi_v<float>;
    for (int i = 0; i < kCirclePoints; ++i) {
        const float a = static_cast<float>(i) * d * pi / 4.0f + pi / 8.0f;
        mCirclePoints[i] = mCircleCentre + Vec3{std::cos(a), 0.0f, std::sin(a)} * mCircleRadius;
    }
}

void CEnemy::BuildSinePath(const Vec3& start)
{
    for (int i = 0; i < kWeavePoints; ++i) {
        const float f = static_cast<float>(i);
        mWeavePoints[i] = {300.0f * std::cos(f * 0.5890486f), 0.0f, start.z - 25.0f * f};
    }
}

void CEnemy::WalkToward(const Vec3& target)
{
    Walk(mRoam, target);
    FaceCurrentSector();
}

void CEnemy::PlayHaltVoice() const
{
    if (mType >= 0 && mType <= 5) PlayHalt(kVoiceModel[mType]);
}

void CEnemy::PlayTypeHitVoice() const
{
    if (mType >= 0 && mType <= 5) PlayHit(kVoiceModel[mType], kHitSamples[mType]);
}

void CEnemy::StartGas(float incubation) { StartGasOn(*this, mStrangeEffect, incubation); }

void CEnemy::LureTo(float x, float, float z, float stayTime)
{
    StartLure(*this, x, z, stayTime, [this](const Vec3& t) { WalkToward(t); });
}

void CEnemy::Halt(float duration)
{
    StartHalt(*this, duration, [this] { PlayHaltVoice(); });
}

void CEnemy::TakeDamage(float damage)
{
    if (mHaltTime <= 0.0f && !mSilent) PlayTypeHitVoice();
    Hurt(*this, damage, mLeapProgress); // the leap's progress serves as the death timer
}

void CEnemy::DoUpdate(float dt, qelgame::CMouseCursor*)
{
    if (mRemoved || !mAnim) return;
    const float walkDt = dt * mSpeedFactor;
    switch (mState) {
    case kDigging:
        mAnim->Update(dt, nullptr);
        if (mAnim->IsFinished()) {
            mState = kWalking;
            const Vec3 at = mRoam.mPos;
            Vec3 target{at.x, at.y, kNearEdge};
            if (mCirclePath) {
                SetCircleCentre(RandomFloat() * 100.0f - 50.0f, 0.0f, 0.0f);
                SetCircleRadius(RandomFloat() * 100.0f + 80.0f);
                BuildCirclePath();
                target = mCirclePoints[mCircleIndex];
            } else if (mWeavePath) {
                BuildSinePath(at);
                target = mWeavePoints[mWeaveIndex];
            }
            Walk(mRoam, target);
            mRoam.Update(0.0f);
            FaceCurrentSector();
            SetStrange(0);
        }
        break;

    case kLured: LuredStep(*this, dt, walkDt, [this](const Vec3& t) { WalkToward(t); }); break;

    case kWalking: {
        if (GasKills(*this, dt)) break;
        HaltStep(*this, dt, [this] {
            FaceCurrentSector();
            mAnim->PlayLoop();
        });
        if (mRoam.mSegmentEnded) {
            if (mCirclePath) {
                mCircleIndex = (mCircleIndex + 1) % kCirclePoints;
                WalkToward(mCirclePoints[mCircleIndex]);
            } else if (mWeavePath && mWeaveIndex < kWeavePoints) {
                // After the last point the roam area's own next target applies.
                if (++mWeaveIndex < kWeavePoints) WalkToward(mWeavePoints[mWeaveIndex]);
            }
        }
        if (mHaltTime <= 0.0f) {
            WalkStep(*this, walkDt, [this] {
                FaceCurrentSector();
                mAnim->PlayLoop(mWalkAnims[mSector]);
            });
            UseSectorPicks(mSector);
        }
        mAnim->Update(dt, nullptr);
        break;
    }

    case kDying: DyingStep(*this, dt, mLeapProgress); break;
    default: break;
    }
    EndStep(*this, dt, mStrangeEffect);
}

void CEnemy::Render() { RenderFigure(*this, mStrangeEffect); }

// ---------------------------------------------------------------- CEnemy2

CEnemy2::~CEnemy2() { delete mGasEffect; }

Vec3* CEnemy2::GetPosition(Vec3* out)
{
    *out = mRoam.mPos;
    return out;
}

bool CEnemy2::Init(int loadParam)
{
    CZombieBig::Init(loadParam);
    PlaceAtRandom(*this, mGasEffect);
    mRoam.mTo = {mRoam.mPos.x, mRoam.mPos.y, CEnemy::kNearEdge};
    delete mGasEffect;
    mGasEffect = g_StrangeZombieEffect ? g_StrangeZombieEffect->Clone() : nullptr;
    if (mGasEffect) mGasEffect->Stop(0);
    return true;
}

void CEnemy2::Respawn()
{
    StartRespawn(*this);
    mLureTime = 0.0f;
    PlaceAtRandom(*this, mGasEffect);
}

void CEnemy2::WalkToward(const Vec3& target)
{
    Walk(mRoam, target);
    UpdateWalkAnim();
}

void CEnemy2::StartGas(float incubation) { StartGasOn(*this, mGasEffect, incubation); }

void CEnemy2::LureTo(float x, float, float z, float stayTime)
{
    StartLure(*this, x, z, stayTime, [this](const Vec3& t) { WalkToward(t); });
}

void CEnemy2::Halt(float duration)
{
    StartHalt(*this, duration, [] { PlayHalt(kBigVoiceModel); });
}

void CEnemy2::TakeDamage(float damage)
{
    if (mHaltTime <= 0.0f && !mSilent) PlayHit(kBigVoiceModel, kBigHitSamples);
    Hurt(*this, damage, mPhaseTimer); // the phase timer serves as the death timer
}

void CEnemy2::DoUpdate(float dt, qelgame::CMouseCursor*)
{
    if (mRemoved || !mAnim) return;
    dt *= mSpeedFactor; // the whole update runs faster
    const float walkDt = dt * mSpeedFactor;
    switch (mState) {
    case kDigging:
        mAnim->Update(dt, nullptr);
        if (mAnim->IsFinished()) {
            mState = kWalking;
            WalkToward({mRoam.mPos.x, mRoam.mPos.y, CEnemy::kNearEdge});
            mRoam.Update(0.0f);
        }
        break;

    case kLured: LuredStep(*this, dt, walkDt, [this](const Vec3& t) { WalkToward(t); }); break;

    case kWalking:
        if (GasKills(*this, dt)) break;
        HaltStep(*this, dt, [this] { UpdateWalkAnim(); });
        if (mHaltTime <= 0.0f) WalkStep(*this, walkDt, [this] { UpdateWalkAnim(); });
        mAnim->Update(dt, nullptr);
        break;

    case kDying: DyingStep(*this, dt, mPhaseTimer); break;
    default: break;
    }
    EndStep(*this, dt, mGasEffect);
}

void CEnemy2::Render() { RenderFigure(*this, mGasEffect); }
