/*
 * Drives falling packs and stars, and the marker for a zombie that got through, through timed
 * phases that end when Update returns false. An item falls in fixed steps until the catapult is
 * near enough, then mFlight rises from just above 0 to 1 and blends its position from the catch
 * point to a counter. Catch and arrival write to shared round state: shells in g_WeaponAmmo, the
 * star counts and the hint flags. A reused item needs Reset before SetVelocity, because Reset
 * zeroes the velocity. The miss marker has its own two timers, one for popping up and one for
 * flying.
 */
#include "Meta/SpecialLevelDrops.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Meta/SpecialLevelAmmo.h"
#include "Meta/SpecialLevelCatapult.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <cmath>

using CDropDownItem = CMeta_SpecialLevel::CDropDownItem;
using CDropStar = CMeta_SpecialLevel::CDropStar;
using CZombieMissEffect = CMeta_SpecialLevel::CZombieMissEffect;
using Vec3 = CMeta_SpecialLevel::Vec3;

namespace {

constexpr std::size_t kShellPackHint = 41;
const Vec3 kStarTarget{372.0f, 200.0f, -345.0f};
const Vec3 kPackTarget{-600.0f, 200.0f, -400.0f};

void PlaySound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

// The default weapon of -1 fails this test, so such a pack still falls and can be caught, but
// gives no shell and flies to kPackTarget.
bool IsWeapon(int w) { return w >= 0 && w < static_cast<int>(g_WeaponAmmo.size()); }

} // namespace

// ---------------------------------------------------------------- CDropDownItem

CDropDownItem::CDropDownItem(qelgame::CStaticObject3D* model, qelgame::CStaticObject3D* caughtModel, float x, float y,
                             float z)
    : mLife(LifeTimeDropDownItem), mPosition{x, y, z}, mModel(model), mCaughtModel(caughtModel), mFlightStart{x, y, z}
{
}

CDropDownItem::CDropDownItem() : mLife(LifeTimeDropDownItem) { CDropDownItem::Reset(); }

void CDropDownItem::Reset()
{
    mLife = LifeTimeDropDownItem;
    mCaught = false;
    mFlight = 0.0f;
    mAccumulator = 0.0f;
    mVelocity = {};
}

void CDropDownItem::Drop(float x, float y, float z, int weapon)
{
    mPosition = mFlightStart = {x, y, z};
    // An earlier catch may have moved the target's x and z to a weapon button, so a reused pack
    // needs the default back.
    mFlightTarget = kPackTarget;
    mWeapon = weapon;
    if (!IsWeapon(weapon)) return;
    // A catch swaps mModel to the shell model, and Reset leaves it so; this puts the pack model
    // back. A null table entry keeps the current model.
    if (g_ShellBoxModels[weapon]) mModel = g_ShellBoxModels[weapon];
    if (g_ShellModels[weapon]) mCaughtModel = g_ShellModels[weapon];
}

bool CDropDownItem::CatapultReaches() const
{
    if (!g_Catapult) return false;
    Vec3 at;
    g_Catapult->GetPosition(&at);
    const float dx = mPosition.x - at.x;
    const float dz = mPosition.z - at.z;
    return std::sqrt(dx * dx + dz * dz) < kCatchReach;
}

bool CDropDownItem::Update(float dt)
{
    if (!mCaught) {
        mAccumulator += dt;
        // Time below one step is carried over: an update of 0.05 s from an empty accumulator runs
        // two steps and leaves 0.01 s. The fall is thus the same at any frame rate, and the catch
        // is tested after each step rather than once per frame.
        while (mAccumulator >= kStep) {
            mAccumulator -= kStep;
            mPosition += mVelocity * kStep;
            mVelocity += Vec3{0.0f, 0.0f, kGravity} * kStep;
            mFlightStart = mPosition;
            if (!CatapultReaches()) continue;
            PlaySound(L"Vzyate_padayuschego_bonusa");
            // Any value above 0 switches the code below from spending life to flying, beginning in
            // this same update.
            mFlight = 0.001f;
            mCaught = true;
            if (mCaughtModel) mModel = mCaughtModel;
            if (IsWeapon(mWeapon)) {
                SWeaponAmmo& ammo = g_WeaponAmmo[mWeapon];
                ammo.SetCount(ammo.mCount + 1);
                Vec3 button;
                ammo.GetButtonPosition(&button);
                // Only x and z come from the button; y stays at the target's 200.
                mFlightTarget.x = button.x;
                mFlightTarget.z = button.z;
            }
            break;
        }
    }
    if (mFlight <= 0.0f) {
        mLife -= dt;
    } else if (mFlight < 1.0f) {
        mFlight += dt;
        if (mFlight >= 1.0f) mFlight = 1.0f;
        const float p = mFlight;
        mPosition = mFlightStart * (1.0f - p) + mFlightTarget * p;
        // The added term is 0 at both ends and peaks at 400 * 0.5 * 0.5 = 100 halfway, so the arc
        // still meets both end points.
        mPosition.z += 400.0f * p * (1.0f - p);
        if (p >= 1.0f) {
            PlaySound(L"Popadanie_padayuschego_bonusa");
            if (IsWeapon(mWeapon)) g_WeaponAmmo[mWeapon].StartPulse();
            // If another hint is showing, the flag stays clear and a later arrival can show this
            // one.
            if (!g_HintDone[kShellPackHint] && g_HintMenu && !g_HintMenu->IsShown()) {
                g_HintDone[kShellPackHint] = 1;
                Vec3 at{};
                if (IsWeapon(mWeapon)) g_WeaponAmmo[mWeapon].GetButtonPosition(&at);
                g_HintMenu->SelectHint(L"hint_mg_01");
                g_HintMenu->Show(at, 1, 1, 1, 0.0f, 2.0f, 0, 0, 1);
            }
        }
    }
    if (mCaught && mFlight >= 1.0f) return false;
    return mLife > 0.0f && mPosition.z > kFellOffZ;
}

void CDropDownItem::RenderModel()
{
    if (!mModel) return;
    // An uncaught item fades out over its last second, with the remaining life used directly as
    // alpha: 0.3 s left gives 0.3.
    if (!mCaught && mLife >= 0.0f && mLife <= 1.0f) mModel->SetAlpha(mLife);
    mModel->SetPosition3D(mPosition);
    mModel->Render();
    // Packs of one weapon share a model, so a fade left on it would carry over to the next one
    // drawn.
    mModel->SetAlpha(1.0f);
}

void CDropDownItem::Render() { RenderModel(); }

// ---------------------------------------------------------------- CDropStar

CDropStar::CDropStar(qelgame::CStaticObject3D* model, qelgame::CStaticObject3D* caughtModel, float x, float y, float z)
    : CDropDownItem(model, caughtModel, x, y, z)
{
    mFlightTarget = kStarTarget;
}

CDropStar::~CDropStar() { delete mEffect; }

void CDropStar::Reset()
{
    CDropDownItem::Reset();
    if (!mEffect) return;
    mEffect->Stop(0);
    mEffect->Start(1);
}

void CDropStar::Drop(float x, float y, float z)
{
    mPosition = mFlightStart = {x, y, z};
    mFlightTarget = kStarTarget;
}

void CDropStar::SetEffect(Sparvex::CParticleEffect* effect)
{
    delete mEffect;
    mEffect = effect;
    if (!mEffect) return;
    mEffect->Stop(0);
    mEffect->Start(1);
}

bool CDropStar::Update(float dt)
{
    if (mEffect) {
        mEffect->SetPosition3D(mPosition);
        mEffect->Update(dt);
    }
    // Unlike a pack, a star leaves y alone as it falls and keeps its model when caught.
    if (!mCaught) {
        mAccumulator += dt;
        while (mAccumulator >= kStep) {
            mAccumulator -= kStep;
            mPosition.x += mVelocity.x * kStep;
            mPosition.z += mVelocity.z * kStep;
            mVelocity.z += kGravity * kStep;
            mFlightStart = mPosition;
            if (!CatapultReaches()) continue;
            PlaySound(L"Vzyate_padayuschei_zvezdy");
            mFlight = 0.001f;
            mCaught = true;
            // Counted at the catch, while g_CaughtStars waits for the star to reach the counter.
            ++g_RoundStars;
            break;
        }
    }
    if (mFlight > 0.0f && mFlight < 1.0f) {
        mFlight += dt;
        if (mFlight >= 1.0f) {
            mFlight = 1.0f;
            mPosition = mFlightTarget;
            ++g_CaughtStars;
            if (mEffect) mEffect->Stop(2);
        } else {
            const float p = mFlight;
            mPosition.x = mFlightStart.x * (1.0f - p) + mFlightTarget.x * p;
            mPosition.z = mFlightStart.z * (1.0f - p) + mFlightTarget.z * p + 400.0f * p * (1.0f - p);
        }
    } else {
        // Runs while falling and again after arrival, so the remaining life also limits the wait
        // for the effect to finish.
        mLife -= dt;
    }
    // An arrived star stays alive until its stopped effect has played out; without an effect it
    // ends at once.
    if (mFlight >= 1.0f && (!mEffect || mEffect->IsEffectWorkEnd())) return false;
    return mLife > 0.0f && mPosition.z > -1000.0f;
}

void CDropStar::Render()
{
    if (mEffect) mEffect->Render();
    RenderModel();
}

// ---------------------------------------------------------------- CZombieMissEffect

CZombieMissEffect::CZombieMissEffect(qelgame::CStaticObject3D* icon, Sparvex::CParticleEffect* first,
                                     Sparvex::CParticleEffect* second)
    : mIcon(icon), mFirst(first), mSecond(second)
{
    if (mFirst) mFirst->Stop(0);
    if (mSecond) mSecond->Stop(0);
    // Qualified because a virtual call in a constructor would not reach an override anyway.
    CZombieMissEffect::Start();
}

CZombieMissEffect::~CZombieMissEffect()
{
    delete mFirst;
    delete mSecond;
}

void CZombieMissEffect::Start()
{
    if (mFirst) mFirst->Start(1);
    if (mSecond) mSecond->Stop(0);
    mBurstStarted = false;
    mPop = mFlight = 0.0f;
}

void CZombieMissEffect::SetPoints(float x, float y, float z)
{
    mStart = mPosition = {x, y, z};
    mTarget = {50.0f, 200.0f, 350.0f};
}

bool CZombieMissEffect::Update(float dt)
{
    // The pop takes a third of a second and the flight then two seconds, since mFlight gains 0.5
    // per second only once mPop is full.
    mPop += 3.0f * dt;
    if (mPop >= 1.0f) {
        mPop = 1.0f;
        mFlight += 0.5f * dt;
        if (mFlight >= 1.0f) {
            mFlight = 1.0f;
            // mFlight stays at 1 while the burst plays, so the flag keeps later updates from
            // restarting it.
            if (!mBurstStarted) {
                mBurstStarted = true;
                if (mFirst) mFirst->Stop(2);
                if (mSecond) mSecond->Start(1);
            }
        }
    }
    const float h = mFlight;
    mPosition = mStart * (1.0f - h) + mTarget * h;
    // The path bows toward larger x, by 500 * 0.25 = 125 at the halfway point.
    mPosition.x += 500.0f * h * (1.0f - h);
    for (Sparvex::CParticleEffect* e : {mFirst, mSecond}) {
        if (!e) continue;
        e->SetPosition3D(mPosition);
        e->Update(dt);
    }
    return !(mFlight >= 1.0f && (!mSecond || mSecond->IsEffectWorkEnd()));
}

float CZombieMissEffect::PopScale(float pop)
{
    if (pop >= 1.0f) return 1.0f;
    // A parabola around 2/3: pop 0 gives 3 * (4/9 - 4/9) = 0, and pop 1 gives 3 * (4/9 - 1/9) = 1,
    // so the size joins the constant 1 without a jump.
    const float d = pop - 2.0f / 3.0f;
    return 3.0f * (4.0f / 9.0f - d * d);
}

void CZombieMissEffect::Render()
{
    if (mFirst) mFirst->Render();
    if (mSecond) mSecond->Render();
    if (!mIcon) return;
    // The icon fades in with the pop and out along the flight, reaching 0 at the counter, where
    // only the effects remain visible.
    mIcon->SetAlpha((1.0f - mFlight) * mPop);
    mIcon->SetScale(PopScale(mPop));
    mIcon->SetPosition3D(mPosition);
    mIcon->Render();
}
