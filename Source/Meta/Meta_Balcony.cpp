/*
 * Runs the hub's balcony as a shooting range: targets cross the sky from left to right and a click
 * throws a shell that reaches their distance after a set time. Restart reads the tuning values
 * from the level file and builds pools of targets and shells, which are then reused by moving them
 * between idle and active lists. Each frame handles shooting, then new targets, then flights,
 * where a shell tests the active targets once. The tuning values and the four lists are globals,
 * shared with the target and shell classes, so the code works for a single balcony at a time.
 */
#include "Meta/Meta_Balcony.h"

#include "EngineGlobals.h"
#include "GameRandom.h"
#include "Logic.h"
#include "Meta/MetaManager.h"
#include "Objects/AnimManagerKt.h"
#include "Objects/MaxAnim.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>

float DelayBeforeAppearNextFlyTarget;
int MaxNumOfFlyTargetsAtOneTime;
float ExplosionPartsGravity;
float MinRandTargetStartPZ;
float AddToMinRandTargetStartPZ;
float MinRandTargetEndPZ;
float AddToRandTargetEndPZ;
float FacBirdScale0;
float FacBirdScale1;
float FacBirdScale2;
int MaxNumOfMissilesAtOneTime;
float BeforeNextShootTime;
float MissileStartVX;
float MissileStartVY;
float MissileStartVZ;
float MissileStartAX;
float MissileStartAY;
float MissileStartAZ;
float ScaleDevider;
float MissileDisappearEdgeY;
float MissileCastleEdgeY;
float CastleOffsetZ;
float MissileFacScale;
float MissileStartPZ;
float DistanceToTheBirds;
float TimeToTheBirds;
float BirdsFlyFacSpeed0;
int EnableMissileScale;
float MissileFacAlpha;
float FactorGameSpeed;

// A target or shell sits in exactly one list, idle or active, and the lists own it. Moving one
// means taking it from one list and adding it to the other; leaving it in both would make
// DeleteLists free it twice.
std::vector<CMeta_Balcony::CFlyTarget*> g_BalconyIdleTargets;
std::vector<CMeta_Balcony::CFlyTarget*> g_BalconyTargets;
std::vector<CMeta_Balcony::CMissile*> g_BalconyIdleShells;
std::vector<CMeta_Balcony::CMissile*> g_BalconyShells;

namespace {

using V3 = qelmath::Vec3<float>;

const wchar_t* const kSplash = L"Data\\Particles\\dhw_spl_tykva_01";
constexpr float kTargetDepth = 200.0f;
constexpr float kFlightStartX = -570.0f;
constexpr float kFlightEndX = 570.0f;
constexpr float kHitRadius = 55.0f;
constexpr float kHitRadiusAdd = 18.5f;

float Draw() { return static_cast<float>(GameRand()) / 32767.0f; }

void Sound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

template <typename T> void DeleteAll(std::vector<T*>& list)
{
    for (T* p : list) delete p;
    list.clear();
}

void DeleteLists()
{
    DeleteAll(g_BalconyIdleTargets);
    DeleteAll(g_BalconyTargets);
    DeleteAll(g_BalconyIdleShells);
    DeleteAll(g_BalconyShells);
}

// The speed factor of a size class before its random part.
float ClassSpeed(int sizeClass)
{
    switch (sizeClass) {
    case 0: return BirdsFlyFacSpeed0;
    case 1: return 0.75f;
    default: return 1.0f;
    }
}

float ClassScale(int sizeClass)
{
    switch (sizeClass) {
    case 0: return FacBirdScale0;
    case 1: return FacBirdScale1;
    default: return FacBirdScale2;
    }
}

} // namespace

// Restart does not call this: when the level file cannot be read, the values last in force stay.
void ResetBalconyTuning()
{
    DelayBeforeAppearNextFlyTarget = 1.0f;
    MaxNumOfFlyTargetsAtOneTime = 10;
    ExplosionPartsGravity = 500.0f;
    MinRandTargetStartPZ = -50.0f;
    AddToMinRandTargetStartPZ = 100.0f;
    MinRandTargetEndPZ = -50.0f;
    AddToRandTargetEndPZ = 100.0f;
    FacBirdScale0 = 0.5f;
    FacBirdScale1 = 0.75f;
    FacBirdScale2 = 1.0f;
    MaxNumOfMissilesAtOneTime = 10;
    BeforeNextShootTime = 0.5f;
    MissileStartVX = 0.0f;
    MissileStartVY = 0.0f;
    MissileStartVZ = 300.0f;
    MissileStartAX = 0.0f;
    MissileStartAY = 0.0f;
    MissileStartAZ = -50.0f;
    ScaleDevider = 1000.0f;
    MissileDisappearEdgeY = 5000.0f;
    MissileCastleEdgeY = 2500.0f;
    CastleOffsetZ = -200.0f;
    MissileFacScale = 3.5f;
    MissileStartPZ = -150.0f;
    DistanceToTheBirds = 5000.0f;
    TimeToTheBirds = 1.5f;
    BirdsFlyFacSpeed0 = 0.5f;
    EnableMissileScale = 1;
    MissileFacAlpha = 100.0f;
    FactorGameSpeed = 2.0f;
}

namespace {
// The defaults hold from the start of the program.
const bool kTuningSet = (ResetBalconyTuning(), true);
} // namespace

V3 BalconyLaunchVelocity(const V3& start, const V3& target, const V3& acceleration, float time)
{
    // Solves target = start + v t + a t t / 2 for v. With the default tuning and a cursor at
    // height 0, z rises from -150 to 0 in 1.5 s against -50: (150 + 56.25) / 1.5 = 137.5, and y is
    // 5000 / 1.5, about 3333. A time of zero or less gives no velocity instead of a division by
    // zero.
    if (!(time > 0.0f)) return V3();
    return (target - start - acceleration * (0.5f * time * time)) * (1.0f / time);
}

// --- the target ----------------------------------------------------------------

void CMeta_Balcony::CFlyTarget::SetSizeClass(int sizeClass)
{
    if (sizeClass > 2) return;
    mSizeClass = sizeClass;
}

void CMeta_Balcony::CFlyTarget::Revive()
{
    mRemoved = false;
    mHealth = 5.0f;
}

void CMeta_Balcony::CFlyTarget::OnHit()
{
    Sound(qelcore::FormatW(L"Zombie_click_%i", GameRand() % 3 + 1).c_str());
    if (mHitEffect) mHitEffect->SetPosition3D(GetPosition());
}

void CMeta_Balcony::CFlyTarget::PlaceModel(float dt, qelgame::CMouseCursor* cursor)
{
    const V3 at = mRoam.mPos + mHeightOffset;
    if (mAnim) {
        mAnim->SetScale(mScale);
        mAnim->SetPosition3D(at);
        mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
        mAnim->Update(dt, cursor);
    }
    if (mPick) {
        mPick->SetScale(mScale);
        mPick->SetPosition3D(at);
    }
}

void CMeta_Balcony::CFlyTarget::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    if (mRemoved) return;
    switch (mState) {
    case eZsAppearing: {
        // Out of the pool: a new crossing from the left edge to the right.
        // The balcony's sky is never "beyond the field", so shells can hurt it.
        mBeyondField = false;
        mFlownThrough = false;
        mLeapProgress = 1.0f;
        mFallTime = 0.0f;
        mFallDepth = 0.0f;
        // The first draw sets the end height and the second the start. With the default tuning
        // both lie between -50 and 50; a draw of 0.25 gives -25.
        const float r1 = Draw();
        const float r2 = Draw();
        const float endZ = MinRandTargetEndPZ + AddToRandTargetEndPZ * r1;
        const float startZ = MinRandTargetStartPZ + AddToMinRandTargetStartPZ * r2;
        mRoam.MoveTo(kFlightStartX, kTargetDepth, startZ, kFlightEndX, kTargetDepth, endZ);
        // The first step uses the class 0 speed whatever the size; in the walking state
        // mSpeedFactor applies.
        mRoam.Update(dt * BirdsFlyFacSpeed0);
        mState = eZsWalking;
        UpdateFlyAnim();
        if (mRoam.mSegmentEnded) {
            mState = eZsWalking;
            mPhase = ePhSearching;
            UpdateFlyAnim();
        }
        // Lifts the model above the roam path: with the default tuning it is placed at a z of 150
        // to 250.
        mHeightOffset.z = 200.0f;
        PlaceModel(dt, cursor);
        break;
    }
    case eZsWalking:
        UpdateFlightBlend(dt);
        mRoam.Update(dt * mSpeedFactor);
        UpdateFlyAnim();
        if (mRoam.mSegmentEnded) mFlownThrough = true;
        PlaceModel(dt, cursor);
        break;
    case eZsDying: {
        if (mExplosion) mExplosion->Update(dt);
        // Doubles as the clock of the death: it grows by 3 a second, so from 1 it passes 4.5 after
        // about 1.17 s and the target is removed.
        mLeapProgress += 3.0f * dt;
        mFallTime += dt;
        // Free fall from the point of death: at a gravity of 500 the parts are 62.5 lower after
        // half a second and 250 after one. mRoam is not advanced in this state, so the parts drop
        // straight down.
        mFallDepth = 0.5f * ExplosionPartsGravity * mFallTime * mFallTime;
        const V3 at = mRoam.mPos + mHeightOffset - V3(0.0f, 0.0f, mFallDepth);
        for (CMaxAnim* part : mParts) {
            if (!part) continue;
            part->SetPosition3D(at);
            part->SetScale(mScale);
            part->Update(3.0f * dt, nullptr);
        }
        if (mLeapProgress > 4.5f) Remove();
        break;
    }
    default: break;
    }
    Regenerate(dt);
    if (mHitEffect) {
        if (mAnim) mHitEffect->SetPosition3D(mAnim->GetPosition3D());
        mHitEffect->Update(dt);
    }
    if (mShadow) mShadow->SetPosition3D(mRoam.mPos);
}

void CMeta_Balcony::CFlyTarget::DoRender()
{
    if (mPhase != ePhFalling && mAnim && mState != eZsDying) {
        mAnim->Render();
        // The hit flash fades from full strength to nothing in 0.2 s; 0.1 s after a hit it is at
        // one half.
        if (mSinceHit < 0.2f) mAnim->RenderSpecial(1.0f - 5.0f * mSinceHit);
        if (mPhase == ePhCircling) mAnim->RenderSpecial(1.0f);
        if (mHitEffect) mHitEffect->Render();
        return;
    }
    for (CMaxAnim* part : mParts)
        if (part) part->Render();
    if (mExplosion) mExplosion->Render();
}

// --- the shell -----------------------------------------------------------------

CMeta_Balcony::CMissile::CMissile(qelgame::CGameCore* core) : qelgame::CStaticObject3D(core) { Reset(); }

CMeta_Balcony::CMissile::~CMissile()
{
    delete mEffect;
    mEffect = nullptr;
}

void CMeta_Balcony::CMissile::SetEffect(Sparvex::CParticleEffect* effect)
{
    delete mEffect;
    mEffect = effect;
    if (mEffect) mEffect->Stop(0);
}

void CMeta_Balcony::CMissile::Reset()
{
    // Start, velocity and acceleration are left alone; UpdateShooting sets them when it aims the
    // next shot.
    mTime = 0.0f;
    mFinished = mTested = mExploding = false;
    mD = V3();
    if (mEffect) mEffect->Stop(0);
}

long CMeta_Balcony::CMissile::Update(float seconds, qelgame::CMouseCursor*)
{
    // Flight time stands still during the explosion, which pins the shell where it hit while its
    // splash plays.
    if (!mExploding)
        mTime += seconds;
    else if (mEffect)
        mEffect->Update(seconds);
    // The path is computed from the total time rather than added up frame by frame, so the aim
    // does not depend on the frame rate.
    mD = mV * mTime + mA * (0.5f * mTime * mTime);
    SetPosition3D(mS + mD);

    // The one hit test, made in the first frame in which the shell has reached the birds'
    // distance. It comes before the end check below: with the default tuning both distances are
    // 5000, and a shell ended first would never hit.
    if (!mTested && !mExploding && mS.y + mD.y >= DistanceToTheBirds) {
        mTested = true;
        const float x = mS.x + mD.x;
        const float z = mS.z + mD.z;
        for (CFlyTarget* target : g_BalconyTargets) {
            if (target->mState == eZsDying) continue;
            const V3 at = target->GetPosition();
            const float dx = x - at.x;
            const float dz = z - at.z;
            // Distance in the x-z plane only. The reach grows with the target: 46 at scale 0.5,
            // 59.75 at 0.75 and 73.5 at 1.
            if (std::sqrt(dx * dx + dz * dz) >= kHitRadius * target->GetScale() + kHitRadiusAdd) continue;
            target->OnHit();
            target->TakeDamage(1000.0f);
            Sound(L"Zombie_dies");
            // One shell hits one target, the first in list order within reach; from here on the
            // shell draws its splash instead of its model.
            mExploding = true;
            if (mEffect) {
                mEffect->SetPosition3D(x, kTargetDepth, z);
                mEffect->Start(1);
            }
            break;
        }
    }
    // The real distance stays in mS and mD; the model is drawn at a fixed depth and its shrinking
    // suggests the distance.
    SetPositionY3D(kTargetDepth);
    if (EnableMissileScale != 0) {
        const float k = MissileDisappearEdgeY > 0.0f ? std::min(1.0f, mD.y / MissileDisappearEdgeY) : 1.0f;
        // k runs from 0 at launch to 1 at the disappearing edge. With a factor of 3.5 the scale is
        // about 5.75 at launch, 1 halfway and 0.17 at the edge.
        CStaticObject3D::SetScale(std::exp((0.5f - k) * MissileFacScale));
        // Fades the shell in over its first MissileFacAlpha units of y: 100 by default, so it is
        // half visible at 50. Zero or less skips the fade and the division.
        SetAlpha(MissileFacAlpha > 0.0f ? std::min(1.0f, mD.y / MissileFacAlpha) : 1.0f);
    }
    // A hit without a splash to show has nothing left to wait for: it ends
    // at once, so the shell goes back to its pool.
    if (mExploding)
        mFinished = !mEffect || mEffect->IsEffectWorkEnd();
    else if (mD.y > MissileDisappearEdgeY)
        mFinished = true;
    return 0;
}

long CMeta_Balcony::CMissile::Render()
{
    if (mExploding) {
        if (mEffect) mEffect->Render();
        return 0;
    }
    return CStaticObject3D::Render();
}

// --- the room ------------------------------------------------------------------

CMeta_Balcony::CMeta_Balcony(qelgame::CGameCore* core) : CMetaScreen(core)
{
    DeleteLists();
    mLevelPath.clear();
    ResetCounters();
}

CMeta_Balcony::~CMeta_Balcony()
{
    DeleteLists();
    delete mPreloaded;
    mPreloaded = nullptr;
    delete mSplash;
    mSplash = nullptr;
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
}

void CMeta_Balcony::SetLevelPath(const wchar_t* name)
{
    mLevelPath = std::wstring(L"Data\\Levels\\BalconyLevels\\") + (name ? name : L"") + L".xml";
    if (mLevelPath.size() > 260) mLevelPath.resize(260);
}

namespace {
constexpr int kMaxBalconyPool = 100;
} // namespace

void CMeta_Balcony::LoadLevel()
{
    TiXmlDocument doc;
    if (!qelxml::LoadDocument(doc, mLevelPath)) {
        // The room goes on without the file: Restart builds the pools from the values already set.
        LOG_ERROR(L"Load %ls file for init level.", mLevelPath.c_str());
        return;
    }
    // Exact case here: TinyXML's own lookups.
    TiXmlElement* root = doc.FirstChildElement("Level");
    if (!root) {
        LOG_ERROR(L"Find root level tag error.");
        return;
    }
    auto attribute = [root](const char* name) -> const TiXmlAttribute* {
        for (const TiXmlAttribute* a = root->FirstAttribute(); a; a = a->Next())
            if (a->NameTStr() == name) return a;
        return nullptr;
    };
    // Values that are no numbers, and those outside what each value takes,
    // are logged with the file and attribute.
    using qelxml::EOutside;
    auto plain = [&](const char* name, float& value) {
        qelxml::ReadFloat(root, attribute(name), value, -qelxml::kNoLimitF, qelxml::kNoLimitF, EOutside::eKeep);
    };
    auto notNegative = [&](const char* name, float& value) { // a negative value sets 0
        qelxml::ReadFloat(root, attribute(name), value, 0.0f, qelxml::kNoLimitF, EOutside::eClamp);
    };
    auto positive = [&](const char* name, float& value) {
        // The lower bound is the smallest float above zero, so zero itself is out of range and the
        // old value stays. The shell's update divides by MissileDisappearEdgeY.
        qelxml::ReadFloat(root, attribute(name), value, std::nextafter(0.0f, 1.0f), qelxml::kNoLimitF, EOutside::eKeep);
    };
    auto integer = [&](const char* name, int& value) {
        qelxml::ReadInt(root, attribute(name), value, -2147483647 - 1, qelxml::kNoLimit);
    };
    // Every target and shell of the two pools is made with its models up
    // front: a bound for a file that asks for millions.
    auto poolSize = [&](const char* name, int& value) {
        qelxml::ReadInt(root, attribute(name), value, 0, kMaxBalconyPool);
    };
    plain("DelayBeforeAppearNextFlyTarget", DelayBeforeAppearNextFlyTarget);
    poolSize("MaxNumOfFlyTargetsAtOneTime", MaxNumOfFlyTargetsAtOneTime);
    plain("ExplosionPartsGravity", ExplosionPartsGravity);
    plain("MinRandTargetStartPZ", MinRandTargetStartPZ);
    notNegative("AddToMinRandTargetStartPZ", AddToMinRandTargetStartPZ);
    plain("MinRandTargetEndPZ", MinRandTargetEndPZ);
    notNegative("AddToRandTargetEndPZ", AddToRandTargetEndPZ);
    notNegative("FacBirdScale0", FacBirdScale0);
    notNegative("FacBirdScale1", FacBirdScale1);
    notNegative("FacBirdScale2", FacBirdScale2);
    poolSize("MaxNumOfMissilesAtOneTime", MaxNumOfMissilesAtOneTime);
    plain("BeforeNextShootTime", BeforeNextShootTime);
    plain("MissileStartVX", MissileStartVX);
    plain("MissileStartVY", MissileStartVY);
    plain("MissileStartVZ", MissileStartVZ);
    plain("MissileStartAX", MissileStartAX);
    plain("MissileStartAY", MissileStartAY);
    plain("MissileStartAZ", MissileStartAZ);
    positive("ScaleDevider", ScaleDevider);
    positive("MissileDisappearEdgeY", MissileDisappearEdgeY);
    positive("MissileCastleEdgeY", MissileCastleEdgeY);
    plain("CastleOffsetZ", CastleOffsetZ);
    plain("MissileFacScale", MissileFacScale);
    plain("MissileStartPZ", MissileStartPZ);
    plain("DistanceToTheBirds", DistanceToTheBirds);
    plain("TimeToTheBirds", TimeToTheBirds);
    plain("BirdsFlyFacSpeed0", BirdsFlyFacSpeed0);
    integer("EnableMissileScale", EnableMissileScale);
    plain("MissileFacAlpha", MissileFacAlpha);
    plain("FactorGameSpeed", FactorGameSpeed);
}

void CMeta_Balcony::ResetCounters()
{
    mShotTimer = 0.0f;
    mTargetTimer = 0.0f;
}

void CMeta_Balcony::CreateFlyTargets()
{
    for (int i = 0; i < MaxNumOfFlyTargetsAtOneTime; ++i) {
        auto* target = new CFlyTarget();
        target->Init(11);
        g_BalconyIdleTargets.push_back(target);
    }
}

void CMeta_Balcony::CreateMissiles()
{
    for (int i = 0; i < MaxNumOfMissilesAtOneTime; ++i) {
        auto* shell = new CMissile(g_GameCore);
        if (!shell->LoadModel(L"dhw_sp_level_01.QELM", L"shell_tykva", 11)) {
            delete shell;
            LOG_ERROR(L"Can't load model for missile.");
            continue;
        }
        shell->SetRender2D(0);
        // Each shell needs its own copy, since several can explode at once.
        if (mSplash) shell->SetEffect(mSplash->Clone());
        g_BalconyIdleShells.push_back(shell);
    }
}

bool CMeta_Balcony::Init(const wchar_t* backFile, int)
{
    SetLevelPath(L"Level_01");
    // Set before the base Init, whose CreateStars does nothing without both names.
    mStarModelFile = L"dhw_back_balkon.QELM";
    mStarPickFile = L"dhw_back_balkon.QELT";
    CMetaScreen::Init(backFile, 5);
    mWindowFon = GetObject(L"Window_fon");
    mCastle = GetObject(L"A_zamok");
    mFirs = GetObject(L"A_elki");
    mDoorArrow.Init(this, GetTriangleObject(L"portal_T"), L"go_arrow_back", 0, 0, 1);

    delete mPreloaded;
    // This target is in none of the lists, so it outlives the DeleteLists call in Restart and goes
    // with the room.
    mPreloaded = new CFlyTarget();
    mPreloaded->Init(11);

    delete mSplash;
    mSplash = new Sparvex::CParticleEffect(g_GameCore);
    if (mSplash->LoadEffect(kSplash, 0, nullptr, 11) < 0 || !mSplash->IsLoaded()) {
        delete mSplash;
        mSplash = nullptr;
        LOG_ERROR(L"Load particle effect Data\\Particles\\dhw_spl_tykva_01");
    }
    // Last, because the shells clone mSplash and the castle must have been looked up.
    Restart();
    return true;
}

void CMeta_Balcony::Restart()
{
    // The old pools go before the file is read and the new ones come after, because their sizes
    // and CastleOffsetZ are read there.
    DeleteLists();
    LoadLevel();
    ResetCounters();
    CreateFlyTargets();
    CreateMissiles();
    if (mCastle) mCastle->SetPositionZ3D(CastleOffsetZ);
}

void CMeta_Balcony::UpdateShooting(float t, qelgame::CMouseCursor* cursor)
{
    // Clamping to exactly 0 is what makes the comparison below work. The wait runs in scaled time:
    // 0.5 at a game speed of 2 is a quarter of a second.
    mShotTimer = std::max(mShotTimer - t, 0.0f);
    if (!MetaButton(qelcore::eKeyPressed) || mShotTimer != 0.0f || g_BalconyIdleShells.empty()) return;
    mShotTimer = BeforeNextShootTime;
    CMissile* shell = g_BalconyIdleShells.front();
    if (cursor) {
        const V3 c = cursor->GetPosition3D(1);
        const V3 start(0.0f, 0.0f, MissileStartPZ);
        // The aim point is the cursor's x and z put at the birds' distance, so the shell is at
        // that point when TimeToTheBirds has passed.
        const V3 target(c.x, DistanceToTheBirds, c.z);
        const V3 a(MissileStartAX, MissileStartAY, MissileStartAZ);
        const V3 v = BalconyLaunchVelocity(start, target, a, TimeToTheBirds);
        shell->SetStartPosition(start.x, start.y, start.z);
        shell->SetVelocity(v.x, v.y, v.z);
        shell->SetAcceleration(a.x, a.y, a.z);
        Sound(L"Katapulta_na_balkone");
    }
    g_BalconyIdleShells.erase(g_BalconyIdleShells.begin());
    g_BalconyShells.push_back(shell);
}

void CMeta_Balcony::UpdateTargets(float t)
{
    mTargetTimer = std::max(mTargetTimer - t, 0.0f);
    if (mTargetTimer > 0.0f) return;
    // A full sky returns before the timer is set again, so the next target appears in the first
    // frame after a place is free.
    if (static_cast<int>(g_BalconyTargets.size()) >= MaxNumOfFlyTargetsAtOneTime) return;
    mTargetTimer = DelayBeforeAppearNextFlyTarget;
    if (g_BalconyIdleTargets.empty()) return;
    CFlyTarget* target = g_BalconyIdleTargets.front();
    const int sizeClass = GameRand() % 3;
    target->SetSizeClass(sizeClass);
    target->SetScale(ClassScale(sizeClass));
    // The random part is 0.5 to 1.5: by default class 0 gets 0.25 to 0.75, class 1 gets 0.375 to
    // 1.125 and class 2 gets 0.5 to 1.5.
    target->SetSpeedFactor(ClassSpeed(sizeClass) * (0.5f + Draw()));
    g_BalconyIdleTargets.erase(g_BalconyIdleTargets.begin());
    g_BalconyTargets.push_back(target);
}

void CMeta_Balcony::UpdateFlights(float t, qelgame::CMouseCursor* cursor)
{
    // The index moves on only past a target that stays; after an erase the next one has slid into
    // the same place.
    for (std::size_t i = 0; i < g_BalconyTargets.size();) {
        CFlyTarget* target = g_BalconyTargets[i];
        target->Update(t, cursor);
        bool done = false;
        if (target->IsRemoved()) {
            target->Revive();
            done = true;
        } else if (target->HasFlownThrough()) {
            done = true;
        }
        if (!done) {
            ++i;
            continue;
        }
        target->mState = eZsAppearing;
        g_BalconyIdleTargets.push_back(target);
        g_BalconyTargets.erase(g_BalconyTargets.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Shells come after the targets, so the hit test uses this frame's target positions.
    for (std::size_t i = 0; i < g_BalconyShells.size();) {
        CMissile* shell = g_BalconyShells[i];
        shell->Update(t);
        if (!shell->IsFinished()) {
            ++i;
            continue;
        }
        shell->Reset();
        g_BalconyIdleShells.push_back(shell);
        g_BalconyShells.erase(g_BalconyShells.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

long CMeta_Balcony::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    CMetaScreen::Update(seconds, cursor);
    if (cursor) {
        cursor->SetCursor(L"cur_aim", 0);
        const float x = cursor->GetPosition3D(1).x;
        // The three layers follow the cursor by different fractions, which gives depth: at x = 200
        // they shift 25, 50 and 100.
        if (mWindowFon) mWindowFon->SetPositionX3D(0.125f * x);
        if (mCastle) mCastle->SetPositionX3D(0.25f * x);
        if (mFirs) mFirs->SetPositionX3D(0.5f * x);
    }
    if (mState == eIdle) {
        if (g_MouseCursor) g_MouseCursor->SetVisible(true);
        mDoorArrow.Update(seconds, cursor);
        if (mDoorArrow.mPressed) RequestTransition(1);
    }
    // FactorGameSpeed speeds up shots, targets and flights alone; the fade, the form and the door
    // arrow keep real time.
    const float t = seconds * FactorGameSpeed;
    UpdateShooting(t, cursor);
    UpdateTargets(t);
    UpdateFlights(t, cursor);
    return 0;
}

void CMeta_Balcony::RenderTargets(int sizeClass)
{
    for (CFlyTarget* target : g_BalconyTargets)
        if (target->GetSizeClass() == sizeClass) target->Render();
}

void CMeta_Balcony::RenderFarShells()
{
    for (CMissile* shell : g_BalconyShells)
        if (shell->IsPastEdge()) shell->Render();
}

void CMeta_Balcony::RenderNearShells()
{
    for (CMissile* shell : g_BalconyShells)
        if (!shell->IsPastEdge()) shell->Render();
}

long CMeta_Balcony::Render()
{
    // Painter's order: the first scene range, targets from class 0 up, far shells, the second
    // scene range over them, then near shells. This replaces RenderBase, which would draw the
    // scene in one piece.
    RenderObjectsRange(0, 2);
    for (int c = 0; c < 3; ++c) RenderTargets(c);
    RenderFarShells();
    RenderObjectsRange(2, -1);
    RenderNearShells();
    if (mForm) mForm->Render();
    if (g_MetaButtonsForm && MetaButtonsShown()) g_MetaButtonsForm->Render();
    RenderStars();
    RenderDimmer();
    return 0;
}
