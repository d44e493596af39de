/*
 * Runs the big zombie, which digs itself out, stands for a second, then walks a straight line
 * chosen to run over as many vampires as it can, and repeats this until its walking time is up and
 * it leaves sideways. DoUpdate is the state machine; it moves mRoam, and the walk animation and
 * pick models follow the direction of that segment. WalkTo breaks into the cycle with a leap at a
 * fighter, Stun halts it, and TakeDamage starts the death scene that DoUpdate then plays to its
 * end. Init must run first, since it loads the animations and sets the starting place.
 */
#include "LevelObjects/ZombieBig.h"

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

#include <cmath>
#include <cwchar>
#include <string>

namespace {

const wchar_t* const kModel = L"dhw_pers_zomb_07_01.QELM";
const wchar_t* const kPicks = L"dhw_pers_zomb_07_01.QELT";
// The order must match the numbers GetDirectionSector(8) returns: the sector directly indexes the
// animations and pick models loaded with these suffixes.
const wchar_t* const kSectorSuffix[8] = {L"l", L"bl", L"b", L"br", L"r", L"fr", L"f", L"fl"};
const wchar_t* const kPartNames[6] = {L"zomb_07_body",  L"zomb_07_hand_l", L"zomb_07_head",
                                      L"zomb_07_hand_r", L"zomb_07_leg_l", L"zomb_07_leg_r"};
constexpr float kTrampleReach = 70.0f;
constexpr float kExitX = 610.0f;
// Added to the point given to WalkTo, so the zombie lands beside the fighter and not on top of it.
const qelmath::Vec3<float> kLeapOffset{37.0f, 0.0f, 4.0f};

std::wstring Fmt(const wchar_t* format, const wchar_t* s)
{
    wchar_t text[96];
    std::swprintf(text, 96, format, s);
    return text;
}

} // namespace

CZombieBig::CZombieBig()
{
    const SZombieInfo& info = g_ZombieInfo[eZombieZdorov];
    mHealth = mMaxHealth = info.HP;
    mWalkSpeed = info.Speed;
    mRoam.SetSpeed(mWalkSpeed);
    mVoice = 6;
    mRegenPeriod = 1.0f;
    mSinceHit = 1000.0f;
    for (auto*& p : mParts) mOwned.Register(&p);
    mOwned.Register(&mExplosion);
}

bool CZombieBig::Init(int loadParam)
{
    CZombie::Init(loadParam);
    mKind = eZombieZdorov;
    const auto flags = static_cast<unsigned>(loadParam);
    mAnim = new CAnimManagerKt();
    mAppearAnim = mAnim->AddAnimRange(kModel, L"zomb_07_lezet_%.2d", 1, 16, 0.06f, flags);
    mStandAnim = mAnim->AddAnimRange(kModel, L"zomb_07_vigreb_fr_16", 0, 0, 1.0f, flags);
    for (int s = 0; s < 8; ++s) {
        // The doubled percent sign survives the first formatting: suffix "bl" gives
        // "zomb_07_hod_bl_%.2d", which AddAnimRange then fills with the frame numbers.
        mWalkAnims[s] = mAnim->AddAnimRange(kModel, Fmt(L"zomb_07_hod_%ls_%%.2d", kSectorSuffix[s]).c_str(), 1, 16, 0.06f, flags);
        mWalkPicks[s] = LoadTModel(kPicks, Fmt(L"zomb_07_hod_%ls_T", kSectorSuffix[s]).c_str(), flags);
        mHeadPicks[s] = LoadTModel(kPicks, Fmt(L"zomb_07_hod_%ls_head_T", kSectorSuffix[s]).c_str(), flags);
    }
    for (int p = 0; p < 6; ++p)
        mParts[p] = LoadMaxAnim(L"dhw_pers_zomb_07_vzriv_01.QELM", kPartNames[p],
                                L"Data\\Animation\\dhw_zomb_07_vzriv_01.xaf", kPartNames[p], flags);
    mAnim->Play(mAppearAnim);
    mRecoilAnim = mAnim->AddAnimRange(kModel, L"zomb_07_vigreb_fr_%.2d", 1, 16, 0.03f, flags);
    mAttackAnim = mAnim->AddAnimRange(kModel, L"zomb_07_attack_fr_%.2d", 1, 16, 0.06f, flags);
    mRecoilPick = LoadTModel(kPicks, L"zomb_07_vigreb_fr_T", flags);
    mRecoilHeadPick = LoadTModel(kPicks, L"zomb_07_vigreb_fr_head_T", flags);
    mAttackHeadPick = LoadTModel(kPicks, L"zomb_07_attack_fr_head_T", flags);
    mPick = mRecoilPick;
    mHeadPick = mRecoilHeadPick;
    mState = eZsAppearing;
    // The x lies between -150 and 150. Moving mPos to the segment's end with progress 1 makes the
    // zombie dig out there at once, without walking in.
    mRoam.Start((RandomFloat() - 0.5f) * 300.0f, 120.0f, 700.0f);
    mRoam.mPos = mRoam.mTo;
    mRoam.mProgress = 1.0f;
    mExplosion = CreateParticleEffect(L"Data\\Particles\\dhw_zomb_vzriv", flags);
    Place();
    return true;
}

// Call it after the segment is set, as the sector comes from mRoam. The pick models change
// together with the animation, so that clicks are tested against the pose being drawn. A loop that
// already fits is left running, otherwise it would restart from its first frame.
void CZombieBig::UpdateWalkAnim()
{
    mSector = mRoam.GetDirectionSector(8);
    if (!mAnim) return;
    if (mAnim->GetCurrentAnim() == mWalkAnims[mSector] && !mAnim->IsFinished()) return;
    mAnim->PlayLoop(mWalkAnims[mSector]);
    mPick = mWalkPicks[mSector];
    mHeadPick = mHeadPicks[mSector];
}

void CZombieBig::PlayStand()
{
    if (mAnim) mAnim->PlayLoop(mStandAnim);
    // The standing picture is frame 16 of the recoil animation, so the recoil's pick models fit
    // it.
    mPick = mRecoilPick;
    mHeadPick = mRecoilHeadPick;
}

bool CZombieBig::Stun()
{
    // A zombie that is digging out or dying is not touched. A second stun restarts the timer, so
    // the full StunTime runs again.
    if (mState == eZsCatching || mState == eZsWalking || mState == eZsLeaving || mState == eZsStunned) {
        mState = eZsStunned;
        mStunTimer = 0.0f;
    }
    return false;
}

void CZombieBig::WalkTo(float x, float y, float z)
{
    mLeapProgress = 0.0f;
    mEngaged = true;
    // This also ends a stun or a departure, since the leap is carried out by the engaged branch of
    // the walking state.
    mState = eZsWalking;
    const Vec3 at = mRoam.mPos;
    mRoam.MoveTo(at.x, at.y, at.z, x + kLeapOffset.x, y + kLeapOffset.y, z + kLeapOffset.z);
    mRoam.mStep = 4.0f;
    mSector = mRoam.GetDirectionSector(8);
    if (mAnim) mAnim->PlayLoop(mWalkAnims[mSector]);
    mPick = mWalkPicks[mSector];
    mHeadPick = mHeadPicks[mSector];
}

void CZombieBig::TakeDamage(float damage)
{
    // Read before the base call, which may turn the state to dying.
    const bool stunned = mState == eZsStunned;
    CZombie::TakeDamage(damage);
    if (stunned) {
        if (mAnim) mAnim->Play(mRecoilAnim);
        mPick = mRecoilPick;
        mHeadPick = mRecoilHeadPick;
    }
    if (mState != eZsDying) return;
    const Vec3 at = mRoam.mPos;
    DropCollectionItem(mLevel, at, 0.08f);
    // From here on this field is the clock of the death scene, so it has to start from zero.
    mLeapProgress = 0.0f;
    if (mExplosion) {
        mExplosion->SetPosition3D(at);
        mExplosion->Start(1);
    }
    for (CMaxAnim* part : mParts) {
        if (!part) continue;
        part->Play();
        part->SetPosition3D(at);
    }
}

// Distance on the ground (x and z; height is ignored) from v to the nearest point of the segment.
// Clamping t keeps that point between the ends: for a = (0, 0), b = (10, 0) and v = (13, 4), t is
// 1.3, becomes 1, and the distance is 5. A segment of no length gives the distance to a.
float CZombieBig::SegmentDistance(const Vec3& v, const Vec3& a, const Vec3& b)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    float t = len2 > 0.0f ? ((v.x - a.x) * dx + (v.z - a.z) * dz) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    const float px = a.x + t * dx - v.x, pz = a.z + t * dz - v.z;
    return std::sqrt(px * px + pz * pz);
}

// With no vampires the target is a random point of the field. Otherwise the end points tried lie
// on the border of a rectangle nine tenths the size of the field, and the path to each is scored
// by the vampires within 60 of it.
CZombie::Vec3 CZombieBig::ChooseTrampleTarget(const std::vector<Vec3>& vampires, const Vec3& position)
{
    const float cx = g_FieldCenter.x, cz = g_FieldCenter.z;
    if (vampires.empty()) {
        const float r1 = RandomFloat();
        const float r2 = RandomFloat();
        return {cx + g_FieldWidth * (0.5f - r2), 100.0f, cz + g_FieldDepth * (0.5f - r1)};
    }
    const float a = 0.9f * g_FieldWidth / 2.0f, b = 0.9f * g_FieldDepth / 2.0f;
    Vec3 best{0.0f, 0.0f, 0.0f};
    int bestCount = 0;
    float bestSum = 10000000.0f;
    // Each whole unit of t walks one side of the rectangle, about 100 points a side, starting at
    // the corner (cx - a, cz - b).
    for (float t = 0.0f; t < 4.0f; t += 0.01f) {
        Vec3 q{0.0f, 100.0f, 0.0f};
        if (t < 1.0f)
            q.x = cx + 2.0f * a * (t - 0.5f), q.z = cz - b;
        else if (t < 2.0f)
            q.x = cx + a, q.z = cz + 2.0f * b * (t - 1.5f);
        else if (t < 3.0f)
            q.x = cx + 2.0f * a * (2.5f - t), q.z = cz + b;
        else
            q.x = cx - a, q.z = cz + 2.0f * b * (3.5f - t);
        int count = 0;
        float sum = 0.0f;
        for (const Vec3& v : vampires) {
            const float d = SegmentDistance(v, position, q);
            if (d < 60.0f) {
                ++count;
                sum += d;
            }
        }
        // More vampires win; on a tie, the smaller sum of distances does. Two at 20 and 30 (sum
        // 50) beat two at 10 and 50 (sum 60). When no path comes near anyone, the first corner
        // stays chosen.
        if (count > bestCount || (count == bestCount && sum < bestSum)) {
            best = q;
            bestCount = count;
            bestSum = sum;
        }
    }
    return {best.x, 100.0f, best.z};
}

CZombie::Vec3 CZombieBig::ChooseTrampleTarget(CBaseLevel* level, const Vec3& position)
{
    std::vector<Vec3> vampires;
    if (level) level->GetCreaturePositions(&vampires);
    return ChooseTrampleTarget(vampires, position);
}

void CZombieBig::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    if (mRemoved) return;
    auto animUpdate = [this](float seconds) {
        if (mAnim) mAnim->Update(seconds, nullptr);
    };
    // The place before this frame's move: new segments start from it and the brain is dropped at
    // it.
    const Vec3 pos0 = mRoam.mPos;
    const SZombieInfo& info = g_ZombieInfo[eZombieZdorov];

    switch (mState) {
    case eZsAppearing:
        animUpdate(dt);
        if (!mAnim || (mAnim->GetCurrentAnim() == mAppearAnim && mAnim->IsFinished())) {
            mPhaseTimer = 0.0f;
            mState = eZsWalking;
            mPhase = 0;
            PlayStand();
        }
        break;
    case eZsWalking:
        mWalkTime += dt;
        if (mEngaged) {
            mWalkTime += dt;
            animUpdate(dt);
            bool leaping = false;
            LeapAndStrike(dt, leaping);
            if (leaping) { // the hop of the leap
                const float p = mRoam.mProgress;
                // The height is zero at both ends of the segment and 25 at its middle, so the leap
                // begins and lands smoothly.
                mRoam.mPos.z += 100.0f * p * (1.0f - p);
            }
        } else if (mPhase == 0) {
            mPhaseTimer += dt;
            if (mPhaseTimer >= 1.0f && mLevel) {
                // Decided only while standing, so a walk already begun is finished even when the
                // time runs out on the way.
                if (mWalkTime <= info.WalkAwayT) {
                    const Vec3 q = ChooseTrampleTarget(mLevel, pos0);
                    mRoam.MoveTo(pos0.x, pos0.y, pos0.z, q.x, q.y, q.z);
                    mPhase = 1;
                } else {
                    mState = eZsLeaving;
                    // Leaves by the side it is on, keeping y and z: from x = -40 it heads for
                    // -610.
                    mRoam.MoveTo(pos0.x, pos0.y, pos0.z, pos0.x <= 0.0f ? -kExitX : kExitX, pos0.y, pos0.z);
                }
                UpdateWalkAnim();
            }
        } else if (mAnim && mAnim->GetCurrentAnim() == mRecoilAnim) {
            if (mAnim->IsFinished()) UpdateWalkAnim();
        } else {
            mRoam.Update(dt);
            const Vec3 at = mRoam.mPos;
            if (mLevel && mLevel->KnockDownCreatureNear(at.x, at.y, at.z, kTrampleReach)) {
                mTrampleFlash = 0.0f;
                wchar_t name[32];
                std::swprintf(name, 32, L"Voice_zomb_07_Bet_%i", GameRand() % 4 + 1);
                PlayZombieSound(name, 1);
            }
            if (mRoam.mSegmentEnded) {
                mPhaseTimer = 0.0f;
                mPhase = 0;
                PlayStand();
            }
        }
        // Also in the frame it turns to leave.
        animUpdate(dt);
        mTrampleFlash += 5.0f * dt;
        break;
    case eZsDying: {
        const float before = mLeapProgress;
        mLeapProgress += 3.0f * dt;
        // Comparing the values before and after the step catches the crossing of 3 once, whatever
        // the frame length. At 3 units a second the brain appears after one second and the zombie
        // is removed after one and a half.
        if (before < 3.0f && mLeapProgress >= 3.0f && mLevel && !mNoDrop) {
            if (CProduct* brain = mLevel->CreateProduct(ePrBrain, pos0.x, pos0.y, pos0.z))
                brain->Launch(0.0f, 0.0f, 0.0f, 0);
        }
        for (CMaxAnim* part : mParts)
            if (part) part->Update(3.0f * dt, nullptr);
        if (mExplosion) mExplosion->Update(dt);
        if (mLeapProgress > 4.5f) {
            Remove();
            return;
        }
        break;
    }
    case eZsLeaving:
        animUpdate(dt);
        if (mAnim && mAnim->GetCurrentAnim() == mRecoilAnim) {
            if (mAnim->IsFinished()) UpdateWalkAnim();
        } else {
            mRoam.Update(mLeaveSpeed * dt);
            // The speed grows with itself, to about 2.7 times after one second.
            mLeaveSpeed *= 1.0f + dt;
            mOutside = !IsInsideField(mRoam.mPos.x, mRoam.mPos.y, mRoam.mPos.z);
            // Outside the field it can no longer be fought: the attacker is told and dropped here,
            // and SetAttacker refuses a new one.
            if (mOutside && mAttacker) {
                TellAttacker();
                mAttacker = nullptr;
            }
            // Together with the plain dt above, the animation advances mLeaveSpeed * dt, so the
            // legs keep up with the growing speed.
            animUpdate((mLeaveSpeed - 1.0f) * dt);
            if (mRoam.mSegmentEnded) {
                Remove();
                return;
            }
        }
        break;
    case eZsStunned:
        mStunTimer += dt;
        if (mStunTimer >= info.StunTime) {
            mState = eZsWalking;
            // The standing second counts as already served, so unless it is engaged the zombie
            // picks its next path in the following frame.
            mPhaseTimer = 1.0f;
            mPhase = 0;
            PlayStand();
        }
        animUpdate(dt);
        break;
    default: break;
    }

    if (TakesClick(cursor)) StrikeByClick(cursor);
    Regenerate(dt);
    if (mHitEffect) mHitEffect->Update(dt);
    Place();
}

void CZombieBig::DoRender()
{
    if (mState == eZsDying) {
        for (CMaxAnim* part : mParts)
            if (part) part->Render();
        if (mExplosion) mExplosion->Render();
    } else {
        RenderShadow();
        if (mAnim) {
            mAnim->Render();
            // Both flashes fade over 0.2 seconds: a hit 0.1 seconds old is drawn at 0.5, and
            // mTrampleFlash reaches 1 in the same time because it grows by 5 a second.
            if (mSinceHit < 0.2f) mAnim->RenderSpecial(1.0f - 5.0f * mSinceHit);
            if (mTrampleFlash < 1.0f) mAnim->RenderSpecial(1.0f - mTrampleFlash);
        }
    }
    if (mHitEffect) mHitEffect->Render();
}
