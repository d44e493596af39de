/*
 * Runs the two kinds of object on the catapult field: drum machines that take damage and break,
 * and a helper vampire that crosses the field and drops a bonus. A drum machine goes from TakeHit
 * through Destroy to a short broken state, and its Update turns false when that is over. The
 * vampire is started by Place and moved by UpdateFlight, which calls Drop once per pass. Dropped
 * items come from shared pools and are handed on through g_FallingItems.
 */
#include "Meta/SpecialLevelCollider.h"

#include "EngineGlobals.h"
#include "GameRandom.h"
#include "Meta/SpecialLevelDrops.h"
#include "Meta/SpecialLevelPools.h"
#include "Objects/AnimManagerKt.h"
#include "Objects/SimpleFrameAnim.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

using CCollider = CMeta_SpecialLevel::CCollider;
using CFlyingVampire = CMeta_SpecialLevel::CFlyingVampire;
using Vec3 = CMeta_SpecialLevel::Vec3;

namespace {

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

// Maps 0..1 onto -256..256, so 0.75 gives 128.
float RandomDropX() { return RandomFloat() * 512.0f - 256.0f; }

} // namespace

// ---------------------------------------------------------------- CCollider

CCollider::~CCollider()
{
    delete mWorking;
    delete mBroken;
    delete mSmoke;
    delete mHit;
}

void CCollider::SetEffects(Sparvex::CParticleEffect* smoke, Sparvex::CParticleEffect* hit)
{
    // The old effects are deleted first, so the caller must pass new ones, not those already held.
    delete mSmoke;
    delete mHit;
    mSmoke = smoke;
    mHit = hit;
    for (Sparvex::CParticleEffect* e : {mSmoke, mHit}) {
        if (!e) continue;
        e->Clear();
        e->Stop(0);
        // Effects are placed only here, from the stored position; SetPosition moves just the
        // animations, so it has to be called before SetEffects.
        e->SetPositionX3D(mPosition.x);
        e->SetPositionZ3D(mPosition.z);
    }
}

void CCollider::SetPosition(float x, float y, float z)
{
    mPosition = {x, y, z};
    for (CSimpleFrameAnim* a : {mWorking, mBroken}) {
        if (!a) continue;
        a->SetPositionX3D(x);
        a->SetPositionZ3D(z);
    }
}

void CCollider::TakeHit(float damage)
{
    if (mDestroyed) return;
    mHealth -= damage;
    if (mHit) mHit->Start(1);
    // Smoke starts only if it is not already running, so further hits do not restart it. From 10
    // health, a total damage of 8.5 brings it to 1.5 and starts it.
    if (mHealth <= kSmokeHealth && mSmoke && mSmoke->IsEffectWorkEnd()) mSmoke->Start(1);
    if (mHealth > 0.0f) {
        PlaySound(L"Popadanie_v_barabano-mashinu");
        return;
    }
    PlaySound(L"Vzryv_barabano-mashiny");
    Destroy();
    if (mSmoke) mSmoke->Stop(2);
}

bool CCollider::Init()
{
    delete mWorking;
    delete mBroken;
    mWorking = new CSimpleFrameAnim(g_GameCore);
    mWorking->LoadFrames(L"Data\\Animation\\a_collider_spec_level.xml");
    mBroken = new CSimpleFrameAnim(g_GameCore);
    mBroken->LoadFrames(L"Data\\Animation\\a_collider_off_spec_level.xml");
    mWorking->PlayLoop();
    return true;
}

void CCollider::Destroy()
{
    if (mDestroyed) return;
    // Set once and tested on entry, so the breaking animation cannot be started a second time.
    mDestroyed = true;
    if (mWorking) mWorking->Stop();
    if (mBroken) mBroken->Play();
}

bool CCollider::Update(float dt)
{
    if (mDestroyed) {
        if (mBroken) mBroken->Update(dt, nullptr);
        // The time runs only after destruction, so an intact machine keeps the full second and
        // Update keeps returning true.
        mBrokenTime -= dt;
    } else if (mWorking) {
        mWorking->Update(dt, nullptr);
    }
    if (mSmoke) mSmoke->Update(dt);
    // Effects are updated in both states, so the last hit can play out over the broken machine.
    if (mHit) mHit->Update(dt);
    return mBrokenTime > 0.0f;
}

void CCollider::Render()
{
    if (CSimpleFrameAnim* anim = mDestroyed ? mBroken : mWorking) {
        anim->SetPositionX3D(mPosition.x);
        anim->SetPositionZ3D(mPosition.z);
        anim->RenderFrameAt(mViewMatrix);
    }
    for (Sparvex::CParticleEffect* e : {mSmoke, mHit}) {
        if (!e) continue;
        e->SetWorldMatrix3D(mViewMatrix);
        e->Render();
    }
}

// ---------------------------------------------------------------- CFlyingVampire

CFlyingVampire::CFlyingVampire() : mDropX(RandomDropX())
{
    // The body is drawn 150 along z from the roaming point, while the shadow stays at the point
    // itself.
    mBodyOffset.z = kHeight;
    // The count is shared by all vampires and starts over whenever one is constructed, so the
    // tenth drop is counted from there.
    g_HelperDropCount = 0;
}

void CFlyingVampire::Place(float x, float y, float z)
{
    mDropped = false;
    mState = eCsIdle;
    mDropX = RandomDropX();
    mRoam.MoveTo(x, y, z, kFlightEnd, y, z);
    mRoam.SetSpeed(kFlightSpeed);
    // An end flag left from the last pass would make UpdateFlight report this one as finished at
    // once.
    mRoam.mSegmentEnded = false;
    UpdateWalkAnim();
    PlaySound(L"Proletayuschii_pomoshnik");
}

void CFlyingVampire::Drop()
{
    PlaySound(L"Padayuschii_bonus");
    // Marked and counted before a pool is asked, so with an empty pool this pass drops nothing and
    // is not tried again.
    mDropped = true;
    ++g_HelperDropCount;
    const Vec3 at = mRoam.mPos;
    const float z = at.z + mBodyOffset.z;
    if (g_HelperDropCount % 10 == 0) {
        CMeta_SpecialLevel::CDropStar* star = TakeFromPool(g_DropStarPool);
        if (!star) return;
        // Pool objects are used again, so old state is cleared before the fall begins.
        star->Reset();
        star->Drop(at.x, at.y, z);
        g_FallingItems.push_back(star);
        return;
    }
    // The remainder 0..3 plus 1 gives weapons 1..4; weapon 0 is left out because its shells are
    // not counted down.
    const int weapon = GameRand() % 4 + 1;
    CMeta_SpecialLevel::CDropDownItem* item = TakeFromPool(g_DropItemPool);
    if (!item) return;
    item->Reset();
    item->Drop(at.x, at.y, z, weapon);
    g_FallingItems.push_back(item);
}

bool CFlyingVampire::UpdateFlight(float dt)
{
    CCreature::DoUpdate(dt, nullptr);
    if (mAnim) {
        mAnim->SetPosition3D(mRoam.mPos + mBodyOffset);
        mAnim->Update(dt, nullptr);
    }
    if (mShadow) mShadow->SetPosition3D(mRoam.mPos);
    // In any other state the vampire stops moving but still returns true, so the pass is not taken
    // as ended.
    if (mState != eCsIdle) return true;
    mRoam.Update(dt);
    // Flight is toward smaller x, so the drop comes on the first frame at or past mDropX: with
    // 100, a step from 104 to 96 triggers it. As mDropX is at least -256, that comes before the
    // end at -600.
    if (!mDropped && mRoam.mPos.x <= mDropX) Drop();
    return !mRoam.mSegmentEnded;
}

void CFlyingVampire::DoRender()
{
    CCreature::DoRender();
    // The shadow is drawn before the body so that the body lies over it.
    if (mShadow) {
        mShadow->SetWorldMatrix3D(mViewMatrix);
        mShadow->Render();
    }
    if (mAnim) mAnim->RenderWorld(&mViewMatrix);
}
