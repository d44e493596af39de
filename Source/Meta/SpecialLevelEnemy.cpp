#include "Meta/SpecialLevelEnemy.h"

#include "EngineGlobals.h"
#include "GameRandom.h"
#include "Meta/SpecialLevelDrops.h"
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
    if (g_DropStarPool.empty()) return;
    CMeta_SpecialLevel::CDropStar* star = g_DropStarPool.front();
    g_DropStarPool.erase(g_DropStarPool.begin());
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
    if (!g_MissEffectPool.empty()) {
        CMeta_SpecialLevel::CZombieMissEffect* miss = g_MissEffectPool.front();
        g_MissEffectPool.erase(g_MissEffectPool.begin());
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
    PlaceRandomly();
    return true;
}

void CEnemy::PlaceRandomly()
{
    SetRoamAt(mRoam, AppearPoint());
    if (mAnim) mAnim->SetPosition3D(mRoam.mPos);
    if (mStrangeEffect) mStrangeEffect->Stop(0);
}

void CEnemy::Respawn()
{
    mRemoved = false;
    if (mAnim) mAnim->Play(mAppearAnim);
    mState = kDigging;
    mHaltTime = 0.0f;
    mGotThrough = mGassed = mCirclePath = mWeavePath = mSilent = false;
    PlaceRandomly();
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

void CEnemy::StartGas(float incubation)
{
    if (mGassed) return;
    mGassed = true;
    mGasTime = incubation;
    if (mStrangeEffect) mStrangeEffect->Start(1);
}

void CEnemy::LureTo(float x, float, float z, float stayTime)
{
    mLureTime = stayTime;
    mState = kLured;
    WalkToward({x, 0.0f, z});
}

void CEnemy::Halt(float duration)
{
    if (mHaltTime > 0.0f) return;
    PlayHaltVoice();
    mHaltTime = duration;
    if (mAnim) mAnim->Play(mRecoilAnim);
    mPick = mRecoilPick;
    mHeadPick = mRecoilHeadPick;
}

void CEnemy::TakeDamage(float damage)
{
    if (mHaltTime <= 0.0f && !mSilent) PlayTypeHitVoice();
    mHealth -= damage;
    mSinceHit = 0.0f;
    mRegenTimer = 0.0f;
    if (mHealth <= 0.0f) mState = kDying;
    if (mAnim && mAnim->IsFinished()) {
        mAnim->Play(mRecoilAnim);
        mPick = mRecoilPick;
        mHeadPick = mRecoilHeadPick;
    }
    if (mState != kDying) return;
    if (!mSilent) PlaySound(L"Zombie_dies");
    const Vec3 at = mRoam.mPos;
    ThrowStar(at);
    if (mExplosion) {
        mExplosion->SetPosition3D(at);
        mExplosion->Start(1);
    }
    mLeapProgress = 0.0f; // the death timer
    for (CMaxAnim* part : mParts) {
        if (!part) continue;
        part->Play();
        part->SetPosition3D(at);
    }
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

    case kLured:
        mLureTime -= dt;
        if (mLureTime <= 0.0f) {
            mLureTime = 0.0f;
            mState = kWalking;
            WalkToward({mRoam.mPos.x, mRoam.mPos.y, kNearEdge});
        }
        mAnim->Update(dt, nullptr);
        if (mState == kLured && !mRoam.mSegmentEnded) {
            mRoam.Update(walkDt);
            if (mRoam.mSegmentEnded) {
                // Stands at the red pumpkin: the segment's end point, not the next random one.
                mRoam.mPos = mRoam.mTo = mRoam.mFrom;
                mAnim->PlayLoop(mStandAnim);
            }
        }
        break;

    case kWalking: {
        if (mGassed && mGasTime > 0.0f) {
            mGasTime -= dt;
            if (mGasTime <= 0.0f) {
                TakeDamage(1000.0f);
                ++g_KilledCount;
                break;
            }
        }
        if (mHaltTime > 0.0f) {
            mHaltTime -= dt;
            if (mHaltTime <= 0.0f) {
                mHaltTime = 0.0f;
                FaceCurrentSector();
                mAnim->PlayLoop();
            }
        }
        if (mRoam.mSegmentEnded) {
            if (mCirclePath) {
                mCircleIndex = (mCircleIndex + 1) % kCirclePoints;
                WalkToward(mCirclePoints[mCircleIndex]);
            } else if (mWeavePath && mWeaveIndex < kWeavePoints) {
                // After the last point the roam area's own next target applies.
                if (++mWeaveIndex < kWeavePoints) WalkToward(mWeavePoints[mWeaveIndex]);
            }
        }
        const bool halted = mHaltTime > 0.0f;
        if (!halted) {
            const int sector = mSector;
            mRoam.Update(walkDt);
            if (!mRoam.mSegmentEnded) {
                if (mAnim->IsFinished()) mAnim->PlayLoop(mWalkAnims[mSector]);
            } else if (mRoam.GetDirectionSector(8) != sector) {
                FaceCurrentSector();
                mAnim->PlayLoop(mWalkAnims[mSector]);
            }
            UseSectorPicks(mSector);
        }
        mAnim->Update(dt, nullptr);
        break;
    }

    case kDying:
        if (mExplosion) {
            mExplosion->SetPosition3D(mRoam.mPos);
            mExplosion->Update(dt);
        }
        mLeapProgress += 3.0f * dt;
        for (CMaxAnim* part : mParts)
            if (part) part->Update(3.0f * dt, nullptr);
        if (mLeapProgress > 4.5f) Remove();
        break;
    default: break;
    }

    const Vec3 at = mRoam.mPos;
    if (!mGotThrough && mState != kDigging && IsThrough(at)) {
        mGotThrough = true;
        GetThrough(at);
    }
    PlaceParts();
    if (mStrangeEffect) mStrangeEffect->Update(dt);
}

void CEnemy::PlaceParts()
{
    const Vec3& at = mRoam.mPos;
    if (mAnim) {
        mAnim->SetPosition3D(at);
        mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
    }
    PlaceAt(mStrangeEffect, at);
    PlaceAt(mPick, at);
    PlaceAt(mHeadPick, at);
    PlaceAt(mShadow, at);
}

void CEnemy::Render()
{
    if (mState == kDying) {
        for (CMaxAnim* part : mParts) Draw(part, mViewMatrix);
        Draw(mExplosion, mViewMatrix);
        return;
    }
    Draw(mShadow, mViewMatrix);
    if (mAnim) mAnim->RenderWorld(&mViewMatrix);
    Draw(mStrangeEffect, mViewMatrix);
}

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
    PlaceRandomly();
    mRoam.mTo = {mRoam.mPos.x, mRoam.mPos.y, CEnemy::kNearEdge};
    delete mGasEffect;
    mGasEffect = g_StrangeZombieEffect ? g_StrangeZombieEffect->Clone() : nullptr;
    if (mGasEffect) mGasEffect->Stop(0);
    return true;
}

void CEnemy2::PlaceRandomly()
{
    SetRoamAt(mRoam, AppearPoint());
    if (mAnim) mAnim->SetPosition3D(mRoam.mPos);
    if (mGasEffect) mGasEffect->Stop(0);
}

void CEnemy2::Respawn()
{
    mRemoved = false;
    if (mAnim) mAnim->Play(mAppearAnim);
    mState = kDigging;
    mLureTime = mHaltTime = 0.0f;
    mGotThrough = mGassed = mSilent = false;
    PlaceRandomly();
}

void CEnemy2::WalkToward(const Vec3& target)
{
    Walk(mRoam, target);
    UpdateWalkAnim();
}

void CEnemy2::StartGas(float incubation)
{
    if (mGassed) return;
    mGassed = true;
    mGasTime = incubation;
    if (mGasEffect) mGasEffect->Start(1);
}

void CEnemy2::LureTo(float x, float, float z, float stayTime)
{
    mLureTime = stayTime;
    mState = kLured;
    WalkToward({x, 0.0f, z});
}

void CEnemy2::Halt(float duration)
{
    if (mHaltTime > 0.0f) return;
    PlayHalt(kBigVoiceModel);
    mHaltTime = duration;
    if (mAnim) mAnim->Play(mRecoilAnim);
    mPick = mRecoilPick;
    mHeadPick = mRecoilHeadPick;
}

void CEnemy2::TakeDamage(float damage)
{
    if (mHaltTime <= 0.0f && !mSilent) PlayHit(kBigVoiceModel, kBigHitSamples);
    mHealth -= damage;
    mSinceHit = 0.0f;
    mRegenTimer = 0.0f;
    if (mHealth <= 0.0f) mState = kDying;
    if (mAnim && mAnim->IsFinished()) {
        mAnim->Play(mRecoilAnim);
        mPick = mRecoilPick;
        mHeadPick = mRecoilHeadPick;
    }
    if (mState != kDying) return;
    if (!mSilent) PlaySound(L"Zombie_dies");
    const Vec3 at = mRoam.mPos;
    ThrowStar(at);
    if (mExplosion) {
        mExplosion->SetPosition3D(at);
        mExplosion->Start(1);
    }
    mPhaseTimer = 0.0f; // the death timer
    for (CMaxAnim* part : mParts) {
        if (!part) continue;
        part->Play();
        part->SetPosition3D(at);
    }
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

    case kLured:
        mLureTime -= dt;
        if (mLureTime <= 0.0f) {
            mLureTime = 0.0f;
            mState = kWalking;
            WalkToward({mRoam.mPos.x, mRoam.mPos.y, CEnemy::kNearEdge});
        }
        mAnim->Update(dt, nullptr);
        if (mState == kLured && !mRoam.mSegmentEnded) {
            mRoam.Update(walkDt);
            if (mRoam.mSegmentEnded) {
                mRoam.mPos = mRoam.mTo = mRoam.mFrom;
                mAnim->PlayLoop(mStandAnim);
            }
        }
        break;

    case kWalking: {
        if (mGassed && mGasTime > 0.0f) {
            mGasTime -= dt;
            if (mGasTime <= 0.0f) {
                TakeDamage(1000.0f);
                ++g_KilledCount;
                break;
            }
        }
        if (mHaltTime > 0.0f) {
            mHaltTime -= dt;
            if (mHaltTime <= 0.0f) {
                mHaltTime = 0.0f;
                UpdateWalkAnim();
            }
        }
        if (mHaltTime <= 0.0f) {
            const int sector = mSector;
            mRoam.Update(walkDt);
            if (!mRoam.mSegmentEnded) {
                if (mAnim->IsFinished()) mAnim->PlayLoop(mWalkAnims[mSector]);
            } else if (mRoam.GetDirectionSector(8) != sector) {
                UpdateWalkAnim();
            }
        }
        mAnim->Update(dt, nullptr);
        break;
    }

    case kDying:
        if (mExplosion) {
            mExplosion->SetPosition3D(mRoam.mPos);
            mExplosion->Update(dt);
        }
        mPhaseTimer += 3.0f * dt;
        for (CMaxAnim* part : mParts)
            if (part) part->Update(3.0f * dt, nullptr);
        if (mPhaseTimer > 4.5f) Remove();
        break;
    default: break;
    }

    const Vec3 at = mRoam.mPos;
    if (!mGotThrough && mState != kDigging && IsThrough(at)) {
        mGotThrough = true;
        GetThrough(at);
    }
    PlaceParts();
    if (mGasEffect) mGasEffect->Update(dt);
}

void CEnemy2::PlaceParts()
{
    const Vec3& at = mRoam.mPos;
    if (mAnim) {
        mAnim->SetPosition3D(at);
        mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
    }
    PlaceAt(mGasEffect, at);
    PlaceAt(mPick, at);
    PlaceAt(mHeadPick, at);
    PlaceAt(mShadow, at);
}

void CEnemy2::Render()
{
    if (mState == kDying) {
        for (CMaxAnim* part : mParts) Draw(part, mViewMatrix);
        Draw(mExplosion, mViewMatrix);
        return;
    }
    Draw(mShadow, mViewMatrix);
    if (mAnim) mAnim->RenderWorld(&mViewMatrix);
    Draw(mGasEffect, mViewMatrix);
}
