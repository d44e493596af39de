/*
 * Flies a zombie in from beyond the far edge, lets it dive for a free product and carry it back
 * out, then sends it round again. mState covers arrival, flight and death, while mPhase divides
 * the flight into searching, diving, carrying, circling and falling. mRoam.mPos is the point below
 * the flyer, and mHeightOffset is added to it for the body, the pick and the load. A product is
 * reserved before the dive and given up in Remove. When shot down with a load, the flyer falls
 * first and enters the dying state on reaching the ground.
 */
#include "LevelObjects/ZombieFly.h"

#include "AwardsTracker.h"
#include "Game.h"
#include "GameRandom.h"
#include "Left/AnimUni.h"
#include "Left/CollectionsCommon.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "Levels/BaseLevel.h"
#include "Objects/AnimManagerKt.h"
#include "Objects/MaxAnim.h"
#include "Utils.h"
#include "Weapon/Weapon.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>

namespace {

const wchar_t* const kModel = L"dhw_helper_zomb_aircraft.QELM";
const wchar_t* const kPicks = L"dhw_helper_zomb_aircraft.QELT";
// No pure side views: sectors 0 and 7 share one, 4 and 5 the other.
const wchar_t* const kSectorSuffix[8] = {L"fl", L"bl", L"b", L"br", L"fr", L"fr", L"f", L"fl"};
const wchar_t* const kPartNames[6] = {L"zomb_aircraft_body",   L"zomb_aircraft_hand_l", L"zomb_aircraft_leg_r",
                                      L"zomb_aircraft_hand_r", L"zomb_aircraft_leg_l", L"zomb_aircraft_head"};
constexpr float kFarEdge = 117.0f; // centre z + depth / 2

std::wstring Fmt(const wchar_t* format, const wchar_t* s)
{
    wchar_t text[96];
    std::swprintf(text, 96, format, s);
    return text;
}

// Gives 1 at d = 0 and shrinks towards 0 far away. For k = 0.01 and d = 100 it is 1 / 11 + 1 / 2,
// about 0.59. ApplyDepthScale passes only positive distances.
float DepthScale(float k, float d)
{
    const float q = 0.001f * d * d + 1.0f;
    return (k * d) / q + 1.0f / (k * d + 1.0f);
}

} // namespace

CZombieFly::CZombieFly()
{
    const SZombieInfo& info = g_ZombieInfo[eZombieLet];
    mHealth = mMaxHealth = info.HP;
    mWalkSpeed = info.Speed;
    mRoam.SetSpeed(mWalkSpeed);
    mRegenPeriod = 1.0f;
    mSinceHit = 1000.0f;
    mVoice = 0;
    mOwned.Register(&mAnim);
    for (auto*& p : mWalkPicks) mOwned.Register(&p);
    for (auto*& p : mParts) mOwned.Register(&p);
    mOwned.Register(&mExplosion);
}

bool CZombieFly::Init(int loadParam)
{
    const auto flags = static_cast<unsigned>(loadParam);
    mShadow = LoadModel(L"dhw_pers_shadow_01.QELM", L"all_pers_shadow_01", flags);
    mHitEffect = CreateParticleEffect(L"Data\\Particles\\dhw_zomb_hit_01", flags);
    mExplosion = CreateParticleEffect(L"Data\\Particles\\dhw_zomb_vzriv", flags);
    mAnim = new CAnimManagerKt();
    for (int s = 0; s < 8; ++s) {
        mWalkAnims[s] =
            mAnim->AddAnimRange(kModel, Fmt(L"zomb_aircraft_hod_%ls_%%.2d", kSectorSuffix[s]).c_str(), 16, 1, 0.06f, flags);
        mWalkPicks[s] = LoadTModel(kPicks, Fmt(L"zomb_aircraft_hod_%ls_T", kSectorSuffix[s]).c_str(), flags);
    }
    mAnim->Play(mWalkAnims[2]);
    mPick = mWalkPicks[2];
    mState = eZsAppearing;
    mRoam.mMoving = true;
    // The segment is filled in by hand, starting at a random x within 150 of zero, far beyond the
    // field. mStep is a share of the segment per second, so 150 / length makes the approach 150
    // units a second: a path of 600 gets 0.25 and takes four seconds.
    mRoam.mFrom = {(RandomFloat() - 0.5f) * 300.0f, 120.0f, 700.0f};
    mRoam.mTo = mRoam.RandomPoint();
    mRoam.mPos = mRoam.mFrom;
    mRoam.mProgress = 0.0f;
    const Vec3 d = mRoam.mTo - mRoam.mFrom;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    mRoam.mStep = length > 0.0f ? 150.0f / length : 1.0f;
    for (int p = 0; p < 6; ++p)
        mParts[p] = LoadMaxAnim(L"dhw_pers_zomb_aircraft_vzriv_01.QELM", kPartNames[p],
                                L"Data\\Animation\\dhw_zomb_aircraft_vzriv_01.xaf", kPartNames[p], flags);
    UpdateFlyAnim();
    return true;
}

// Sets the height anew from the blend values in each call, even after the blend has ended. This
// matters because ApplyDepthScale multiplies mHeightOffset.z in place, and without a fresh value
// the shrinking would pile up from update to update.
void CZombieFly::UpdateFlightBlend(float dt)
{
    if (mBlendTime >= mBlendDuration) {
        mHeightOffset.z = mBlendTarget;
        return;
    }
    mBlendTime += dt;
    const float f = std::min(mBlendTime / mBlendDuration, 1.0f);
    mHeightOffset.z = (1.0f - f) * mBlendStart + f * mBlendTarget;
}

// Starts from the present height, so a blend cut short by another does not jump. Going from 200 to
// 50, the height is 125 after half a second.
void CZombieFly::BlendHeightTo(float target)
{
    mBlendStart = mHeightOffset.z;
    mBlendTarget = target;
    mBlendTime = 0.0f;
    mBlendDuration = 1.0f;
}

void CZombieFly::UpdateFlyAnim()
{
    mSector = mRoam.GetDirectionSector(8);
    if (!mAnim) return;
    // The pick is switched together with the animation, so an early return leaves the matching
    // pick in place.
    if (mAnim->GetCurrentAnim() == mWalkAnims[mSector] && !mAnim->IsFinished()) return;
    mAnim->PlayLoop(mWalkAnims[mSector]);
    mPick = mWalkPicks[mSector];
}

// Fakes distance beyond the far edge by shrinking the body, the load and the offsets and by
// drawing the position in towards the field centre. d is taken before the position changes. At z =
// 217, d is 100: a height of 200 becomes about 103 and z becomes about 188. It has to follow the
// roam update and precede the placing of body and load.
void CZombieFly::ApplyDepthScale()
{
    const float d = mRoam.mPos.z - kFarEdge;
    if (d <= 0.0f) {
        mBeyondField = false;
        return;
    }
    mBeyondField = true;
    const float body = DepthScale(0.01f, d);
    if (mAnim) mAnim->SetScale(body);
    if (mProduct && mPhase == ePhCarrying) mProduct->SetScale({body, body, body});
    const float height = DepthScale(0.02f, d);
    mHeightOffset.z *= height;
    mCarryOffset.z *= height;
    mRoam.mPos.z = DepthScale(0.005f, d) * d + kFarEdge;
    mRoam.mPos.x = g_FieldCenter.x + (mRoam.mPos.x - g_FieldCenter.x) * DepthScale(0.001f, d);
}

void CZombieFly::ReleaseVictim()
{
    mPhase = ePhSearching;
    mVictim = nullptr;
}

void CZombieFly::Remove()
{
    // The early return keeps a second call from releasing the product and the victim again.
    if (mRemoved) return;
    CZombie::Remove();
    // Unreserve really lets go: Reserve(null) refuses a product that is not lying.
    if (mProduct) mProduct->Unreserve();
    if (mVictim) mVictim->ReleaseHarasser();
    mProduct = nullptr;
    mVictim = nullptr;
}

// One attacker at a time, and none while the flyer is beyond the field, falling, dying or removed.
bool CZombieFly::SetAttacker(CCreature* attacker)
{
    if (mAttacker || mBeyondField || mState == eZsDying || mPhase == ePhFalling || mRemoved) return false;
    mAttacker = attacker;
    return true;
}

void CZombieFly::TakeDamage(float damage)
{
    // Beyond the far edge the flyer cannot be hurt, and a fighter striking at it is told so.
    if (mBeyondField) {
        TellAttacker();
        return;
    }
    // A falling or dead flyer is past hurting: no second drop, no new death.
    if (mPhase == ePhFalling || mState == eZsDying) return;
    mHealth -= damage;
    mSinceHit = 0.0f;
    mRegenTimer = 0.0f;
    if (g_AwardsTracker) g_AwardsTracker->mUntouchedLevel = false;
    PlayZombieClickVoice();
    if (mHitEffect) mHitEffect->Start(1);
    wchar_t name[24];
    if (mHealth > 0.0f) return;

    const Vec3 at = mRoam.mPos;
    DropCollectionItem(mLevel, at, 0.08f);
    std::swprintf(name, 24, L"Smert_grifa_%i", GameRand() % 4 + 1);
    PlayZombieSound(name, 1);
    TellAttacker();
    mAttacker = nullptr;
    if (mExplosion) {
        mExplosion->SetPosition3D(at + mHeightOffset + Vec3{0.0f, 0.0f, -60.0f});
        mExplosion->Start(1);
    }
    // Only a flyer with a load goes through the fall, which starts at its present height; any
    // other goes straight to dying. The death clock is reset below for both.
    if (mProduct && mPhase == ePhCarrying) {
        if (g_AwardsTracker) g_AwardsTracker->AddCount(10, 1);
        mPhase = ePhFalling;
        mFallHeight = mHeightOffset.z;
        mFallSpeed = 0.0f;
    } else {
        mState = eZsDying;
    }
    mLeapProgress = 0.0f;
    for (CMaxAnim* part : mParts) {
        if (!part) continue;
        part->Play();
        part->SetPosition3D(at + mHeightOffset);
    }
}

// Serves both the fall and the dying state without a reset between them. A fall from 200 lasts
// about 1.15 seconds and brings the clock to about 3.5, so the brain, due at 3, appears during the
// fall. Testing both sides of 3 creates it once.
void CZombieFly::RunDeathClock(float dt, const Vec3& partsOffset)
{
    const float before = mLeapProgress;
    mLeapProgress += 3.0f * dt;
    if (before < 3.0f && mLeapProgress >= 3.0f && mLevel)
        mLevel->CreateProduct(ePrBrain, mRoam.mPos.x, mRoam.mPos.y, mRoam.mPos.z);
    for (CMaxAnim* part : mParts) {
        if (!part) continue;
        part->SetPosition3D(mRoam.mPos + partsOffset);
        part->Update(3.0f * dt, nullptr);
    }
}

void CZombieFly::PlaceBody(float dt, qelgame::CMouseCursor* cursor)
{
    const Vec3 at = mRoam.mPos + mHeightOffset;
    if (mAnim) {
        mAnim->SetPosition3D(at);
        mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
        mAnim->Update(dt, cursor);
    }
    if (mPick) mPick->SetPosition3D(at);
}

// Success shows only in mPhase becoming ePhDiving; when nothing is free or the reservation is
// refused, the phase stays and the next update tries again. A step of 0.5 makes each dive last two
// seconds, near or far.
void CZombieFly::ChooseProduct()
{
    if (!mLevel) return;
    const Vec3 at = mRoam.mPos;
    mProduct = mLevel->FindNearestFreeProduct(at.x, at.y, at.z);
    if (!mProduct) {
        mVictim = nullptr;
        return;
    }
    if (!mProduct->Reserve(this)) {
        mProduct = nullptr;
        return;
    }
    Vec3 p;
    mProduct->GetPosition(&p);
    mRoam.MoveTo(at.x, at.y, at.z, p.x, p.y, p.z);
    UpdateFlyAnim();
    mRoam.mStep = 0.5f;
    mPhase = ePhDiving;
}

void CZombieFly::UpdateFlight(float dt, qelgame::CMouseCursor* cursor)
{
    switch (mPhase) {
    case ePhSearching:
        ChooseProduct();
        // The descent to 50 takes one second, so the flyer is low well before the two-second dive
        // ends.
        if (mPhase == ePhDiving) BlendHeightTo(50.0f);
        UpdateFlightBlend(dt);
        mRoam.Update(dt);
        UpdateFlyAnim();
        if (mRoam.mSegmentEnded) UpdateFlyAnim();
        break;
    case ePhDiving:
        if (!mProduct) {
            mPhase = ePhSearching;
            break;
        }
        UpdateFlightBlend(dt);
        mRoam.Update(dt);
        UpdateFlyAnim();
        if (mRoam.mSegmentEnded) {
            mPhase = ePhCarrying;
            mFallHeight = 0.0f;
            const Vec3 at = mRoam.mPos;
            // Heads back out to a far point like the one it came from. Setting the speed after
            // MoveTo replaces the fixed step of the dive.
            mRoam.MoveTo(at.x, at.y, at.z, (RandomFloat() - 0.5f) * 300.0f, 120.0f, 700.0f);
            mRoam.SetSpeed(mWalkSpeed);
            BlendHeightTo(200.0f);
            UpdateFlyAnim();
        }
        break;
    case ePhCarrying:
        // Written afresh in each update because ApplyDepthScale shrinks it in place. The load is
        // positioned after the scaling so that it stays under the body as both recede.
        mCarryOffset.z = -50.0f;
        UpdateFlightBlend(dt);
        mRoam.Update(dt);
        UpdateFlyAnim();
        ApplyDepthScale();
        if (mProduct) {
            const Vec3 p = mRoam.mPos + mHeightOffset + mCarryOffset;
            mProduct->SetPosition(p.x, p.y, p.z);
        }
        if (mRoam.mSegmentEnded) {
            if (mProduct) mProduct->Vanish();
            // With the pointer cleared, a later hit finds no load and leads to dying instead of
            // falling, although mPhase still says carrying until the next search begins.
            mProduct = nullptr;
            mState = eZsAppearing;
        }
        break;
    case ePhFalling:
        mFallSpeed += 300.0f * dt;
        mFallHeight -= dt * mFallSpeed;
        mHeightOffset.z = mFallHeight;
        if (mProduct) {
            const Vec3 p = mRoam.mPos + mHeightOffset;
            mProduct->SetPosition(p.x, p.y, p.z);
        }
        RunDeathClock(dt, mHeightOffset);
        // The product stays reserved on the ground until Remove lets it go.
        if (mFallHeight <= 0.0f) mState = eZsDying;
        break;
    case ePhCircling: {
        UpdateFlightBlend(dt);
        mRoam.Update(dt);
        if (mRoam.mSegmentEnded && mVictim) {
            Vec3 v;
            mVictim->GetPosition(&v);
            const float r1 = RandomFloat(), r2 = RandomFloat();
            const float angle = 2.0f * std::numbers::pi_v<float> * r2;
            const Vec3 at = mRoam.mPos;
            // Picks a point within 60 units of the victim in x and z. With r1 = 0.5 and r2 = 0.25
            // the angle is a quarter turn, giving an offset of 30 along z.
            mRoam.MoveTo(at.x, at.y, at.z, v.x + 60.0f * r1 * std::cos(angle), v.y, v.z + 60.0f * r1 * std::sin(angle));
            UpdateFlyAnim();
        }
        // Kept in a local because ChooseProduct may clear mVictim. When a product turns up, the
        // flyer dives for it and the vampire is let go.
        CCreature* victim = mVictim;
        ChooseProduct();
        if (mPhase == ePhDiving && victim) {
            mVictim = nullptr;
            victim->ReleaseHarasser();
        }
        break;
    }
    default: break;
    }
    PlaceBody(dt, cursor);
}

void CZombieFly::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    if (mRemoved) return;
    switch (mState) {
    case eZsAppearing:
        mRoam.Update(dt);
        UpdateFlyAnim();
        if (mRoam.mSegmentEnded) {
            mState = eZsWalking;
            mPhase = ePhSearching;
        }
        // Set in each update, since the depth scaling that follows shrinks it.
        mHeightOffset.z = 200.0f;
        ApplyDepthScale();
        PlaceBody(dt, cursor);
        break;
    case eZsWalking: UpdateFlight(dt, cursor); break;
    case eZsDying: {
        if (mExplosion) mExplosion->Update(dt);
        const float t = mLeapProgress + 3.0f * dt;
        // The parts sink to the ground while the clock goes from 0 to 2: at 1 they are at half the
        // height, from 2 on at zero.
        const Vec3 offset = t <= 2.0f ? mHeightOffset * ((2.0f - t) * 0.5f) : Vec3{0.0f, 0.0f, 0.0f};
        RunDeathClock(dt, offset);
        if (mLeapProgress > 4.5f) {
            Remove();
            return;
        }
        break;
    }
    default: break;
    }
    // The pick was placed earlier in this update, so the test uses the current position. A click
    // on a flyer beyond the field is used up, but TakeDamage does no harm there.
    if (cursor && mState != eZsDying && mPhase != ePhFalling && ClickHits(cursor, mPick)) {
        g_ClickPending = 0;
        if (mHitEffect) mHitEffect->SetPosition3D(cursor->GetPosition3D(1));
        TakeDamage(g_CurrentWeapon ? g_CurrentWeapon->GetDamage(this, cursor) : 0.0f);
    }
    Regenerate(dt);
    if (mHitEffect) {
        mHitEffect->SetPosition3D(mRoam.mPos + mHeightOffset);
        mHitEffect->Update(dt);
    }
    if (mShadow) mShadow->SetPosition3D(mRoam.mPos);
}

void CZombieFly::DoRender()
{
    // From the moment of the fall the flying parts stand in for the body, and the shadow is left
    // out.
    if (mPhase == ePhFalling || !mAnim || mState == eZsDying) {
        for (CMaxAnim* part : mParts)
            if (part) part->Render();
        if (mExplosion) mExplosion->Render();
        return;
    }
    RenderShadow();
    mAnim->Render();
    if (mSinceHit < 0.2f) mAnim->RenderSpecial(1.0f - 5.0f * mSinceHit);
    if (mPhase == ePhCircling) mAnim->RenderSpecial(1.0f);
    if (mHitEffect) mHitEffect->Render();
}
