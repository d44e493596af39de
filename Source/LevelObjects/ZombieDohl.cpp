/*
 * Runs the common zombie as a state machine: DoUpdate acts on mState, then adds the hop of a leap,
 * takes a click, regenerates and places the figure. Movement goes through mRoam, while
 * mLeapProgress is one clock shared by leaping, splitting and dying, so whatever starts one of
 * these must set it anew. InitVariant has to run before the updates, since it loads the animations
 * and picks and sets health and speed. A bitten vampire is held in mVictim until LetVictimGo or
 * ReleaseVictim breaks the tie. mStrangeTimer switches the mutant spells on and off, and mStrange
 * decides whether a click hurts or splits.
 */
#include "LevelObjects/ZombieDohl.h"

#include "AwardsTracker.h"
#include "Game.h"
#include "GameRandom.h"
#include "HintMenu.h"
#include "Left/AnimUni.h"
#include "Left/CollectionsCommon.h"
#include "Left/ParticlesCache.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Product.h"
#include "Levels/BaseLevel.h"
#include "Objects/AnimManagerKt.h"
#include "Objects/MaxAnim.h"
#include "ParticlesPool.h"
#include "UserProfile.h"
#include "Utils.h"
#include "Weapon/Weapon.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

const wchar_t* const kExplosionFile = L"Data\\Particles\\dhw_zomb_vzriv";
const wchar_t* const kStrangeFile = L"Data\\Particles\\dhw_strange_zombie_01";
const wchar_t* const kSectorSuffix[8] = {L"l", L"bl", L"b", L"br", L"r", L"fr", L"f", L"fl"};
const wchar_t* const kPartNames[7] = {L"body", L"hand_l", L"head", L"hand_r", L"leg_l", L"leg_r", L"mafon"};
// Indexed by the zero-based mVariant, not by the variant passed to InitVariant: variant 1 is
// stored as 0 and loads model 2.
const int kModelOfVariant[6] = {2, 6, 3, 4, 1, 5};
const int kBiteSamples[7] = {5, 5, 4, 5, 4, 6, 4};
constexpr std::size_t kMutantHint = 13;
constexpr float kEatReach = 50.0f;
constexpr float kExitX = 610.0f;
const qelmath::Vec3<float> kLeapOffset{37.0f, 0.0f, 4.0f};

// Names that need a frame number later are written with %%.2d, which this call reduces to %.2d for
// AddAnimRange to use with its frame range. Without s only the number is passed, so the format
// must not contain %ls then. The result has to fit in 128 wide characters including the
// terminator.
std::wstring Fmt(const wchar_t* format, int n, const wchar_t* s = nullptr)
{
    wchar_t text[128];
    if (s)
        std::swprintf(text, 128, format, n, s);
    else
        std::swprintf(text, 128, format, n);
    return text;
}

void Start(Sparvex::CParticleEffect* e, int mode)
{
    if (e) e->Start(mode);
}
void Stop(Sparvex::CParticleEffect* e, int mode)
{
    if (e) e->Stop(mode);
}
void PlaceEffect(Sparvex::CParticleEffect* e, const qelmath::Vec3<float>& at)
{
    if (e) e->SetPosition3D(at);
}

bool MutantHintDone() { return g_CurrentProfile.HintDone[kMutantHint] != 0; }

} // namespace

// Health and speed set here hold until InitVariant replaces them. mSinceHit starts far above the
// 0.2 of the hit flash, so a new zombie is not drawn as just hit. The parts are registered by
// address while still null, which covers the pointers that InitVariant fills in later.
CZombieDohl::CZombieDohl()
{
    mHealth = mMaxHealth = 500.0f;
    mRoam.SetSpeed(5.0f);
    mKind = eZombieDohl;
    mVoice = 0;
    mRegenPeriod = 1.0f;
    mSinceHit = 1000.0f;
    for (auto*& p : mParts) mOwned.Register(&p);
}

// These two effects are not registered with mOwned, so they are handed back here: the mutant
// effect to the pool under the name it was taken with, the explosion to the particle cache.
CZombieDohl::~CZombieDohl()
{
    if (mStrangeEffect && g_ParticlesPool) g_ParticlesPool->Give(kStrangeFile, mStrangeEffect);
    if (mExplosion) ReleaseCachedParticleEffect(mExplosion);
}

int CZombieDohl::ModelNumber() const { return kModelOfVariant[std::clamp(mVariant, 0, 5)]; }

bool CZombieDohl::InitVariant(int loadParam, int variant)
{
    if (variant < 0) {
        const int number = mLevel ? mLevel->mLevelNumber : 0;
        // On level 40 the integer division 240 / 76 gives 3, so the variant is 3 or 4 with even
        // odds. Level 76 wraps round to 0 or 1, and the clamp below turns both into the first
        // look.
        variant = (number * 6 / 76) % 6 + (RandomFloat() < 0.5f ? 1 : 0);
    }
    CZombie::Init(loadParam);
    mExplosion = GetCachedParticleEffect(kExplosionFile);

    const int i = std::clamp(variant - 1, 0, 5);
    mVoice = mVariant = i;
    mHealth = mMaxHealth = g_DohlHP[i];
    mWalkSpeed = g_DohlSpeed[i];
    mRoam.SetSpeed(mWalkSpeed);
    const int n = kModelOfVariant[i];
    // The time value of the walk animations is inverse to the speed, so faster looks step faster:
    // speed 5 gives 1.02, speed 10 gives 0.51. A speed of zero must not reach the division and
    // gets 0.1.
    const float t = mWalkSpeed > 0.0f ? 5.1f / mWalkSpeed : 0.1f;

    if (g_ParticlesPool) mStrangeEffect = g_ParticlesPool->Take(kStrangeFile);
    Stop(mStrangeEffect, 0);

    const auto flags = static_cast<unsigned>(loadParam);
    mAnim = new CAnimManagerKt();
    const std::wstring file = Fmt(L"dhw_pers_zomb_0%i_01.QELM", n);
    const std::wstring picks = Fmt(L"dhw_pers_zomb_0%i_01.QELT", n);
    mStandAnim = mAnim->AddAnimRange(file.c_str(), Fmt(L"zomb_0%i_hod_f_01", n).c_str(), 0, 0, 1.0f, flags);
    mAppearAnim = mAnim->AddAnimRange(file.c_str(), Fmt(L"zomb_0%i_lezet_%%.2d", n).c_str(), 1, 16, 0.08f, flags);
    for (int s = 0; s < 8; ++s) {
        mWalkAnims[s] =
            mAnim->AddAnimRange(file.c_str(), Fmt(L"zomb_0%i_hod_%ls_%%.2d", n, kSectorSuffix[s]).c_str(), 1, 16, t, flags);
        mWalkPicks[s] = LoadTModel(picks.c_str(), Fmt(L"zomb_0%i_hod_%ls_T", n, kSectorSuffix[s]).c_str(), flags);
        mHeadPicks[s] = LoadTModel(picks.c_str(), Fmt(L"zomb_0%i_hod_%ls_head_T", n, kSectorSuffix[s]).c_str(), flags);
    }
    mAnim->Play(mAppearAnim);
    mRecoilAnim = mAnim->AddAnimRange(file.c_str(), Fmt(L"zomb_0%i_vigreb_fr_%%.2d", n).c_str(), 1, 16, 0.5f * t, flags);
    mAttackAnim = mAnim->AddAnimRange(file.c_str(), Fmt(L"zomb_0%i_attack_fr_%%.2d", n).c_str(), 1, 16, t, flags);
    mRecoilPick = LoadTModel(picks.c_str(), Fmt(L"zomb_0%i_vigreb_fr_T", n).c_str(), flags);
    mRecoilHeadPick = LoadTModel(picks.c_str(), Fmt(L"zomb_0%i_vigreb_fr_head_T", n).c_str(), flags);
    mAttackHeadPick = LoadTModel(picks.c_str(), Fmt(L"zomb_0%i_attack_fr_head_T", n).c_str(), flags);
    mPick = mRecoilPick;
    mHeadPick = mRecoilHeadPick;

    mState = eZsAppearing;
    // The segment starts far out at z 700, but the position is moved straight to its end with the
    // progress at 1, so the zombie digs out on the field instead of walking in from the edge.
    mRoam.Start((RandomFloat() - 0.5f) * 300.0f, 120.0f, 700.0f);
    mRoam.mPos = mRoam.mTo;
    mRoam.mProgress = 1.0f;

    const std::wstring partsModel = Fmt(L"dhw_pers_zomb_0%i_vzriv_01.QELM", n);
    const std::wstring partsAnim = Fmt(L"Data\\Animation\\dhw_zomb_0%i_vzriv_01.xaf", n);
    for (int p = 0; p < 7; ++p) {
        // Model 3 is loaded without leg_l and mafon, model 4 with all seven parts, the other
        // models without mafon. Skipped entries stay null, which is why the loops over mParts test
        // each pointer.
        const bool skipped = n == 3 ? (p == 4 || p == 6) : n == 4 ? false : p == 6;
        if (skipped) continue;
        const std::wstring name = Fmt((L"zomb_0%i_" + std::wstring(kPartNames[p])).c_str(), n);
        mParts[p] = LoadMaxAnim(partsModel.c_str(), name.c_str(), partsAnim.c_str(), name.c_str(), flags);
    }
    Place();
    return true;
}

void CZombieDohl::UseSectorPicks(int sector)
{
    mPick = mWalkPicks[sector];
    mHeadPick = mHeadPicks[sector];
}

// Snaps to the new direction at once, unlike the stepwise turn in the walking state. The picks
// change along with the animation, so that clicks are tested against the pose being shown.
void CZombieDohl::FaceCurrentSector()
{
    mSector = mRoam.GetDirectionSector(8);
    SetAnimation(mWalkAnims[mSector]);
    UseSectorPicks(mSector);
}

// A request for the animation that is already running is ignored, so callers may repeat it without
// disturbing the cycle.
void CZombieDohl::SetAnimation(CAnimUni* anim)
{
    if (!mAnim) return;
    if (anim && mAnim->GetCurrentAnim() == anim && !mAnim->IsFinished()) return;
    mAnim->PlayLoop(anim);
}

// Goes one sector the shorter way round. From sector 1 to 6 the difference is 5, so it steps down
// through 0 and 7 to 6. An exact half turn, difference 4, also steps down.
int CZombieDohl::NextDirection()
{
    const int d = (mWantedSector - mSector + 8) % 8;
    return d < 4 ? (mSector + 1) % 8 : (mSector + 7) % 8;
}

// mVictim is cleared before ReleaseEater is called, so anything that call reaches in this zombie
// already finds no victim.
void CZombieDohl::LetVictimGo()
{
    if (!mVictim) return;
    CCreature* victim = mVictim;
    mVictim = nullptr;
    victim->ReleaseEater();
}

// The release seen from the eater's side: it clears the vampire's mEater directly instead of going
// through ReleaseEater, and puts the zombie back to walking whatever state it was in.
void CZombieDohl::ReleaseVictim()
{
    mState = eZsWalking;
    if (mVictim) mVictim->mEater = nullptr;
    mVictim = nullptr;
}

// The voice number plus one both names the file and indexes kBiteSamples, so it must lie in 1 to
// 7; lower values stay silent. The modulo picks a sample from 1 up to that voice's count.
void CZombieDohl::PlayBiteVoice() const
{
    const int n = ZombieVoiceNumber(mVoice) + 1;
    if (n < 1) return;
    wchar_t name[40];
    std::swprintf(name, 40, L"Voice_zomb_0%i_Bet_%i", n, GameRand() % kBiteSamples[n - 1] + 1);
    PlayZombieSound(name, 1);
}

// Appearing, splitting and dying zombies ignore a stun. One that is already stunned has its timer
// started over. The result is false either way, so it does not tell whether the stun took hold.
bool CZombieDohl::Stun()
{
    if (mState == eZsCatching || mState == eZsWalking || mState == eZsLeaving || mState == eZsStunned) {
        mState = eZsStunned;
        LetVictimGo();
        mStunTimer = 0.0f;
    }
    return false;
}

void CZombieDohl::Remove()
{
    LetVictimGo();
    CZombie::Remove();
}

// A mutant refuses fighters; SetStrange also sends away the one it had when the spell began.
bool CZombieDohl::SetAttacker(CCreature* attacker)
{
    if (mStrange) return false;
    return CZombie::SetAttacker(attacker);
}

// Called to pull the zombie into a fight. The state is left alone; mEngaged makes the walking
// state run the leap and the strikes. The step of 4 per second matches the rate of mLeapProgress
// in LeapAndStrike, so the segment and the leap end together after a quarter of a second.
void CZombieDohl::WalkTo(float x, float y, float z)
{
    mLeapProgress = 0.0f;
    mEngaged = true;
    LetVictimGo();
    const Vec3 at = mRoam.mPos;
    mRoam.MoveTo(at.x, at.y, at.z, x + kLeapOffset.x, y + kLeapOffset.y, z + kLeapOffset.z);
    mRoam.mStep = 4.0f;
    FaceCurrentSector();
}

void CZombieDohl::TakeDamage(float damage)
{
    CZombie::TakeDamage(damage);
    if (mAnim) mAnim->Play(mRecoilAnim);
    mPick = mRecoilPick;
    mHeadPick = mRecoilHeadPick;
    // The base call decides whether this blow was fatal; the rest is for death alone.
    // mLeapProgress starts from 0 here because the dying state uses it as its clock.
    if (mState != eZsDying) return;
    const Vec3 at = mRoam.mPos;
    DropCollectionItem(mLevel, at, 0.08f);
    DropCastleKey(mLevel, at.x, at.y, at.z);
    PlaceEffect(mExplosion, at);
    Start(mExplosion, 1);
    mLeapProgress = 0.0f;
    LetVictimGo();
    for (CMaxAnim* part : mParts) {
        if (!part) continue;
        part->Play();
        part->SetPosition3D(at);
    }
}

void CZombieDohl::SetStrange(int on)
{
    // Up to level 5 a request to turn mutant leaves the zombie ordinary. With no level set it is
    // granted.
    mStrange = on != 0 && !(mLevel && mLevel->mLevelNumber <= 5);
    if (mStrange) {
        mSplitCount = 0;
        Start(mStrangeEffect, 1);
        TellAttacker();
        mAttacker = nullptr;
    } else {
        Stop(mStrangeEffect, 2);
    }
}

// Begins the shaking stage: short hops of a tenth of a second to random points within 10 units of
// mSplitOrigin along x. The origin is kept because mRoam.mPos wanders during the shaking.
void CZombieDohl::Split()
{
    PlayZombieSound(L"Zombi_razdvaivaetsya", 0);
    mLeapProgress = 0.0f;
    mState = eZsSplitting;
    mSplitOrigin = mRoam.mPos;
    const Vec3 at = mRoam.mPos;
    mRoam.MoveTo(at.x, at.y, at.z, mSplitOrigin.x + (0.5f - RandomFloat()) * 20.0f, mSplitOrigin.y, mSplitOrigin.z);
    mRoam.mStep = 10.0f;
}

// The variant is the one-based number that InitVariant expects. The cast yields null when no
// zombie was added or when it is of another class, so callers must test the result.
CZombieDohl* CZombieDohl::MakeClone(int variant, qelgame::CMouseCursor*)
{
    if (!mLevel) return nullptr;
    return dynamic_cast<CZombieDohl*>(mLevel->AddZombie(eZombieDohl, variant));
}

bool CZombieDohl::HandleClick(qelgame::CMouseCursor* cursor)
{
    if (!ClickHits(cursor, mPick)) return false;
    g_ClickPending = 0;
    // An ordinary zombie is hurt and true is returned. A mutant gets a clone of the first look at
    // once, without the shaking of Split, and the result is false because nothing was hurt.
    if (!mStrange || !mLevel) {
        TakeDamage(g_CurrentWeapon ? g_CurrentWeapon->GetDamage(this, cursor) : 0.0f);
        return true;
    }
    if (CZombieDohl* clone = MakeClone(1, cursor)) {
        clone->mNoDrop = true;
        // An update of zero seconds runs the clone's placing code without advancing its timers.
        // The fifth clone of a spell ends it; SetStrange(1) starts the count again.
        clone->DoUpdate(0.0f, cursor);
        if (++mSplitCount >= 5) SetStrange(0);
    }
    return false;
}

void CZombieDohl::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    if (mRemoved) return;
    auto animUpdate = [this](float seconds) {
        if (mAnim) mAnim->Update(seconds, nullptr);
    };
    auto animFinished = [this] { return !mAnim || mAnim->IsFinished(); };
    const Vec3 pos0 = mRoam.mPos;

    switch (mState) {
    case eZsAppearing:
        animUpdate(dt);
        if (mAnim && mAnim->GetCurrentAnim() == mAppearAnim && mAnim->IsFinished()) {
            mState = eZsWalking;
            FaceCurrentSector();
            mTurning = false;
            // On level 6 the zombie is made a mutant for as long as the profile has not seen the
            // mutant hint. Otherwise the chance is 30 percent above level 5, and none for clones,
            // which carry mNoDrop.
            const bool forced = mLevel && mLevel->mLevelNumber == 6 && !MutantHintDone();
            const bool rolled = RandomFloat() < 0.3f && !mNoDrop && mLevel && mLevel->mLevelNumber > 5;
            const float r = RandomFloat();
            if (rolled || forced) {
                // mStrangeTimer holds the time left in the present condition: 3 to 6 seconds as a
                // mutant, 10 to 30 as an ordinary zombie.
                mStrangeTimer = 3.0f + 3.0f * r;
                SetStrange(1);
            } else {
                mStrangeTimer = 10.0f + 20.0f * r;
                SetStrange(0);
            }
        }
        break;

    case eZsWalking: {
        mWalkTime += dt;
        if (!mStrange) {
            mStrangeTimer -= dt;
            // A fight puts off the change: the timer runs on below zero and the zombie turns
            // mutant in the first walking update after mEngaged is cleared.
            if (!mEngaged && mStrangeTimer <= 0.0f) {
                mStrangeTimer = 3.0f + 3.0f * RandomFloat();
                SetStrange(1);
            }
        } else {
            if (!MutantHintDone() && mWalkTime > 0.5f && mLevel) {
                // The flag is set before the menu is tested, so the hint counts as shown even when
                // there is no g_HintMenu.
                g_CurrentProfile.HintDone[kMutantHint] = 1;
                if (g_HintMenu) {
                    g_HintMenu->Close(1, 0.0f);
                    g_HintMenu->SelectHint(L"hint_zombie_03");
                    g_HintMenu->Show(pos0 + Vec3{0.0f, 0.0f, 30.0f}, 1, 1, 1, 0.0f, 2.0f, 0, 8, 1);
                }
            }
            mStrangeTimer -= dt;
            if (mStrangeTimer <= 0.0f) {
                mStrangeTimer = 10.0f + 20.0f * RandomFloat();
                SetStrange(0);
            }
        }
        // A fighting zombie skips all that follows in this state: it neither leaves the field nor
        // looks for vampires nor turns.
        if (mEngaged) {
            mWalkTime += dt;
            animUpdate(dt);
            bool leaping = false;
            LeapAndStrike(dt, leaping);
            break;
        }
        // Time is up, so it heads for the nearer side: from x = -20 it goes to -610, from x = 20
        // to 610.
        if (mWalkTime > g_ZombieInfo[eZombieDohl].WalkAwayT) {
            mState = eZsLeaving;
            DropCastleKey(mLevel, pos0.x, pos0.y, pos0.z);
            mVictim = nullptr;
            mRoam.MoveTo(pos0.x, pos0.y, pos0.z, pos0.x <= 0.0f ? -kExitX : kExitX, pos0.y, pos0.z);
            FaceCurrentSector();
            break;
        }
        // While the recoil animation is current the zombie stands still; further down, its end
        // brings the walk animation and picks back.
        const bool flinching = mAnim && mAnim->GetCurrentAnim() == mRecoilAnim;
        if (!flinching) mRoam.Update(dt);
        bool newSegment = false;
        const Vec3 at = mRoam.mPos;
        // A mutant neither catches nor seeks vampires; it just keeps to its roaming.
        if (mLevel && !mStrange) {
            mVictim = mLevel->FindEatTarget(at.x, at.y, at.z, kEatReach, this);
            if (mVictim) {
                Vec3 v;
                mVictim->GetPosition(&v);
                mLeapProgress = 0.0f;
                mState = eZsCatching;
                mRoam.MoveTo(at.x, at.y, at.z, v.x + kLeapOffset.x, v.y + kLeapOffset.y, v.z + kLeapOffset.z);
                mRoam.mStep = 4.0f;
                mSector = mRoam.GetDirectionSector(8);
                if (mAnim) mAnim->PlayLoop(mWalkAnims[mSector]);
                UseSectorPicks(mSector);
                animUpdate(dt);
                break;
            }
            // The nearest vampire is looked up once a second rather than in each update. The timer
            // starts at 1, so the first look comes at once. A position with negative y is taken as
            // nobody to walk to.
            mSeekTimer += dt;
            if (mSeekTimer >= 1.0f) {
                mSeekTimer -= 1.0f;
                const Vec3 p = mLevel->GetNearestCreaturePos(at.x, at.y, at.z);
                if (p.y >= 0.0f) {
                    mRoam.MoveTo(at.x, at.y, at.z, p.x, p.y, p.z);
                    newSegment = true;
                }
            }
        }
        if (!mTurning) {
            if (flinching && animFinished()) {
                SetAnimation(mWalkAnims[mSector]);
                UseSectorPicks(mSector);
            }
            if (!mRoam.mSegmentEnded && !newSegment) {
                if (animFinished()) {
                    if (mAnim) mAnim->PlayLoop(mWalkAnims[mSector]);
                    UseSectorPicks(mSector);
                }
            } else {
                // A new direction is taken up only at the end of a segment or after a new target,
                // and then one sector at a time. Going from 2 to 5 shows 3, 4 and 5, with a little
                // over 0.05 seconds between steps, while the zombie keeps moving.
                mWantedSector = mRoam.GetDirectionSector(8);
                if (mWantedSector != mSector) {
                    mTurning = true;
                    mTurnTimer = 1.0f; // the first step at once
                }
            }
        }
        if (mTurning) {
            mTurnTimer += dt;
            if (mTurnTimer > 0.05f) {
                mTurnTimer = 0.0f;
                mSector = NextDirection();
                if (mAnim) mAnim->PlayLoop(mWalkAnims[mSector]);
                UseSectorPicks(mSector);
                if (mSector == mWantedSector)
                    mTurning = false;
                else if (mAnim)
                    mAnim->ShowFirstFrame(mWalkAnims[mSector]);
            }
        }
        animUpdate(dt);
        break;
    }

    case eZsCatching: {
        mWalkTime += dt;
        animUpdate(dt);
        bool leaping = false;
        // LeapAndStrike returns true on landing and at each later strike, so the voice sounds once
        // per bite. Nothing in this case ends the catching; that takes a release, a stun or death.
        if (LeapAndStrike(dt, leaping)) PlayBiteVoice();
        break;
    }

    case eZsDying: {
        Place();
        animUpdate(dt);
        LetVictimGo();
        const float before = mLeapProgress;
        mLeapProgress += 3.0f * dt;
        // The clock runs at 3 per second: the brain drops after one second and the zombie is
        // removed after one and a half. Comparing the values before and after the step makes the
        // drop happen once, however long the update is. Clones leave no brain.
        if (before < 3.0f && mLeapProgress >= 3.0f && mLevel && !mNoDrop) {
            if (CProduct* brain = mLevel->CreateProduct(ePrBrain, pos0.x, pos0.y, pos0.z))
                brain->Launch(0.0f, 0.0f, 0.0f, 0);
        }
        for (CMaxAnim* part : mParts)
            if (part) part->Update(3.0f * dt, nullptr);
        PlaceEffect(mExplosion, pos0);
        if (mExplosion) mExplosion->Update(dt);
        if (mLeapProgress > 4.5f) {
            Remove();
            return;
        }
        break;
    }

    case eZsLeaving:
        if (mAnim) mAnim->Update(dt * mLeaveSpeed, nullptr);
        if (mAnim && mAnim->GetCurrentAnim() == mRecoilAnim) {
            if (mAnim->IsFinished()) {
                SetAnimation(mWalkAnims[mSector]);
                UseSectorPicks(mSector);
            }
        } else {
            mRoam.Update(mLeaveSpeed * dt);
            // The pace compounds with each update: at 60 updates a second it grows about 2.7 times
            // in a second. It does not grow during a recoil.
            mLeaveSpeed *= 1.0f + dt;
        }
        mOutside = !IsInsideField(mRoam.mPos.x, mRoam.mPos.y, mRoam.mPos.z);
        // Off the field the zombie can no longer be clicked, and its fighter is told and dropped
        // as well.
        if (mOutside && mAttacker) {
            TellAttacker();
            mAttacker = nullptr;
        }
        if (mRoam.mSegmentEnded) {
            Remove();
            return;
        }
        break;

    case eZsStunned:
        mStunTimer += dt;
        if (animFinished()) mHeadPick = mRecoilHeadPick;
        if (mStunTimer >= g_ZombieInfo[eZombieDohl].StunTime) {
            mState = eZsWalking;
            // A full timer makes an ordinary zombie look for vampires in its first walking update
            // after the stun.
            mSeekTimer = 1.0f;
        }
        animUpdate(dt);
        break;

    case eZsSplitting: {
        // This branch runs once, in the update that carries the clock past 1. The two halves then
        // part for points 100 units left and right of the origin, clamped to the field, and take
        // half a second at a step of 2.
        if (mLeapProgress < 1.0f && mLeapProgress + dt >= 1.0f) {
            const Vec3 left = mRoam.ClampToField(mSplitOrigin.x - 100.0f, mSplitOrigin.y, mSplitOrigin.z);
            const Vec3 right = mRoam.ClampToField(mSplitOrigin.x + 100.0f, mSplitOrigin.y, mSplitOrigin.z);
            const Vec3 at = mRoam.mPos;
            mRoam.MoveTo(at.x, at.y, at.z, left.x, left.y, left.z);
            mRoam.mStep = 2.0f;
            if (CZombieDohl* clone = MakeClone(mVariant + 1, cursor)) {
                // Starting at 1 puts the clone directly into the parting stage; from 0 it would
                // shake and split once more. mVariant + 1 above turns the stored index back into
                // the one-based variant, so the clone looks the same.
                clone->mLeapProgress = 1.0f;
                clone->mNoDrop = true;
                clone->mState = eZsSplitting;
                if (clone->mAnim && mAnim) clone->mAnim->Play(mAnim->GetCurrentAnim());
                clone->mRoam.MoveTo(at.x, at.y, at.z, right.x, right.y, right.z);
                clone->mRoam.mStep = 2.0f;
                clone->mTurning = false;
                clone->mSector = mSector;
                clone->DoUpdate(0.0f, cursor);
            }
            if (++mSplitCount >= 5) SetStrange(0);
        } else if (mLeapProgress < 1.0f) {
            mRoam.Update(dt);
            if (mRoam.mSegmentEnded) {
                const Vec3 at = mRoam.mPos;
                mRoam.MoveTo(at.x, at.y, at.z, mSplitOrigin.x + (0.5f - RandomFloat()) * 20.0f, mSplitOrigin.y,
                             mSplitOrigin.z);
                mRoam.mStep = 10.0f;
            }
        } else {
            mRoam.Update(dt);
            const float p = mRoam.mProgress;
            // The arc adds nothing at either end and peaks at 50 in the middle: 200 * 0.5 * 0.5.
            mRoam.mPos.z += 200.0f * p * (1.0f - p);
            if (mRoam.mSegmentEnded) {
                // The split wrote mStep by hand; setting the speed again returns the zombie to its
                // walking pace.
                mRoam.SetSpeed(mRoam.mSpeed);
                mState = eZsWalking;
                FaceCurrentSector();
            }
        }
        mLeapProgress += dt;
        break;
    }
    default: break;
    }

    // The hop of a leap onto a victim, or onto the fighter that pulled it in.
    if ((mState == eZsCatching || (mState == eZsWalking && mEngaged)) && mLeapProgress < 1.0f) {
        // The same arc at half the height, 25 at the middle of the segment.
        const float p = mRoam.mProgress;
        mRoam.mPos.z += 100.0f * p * (1.0f - p);
    }

    if (TakesClick(cursor)) {
        // Split returns early, leaving regeneration and placing to the next update. The splitting
        // state does not take clicks, so a split cannot be restarted while it runs.
        if (mStrange && mLevel) {
            Split();
            return;
        }
        StrikeByClick(cursor);
    }
    Regenerate(dt);
    // Placing comes after the click because TakeDamage may have switched to the recoil picks,
    // which must be moved to the zombie too.
    Place();
    if (mHitEffect) mHitEffect->Update(dt);
    if (mStrangeEffect) {
        mStrangeEffect->Update(dt);
        mStrangeEffect->SetPosition3D(mRoam.mPos);
    }
}

void CZombieDohl::DoRender()
{
    // A dying zombie is shown as its flying parts and the explosion, without body or shadow.
    if (mState == eZsDying) {
        for (CMaxAnim* part : mParts)
            if (part) part->Render();
        if (mExplosion) mExplosion->Render();
        if (mHitEffect) mHitEffect->Render();
        return;
    }
    RenderShadow();
    if (mAnim) {
        mAnim->Render();
        // The hit flash fades evenly: full strength at the blow, 0.5 after 0.1, gone at 0.2.
        if (mSinceHit < 0.2f) mAnim->RenderSpecial(1.0f - 5.0f * mSinceHit);
    }
    if (mStrangeEffect) mStrangeEffect->Render();
    if (mHitEffect) mHitEffect->Render();
}
