/*
 * Steers a helper that roams the field, collects products and, for one kind, flies to sky lights.
 * DoUpdate places body and shadow from the roaming position and then acts on mState; in the idle
 * state UpdateHelper runs mPhase, where 0 roams and looks for a target, 1 heads for a product and
 * 2 for a light. The height of the body is kept apart from the ground position: PlanFlight lays a
 * CSpline1D over the current segment and FollowPlan reads it at the segment's progress. Init must
 * have built the animations before the helper can be seen.
 */
#include "LevelObjects/CrHelper.h"

#include "AwardsTracker.h"
#include "EngineGlobals.h"
#include "GameRandom.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/SkyLight.h"
#include "Levels/BaseLevel.h"
#include "Objects/AnimManagerKt.h"
#include "ParticlesPool.h"
#include "Utils.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

// --- the flight plan --------------------------------------------------------------

void CSpline1D::Clear()
{
    mValues.clear();
    mSlopes.clear();
    mPositions.clear();
}

// The two positions must differ, which AddKey ensures by refusing a key at an occupied position.
float CSpline1D::Secant(std::size_t a, std::size_t b) const
{
    return (mValues[b] - mValues[a]) / (mPositions[b] - mPositions[a]);
}

// Returns the index of the right-hand key of the piece. A value before the first key uses the
// first piece and one past the last key the last piece, so the curve is extended beyond its ends.
// Needs at least two keys; both callers check that.
std::size_t CSpline1D::Piece(float x) const
{
    for (std::size_t i = 1; i < mPositions.size(); ++i)
        if (x < mPositions[i]) return i;
    return mPositions.size() - 1;
}

// Cubic piece that meets the values and slopes of both its keys. With keys 0 at 0 and 100 at 1 and
// slopes 100 and 0, j is 0 and k is -100, so x = 0.5 gives 50 + 12.5 = 62.5. With fewer than two
// keys the result is 0, so a cleared plan keeps the body on the ground.
float CSpline1D::Evaluate(float x) const
{
    if (mPositions.size() < 2) return 0.0f;
    const std::size_t i = Piece(x);
    const float h = mPositions[i] - mPositions[i - 1];
    const float m = Secant(i - 1, i);
    const float j = (m - mSlopes[i - 1]) / h;
    const float k = (mSlopes[i - 1] + mSlopes[i] - 2.0f * m) / (h * h);
    const float u = x - mPositions[i - 1];
    const float v = x - mPositions[i];
    return mValues[i - 1] + mSlopes[i - 1] * u + j * u * u + k * u * u * v;
}

float CSpline1D::Derivative(float x) const
{
    if (mPositions.size() < 2) return 0.0f;
    const std::size_t i = Piece(x);
    const float h = mPositions[i] - mPositions[i - 1];
    const float m = Secant(i - 1, i);
    const float j = (m - mSlopes[i - 1]) / h;
    const float k = (mSlopes[i - 1] + mSlopes[i] - 2.0f * m) / (h * h);
    const float u = x - mPositions[i - 1];
    const float v = x - mPositions[i];
    // The exact derivative of the formula in Evaluate; change the two together, or mVerticalSpeed
    // no longer fits the height.
    return mSlopes[i - 1] + 2.0f * j * u + k * (u * u + 2.0f * u * v);
}

// Takes the value first and the position second. The three arrays stay parallel and sorted by
// position, which Piece relies on.
bool CSpline1D::AddKey(float y, float x, bool recompute)
{
    if (std::find(mPositions.begin(), mPositions.end(), x) != mPositions.end()) return false;
    // Read from the curve before the insertion, as the arrays must match in length here. It lasts
    // only if recompute is false.
    const float slope = Derivative(x);
    const auto at = std::upper_bound(mPositions.begin(), mPositions.end(), x) - mPositions.begin();
    mPositions.insert(mPositions.begin() + at, x);
    mValues.insert(mValues.begin() + at, y);
    mSlopes.insert(mSlopes.begin() + at, slope);
    if (recompute) ComputeSlopes();
    return true;
}

void CSpline1D::ComputeSlopes()
{
    const std::size_t n = mPositions.size();
    if (n == 0) return;
    if (n == 1) {
        mSlopes[0] = 0.0f;
        return;
    }
    if (n == 2) {
        mSlopes[0] = mSlopes[1] = Secant(0, 1);
        return;
    }
    mSlopes[0] = 0.75f * Secant(0, 1) - 0.25f * Secant(1, 2);
    mSlopes[n - 1] = 0.75f * Secant(n - 2, n - 1) - 0.25f * Secant(n - 3, n - 2);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float left = mPositions[i] - mPositions[i - 1];
        const float right = mPositions[i + 1] - mPositions[i];
        // Each secant is weighted by the length of the opposite piece, so the nearer neighbour
        // counts more: with 0.2 to the left and 0.8 to the right, the left secant gets the weight
        // 0.8.
        mSlopes[i] = (left * Secant(i, i + 1) + right * Secant(i - 1, i)) / (mPositions[i + 1] - mPositions[i - 1]);
    }
}

// Call it after the last AddKey that recomputes, since ComputeSlopes overwrites every slope. Of
// two equally near keys the earlier one is changed.
void CSpline1D::SetSlopeNear(float slope, float x)
{
    if (mPositions.empty()) return;
    std::size_t best = 0;
    for (std::size_t i = 1; i < mPositions.size(); ++i)
        if (std::fabs(mPositions[i] - x) < std::fabs(mPositions[best] - x)) best = i;
    mSlopes[best] = slope;
}

// --- the helper -------------------------------------------------------------------

namespace {

const wchar_t* const kAppear1 = L"Data\\Particles\\dhw_vamp_in_fx_01";
const wchar_t* const kAppear2 = L"Data\\Particles\\dhw_vamp_in_fx_02";
// No side views: sector 0 uses the front-left set, sector 4 the front-right one.
const wchar_t* const kSectorSuffix[8] = {L"fl", L"bl", L"b", L"br", L"fr", L"fr", L"f", L"fl"};

std::wstring Fmt(const wchar_t* format, int n, const wchar_t* s = nullptr)
{
    wchar_t text[96];
    if (s)
        std::swprintf(text, 96, format, n, s);
    else
        std::swprintf(text, 96, format, n);
    return text;
}

void Sound(const wchar_t* name, int flag)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, flag);
}

} // namespace

CCrHelper::CCrHelper()
{
    mKind = eCrHelper;
    mRoam.SetSpeed(g_HelperSpeeds.SpeedIdle);
    mOwned.Register(&mAnim);
}

CCrHelper::~CCrHelper()
{
    // The light still points at this helper as its carrier and would keep a dangling pointer.
    if (mTargetLight) mTargetLight->mPendingCarrier = nullptr;
    mTargetLight = nullptr;
    // The product held must not keep a holder that is gone (its Detach
    // clears mTargetProduct too).
    if (mTargetProduct) mTargetProduct->Detach();
    mTargetProduct = nullptr;
    if (g_ParticlesPool) {
        if (mAppearEffect1) g_ParticlesPool->Give(kAppear1, mAppearEffect1);
        if (mAppearEffect2) g_ParticlesPool->Give(kAppear2, mAppearEffect2);
    }
}

// Can run again on the same helper, as SetKind does: the shadow and the pooled effects are kept if
// present, while the animation manager and all animation pointers are replaced.
bool CCrHelper::Init(int loadParam, int kind)
{
    const unsigned flags = static_cast<unsigned>(loadParam);
    if (!mShadow) mShadow = LoadModel(L"dhw_pers_shadow_01.QELM", L"all_pers_shadow_01", flags);
    if (mShadow) mShadowOffset = mShadow->GetPosition3D();
    if (g_ParticlesPool) {
        if (!mAppearEffect1) mAppearEffect1 = g_ParticlesPool->Take(kAppear1);
        if (!mAppearEffect2) mAppearEffect2 = g_ParticlesPool->Take(kAppear2);
    }
    mHelperKind = kind;
    delete mAnim;
    mAnim = new CAnimManagerKt();

    const std::wstring file = Fmt(L"dhw_helper_vamp_0%i.QELM", kind + 1);
    // The doubled percent sign leaves a frame pattern for AddAnimRange: kind 0 in sector 2 gives
    // "vamp_helper_hod_01_b_%.2d".
    for (int s = 0; s < 8; ++s)
        mWalkAnims[s] = mAnim->AddAnimRange(file.c_str(), Fmt(L"vamp_helper_hod_0%i_%ls_%%.2d", kind + 1, kSectorSuffix[s]).c_str(),
                                            1, 16, 0.06f, flags);
    const std::wstring keyA = Fmt(L"helper_idle0%i", kind), keyB = Fmt(L"helper_idle1%i", kind);
    if (kind == eHelperBasic) {
        const std::wstring idle = Fmt(L"vamp_helper_attack_0%i_%%.2d", kind + 1);
        mIdleA = mAnim->AddAnimRange(file.c_str(), idle.c_str(), 1, 16, 0.12f, flags, keyA.c_str());
        mIdleB = mAnim->AddAnimRange(file.c_str(), idle.c_str(), 16, 1, 0.12f, flags, keyB.c_str());
        // Cleared so that a change from another kind leaves no pointer into the deleted manager.
        mIdleC = nullptr;
    } else {
        const std::wstring idle = Fmt(L"vamp_helper_stat_0%i_%%.2d", kind + 1);
        const std::wstring keyC = Fmt(L"helper_idle2%i", kind);
        // The three parts follow one another in IdleCycle: frames 1 to 8 once, 9 to 16 back and
        // forth, then 8 to 1 before take-off.
        mIdleA = mAnim->AddAnimRange(file.c_str(), idle.c_str(), 1, 8, 0.06f, flags, keyA.c_str());
        mIdleB = mAnim->AddAnimPingPong(file.c_str(), idle.c_str(), 9, 16, 0.12f, flags, keyB.c_str());
        mIdleC = mAnim->AddAnimRange(file.c_str(), idle.c_str(), 8, 1, 0.06f, flags, keyC.c_str());
    }
    return true;
}

void CCrHelper::SetKind(int kind)
{
    mHelperKind = kind;
    // A helper already on the field is given the new kind's animations at
    // once, so that it never stands there without a figure.
    const bool rebuild = mAnim != nullptr;
    delete mAnim;
    // Init deletes mAnim as well, so the pointer has to be null by then.
    mAnim = nullptr;
    if (!rebuild) return;
    Init(11, kind);
    // The height and speed of the old flight must not carry over: with an empty plan and no offset
    // the new figure starts on the ground.
    mFlightPlan.Clear();
    mBodyOffset = {};
    mVerticalSpeed = 0.0f;
    UpdateWalkAnim();
}

void CCrHelper::ReleaseEater()
{
    mState = eCsIdle;
    mEater = nullptr;
}

void CCrHelper::Place(float x, float y, float z)
{
    CCreature::Place(x, y, z);
    UpdateWalkAnim();
    if (mAppearEffect1) {
        mAppearEffect1->SetPosition3D(mRoam.mPos);
        mAppearEffect1->Start(1);
    }
}

// Call it after the direction of mRoam has changed, since the sector is taken from there. It also
// puts the helper in moving mode, even without animations.
void CCrHelper::UpdateWalkAnim()
{
    mMode = 2;
    mSector = mRoam.GetDirectionSector(8);
    if (!mAnim) return;
    // A walk already running in this direction is left alone, otherwise each call would throw it
    // back to its first frame.
    if (mAnim->GetCurrentAnim() == mWalkAnims[mSector] && !mAnim->IsFinished()) return;
    if (mWalkAnims[mSector]) mAnim->PlayLoop(mWalkAnims[mSector]);
}

// Plans the height from the present one to a over progress 0 to 1. A target of 0 gets a middle key
// at height l, which makes a hop or an arc before landing: a measure d of 200 gives l = 60, and l
// stops growing at 100.
void CCrHelper::PlanFlight(float a)
{
    const float h0 = mBodyOffset.z;
    const Vec3 p = mRoam.mPos;
    // The wanted height is taken off every coordinate of the position: a
    // measure of the field position, not the distance to the segment's end.
    const float d = std::sqrt((p.x - a) * (p.x - a) + (p.y - a) * (p.y - a) + (p.z - a) * (p.z - a));
    const float l = std::min(0.3f * d, 100.0f);
    mFlightPlan.Clear();
    if (h0 == 0.0f) {
        mFlightPlan.AddKey(0.0f, 0.0f, true);
        // From the ground the climb is limited to half of d, so d = 120 reaches 60 even when 100
        // is asked for.
        mFlightPlan.AddKey(std::min(a, d / 2.0f), 1.0f, true);
        if (a == 0.0f) mFlightPlan.AddKey(l, 0.5f, true);
        mFlightPlan.SetSlopeNear(0.0f, 1.0f);
    } else {
        mFlightPlan.AddKey(h0, 0.0f, true);
        mFlightPlan.AddKey(a, 1.0f, true);
        if (a == 0.0f) mFlightPlan.AddKey(l, 0.5f, true);
        // In the air the new plan takes over the current vertical slope, so the path does not
        // kink. Both slopes are set after the keys because each AddKey recomputes them.
        mFlightPlan.SetSlopeNear(mVerticalSpeed, 0.0f);
        mFlightPlan.SetSlopeNear(0.0f, 1.0f);
    }
}

// Chooses what comes next when an animation or a segment ends. Mode 0 stands and mode 2 moves; a
// moving helper goes on in about half of the cases, and reset forces it to stand.
void CCrHelper::IdleCycle(bool reset)
{
    if (reset) {
        mMode = 0;
    } else if (mMode == 2) {
        if (RandomFloat() <= 0.5f) {
            UpdateWalkAnim();
            if (Flies()) PlanFlight(100.0f);
            return;
        }
        mMode = 0;
    }
    if (!mAnim) return;
    if (!Flies()) {
        mAnim->Play(RandomFloat() >= 0.5f ? mIdleA : mIdleB);
        // In about half of the cases the walk at once replaces the idle animation just chosen.
        if (RandomFloat() >= 0.5f) UpdateWalkAnim();
        return;
    }
    CAnimUni* current = mAnim->GetCurrentAnim();
    if (current && current == mIdleA) {
        mAnim->Play(mIdleB);
    } else if (current && current == mIdleB) {
        mAnim->Play(RandomFloat() <= 0.5f ? mIdleC : mIdleB);
    } else if (current && current == mIdleC) {
        UpdateWalkAnim(); // take-off
        PlanFlight(100.0f);
    } else {
        // Reached when a walk animation, or none, was current, so this begins the standing
        // sequence.
        Sound(L"Helper_animiruetsya", 1);
        mAnim->Play(mIdleA);
    }
}

void CCrHelper::FollowPlan()
{
    mBodyOffset.z = mFlightPlan.Evaluate(mRoam.mProgress);
    mVerticalSpeed = mFlightPlan.Derivative(mRoam.mProgress);
}

// DoUpdate has already advanced the animation by dt, so only the difference is added. With an idle
// speed of 50 and a chase speed of 150 this adds 2 * dt, three times the normal pace in total.
void CCrHelper::HurryAnim(float dt)
{
    if (mAnim && g_HelperSpeeds.SpeedIdle > 0.0f)
        mAnim->Update((mRoam.mSpeed / g_HelperSpeeds.SpeedIdle - 1.0f) * dt, nullptr);
}

void CCrHelper::BackToRoaming()
{
    mPhase = 0;
    mRoam.SetSpeed(g_HelperSpeeds.SpeedIdle);
}

// Takes at most one target at a time. The recovering kind tries a light first and falls back to
// products when there is none.
void CCrHelper::SearchTarget()
{
    if (!mLevel || mTargetProduct || mTargetLight) return;
    const Vec3 at = mRoam.mPos;
    if (mHelperKind == eHelperRecover) {
        if (CSkyLight* light = mLevel->FindSkyLightTarget()) {
            light->SetPendingCarrier(this); // sets mTargetLight too
            mPhase = 2;
            mRoam.mSpeed = g_HelperSpeeds.SpeedChase2;
            Vec3 to;
            light->GetPosition(&to);
            mRoam.MoveTo(at.x, at.y, at.z, to.x, to.y, to.z);
            mRoam.mStep = std::min(mRoam.mStep, 5.0f);
            PlanFlight(100.0f);
            UpdateWalkAnim();
            return;
        }
    }
    CProduct* product = mLevel->FindNearestProduct(at.x, at.y, at.z, 0);
    if (!product) return;
    mTargetProduct = product;
    // Attaching ties the product to this helper; if that tie is cut on the way, mTargetProduct
    // becomes null and phase 1 gives up the chase.
    product->Attach(this);
    mPhase = 1;
    mRoam.mSpeed = mHelperKind == eHelperBasic ? g_HelperSpeeds.SpeedChase0
                   : mHelperKind == eHelperFly ? g_HelperSpeeds.SpeedChase1
                                               : g_HelperSpeeds.SpeedChase2;
    Vec3 to;
    product->GetPosition(&to);
    mRoam.MoveTo(at.x, at.y, at.z, to.x, to.y, to.z);
    if (Flies()) {
        // Progress grows by mStep * dt, so a limit of 5 makes even a very short flight last at
        // least 0.2 time units.
        mRoam.mStep = std::min(mRoam.mStep, 5.0f);
        PlanFlight(0.0f);
    }
    UpdateWalkAnim();
}

void CCrHelper::UpdateHelper(float dt, qelgame::CMouseCursor*)
{
    switch (mPhase) {
    case 0:
        if (mAnim && mAnim->IsFinished()) IdleCycle(false);
        if (mMode == 1 || mMode == 2) {
            FollowPlan();
            mRoam.Update(dt);
            if (mRoam.mSegmentEnded) {
                if (Flies()) {
                    if (std::fabs(mFlightPlan.Evaluate(1.0f)) < 0.01f) { // landed
                        IdleCycle(true);
                        mBodyOffset.z = 0.0f;
                    } else {
                        IdleCycle(false);
                        // Overrides what IdleCycle has just chosen: the helper keeps moving and
                        // the new plan leads down to height 0.
                        PlanFlight(0.0f);
                        UpdateWalkAnim();
                    }
                } else {
                    IdleCycle(false);
                }
            }
        }
        SearchTarget();
        break;
    case 1:
        if (Flies()) FollowPlan();
        mRoam.Update(dt);
        HurryAnim(dt);
        if (!mTargetProduct) {
            BackToRoaming();
            IdleCycle(false);
        } else if (mRoam.mSegmentEnded) {
            // The award counts only if PickUp succeeds; the helper returns to roaming either way.
            if (mTargetProduct->PickUp() && g_AwardsTracker) g_AwardsTracker->AddCount(0, 1);
            BackToRoaming();
            IdleCycle(false);
        }
        break;
    case 2:
        FollowPlan();
        mRoam.Update(dt);
        HurryAnim(dt);
        if (!mTargetLight) {
            BackToRoaming();
        } else if (mRoam.mSegmentEnded) {
            BackToRoaming();
            mTargetLight->OnBottleHit();
        } else {
            // Still on the way. The two branches above leave the chase and share the climb to 100
            // below.
            break;
        }
        PlanFlight(100.0f);
        UpdateWalkAnim();
        break;
    default: break;
    }
}

// The body is placed before the state is handled, so the knocked-down case can place it again on
// its arc. The effects come last and use the position after this update's move.
void CCrHelper::DoUpdate(float dt, qelgame::CMouseCursor* cursor)
{
    CCreature::DoUpdate(dt, cursor);
    // In a fight the body sinks to half its height: a timer of 0.3 gives 0.7, and from 0.5 on the
    // scale stays at 0.5.
    const float squash = mState == eCsFighting ? std::max(0.5f, 1.0f - mWaitTimer) : 1.0f;
    auto placeBody = [&](const Vec3& at) {
        if (!mAnim) return;
        mAnim->SetPosition3D(at);
        mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Scaling(1.0f, 1.0f, squash) *
                                   qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
    };
    if (mAnim) {
        placeBody(mRoam.mPos + mBodyOffset);
        mAnim->Update(dt, cursor);
    }
    if (mShadow) mShadow->SetPosition3D(mRoam.mPos + mShadowOffset);

    switch (mState) {
    case eCsAppearing:
        if (mRoam.mProgress != 0.0f) Sound(L"Voice_helper_Pokupka_1", 0);
        mRoam.Update(dt);
        if (mRoam.mSegmentEnded) {
            IdleCycle(false);
            if (mAppearEffect1) mAppearEffect1->Stop(2);
            if (mAppearEffect2) {
                mAppearEffect2->SetPosition3D(mRoam.mPos);
                mAppearEffect2->Start(1);
            }
        }
        break;
    case eCsIdle: UpdateHelper(dt, cursor); break;
    case eCsFighting: mWaitTimer += dt; break;
    case eCsKnockedDown: {
        const float p = mRoam.mProgress;
        // The toss peaks at 25 above the path when p is 0.5 and is back at 0 at both ends.
        placeBody(mRoam.mPos + mBodyOffset + Vec3{0.0f, 0.0f, 100.0f * p * (1.0f - p)});
        // The landing is foreseen one step early so that the body rests exactly on mTo. The timer
        // starts at 1, which leaves the body fully squashed at once.
        if (p + mRoam.mStep * dt >= 1.0f) {
            mWaitTimer = 1.0f;
            mRoam.mProgress = 1.0f;
            mState = eCsFighting;
            placeBody(mRoam.mTo + mBodyOffset);
        }
        mRoam.Update(dt);
        break;
    }
    default: break;
    }

    if (mAppearEffect1) {
        mAppearEffect1->SetPosition3D(mRoam.mPos + Vec3{0.0f, 0.0f, 35.0f});
        mAppearEffect1->Update(dt);
    }
    if (mAppearEffect2) mAppearEffect2->Update(dt);
}

void CCrHelper::OnTargetLost()
{
    if (mState != eCsFighting) return;
    mState = eCsIdle;
    // The next fight starts from full height, and the plain matrix below removes the squash before
    // the next update.
    mWaitTimer = 0.0f;
    if (mAnim) {
        const Vec3 at = mAnim->GetPosition3D();
        mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
    }
}

void CCrHelper::DoRender()
{
    CCreature::DoRender();
    if (mShadow) mShadow->Render();
    if (mAnim) {
        // The squash is worked out again here because DoUpdate computes its own before a landing
        // can switch the state to fighting.
        if (mState == eCsFighting) {
            const Vec3 at = mAnim->GetPosition3D();
            mAnim->SetLocationMatrix3D(qelmath::Mat4<float>::Scaling(1.0f, 1.0f, std::max(0.5f, 1.0f - mWaitTimer)) *
                                       qelmath::Mat4<float>::Translation(at.x, at.y, at.z));
        }
        mAnim->Render();
    }
    if (mAppearEffect1) mAppearEffect1->Render();
    if (mAppearEffect2) mAppearEffect2->Render();
}
