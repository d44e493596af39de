/*
 * Runs a creature that roams the field, picks a zombie through the level, chases it and hits it on
 * a timer until it is gone. DoUpdate acts by mState, and its idle state hands over to Fight, whose
 * mPhase goes from roaming (0) to chasing (1) to hitting (2). mRoam holds the position and
 * direction that the players, the shadow and the first appear effect follow. The equipment selects
 * the animations, the zombies looked for and the damage. Init must come before Place, and a change
 * of equipment rebuilds both animation players.
 */
#include "LevelObjects/CrProtector.h"

#include "AwardsTracker.h"
#include "Game.h"
#include "GameRandom.h"
#include "LevelObjects/ZombieBig.h"
#include "LevelObjects/ZombieFly.h"
#include "Levels/BaseLevel.h"
#include "Objects/AnimManagerKt.h"
#include "ParticlesPool.h"
#include "Utils.h"
#include "EngineGlobals.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

const wchar_t* const kAppear1 = L"Data\\Particles\\dhw_vamp_in_fx_01";
const wchar_t* const kAppear2 = L"Data\\Particles\\dhw_vamp_in_fx_02";
const wchar_t* const kBodyModel = L"dhw_pers_vamp_ment_01.QELM";
const wchar_t* const kClubModel = L"dhw_pers_vamp_ment_s_01.QELM";
const wchar_t* const kRangeModel = L"dhw_pers_vamp_ment_k_01.QELM";
const wchar_t* const kHelmModel = L"dhw_pers_vamp_ment_sh_01.QELM";
// Indexed by the result of GetDirectionSector(8), so the order here must match the order of those
// sectors.
const wchar_t* const kSectorSuffix[8] = {L"l", L"bl", L"b", L"br", L"r", L"fr", L"f", L"fl"};
constexpr float kFrameTime = 0.06f;
// Compared with Dist2, which gives squared distances: 500 * 500 = 250000.
constexpr float kShotRange2 = 250000.0f; // 500 units

// Fills in the direction only. A doubled percent sign survives as a single one, so
// "vamp_ment_hod_%ls_%%.2d" with "bl" becomes "vamp_ment_hod_bl_%.2d", a pattern AddAnimRange can
// still number. The result must fit in 96 characters with its terminator.
std::wstring Fmt(const wchar_t* format, const wchar_t* s)
{
    wchar_t text[96];
    std::swprintf(text, 96, format, s);
    return text;
}

void Say(const wchar_t* format, int n, int flag = 1)
{
    if (!g_SoundSystem) return;
    wchar_t text[96];
    std::swprintf(text, 96, format, n);
    g_SoundSystem->Play(text, 0.0f, flag);
}

void Sound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

// Gives 1 to count, to match sound names that are numbered from 1. The count must not be 0, as it
// is the divisor.
int From1(int count) { return GameRand() % count + 1; }

// Leaves out the square root, so limits compared with it must be squared too.
float Dist2(const qelmath::Vec3<float>& a, const qelmath::Vec3<float>& b)
{
    const qelmath::Vec3<float> d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

void Loop(CAnimManagerKt* player, CAnimUni* anim)
{
    if (player && anim) player->PlayLoop(anim);
}

} // namespace

CCrProtector::CCrProtector()
{
    mKind = eCrProtector;
    mRoam.SetSpeed(g_ProtectorStats.SpeedIdle);
    // The addresses of the pointers are registered, not the players themselves, because
    // InitAnimations replaces the players whenever the equipment changes.
    mOwned.Register(&mBody);
    mOwned.Register(&mOverlay);
}

CCrProtector::~CCrProtector()
{
    // A zombie still fought must not keep a pointer to a protector that is gone.
    if (mTarget) mTarget->ReleaseAttacker();
    mTarget = nullptr;
    if (g_ParticlesPool) {
        if (mAppearEffect1) g_ParticlesPool->Give(kAppear1, mAppearEffect1);
        if (mAppearEffect2) g_ParticlesPool->Give(kAppear2, mAppearEffect2);
    }
}

bool CCrProtector::Init(int loadParam, int equipment)
{
    // Must be set before InitAnimations, which loads only the animations of this equipment.
    mEquipment = equipment;
    mTarget = nullptr;
    const unsigned flags = static_cast<unsigned>(loadParam);
    mShadow = LoadModel(L"dhw_pers_shadow_01.QELM", L"all_pers_shadow_01", flags);
    // The model's own position is kept as an offset, which DoUpdate adds to the roam position in
    // each frame.
    if (mShadow) mShadowOffset = mShadow->GetPosition3D();
    InitModels(loadParam);
    InitAnimations(loadParam);
    if (g_ParticlesPool) {
        mAppearEffect1 = g_ParticlesPool->Take(kAppear1);
        mAppearEffect2 = g_ParticlesPool->Take(kAppear2);
    }
    return true;
}

// Rebuilds both players from nothing. The body player holds the walks, the fall and, except for
// the helmet's overlay part, the battle animations; the overlay player holds what is drawn over
// the body. All earlier animation pointers belong to the deleted players and must not be used
// again.
void CCrProtector::InitAnimations(int loadParam)
{
    const unsigned flags = static_cast<unsigned>(loadParam);
    // 1 means that no strike is running; Strike sets it to 0 to start one.
    mStrikeTimer = 1.0f;
    delete mBody;
    delete mOverlay;
    mBody = new CAnimManagerKt();
    mOverlay = new CAnimManagerKt();
    // Slots of equipment not carried stay null, and Loop and FightAnimation skip null animations.
    for (int s = 0; s < 8; ++s) mClubWalk[s] = mRangeWalk[s] = mHelmWalk[s] = nullptr;
    mBattleAnim = mClubBattle = mClubFall = mRangeFall = mRangeBattle = mRangeShoot = nullptr;
    mHelmFall = mHelmBattle = nullptr;

    for (int s = 0; s < 8; ++s)
        mWalkAnims[s] =
            mBody->AddAnimRange(kBodyModel, Fmt(L"vamp_ment_hod_%ls_%%.2d", kSectorSuffix[s]).c_str(), 1, 16, kFrameTime, flags);
    mFallAnim = mBody->AddAnimRange(kBodyModel, L"vamp_ment_burn_fl_%.2d", 1, 8, kFrameTime, flags, L"baseBurn");
    switch (mEquipment) {
    case eEquipBasic:
        mBattleAnim = mBody->AddAnimRange(kBodyModel, L"vamp_ment_battle_%.2d", 1, 16, kFrameTime, flags, L"baseBattle");
        break;
    case eEquipClub:
        for (int s = 0; s < 8; ++s)
            mClubWalk[s] = mOverlay->AddAnimRange(kClubModel, Fmt(L"vamp_ment_hod_s_%ls_%%.2d", kSectorSuffix[s]).c_str(),
                                                  1, 16, kFrameTime, flags);
        mClubFall = mOverlay->AddAnimRange(kClubModel, L"vamp_ment_burn_s_fl_%.2d", 1, 8, kFrameTime, flags, L"clubBurn");
        // Goes into the body player although it comes from the club model: in battle it replaces
        // the plain body, so DoRender draws no overlay for it. The two range battle animations
        // work the same way.
        mClubBattle = mBody->AddAnimRange(kClubModel, L"vamp_ment_battle_s_%.2d", 1, 16, kFrameTime, flags, L"clubBattle");
        break;
    case eEquipHelm:
        for (int s = 0; s < 8; ++s)
            mHelmWalk[s] = mOverlay->AddAnimRange(
                kHelmModel, Fmt(L"vamp_ment_hod_shlem_%ls_%%.2d", kSectorSuffix[s]).c_str(), 1, 16, kFrameTime, flags);
        mHelmBattle =
            mOverlay->AddAnimRange(kHelmModel, L"vamp_ment_battle_shlem_%.2d", 1, 16, kFrameTime, flags, L"helmBattle1");
        mHelmFall = mOverlay->AddAnimRange(kHelmModel, L"vamp_ment_burn_shlem_fl_%.2d", 1, 8, kFrameTime, flags, L"helmBurn");
        mBattleAnim = mBody->AddAnimRange(kBodyModel, L"vamp_ment_battle_%.2d", 1, 16, kFrameTime, flags, L"helmBattle2");
        break;
    case eEquipRange:
        for (int s = 0; s < 8; ++s)
            mRangeWalk[s] = mOverlay->AddAnimRange(kRangeModel, Fmt(L"vamp_ment_hod_k_%ls_%%.2d", kSectorSuffix[s]).c_str(),
                                                   1, 16, kFrameTime, flags);
        mRangeFall = mOverlay->AddAnimRange(kRangeModel, L"vamp_ment_burn_k_fl_%.2d", 1, 8, kFrameTime, flags, L"rangeBurn");
        mRangeBattle =
            mBody->AddAnimRange(kRangeModel, L"vamp_ment_battle_k2_%.2d", 1, 16, kFrameTime, flags, L"rangeBattle");
        mRangeShoot = mBody->AddAnimRange(kRangeModel, L"vamp_ment_battle_k1_%.2d", 1, 16, kFrameTime, flags, L"rangeShoot");
        break;
    default: break;
    }
    // Squared like kShotRange2: 40 units.
    mMeleeRange2 = 1600.0f;
    mBody->Load(flags);
}

void CCrProtector::SetEquipment(int equipment)
{
    mEquipment = equipment;
    // Frees the zombie while the old players still exist, since OnTargetLost also starts a walk
    // animation.
    OnTargetLost();
    mPhase = 0;
    if (mPlaced) mRoam.SetSpeed(g_ProtectorStats.SpeedIdle);
    InitAnimations(11);
    // The players are new and play nothing yet, so the walk has to be started again here.
    WalkAnimation();
}

void CCrProtector::ReleaseEater()
{
    mState = eCsIdle;
    mEater = nullptr;
}

// --- animations -----------------------------------------------------------------

void CCrProtector::WalkAnimation()
{
    // Set even when the right walk already runs, because DoRender uses the mode to decide whether
    // the overlay is drawn.
    mAnimMode = 0;
    // Undoes the mirroring of a shot; walks have separate left and right animations and need none.
    mFacing = 1.0f;
    mSector = mRoam.GetDirectionSector(8);
    if (!mBody) return;
    // The chase calls this twice per frame, so without this test the walk would keep restarting.
    // The overlay can be skipped as well, since it was started together with the body.
    if (mBody->GetCurrentAnim() == mWalkAnims[mSector] && !mBody->IsFinished()) return;
    Loop(mBody, mWalkAnims[mSector]);
    CAnimUni* const* overlay = nullptr; // fists carry nothing
    if (mEquipment == eEquipClub) overlay = mClubWalk;
    if (mEquipment == eEquipHelm) overlay = mHelmWalk;
    if (mEquipment == eEquipRange) overlay = mRangeWalk;
    if (overlay) Loop(mOverlay, overlay[mSector]);
}

void CCrProtector::FallAnimation()
{
    mAnimMode = 2;
    if (!mBody) return;
    if (mBody->GetCurrentAnim() == mFallAnim && !mBody->IsFinished()) return;
    Loop(mBody, mFallAnim);
    CAnimUni* overlay = nullptr;
    if (mEquipment == eEquipClub) overlay = mClubFall;
    if (mEquipment == eEquipHelm) overlay = mHelmFall;
    if (mEquipment == eEquipRange) overlay = mRangeFall;
    Loop(mOverlay, overlay);
}

// Starts one round of the battle animation with its sounds. It uses Play and not PlayLoop, so the
// round finishes and Fight calls this again, repeating the sounds. Only the range equipment looks
// at the shoot argument.
void CCrProtector::FightAnimation(bool shoot)
{
    mAnimMode = 1;
    if (!mBody) return;
    CAnimUni* wanted = mBattleAnim; // fists and helmet
    if (mEquipment == eEquipClub) wanted = mClubBattle;
    if (mEquipment == eEquipRange) wanted = shoot ? mRangeShoot : mRangeBattle;
    if (wanted && mBody->GetCurrentAnim() == wanted && !mBody->IsFinished()) {
        if (mEquipment == eEquipRange && !shoot) Say(L"Voice_ment_Betsya_kulakami_%i", From1(5));
        return;
    }
    if (wanted) mBody->Play(wanted);
    switch (mEquipment) {
    case eEquipClub:
        Say(L"ment_rubit_sablei_%i", From1(3));
        Say(L"Voice_ment_Rubit_sablei_%i", From1(3));
        break;
    case eEquipHelm:
        Loop(mOverlay, mHelmBattle);
        Say(L"Voice_ment_Betsya_kulakami_%i", From1(5));
        Sound(L"ment_kulakami_bet");
        break;
    case eEquipRange:
        if (shoot) {
            Sound(L"Voice_ment_Strelyaet_1");
            Sound(L"ment_strelyaet_iz_karabina");
        } else {
            Say(L"Voice_ment_Betsya_kulakami_%i", From1(5));
            Sound(L"ment_bet_prikladom");
        }
        break;
    default:
        Say(L"Voice_ment_Betsya_kulakami_%i", From1(5));
        Sound(L"ment_kulakami_bet");
        break;
    }
}

void CCrProtector::PlacePlayers(const Vec3& at)
{
    // A facing of -1 mirrors the figure in x, and the squash scales its height. Both players get
    // the same matrix, so the overlay stays on the body.
    const qelmath::Mat4<float> m =
        qelmath::Mat4<float>::Scaling(mFacing, 1.0f, mSquash) * qelmath::Mat4<float>::Translation(at.x, at.y, at.z);
    for (CAnimManagerKt* player : {mBody, mOverlay}) {
        if (!player) continue;
        player->SetPosition3D(at);
        player->SetLocationMatrix3D(m);
    }
}

// --- fighting ---------------------------------------------------------------------

CZombie* CCrProtector::FindTarget()
{
    // The query limits which zombies this equipment can get; Fight then checks the class of the
    // one found to choose between strong and weak damage.
    if (!mLevel) return nullptr;
    const Vec3 at = mRoam.mPos;
    switch (mEquipment) {
    case eEquipHelm: return mLevel->ReserveNearestDohlOrBig(at.x, at.y, at.z, 0, this);
    case eEquipRange: return mLevel->ReserveNearestDohlOrFly(at.x, at.y, at.z, 0, this);
    default: return mLevel->ReserveNearestDohl(at.x, at.y, at.z, 0, this);
    }
}

// Needs a target. The chase calls it in each frame, so the segment always starts at the present
// position and leads to a newly predicted meeting point.
void CCrProtector::AimAtTarget()
{
    const Vec3 at = mRoam.mPos;
    const Vec3 to = mTarget->PredictPosition(mRoam.mSpeed, at.x, at.y, at.z);
    mRoam.MoveTo(at.x, at.y, at.z, to.x, to.y, to.z);
}

float CCrProtector::HitDamage() const
{
    // mShootTarget marks the zombie the equipment is meant for: a flying one for range, a big one
    // for the helmet. Range against a flyer deals DamageRange; range or helmet against another
    // zombie deals DamageWeak; a helmet against a big one, the club and the fists deal DamageClub.
    if (mEquipment == eEquipRange && mShootTarget) return g_ProtectorStats.DamageRange;
    if ((mEquipment == eEquipRange || mEquipment == eEquipHelm) && !mShootTarget) return g_ProtectorStats.DamageWeak;
    return g_ProtectorStats.DamageClub;
}

void CCrProtector::Fight(float dt)
{
    switch (mPhase) {
    case 0: {
        if (mLevel) {
            CZombie* found = FindTarget();
            // A cast of null gives null, so the flag becomes false when nothing was found.
            if (mEquipment == eEquipHelm) mShootTarget = dynamic_cast<CZombieBig*>(found) != nullptr;
            if (mEquipment == eEquipRange) mShootTarget = dynamic_cast<CZombieFly*>(found) != nullptr;
            if (found) {
                mTarget = found;
                mRoam.SetSpeed(g_ProtectorStats.SpeedChase);
                AimAtTarget();
                mPhase = 1;
                WalkAnimation();
            }
        }
        mRoam.Update(dt);
        if (mRoam.mSegmentEnded) WalkAnimation();
        break;
    }
    case 1: {
        if (!mTarget) {
            mPhase = 0;
            mRoam.SetSpeed(g_ProtectorStats.SpeedIdle);
            break;
        }
        AimAtTarget();
        WalkAnimation();
        mRoam.Update(dt);
        WalkAnimation();
        // Checked again because the target may have been lost during the roam update.
        if (!mTarget) break;
        Vec3 target;
        mTarget->GetPosition(&target);
        const Vec3 at = mRoam.mPos;
        const bool shot = mEquipment == eEquipRange && mShootTarget;
        // A flyer 300 units away gives 90000, below 250000, so the shooting starts. For a blow the
        // same distance is far above 1600 and the chase goes on.
        if (Dist2(at, target) < (shot ? kShotRange2 : mMeleeRange2)) {
            // The timer gains 2 per second and a hit falls at 1, so the first comes after 1.5
            // seconds and later ones every half second.
            mAttackTimer = -2.0f;
            mPhase = 2;
            mTarget->WalkTo(at.x, at.y, at.z);
            if (shot) mFacing = target.x < at.x ? -1.0f : 1.0f;
            FightAnimation(shot);
        }
        break;
    }
    case 2: {
        if (!mTarget) {
            mPhase = 0;
            mRoam.SetSpeed(g_ProtectorStats.SpeedIdle);
            WalkAnimation();
            mFacing = 1.0f;
            break;
        }
        // The helmet may also pass true here, for a big zombie, but that has no effect on its
        // animation.
        if (!mBody || mBody->IsFinished()) FightAnimation(mShootTarget);
        mAttackTimer += 2.0f * dt;
        if (mAttackTimer >= 1.0f) {
            // The kind is read before the hit: a killing hit makes the zombie
            // tell this protector, which forgets it there and then.
            const bool big = mTarget->mKind == eZombieZdorov;
            mTarget->TakeDamage(HitDamage());
            if (!mTarget && big && g_AwardsTracker) g_AwardsTracker->AddCount(16, 1);
            // Subtracting instead of setting to 0 keeps the remainder: 1.04 becomes 0.04, so the
            // hit rate does not depend on the frame time.
            mAttackTimer -= 1.0f;
        }
        break;
    }
    default: break;
    }
}

void CCrProtector::OnTargetLost()
{
    CZombie* target = mTarget;
    // Cleared before the zombie is told, so a call back into this method would find no target and
    // would not tell the zombie again.
    mTarget = nullptr;
    if (target) target->ReleaseAttacker();
    mPhase = 0;
    if (mPlaced) mRoam.SetSpeed(g_ProtectorStats.SpeedIdle);
    WalkAnimation();
}

// --- the frame --------------------------------------------------------------------

void CCrProtector::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    CCreature::DoUpdate(dt, cursor);
    // Uses the position from before this frame's roam step. The squash and knock-down states place
    // the players again with their own values.
    PlacePlayers(mRoam.mPos);
    if (mBody) mBody->Update(dt, cursor);
    if (mOverlay) mOverlay->Update(dt, cursor);

    switch (mState) {
    case eCsAppearing:
        if (!mVoiced && g_SoundSystem) g_SoundSystem->Play(L"Voice_ment_Pokupka_1", 0.0f, 0);
        mVoiced = true;
        mRoam.Update(dt);
        if (mRoam.mMoving) {
            if (mAppearEffect1) mAppearEffect1->Stop(2);
            if (mAppearEffect2) {
                // Set once, so the second effect stays where the protector began to move, while
                // the first follows it.
                mAppearEffect2->SetPosition3D(mRoam.mPos);
                mAppearEffect2->Start(1);
            }
            WalkAnimation();
        }
        break;
    // Idle covers roaming, chasing and hitting alike; Fight is not run in any other state.
    case eCsIdle: Fight(dt); break;
    case eCsFighting:
        // Squashed by a blow (no part of the game deals one to a protector yet).
        mWaitTimer += dt;
        mSquash = std::max(0.5f, 1.0f - mWaitTimer);
        if (mStrikeTimer < 1.0f) {
            mStrikeTimer += 5.0f * dt;
            if (mStrikeTimer >= 1.0f) {
                mStrikeTimer = 1.0f;
                mState = eCsIdle;
                mWaitTimer = 0.0f;
                mSquash = 1.0f;
            }
        }
        PlacePlayers(mRoam.mPos);
        break;
    case eCsKnockedDown: {
        const float t = mRoam.mProgress;
        // A hop that is 0 at both ends and highest in the middle: t = 0.25 gives 18.75, t = 0.5
        // gives 25.
        PlacePlayers(mRoam.mPos + Vec3{0.0f, 0.0f, 100.0f * t * (1.0f - t)});
        // Looks one step ahead to land before the roam finishes the segment itself. With a step of
        // 2 and dt = 0.05, t = 0.95 gives 1.05 and lands.
        if (t + mRoam.mStep * dt >= 1.0f) {
            mWaitTimer = 1.0f;
            mStrikeTimer = 1.0f;
            mState = eCsIdle;
            mRoam.mProgress = 1.0f;
            mPhase = 0;
            PlacePlayers(mRoam.mTo);
            mRoam.Update(0.0f); // a fresh random segment
            WalkAnimation();
        }
        mRoam.Update(dt);
        break;
    }
    default: break;
    }

    // Takes the roam position without the hop, so the shadow stays on the ground during a
    // knock-down.
    if (mShadow) mShadow->SetPosition3D(mRoam.mPos + mShadowOffset);
    if (mAppearEffect1) {
        mAppearEffect1->SetPosition3D(mRoam.mPos);
        mAppearEffect1->Update(dt);
    }
    if (mAppearEffect2) mAppearEffect2->Update(dt);
}

bool CCrProtector::KnockDown(const Vec3& push)
{
    if (mEquipment == eEquipHelm || mState == eCsAppearing || mState == eCsKnockedDown) return false;
    ReleaseZombies();
    // Must come before the fall is set up, because it starts a walk animation that would otherwise
    // replace the fall.
    OnTargetLost();
    mState = eCsKnockedDown;
    Say(L"Voice_ment_Sbit_%i", From1(2));
    const Vec3 at = mRoam.mPos;
    const Vec3 to = mRoam.ClampToField(at.x + push.x, at.y + push.y, at.z + push.z);
    // The segment is written directly, with a fixed step of 2 per second, so the fall lasts about
    // half a second however far the push goes.
    mRoam.mFrom = at;
    mRoam.mTo = to;
    mRoam.mProgress = 0.0f;
    mRoam.mStep = 2.0f;
    FallAnimation();
    return true;
}

// Works only in the squash state and while no strike runs. DoUpdate then raises the timer by 5 per
// second, so about 0.2 seconds later the protector is idle again at full height.
void CCrProtector::Strike()
{
    if (mState != eCsFighting || mStrikeTimer < 1.0f) return;
    mStrikeTimer = 0.0f;
    mSquash = 1.0f;
}

bool CCrProtector::GribnikClick(qelgame::CMouseCursor*)
{
    if (mState == eCsFighting) LOG_WARNING(L"GribnikClick not implemented");
    return false;
}

void CCrProtector::Place(float x, float y, float z)
{
    CCreature::Place(x, y, z);
    // From now on losing a target or changing equipment also resets the roam speed.
    mPlaced = true;
    if (mAppearEffect1) {
        mAppearEffect1->SetPosition3D(mRoam.mPos);
        mAppearEffect1->Start(1);
    }
    WalkAnimation();
}

void CCrProtector::DoRender()
{
    if (mShadow) mShadow->Render();
    CCreature::DoRender();
    if (mAnimMode == 0 || mAnimMode == 2) {
        if (mBody) mBody->Render();
        // Walks and falls draw the carried equipment over the body, so the body must be rendered
        // first.
        if (mEquipment != eEquipBasic && mOverlay) mOverlay->Render();
    } else if (mAnimMode == 1) {
        if (mBody) mBody->Render();
        // Only the helmet has a battle overlay; the club and range battle animations already show
        // the whole figure in the body player.
        if (mEquipment == eEquipHelm && mOverlay) mOverlay->Render();
    }
    if (mAppearEffect1) mAppearEffect1->Render();
    if (mAppearEffect2) mAppearEffect2->Render();
}
