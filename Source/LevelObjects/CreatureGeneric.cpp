/*
 * Runs the growers: they walk the field, stop to work when their growth time nears its end, launch
 * a product and walk on. Init loads the models and animations, Place starts the appearing jump,
 * and DoUpdate then acts by state, with DoWork as the idle state's step. mGrowthTimer is the clock
 * of a production cycle and mWorkDuration the stretch at its end kept for the work animation;
 * interruptions and forced drops change these two together. Being caught, harassed, knocked down
 * or burned breaks off the work, and the way back leads through idle. CCrStone replaces the work
 * step with pickaxe swings but keeps the walking, turning and producing.
 */
#include "LevelObjects/CreatureGeneric.h"

#include "AwardsTracker.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "Left/AnimUni.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/Zombie.h"
#include "Levels/BaseLevel.h"
#include "Objects/AnimManagerKt.h"
#include "ParticlesPool.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <string>
#include <vector>

// Index of the next voice variant, 0 to 2, shared by the vampires of the kind so that consecutive
// plantings sound different.
int g_TykvaPlantVoice = 0;
int g_ChesnokDigVoice = 0;

namespace {

const wchar_t* const kChrono1 = L"Data\\Particles\\dhw_hronokube_fx_01";
const wchar_t* const kChrono2 = L"Data\\Particles\\dhw_hronokube_fx_02";
const wchar_t* const kAppear1 = L"Data\\Particles\\dhw_vamp_in_fx_01";
const wchar_t* const kAppear2 = L"Data\\Particles\\dhw_vamp_in_fx_02";
const wchar_t* const kHitEffect = L"Data\\Particles\\dhw_vamp_hp_of_fx_01";
// Indexed by the sector from GetDirectionSector(8). Neighbouring entries are neighbouring
// directions, which NextDirection relies on when it steps by one.
const wchar_t* const kSectorSuffix[8] = {L"l", L"bl", L"b", L"br", L"r", L"fr", L"f", L"fl"};

bool IsGrowerKind(int kind) { return kind == eCrTykva || kind == eCrKamen || kind == eCrChesnok; }

std::wstring Format(const wchar_t* format, const wchar_t* a, const wchar_t* b = nullptr)
{
    wchar_t text[128];
    if (b)
        std::swprintf(text, 128, format, a, b);
    else
        std::swprintf(text, 128, format, a);
    return text;
}

void Play(const std::wstring& name, int flag = 0)
{
    if (g_SoundSystem) g_SoundSystem->Play(name.c_str(), 0.0f, flag);
}

// Gives 1 to count; count is a divisor and must not be 0.
int RandomFrom1(int count) { return GameRand() % count + 1; }

// A missing animation counts as 0 s, so the work lengths can be computed without one.
float Duration(const CAnimUni* anim) { return anim ? anim->GetDuration() : 0.0f; }

void PlaceEffect(Sparvex::CParticleEffect* e, const qelmath::Vec3<float>& at)
{
    if (e) e->SetPosition3D(at);
}
void StartAt(Sparvex::CParticleEffect* e, const qelmath::Vec3<float>& at)
{
    if (!e) return;
    e->SetPosition3D(at);
    e->Start(1);
}
void StopSoft(Sparvex::CParticleEffect* e)
{
    if (e) e->Stop(2);
}
void UpdateEffect(Sparvex::CParticleEffect* e, float dt)
{
    if (e) e->Update(dt);
}
void RenderEffect(Sparvex::CParticleEffect* e)
{
    if (e) e->Render();
}

// The player draws its frames at its location matrix; its position is kept
// beside it so that the body's displayed place can be read back.
void PlaceBodyOf(CAnimManagerKt* anim, const qelmath::Vec3<float>& at)
{
    if (!anim) return;
    anim->SetPosition3D(at);
    anim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
}

} // namespace

// Draws a moment within span and returns the wait until it, counted from after. With span 10 and
// after 4, a draw of 7 gives 3; a draw of 3 has already passed and gives 110, which puts it beyond
// the current cycle.
float RandomDelay(float after, float span)
{
    const float c = span * RandomFloat();
    return c > after ? c - after : span + 100.0f;
}

CCrGeneric::CCrGeneric()
{
    // The chrono, appear and hit effects are left out here, because they are borrowed from
    // g_ParticlesPool and the destructor gives them back.
    mOwned.Register(&mAnim);
    mOwned.Register(&mWalkPick);
    mOwned.Register(&mIllPick);
    mOwned.Register(&mWorkPick);
    mOwned.Register(&mBoostEffect1);
    mOwned.Register(&mBoostEffect2);
    mOwned.Register(&mSmokeEffect);
    mOwned.Register(&mBurnEffect);
    mRoam.SetSpeed(5.0f);
}

CCrGeneric::~CCrGeneric()
{
    // Each effect has to go back under the same name it was taken with, or the pool would hand it
    // out as a different effect. mHitEffect is a base class member, but it is this class that
    // borrows it.
    if (g_ParticlesPool) {
        if (mChronoEffect1) g_ParticlesPool->Give(kChrono1, mChronoEffect1);
        if (mChronoEffect2) g_ParticlesPool->Give(kChrono2, mChronoEffect2);
        if (mAppearEffect1) g_ParticlesPool->Give(kAppear1, mAppearEffect1);
        if (mAppearEffect2) g_ParticlesPool->Give(kAppear2, mAppearEffect2);
        if (mHitEffect) g_ParticlesPool->Give(kHitEffect, mHitEffect);
    }
}

// A negative m means that the format has one number. The format must have as many placeholders as
// the chosen branch passes.
void CCrGeneric::PlayVoice(const wchar_t* format, int n, int m, int flag) const
{
    wchar_t text[96];
    if (m >= 0)
        std::swprintf(text, 96, format, n, m);
    else
        std::swprintf(text, 96, format, n);
    Play(text, flag);
}

bool CCrGeneric::Init(int loadParam, int kind, int productKind)
{
    mProductKind = productKind;
    // The kind has to be set before InitModels, which uses it to find the creature's record, file
    // names and animations.
    mKind = kind;
    CCreature::InitModels(loadParam);
    return InitModels(loadParam);
}

// The result is the time before ripeness at which work starts: with a growth time of 20 and a
// length of 4, DoWork begins at 16. The base is one start and one loop animation, so that both can
// play before the product appears.
float CCrGeneric::WorkLength() const
{
    const float base = Duration(mWorkLoop) + Duration(mWorkStart);
    const float first = base + 2.0f * RandomFloat();
    if (first > mGrowthTime - 0.5f) return mGrowthTime - 0.5f;
    return base + 2.0f * RandomFloat();
}

bool CCrGeneric::InitModels(int loadParam)
{
    const unsigned flags = static_cast<unsigned>(loadParam);
    // Keeps a height that a derived class has set before calling this, such as the 80 of CCrStone.
    if (mHitHeight == 0.0f) mHitHeight = 60.0f;
    mShadow = LoadModel(L"dhw_pers_shadow_01.QELM", L"all_pers_shadow_01", flags);
    if (mShadow) mShadowOffset = mShadow->GetPosition3D();
    mBoostEffect1 = CreateParticleEffect(L"Data\\Particles\\gribEffect", flags);
    mBoostEffect2 = CreateParticleEffect(L"Data\\Particles\\gribEffect2", flags);
    mSmokeEffect = CreateParticleEffect(L"Data\\Particles\\dhw_vamp_smoke_fx_01", flags);
    mBurnEffect = CreateParticleEffect(L"Data\\Particles\\dhw_vamp_burn_fx_01", flags);
    if (g_ParticlesPool) {
        mChronoEffect1 = g_ParticlesPool->Take(kChrono1);
        mChronoEffect2 = g_ParticlesPool->Take(kChrono2);
        mAppearEffect1 = g_ParticlesPool->Take(kAppear1);
        mAppearEffect2 = g_ParticlesPool->Take(kAppear2);
        mHitEffect = g_ParticlesPool->Take(kHitEffect);
    }

    mTurning = false;
    mWorking = false;
    const SCreatureInfo info = g_CreatureInfo[mKind];
    mSpeed = info.Speed;
    mGrowthTime = info.GrowthTime;
    mRoam.SetSpeed(mSpeed);

    // A repeated call replaces the player, so the animation pointers have to be fetched again from
    // the new one, as the lines below and InitAnimations do.
    delete mAnim;
    mAnim = new CAnimManagerKt();
    const wchar_t* name = KindName();
    const bool grower = IsGrowerKind(mKind);
    const std::wstring file = grower ? Format(L"dhw_pers_vamp_%ls_01.QELM", name) : L"dhw_pole_pers_01.QELM";
    const std::wstring stand = grower ? Format(L"vamp_%ls_hod_f_01", name) : Format(L"vamp_%ls", name);
    mStandAnim = mAnim->AddAnimRange(file.c_str(), stand.c_str(), 1, 1, 1.0f, flags);
    for (int i = 0; i < 8; ++i) {
        if (!grower) {
            // Kinds without their own file have a single picture, shared by the eight directions.
            mWalkAnims[i] = mStandAnim;
            continue;
        }
        // The doubled percent sign leaves Format as a single one, so sector 0 of tykva gives the
        // pattern "vamp_tykva_hod_l_%.2d" for the frame numbers 1 to 16.
        const std::wstring pattern = Format(L"vamp_%ls_hod_%ls_%%.2d", name, kSectorSuffix[i]);
        mWalkAnims[i] = mAnim->AddAnimRange(file.c_str(), pattern.c_str(), 1, 16, 0.06f, flags);
    }

    const std::wstring pick = Format(L"vamp_%ls_T", name);
    mWalkPick = LoadTModel(L"dhw_pole_pers_01.QELT", pick.c_str(), flags);
    mWorkPick = LoadTModel(L"dhw_pole_pers_01.QELT", pick.c_str(), flags);
    mPick = mWalkPick;

    mIllFlag = 1.0f;
    InitAnimations(mKind, loadParam);
    // Comes after InitAnimations, because the length is summed from the start and loop animations
    // created there.
    mWorkDuration = WorkLength();
    // A fade of 1 marks a ghost slot as spent: it is neither moved nor drawn.
    for (SGhost& g : mGhosts) g.fade = 1.0f;
    return true;
}

// Besides returning the frame ranges, stores the product's launch values that Produce needs later,
// so each version of InitAnimations has to call it.
SCreatureAnimInfo CCrGeneric::TakeAnimInfo(int kind)
{
    const SCreatureAnimInfo info = GetCreatureAnimInfo(kind);
    mSpawnOffset = info.SpawnOffset;
    mLandingOffset = info.LandingOffset;
    mLaunchSound = info.LaunchSound;
    return info;
}

void CCrGeneric::InitAnimations(int kind, int loadParam)
{
    const unsigned flags = static_cast<unsigned>(loadParam);
    const SCreatureAnimInfo info = TakeAnimInfo(kind);
    const wchar_t* name = CreatureNameByKind(kind);
    const bool grower = IsGrowerKind(kind);
    const std::wstring file = grower ? Format(L"dhw_pers_vamp_%ls_01.QELM", name) : L"dhw_pole_pers_01.QELM";
    const std::wstring work = grower ? Format(L"vamp_%ls_work_fr_%%.2d", name) : Format(L"vamp_%ls", name);
    const std::wstring loopKey = Format(L"p_%ls", name);
    const std::wstring endKey = Format(L"e_%ls", name);
    mWorkStart = mAnim->AddAnimRange(file.c_str(), work.c_str(), info.WorkStartFirst, info.WorkStartLast, 0.06f, flags);
    // The loop of chesnok runs one way, from 6 to 16 in the built-in table, while that of the
    // other kinds swings back and forth over its range.
    if (kind == eCrChesnok)
        mWorkLoop = mAnim->AddAnimRange(file.c_str(), work.c_str(), info.WorkLoopFirst, info.WorkLoopLast, 0.06f,
                                        flags, loopKey.c_str());
    else
        mWorkLoop = mAnim->AddAnimPingPong(file.c_str(), work.c_str(), info.WorkLoopFirst, info.WorkLoopLast, 0.06f,
                                           flags, loopKey.c_str());
    mWorkEnd = mAnim->AddAnimRange(file.c_str(), work.c_str(), info.WorkEndFirst, info.WorkEndLast, 0.06f, flags,
                                   endKey.c_str());
    mIllAnim = mCureAnim = mIllIdleAnim = nullptr;
    const std::wstring battle = Format(L"vamp_%ls_battle_%%.2d", name);
    // Frames 1 to 3 lead into the struggle and 4 to 15 repeat for as long as a zombie holds on.
    mCaughtStartAnim = mAnim->AddAnimRange(file.c_str(), battle.c_str(), 1, 3, 0.06f, flags, Format(L"fb_%ls", name).c_str());
    mCaughtLoopAnim = mAnim->AddAnimRange(file.c_str(), battle.c_str(), 4, 15, 0.06f, flags, Format(L"fl_%ls", name).c_str());
}

void CCrGeneric::Place(float x, float y, float z)
{
    CCreature::Place(x, y, z);
    mGrowthTimer = 0.0f;
    if (mAnim) {
        PlaceBodyOf(mAnim, mRoam.mPos);
        mAnim->PlayLoop(mStandAnim);
    }
    if (mShadow) {
        mShadow->SetPosition3D(mRoam.mPos + mShadowOffset);
        // The shadow starts invisible; DoUpdate raises its alpha with the progress of the jump.
        mShadow->SetAlpha(0.0f);
    }
    StartAt(mAppearEffect1, mRoam.mPos);
}

// Leaves an animation that is already current alone, so Walk can call this every frame without
// throwing it back to its first frame.
void CCrGeneric::SetAnimation(CAnimUni* anim)
{
    if (mAnim && mAnim->GetCurrentAnim() != anim) mAnim->PlayLoop(anim);
    mCurrentWalk = anim;
}

// Steps one sector along the shorter way round. From 1 to 6 the distance is 5, so it goes down to
// 0; from 0 to 2 it goes up to 1. Exactly opposite directions go down. Must not be called when the
// wanted sector is already reached, as it would step away from it.
int CCrGeneric::NextDirection() const
{
    const int d = (mWantedSector - mSector + 8) % 8;
    return d <= 3 ? (mSector + 1) % 8 : (mSector + 7) % 8;
}

// Rearranges the cycle so that broken-off work can be done again in full. With growth time 20,
// timer 18 and an animation length of 3, the timer goes back to 17 and the duration becomes 3.
// When enough time is left, the rest becomes the duration, so work restarts with the next idle
// step. After the product is out there is nothing to save.
void CCrGeneric::InterruptWork()
{
    if (!mWorking) return;
    mWorking = false;
    if (mDropped) return;
    const float rest = mGrowthTime - mGrowthTimer;
    const float length = Duration(mWorkStart) + Duration(mWorkLoop);
    if (rest < length) {
        mWorkDuration = length;
        mGrowthTimer = mGrowthTime - length;
    } else {
        mWorkDuration = rest;
    }
}

// Forces a harvest by moving the timer to the point where work begins. With growth time 20,
// duration 4 and timer 7 it jumps to 16, and FinishWork puts the 7 back, so the regular cycle
// loses nothing.
void CCrGeneric::DropProduct()
{
    if (mState != eCsIdle || mWorking) return;
    mSavedGrowth = mGrowthTimer;
    mRestoreGrowth = true;
    mGrowthTimer = mGrowthTime - mWorkDuration;
    StartAt(mChronoEffect1, mRoam.mPos);
    StartAt(mChronoEffect2, mRoam.mPos);
}

void CCrGeneric::ApplyBottle(float end)
{
    mBoostEnd = end;
    mBoostTime = 0.0f;
    mBoosted = true;
    mBoostEnding = false;
    ShiftHistory();
    mGhostSpawnTimer = 0.0f;
    Play(L"Krov_ili_jija");
    const Vec3 above = mRoam.mPos + Vec3{0.0f, 0.0f, 65.0f};
    StartAt(mBoostEffect1, above);
    StartAt(mBoostEffect2, above);
}

void CCrGeneric::ShiftHistory()
{
    // Copies from the oldest slot down, so no entry is overwritten before it has moved on; the
    // sixth ghost drops out.
    for (int i = 5; i > 0; --i) mGhosts[i] = mGhosts[i - 1];
    SGhost& g = mGhosts[0];
    g.fade = 0.0f;
    const float r1 = RandomFloat();
    const float r2 = RandomFloat();
    g.velocity = {(0.5f - r2) * 25.0f, 0.0f, r1 * 12.5f};
    GetPosition(&g.position);
    if (mState == eCsKnockedDown || mState == eCsBurning) {
        const float t = mRoam.mProgress;
        // Same arc as in DoUpdate, needed because mRoam holds the ground position: 0 at both ends
        // and 25 at the middle of the throw.
        g.position.z += 100.0f * t * (1.0f - t);
    }
    g.frame = mAnim ? mAnim->GetFrame() : 0;
    g.anim = mAnim ? mAnim->GetCurrentAnim() : nullptr;
}

void CCrGeneric::StartFight()
{
    mState = eCsFighting;
    // 1 means ill and waiting for the cure. Strike sets it to 0, and the end of the cure animation
    // in DoUpdate sets it back to 1.
    mIllFlag = 1.0f;
    mHurtTimer = 0.0f;
    mWaitTimer = 0.0f;
    InterruptWork();
    mPick = mIllPick;
    if (mAnim && mIllAnim) mAnim->Play(mIllAnim);
}

// Called by CCreature::DoUpdate when a point of health comes back, so the smoke of a burn lasts
// until the first regeneration after it.
void CCrGeneric::OnHealed()
{
    if (mSmokeEffect) mSmokeEffect->Stop(2);
    if (mBurnEffect) mBurnEffect->Stop(2);
}

void CCrGeneric::Strike()
{
    // The flag test makes further strikes count for nothing while the cure is already playing.
    if (mState == eCsFighting && mIllFlag >= 1.0f) {
        mIllFlag = 0.0f;
        if (mAnim && mCureAnim) mAnim->Play(mCureAnim);
    }
}

bool CCrGeneric::SetEater(IZombieEater* eater)
{
    if (mState != eCsIdle) return false;
    mEatenTimer = 0.0f;
    mEater = eater;
    mState = eCsCaught;
    // Has to run before the caught animation takes over, so that the growth timer leaves room for
    // the work to be repeated after release.
    InterruptWork();
    mPick = mWalkPick;
    if (mAnim) mAnim->Play(mCaughtStartAnim);
    return true;
}

bool CCrGeneric::SetHarasser(IZombieHarasser* harasser)
{
    // The base class decides first, so a refused harasser does not disturb the work or the
    // animation.
    if (!CCreature::SetHarasser(harasser)) return false;
    InterruptWork();
    mPick = mWalkPick;
    if (mAnim) mAnim->Play(mCaughtStartAnim);
    return true;
}

void CCrGeneric::ReleaseEater()
{
    // The direction may differ from the one last shown, so the walk is chosen afresh from the
    // mover before the idle state takes over.
    mSector = mRoam.GetDirectionSector(8);
    if (mAnim) mAnim->PlayLoop(mWalkAnims[mSector]);
    mEater = nullptr;
    mState = eCsIdle;
}

void CCrGeneric::ReleaseHarasser()
{
    mSector = mRoam.GetDirectionSector(8);
    if (mAnim) mAnim->PlayLoop(mWalkAnims[mSector]);
    mHarasser = nullptr;
    mState = eCsIdle;
}

bool CCrGeneric::KnockDown(const Vec3& push)
{
    // mHurt also refuses the push, so a vampire that is still blinking from the last harm cannot
    // be hit again.
    if (mState == eCsAppearing || mState == eCsFighting || mState == eCsKnockedDown || mState == eCsBurning ||
        mState == eCsExploding || mHealth <= 0 || mHurt)
        return false;
    // Comes before the state change, because ReleaseEater and ReleaseHarasser set the state to
    // idle if a zombie calls them.
    ReleaseZombies();
    mState = eCsKnockedDown;
    if (mKind == eCrTykva) {
        if (g_SoundSystem) g_SoundSystem->Stop(L"tykva_vyraschivaet_tykvu");
        PlayVoice(L"Voice_tykva_Sbit_%i", 1);
    }
    else if (mKind == eCrKamen)
        PlayVoice(L"Voice_kamen_Sbit_%i", RandomFrom1(2));
    else if (mKind == eCrChesnok)
        PlayVoice(L"Voice_chesnok_Sbit_%i", RandomFrom1(4));
    TakeDamage(1);
    // Clamped so that a push near the edge cannot throw the vampire off the field.
    const Vec3 to = mRoam.ClampToField(mRoam.mPos.x + push.x, mRoam.mPos.y + push.y, mRoam.mPos.z + push.z);
    mRoam.mFrom = mRoam.mPos;
    mRoam.mTo = to;
    mRoam.mProgress = 0.0f;
    // A step of 2 per second makes the throw last half a second.
    mRoam.mStep = 2.0f;
    InterruptWork();
    mHurtTimer = 1.0f;
    mHurt = true;
    if (mAnim) mAnim->ShowFirstFrame(mIllAnim ? mIllAnim : mAnim->GetCurrentAnim());
    return true;
}

// Sets no target of its own: SkyLightTest and StartWorkFrame let the mover choose one away from
// the light before they call this.
bool CCrGeneric::OnCactus()
{
    if (mState == eCsAppearing || mState == eCsFighting || mState == eCsKnockedDown || mState == eCsBurning ||
        mState == eCsExploding || mHurt)
        return false;
    ReleaseZombies();
    mState = eCsBurning;
    Play(Format(L"Voice_%ls_Kaktus_1", KindName()), 1);
    // The timer gains 0.1 a second, so this spares a vampire that lost health less than a second
    // ago.
    if (mRegenTimer > 0.1f) TakeDamage(1);
    mRoam.mStep = 1.0f;
    InterruptWork();
    if (mAnim) mAnim->ShowFirstFrame(mCaughtLoopAnim);
    if (mSmokeEffect) mSmokeEffect->Start(1);
    if (mBurnEffect) mBurnEffect->Start(1);
    mHurtTimer = 1.0f;
    mHurt = true;
    return true;
}

bool CCrGeneric::InLight() const
{
    if (!mLevel) return false;
    const Vec3 p = mLevel->GetSkyLightPoint(mRoam.mPos.x, mRoam.mPos.y, mRoam.mPos.z);
    // Getting the same point back is read as no sky light there.
    return !(p == mRoam.mPos);
}

// True means that light was found, not that the vampire caught fire; OnCactus may still refuse,
// for instance while mHurt is set.
bool CCrGeneric::SkyLightTest()
{
    if (!mLevel) return false;
    Vec3 at;
    GetPosition(&at);
    const Vec3 p = mLevel->GetSkyLightPoint(at.x, at.y, at.z);
    if (p == at) return false;
    mRoam.ChooseTargetAwayFrom(p.x, p.y, p.z);
    OnCactus();
    return true;
}

bool CCrGeneric::GribnikClick(qelgame::CMouseCursor* cursor)
{
    if (!mLevel || !cursor || mLevel->mBucketKind != 1 || !g_InputSystem ||
        !g_InputSystem->IsButton(0, qelcore::eKeyHeld) || !mPick || !mPick->PickOrthoPointY(cursor->GetPosition3D(1)))
        return false;
    mLevel->UseGribnik(this);
    return true;
}

// Works once per cycle, since mDropped blocks another call until the next work begins. Returns
// true for a boosted harvest, which DoWork counts for an award.
bool CCrGeneric::Produce()
{
    mDropped = true;
    bool boostedHarvest = false;
    if (mLevel) {
        const Vec3 land = mRoam.mPos + mLandingOffset;
        const Vec3 spawn = mRoam.mPos + mSpawnOffset;
        if (CProduct* p = mLevel->CreateProduct(mProductKind, spawn.x, spawn.y, spawn.z))
            p->Launch(land.x, land.y, land.z, mLaunchSound);
        if (mBoosted) {
            Vec3 second = spawn - Vec3{10.0f, 0.0f, 0.0f};
            // The second product appears 10 to one side, or to the other side if that would be
            // outside the field. Both land on the same spot.
            if (!IsInsideField(second.x, second.y, second.z)) second = spawn + Vec3{10.0f, 0.0f, 0.0f};
            if (CProduct* p = mLevel->CreateProduct(mProductKind, second.x, second.y, second.z))
                p->Launch(land.x, land.y, land.z, mLaunchSound);
        }
    }
    if (mBoosted) {
        // Makes the boost due at once, but DoUpdate waits for the work to end before it switches
        // the boost off.
        mBoostEnd = mBoostTime;
        mBoostEnding = true;
        boostedHarvest = true;
    }
    mGrowthTimer = 0.0f;
    return boostedHarvest;
}

void CCrGeneric::FinishWork()
{
    mWorkDuration = WorkLength();
    mPick = mWalkPick;
    // A full timer lets the first step of the turn happen without a wait.
    mTurnTimer = mTurnStep;
    mWorking = false;
    mSector = 6;
    mWantedSector = mRoam.GetDirectionSector(8);
    mTurning = mWantedSector != mSector;
    if (!mTurning) SetAnimation(mWalkAnims[6]);
    if (mRestoreGrowth) {
        // Produce has set the timer to 0, so after a forced drop the saved progress is put back
        // here.
        mGrowthTimer = mSavedGrowth;
        mRestoreGrowth = false;
    }
}

void CCrGeneric::Walk(float dt, float k)
{
    mRoam.Update(dt * k);
    const int s = mRoam.GetDirectionSector(8);
    // A new leg in another direction begins with a turn on the spot. The first step is taken at
    // once: from sector 0 to 3 the body shows 1 now, and Turn adds 2 and 3. The mover stands still
    // meanwhile, since DoWork does not call Walk while mTurning is set.
    if (mRoam.mSegmentEnded && mSector != s) {
        mWantedSector = s;
        mTurnTimer = 0.0f;
        mTurning = true;
        mSector = NextDirection();
        SetAnimation(mWalkAnims[mSector]);
        if (mSector != mWantedSector) {
            if (mAnim) mAnim->ShowFirstFrame(mWalkAnims[mSector]);
        } else {
            mTurning = false;
        }
        return;
    }
    if (mRoam.mSegmentEnded) mWantedSector = s;
    mSector = s;
    SetAnimation(mWalkAnims[s]);
    if (mAnim && mAnim->IsFinished()) mAnim->PlayLoop(mWalkAnims[s]);
}

void CCrGeneric::Turn(float dt, float k)
{
    if (mSector == mWantedSector) {
        mTurning = false;
        return;
    }
    mTurnTimer += dt * k;
    // Advances one sector per mTurnStep. Sectors on the way are held on their first frame, and the
    // last one is left running as a walk loop.
    if (mTurnTimer <= mTurnStep) return;
    mTurnTimer = 0.0f;
    mSector = NextDirection();
    if (mAnim) mAnim->PlayLoop(mWalkAnims[mSector]);
    mCurrentWalk = mWalkAnims[mSector];
    if (mSector == mWantedSector)
        mTurning = false;
    else if (mAnim)
        mAnim->ShowFirstFrame(mWalkAnims[mSector]);
}

// False means that the vampire stood in light and OnCactus was called, so the caller must drop the
// rest of its step. light can be true with a true result when health was lost just before; then no
// new work may start.
bool CCrGeneric::StartWorkFrame(float dt, qelgame::CMouseCursor* cursor, bool& light)
{
    if (g_ClickPending == 0 && !mBoosted) GribnikClick(cursor);
    mGrowthTimer += dt;
    light = InLight();
    if (light && mRegenTimer > 0.1f) {
        const Vec3 p = mLevel->GetSkyLightPoint(mRoam.mPos.x, mRoam.mPos.y, mRoam.mPos.z);
        mRoam.ChooseTargetAwayFrom(p.x, p.y, p.z);
        OnCactus();
        return false;
    }
    return true;
}

void CCrGeneric::DoWork(float dt, qelgame::CMouseCursor* cursor)
{
    // Doubles walking, turning and animation. The growth timer runs on plain dt, so a boost does
    // not shorten the cycle.
    const float k = mBoosted ? 2.0f : 1.0f;
    bool light = false;
    if (!StartWorkFrame(dt, cursor, light)) return;
    if (mGrowthTimer >= mGrowthTime - mWorkDuration && !mWorking && !light) {
        if (mKind == eCrTykva) {
            Play(L"tykva_vyraschivaet_tykvu");
            // The work's voices, like its sounds, are not restarted while one still plays.
            PlayVoice(L"Voice_tykva_Posadka_%i_%i", 1, g_TykvaPlantVoice, 0);
            g_TykvaPlantVoice = (g_TykvaPlantVoice + 1) % 3;
        } else if (mKind == eCrChesnok) {
            Play(L"chesnok_vykapyvaet_chesnok");
            PlayVoice(L"Voice_chesnok_Kopaet_%i_%i", RandomFrom1(3), g_ChesnokDigVoice, 0);
            g_ChesnokDigVoice = (g_ChesnokDigVoice + 1) % 3;
        }
        mPick = mWorkPick;
        mWorking = true;
        mDropped = false;
        mTurning = false;
        if (mAnim) mAnim->Play(mWorkStart);
    }
    if (mWorking && mAnim) {
        CAnimUni* current = mAnim->GetCurrentAnim();
        const bool workAnim = current && (current == mWorkStart || current == mWorkLoop || current == mWorkEnd);
        if (!workAnim) {
            mAnim->Play(mWorkStart);
        } else if (mAnim->IsFinished()) {
            // Start leads to loop, and the loop repeats until the product is out; then the end
            // animation plays and FinishWork returns to walking.
            if (current == mWorkStart)
                mAnim->Play(mWorkLoop);
            else if (current == mWorkLoop)
                mAnim->Play(mDropped ? mWorkEnd : mWorkLoop);
            else
                FinishWork();
        }
    } else if (mWorking && mDropped) {
        FinishWork(); // no body to wait for
    }
    // The product leaves in the middle of the loop, when the growth time is reached, not when an
    // animation ends.
    if (mGrowthTimer >= mGrowthTime && !mDropped) {
        if (Produce() && g_AwardsTracker) g_AwardsTracker->AddCount(14, 1);
    }
    if (!mTurning && !mWorking)
        Walk(dt, k);
    else if (mTurning)
        Turn(dt, k);
    if (mAnim) mAnim->Update(dt * k, nullptr);
}

void CCrGeneric::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    if (mStored) return;
    CCreature::DoUpdate(dt, cursor);
    if (mState == eCsExploding) {
        // The body fades out over a third of a second.
        if (mAnim) mAnim->SetAlpha(std::max(0.0f, 1.0f - 3.0f * mRegenTimer));
        return;
    }
    if (mAnim) PlaceBodyOf(mAnim, mRoam.mPos);
    if (mPick) mPick->SetPosition3D(mRoam.mPos);

    const Vec3 above = mRoam.mPos + Vec3{0.0f, 0.0f, 65.0f};
    if (mBoosted) {
        mBoostTime += dt;
        mGhostSpawnTimer += dt;
        // A new ghost every 0.1 s with a life of 0.5 s means about five are visible, so the six
        // slots are enough.
        if (mGhostSpawnTimer >= 0.1f) {
            mGhostSpawnTimer = 0.0f;
            ShiftHistory();
        }
        // Until a boosted harvest the end stays 10 s ahead, so time alone cannot end the boost;
        // Produce raises mBoostEnding to let it run out.
        if (!mBoostEnding) mBoostEnd = mBoostTime + 10.0f;
        PlaceEffect(mBoostEffect1, above);
        PlaceEffect(mBoostEffect2, above);
        if (mBoostTime >= mBoostEnd && !mWorking) {
            mBoosted = false;
            StopSoft(mBoostEffect1);
            StopSoft(mBoostEffect2);
        }
    }
    for (SGhost& g : mGhosts)
        if (g.fade < 1.0f) {
            g.fade += 2.0f * dt;
            g.position += g.velocity * dt;
        }

    Vec3 body = mRoam.mPos;
    switch (mState) {
    case eCsAppearing: {
        // The progress is 0 just before the first step of the jump, so the voice is heard once.
        if (mRoam.mProgress == 0.0f) Play(Format(L"Voice_%ls_Pokupka_1", KindName()), 1);
        mRoam.Update(dt);
        if (mShadow) mShadow->SetAlpha(mRoam.mProgress);
        // Landing prepares the walk, but the state changes in CCreature::DoUpdate on a later
        // frame.
        if (mRoam.mSegmentEnded) {
            if (mShadow) mShadow->SetAlpha(1.0f);
            mSector = mRoam.GetDirectionSector(8);
            SetAnimation(mWalkAnims[mSector]);
            mTurning = false;
            StopSoft(mAppearEffect1);
            StartAt(mAppearEffect2, mRoam.mPos);
        }
        if (mAnim) {
            PlaceBodyOf(mAnim, mRoam.mPos);
            mAnim->Update(dt, nullptr);
        }
        body = mRoam.mPos;
        break;
    }
    case eCsCaught:
        if (mAnim && mAnim->IsFinished()) {
            if (mKind == eCrTykva)
                PlayVoice(L"Voice_tykva_Betsya_%i", RandomFrom1(3));
            else
                PlayVoice(mKind == eCrKamen ? L"Voice_kamen_Betsya_%i" : L"Voice_chesnok_Betsya_%i", RandomFrom1(6));
            mAnim->Play(mCaughtLoopAnim);
        }
        if (mAnim) mAnim->Update(dt, nullptr);
        // Light takes priority over the eater: after it the state may be burning, so the bite
        // below is left out for this frame.
        if (SkyLightTest()) break;
        mEatenTimer += dt;
        if (mEatenTimer > 5.0f) {
            TakeDamage(1);
            // Subtracts and does not clear, so the time beyond 5 s counts towards the next bite:
            // 5.02 leaves 0.02.
            mEatenTimer -= 5.0f;
        }
        break;
    case eCsHarassed:
        if (mAnim && mAnim->IsFinished()) mAnim->PlayLoop(mCaughtLoopAnim);
        if (mAnim) mAnim->Update(dt, nullptr);
        SkyLightTest();
        break;
    case eCsIdle:
        DoWork(dt, cursor);
        break;
    case eCsFighting: {
        mHurtTimer += 4.0f * dt;
        // A click on the ill vampire while the pharmacy has a dose cures it.
        if (cursor && g_ClickPending && g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyPressed) && mPick &&
            mPick->PickOrthoPointY(cursor->GetPosition3D(1)) && mIllFlag >= 1.0f && mLevel && mLevel->HasReadyApteka()) {
            g_ClickPending = 0;
            mLevel->UseApteka(this);
        }
        // Stays at 1 while ill, which holds the boost effects at 65 - 45 = 20 above the ground.
        // After the cure strike it falls as mHurtTimer grows, a quarter second after the fight
        // began reaching 0 and a height of 65.
        const float f = std::clamp(std::max(mIllFlag, 1.0f - mHurtTimer), 0.0f, 1.0f);
        PlaceEffect(mBoostEffect1, mRoam.mPos + Vec3{0.0f, 0.0f, 65.0f - 45.0f * f});
        PlaceEffect(mBoostEffect2, mRoam.mPos + Vec3{0.0f, 0.0f, 65.0f - 45.0f * f});
        if (mAnim) {
            if (mAnim->IsFinished()) {
                if (mIllFlag >= 1.0f) {
                    mAnim->Play(mIllIdleAnim);
                } else if (mAnim->GetCurrentAnim() == mCureAnim) {
                    mIllFlag = 1.0f;
                    mWaitTimer = 0.0f;
                    mPick = mWalkPick;
                    mState = eCsIdle;
                    SetAnimation(mWalkAnims[mSector]);
                } else {
                    mAnim->Play(mCureAnim);
                }
            }
            mAnim->Update(dt, nullptr);
        }
        break;
    }
    case eCsKnockedDown: {
        const float t = mRoam.mProgress;
        body.z += 100.0f * t * (1.0f - t);
        // Looks one step ahead before the mover advances, so the body is drawn exactly on the
        // landing point in the frame that returns to idle.
        if (mRoam.mProgress + dt * mRoam.mStep >= 1.0f) {
            body = mRoam.mTo;
            if (mPick) mPick->SetPosition3D(mRoam.mTo);
            mState = eCsIdle;
        }
        mRoam.Update(dt);
        break;
    }
    case eCsBurning: {
        mHurtTimer += dt;
        // OnCactus sets the timer to 1, so this passes from the first frame. A step of 1 makes the
        // hop last about a second.
        if (mHurtTimer > 1.0f) {
            if (mAnim) {
                if (mAnim->IsFinished()) mAnim->Play(mAnim->GetCurrentAnim());
                mAnim->Update(dt, nullptr);
            }
            const float t = mRoam.mProgress;
            body.z += 100.0f * t * (1.0f - t);
            if (mRoam.mProgress + dt * mRoam.mStep >= 1.0f) {
                body = mRoam.mTo;
                if (mPick) mPick->SetPosition3D(mRoam.mTo);
                if (mAnim) mAnim->ShowFirstFrame(mAnim->GetCurrentAnim());
                // The timer has grown during the hop; setting it back to 1 gives the full blinking
                // time from the landing on.
                mHurtTimer = 1.0f;
                mState = eCsIdle;
                StopSoft(mBurnEffect);
            }
        }
        mRoam.Update(dt);
        break;
    }
    default:
        break;
    }
    if (mState != eCsIdle) PlaceBodyOf(mAnim, body); // lifted while thrown or burning
    if (mHurt) {
        // From 1 this takes 5 s, during which the vampire blinks and cannot be knocked down or
        // burned again.
        mHurtTimer -= 0.2f * dt;
        if (mHurtTimer <= 0.0f) mHurt = false;
    }

    UpdateEffect(mBoostEffect1, dt);
    UpdateEffect(mBoostEffect2, dt);
    PlaceEffect(mSmokeEffect, body);
    UpdateEffect(mSmokeEffect, dt);
    PlaceEffect(mBurnEffect, body);
    UpdateEffect(mBurnEffect, dt);
    if (mShadow) mShadow->SetPosition3D(mRoam.mPos + mShadowOffset);
    UpdateEffect(mChronoEffect1, dt);
    UpdateEffect(mChronoEffect2, dt);
    // mHitOffset was fixed by TakeDamage, so the effect follows the vampire but stays at the pip
    // that was lost.
    PlaceEffect(mHitEffect, mRoam.mPos + mHitOffset);
    UpdateEffect(mHitEffect, dt);
    PlaceEffect(mAppearEffect1, mRoam.mPos + Vec3{0.0f, 0.0f, 35.0f});
    UpdateEffect(mAppearEffect1, dt);
    UpdateEffect(mAppearEffect2, dt);
}

void CCrGeneric::DoRender()
{
    if (mStored) return;
    if (mShadow) mShadow->Render(); // also under the explosion, where the body is not drawn
    Vec3 at = mAnim ? mAnim->GetPosition3D() : mRoam.mPos;
    // Raises the pips of this kind; the body itself keeps its own position.
    if (mKind == eCrKamen) at.z += 20.0f;
    if (mState == eCsExploding) {
        CCreature::DoRender();
        return;
    }
    RenderPips(at);
    RenderEffect(mBoostEffect1);
    if (mAnim) {
        RenderEffect(mChronoEffect1);
        // Runs from the oldest ghost to the newest, so fresher ones cover older ones and the body
        // is drawn over them.
        for (int i = 5; i >= 0; --i) {
            const SGhost& g = mGhosts[i];
            if (g.fade >= 1.0f || !g.anim) continue;
            // Ghosts are drawn with the same player as the body, so its place is kept and put back
            // after each one.
            const Vec3 keep = mAnim->GetPosition3D();
            PlaceBodyOf(mAnim, g.position);
            mAnim->RenderAnimAlpha(g.anim, g.frame, 1.0f - g.fade);
            PlaceBodyOf(mAnim, keep);
        }
        if (mHurt) {
            // With the timer falling by 0.2 a second this gives 2.3 blinks a second. At timer 1
            // the cosine is -1: the normal picture has alpha 0.5 and the special one 1.
            const float c = std::cos(23.0f * std::numbers::pi_v<float> * mHurtTimer);
            mAnim->RenderAlpha(0.75f + 0.25f * c);
            mAnim->RenderSpecial(0.5f - 0.5f * c);
        } else {
            mAnim->Render();
        }
    }
    RenderEffect(mBoostEffect2);
    RenderEffect(mSmokeEffect);
    RenderEffect(mBurnEffect);
    RenderEffect(mChronoEffect2);
    RenderEffect(mHitEffect);
    RenderEffect(mAppearEffect1);
    RenderEffect(mAppearEffect2);
}

// --- the stone breaker ---------------------------------------------------------------

bool CCrStone::InitModels(int loadParam)
{
    // Height and turn step are set before the general setup, which replaces a height of 0 with 60.
    mHitHeight = 80.0f;
    mTurnStep = 0.08f;
    CCrGeneric::InitModels(loadParam);
    // Replaces the length computed by the general setup. Work starts half a loop before ripeness,
    // so the product appears in the middle of the swing.
    mWorkDuration = Duration(mWorkLoop) * 0.5f;
    mSwingTimer = RandomDelay(1.0f, mGrowthTime - 2.0f * mWorkDuration);
    return true;
}

void CCrStone::InitAnimations(int kind, int loadParam)
{
    const unsigned flags = static_cast<unsigned>(loadParam);
    const SCreatureAnimInfo info = TakeAnimInfo(kind);
    const wchar_t* name = CreatureNameByKind(kind);
    const std::wstring file = Format(L"dhw_pers_vamp_%ls_01.QELM", name);
    const std::wstring work = Format(L"vamp_%ls_work_fr_%%.2d", name);
    mWorkStart = mAnim->AddAnimRange(file.c_str(), work.c_str(), 1, 1, 0.0f, flags);
    std::vector<int> frames;
    const int step = info.WorkLoopFirst <= info.WorkLoopLast ? 1 : -1;
    // Collects the frames in either direction with both ends included: 1 to 16 gives 16 frames,
    // and 25 to 17 would give nine. The test after the push lets a range of one frame work too.
    for (int f = info.WorkLoopFirst;; f += step) {
        frames.push_back(f);
        if (f == info.WorkLoopLast) break;
    }
    mWorkLoop = mAnim->AddAnimList(file.c_str(), work.c_str(), frames, 0.08f, flags, Format(L"p_%ls", name).c_str());
    mWorkEnd = mAnim->AddAnimRange(file.c_str(), work.c_str(), info.WorkEndFirst, info.WorkEndLast, 0.08f, flags,
                                   Format(L"e_%ls", name).c_str());
    mIllAnim = mCureAnim = mIllIdleAnim = nullptr;
    const std::wstring battle = Format(L"vamp_%ls_battle_%%.2d", name);
    mCaughtStartAnim = mAnim->AddAnimRange(file.c_str(), battle.c_str(), 1, 3, 0.08f, flags, Format(L"fb_%ls", name).c_str());
    mCaughtLoopAnim = mAnim->AddAnimRange(file.c_str(), battle.c_str(), 4, 15, 0.08f, flags, Format(L"fl_%ls", name).c_str());
}

void CCrStone::DoWork(float dt, qelgame::CMouseCursor* cursor)
{
    const float k = mBoosted ? 2.0f : 1.0f;
    bool light = false;
    if (!StartWorkFrame(dt, cursor, light)) return;
    if (mGrowthTimer >= mGrowthTime - mWorkDuration && !mWorking && !light) {
        mWorking = true;
        PlayVoice(L"Voice_kamen_Udar_%i", RandomFrom1(3), -1, 0);
        Play(L"kamen_stuchit_kirkoi_yes");
        mPick = mWorkPick;
        mDropped = false;
        mTurning = false;
        if (mAnim) mAnim->Play(mWorkLoop);
    }
    if (!mWorking) {
        // Outside work mSwingTimer counts down to the next swing that yields nothing; during work
        // it counts up and takes part in the test for the end.
        mSwingTimer -= dt;
        if (mSwingTimer <= 0.0f && !mTurning) {
            // Either picks a moment later in this cycle or, if the drawn one has passed, a wait of
            // more than 100 s, so there is no further idle swing before the product.
            mSwingTimer = RandomDelay(mGrowthTimer, mGrowthTime - 2.0f * mWorkDuration);
            if (mAnim) mAnim->Play(mWorkLoop);
            Play(L"kamen_stuchit_kirkoi_no", 1); // a field sound: each idle swing is heard
        }
    } else {
        const bool finished = !mAnim || mAnim->IsFinished();
        // Work ends when the product is out and the swing has been played to its end, so the
        // pickaxe never stops halfway. Without a body the swing counts as finished.
        if (mWorkDuration < mSwingTimer && finished && mDropped) {
            mWorkDuration = Duration(mWorkLoop) * 0.5f;
            mSwingTimer = RandomDelay(1.0f, mGrowthTime - 2.0f * mWorkDuration);
            mTurnTimer = 0.08f;
            mPick = mWalkPick;
            mWorking = false;
            mSector = 6;
            mWantedSector = mRoam.GetDirectionSector(8);
            mTurning = mWantedSector != mSector;
            if (!mTurning) SetAnimation(mWalkAnims[6]);
            if (mRestoreGrowth) {
                mGrowthTimer = mSavedGrowth;
                mRestoreGrowth = false;
            }
        } else {
            mSwingTimer += dt;
            if (mAnim && (mAnim->IsFinished() || mAnim->GetCurrentAnim() != mWorkLoop)) mAnim->Play(mWorkLoop);
            if (mAnim) mAnim->Update(dt, nullptr);
        }
        // Runs after the test for the end, so the work goes on for at least one more frame after
        // the product appears.
        if (mGrowthTimer >= mGrowthTime && !mDropped) Produce();
    }
    if (mTurning) {
        Turn(dt, k);
    } else if (!mWorking) {
        // The stone breaker stands still during an idle swing. When it has finished, Walk puts the
        // walking animation back through SetAnimation.
        const bool swinging = mAnim && mAnim->GetCurrentAnim() == mWorkLoop && !mAnim->IsFinished();
        if (!swinging) Walk(dt, k);
    }
    if (mAnim) mAnim->Update(dt * k, nullptr);
}
