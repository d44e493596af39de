/*
 * Runs a blinking mesh as a four-state machine: hidden, appearing, shown, vanishing. Load fills
 * the timings and alphas and picks the first state, Update runs the phase clock and calls EndPhase
 * whenever a phase has used up its length, and EndPhase draws the next length and target alpha.
 * The lamp's own alpha is kept apart from the object's alpha, and ApplyAlpha hands the product of
 * the two to the mesh, so it has to follow a change of either.
 */
#include "Objects/Lampa.h"

#include "Objects/Decoration.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"

#include <algorithm>

namespace {
// Phases of no length in a row after which an update gives up: a whole
// cycle of them would never let the clock run down.
constexpr int kMaxEmptyPhases = 4;
} // namespace

CLampa::CLampa(qelgame::CGameCore* core) : CBaseGeometryObject(core), mRender(core ? core->GetRender() : nullptr) {}

CLampa::~CLampa() { CLampa::Release(0); }

long CLampa::Release(int flags)
{
    mMesh.Release(flags);
    mShownTime = mHiddenTime = mLowAlpha = mHighAlpha = 0.0f;
    mRandShownTime = mRandHiddenTime = mRandShownAlpha = mRandHiddenAlpha = 0;
    mFadeInTime = mFadeOutTime = mFadeInClock = mFadeOutClock = mFadeInLength = mFadeOutLength = 0.0f;
    mAppearMin = mAppearMax = mVanishMin = mVanishMax = 0.0f;
    mRandAppear = mRandVanish = 0;
    mAlphaFrom = mAlphaTo = 0.0f;
    mState = eHidden;
    mPhaseLength = mPhaseClock = mLampAlpha = 0.0f;
    mObjectAlpha = 1.0f;
    return CBaseGeometryObject::Release(flags);
}

// Returns 0 on success, E_FAIL without its inputs, or the mesh loader's own code when that is not
// 1. Release comes first so that a second load starts from cleared settings and state.
long CLampa::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    if (!HasDecorationInputs(mRender, properties)) return E_FAIL;
    if (const long r = LoadDecorationMesh(*mRender, properties, backFile, mMesh, flags, L"Load lampa model."); r != 1) return r;
    int visible = 0;
    // A value of 1 means shown and becomes eShown, which is 2; other numbers are taken as the
    // state itself, so 0 is hidden and 3 is vanishing.
    if (qelxml::ReadInt(properties, "TVisible", visible)) mState = visible == 1 ? eShown : visible;
    qelxml::ReadFloat(properties, "TimeVis", mShownTime);
    qelxml::ReadFloat(properties, "TimeUnVis", mHiddenTime);
    qelxml::ReadInt(properties, "fRandTVis", mRandShownTime);
    qelxml::ReadInt(properties, "fRandTUnVis", mRandHiddenTime);
    qelxml::ReadFloat(properties, "MinAlpha", mLowAlpha);
    qelxml::ReadFloat(properties, "MaxAlpha", mHighAlpha);
    qelxml::ReadInt(properties, "fRandAlphaV", mRandShownAlpha);
    qelxml::ReadInt(properties, "fRandAlphaUnV", mRandHiddenAlpha);
    // Starts the clock part-way into the first phase: 1.5 here with a first length of 2 leaves
    // half a second of it.
    qelxml::ReadFloat(properties, "TempTime", mPhaseClock);
    if (qelxml::ReadFloat(properties, "MinTimeVis", mAppearMin)) mAppearMin = std::max(mAppearMin, 0.0f);
    if (qelxml::ReadFloat(properties, "MaxTimeVis", mAppearMax)) {
        mAppearMax = std::max(mAppearMax, 0.0f);
        // The length is random only if the max lies above the min, so the min must be read before
        // it. Without a max the min is the fixed length.
        if (mAppearMax > mAppearMin) mRandAppear = 1;
        else mAppearMax = mAppearMin;
    }
    if (qelxml::ReadFloat(properties, "MinTimeUnVis", mVanishMin)) mVanishMin = std::max(mVanishMin, 0.0f);
    if (qelxml::ReadFloat(properties, "MaxTimeUnVis", mVanishMax)) {
        mVanishMax = std::max(mVanishMax, 0.0f);
        if (mVanishMax > mVanishMin) mRandVanish = 1;
        else mVanishMax = mVanishMin;
    }
    if (qelxml::ReadFloat(properties, "TimeAddAlpha", mFadeInTime)) mFadeInTime = std::max(mFadeInTime, 0.0f);
    if (qelxml::ReadFloat(properties, "TimeSubAlpha", mFadeOutTime)) mFadeOutTime = std::max(mFadeOutTime, 0.0f);
    std::wstring renderName;
    if (qelxml::ReadText(properties, "RenderName", renderName))
        mMesh.SetRenderSeting(0, mRender->GetRenderSetingID(renderName.c_str()));

    // The first phase takes its bounds and length as given, without a random draw; those begin
    // with the first EndPhase.
    if (mState == eShown) {
        mLampAlpha = mHighAlpha;
        mPhaseLength = mShownTime;
    } else {
        mLampAlpha = mLowAlpha;
        mPhaseLength = mHiddenTime;
    }
    ApplyAlpha();
    SetLocationMatrix3D(mMesh.GetTransform());
    return 0;
}

float CLampa::NewShownLength() const { return mRandShownTime ? mShownTime * DecoRandom() : mShownTime; }
float CLampa::NewHiddenLength() const { return mRandHiddenTime ? mHiddenTime * DecoRandom() : mHiddenTime; }
float CLampa::NewShownAlpha() const
{
    // Draws downwards from the high bound: with bounds 0.2 and 1.0, a draw of 0.25 gives 0.8. The
    // hidden alpha goes upwards from the low bound, where the same draw gives 0.4.
    return mRandShownAlpha ? mHighAlpha - DecoRandom() * (mHighAlpha - mLowAlpha) : mHighAlpha;
}
float CLampa::NewHiddenAlpha() const
{
    return mRandHiddenAlpha ? mLowAlpha + DecoRandom() * (mHighAlpha - mLowAlpha) : mLowAlpha;
}
float CLampa::NewAppearLength() const
{
    return mRandAppear ? mAppearMin + DecoRandom() * (mAppearMax - mAppearMin) : mAppearMin;
}
float CLampa::NewVanishLength() const
{
    return mRandVanish ? mVanishMin + DecoRandom() * (mVanishMax - mVanishMin) : mVanishMin;
}

// Moves to the next state and sets its length, but leaves the clock to Update. Which way it goes
// depends on the appear and vanish lengths: a fixed 0 skips the slow fade state and jumps straight
// to the opposite phase.
bool CLampa::EndPhase()
{
    switch (mState) {
    case eHidden:
        // The fade starts from the alpha on show now, not from the low bound, so a random alpha
        // runs on without a jump.
        mAlphaFrom = mLampAlpha;
        if (mAppearMin == 0.0f && !mRandAppear) {
            mState = eShown;
            mPhaseLength = NewShownLength();
            mLampAlpha = mAlphaTo = NewShownAlpha();
            if (mFadeInTime > 0.0f) {
                // Held to the phase length so that the cross-fade ends inside its phase: a fade of
                // 2 in a phase of 0.5 takes 0.5. A phase of no length gives 0, which Update reads
                // as no fade.
                mFadeInLength = std::min(mFadeInTime, mPhaseLength);
                mFadeInClock = 0.0f;
            }
        } else {
            mState = eAppearing;
            mAlphaTo = NewShownAlpha();
            mPhaseLength = NewAppearLength();
        }
        return true;
    case eAppearing:
        mState = eShown;
        // Lands exactly on the target, since the last mix may have stopped short of it.
        mLampAlpha = mAlphaTo;
        mPhaseLength = NewShownLength();
        return true;
    case eShown:
        mAlphaFrom = mLampAlpha;
        if (mVanishMin == 0.0f && !mRandVanish) {
            mState = eHidden;
            mPhaseLength = NewHiddenLength();
            mLampAlpha = mAlphaTo = NewHiddenAlpha();
            if (mFadeOutTime > 0.0f) {
                mFadeOutLength = std::min(mFadeOutTime, mPhaseLength);
                mFadeOutClock = 0.0f;
            }
        } else {
            mState = eVanishing;
            mAlphaTo = NewHiddenAlpha();
            mPhaseLength = NewVanishLength();
        }
        return true;
    case eVanishing:
        mState = eHidden;
        mLampAlpha = mAlphaTo;
        mPhaseLength = NewHiddenLength();
        return true;
    default:
        return false; // a state of no row: the lamp keeps its alpha
    }
}

long CLampa::Update(float dt, qelgame::CMouseCursor*)
{
    // With both times 0 the lamp does not blink and keeps the state and alpha it was loaded with.
    if (mShownTime == 0.0f && mHiddenTime == 0.0f) return 0;
    mPhaseClock += dt;
    mFadeInClock += dt;
    mFadeOutClock += dt;
    // A phase of no length ends at once and the next one starts; a negative
    // length (from negative times in the data) counts as none. A state
    // without a way on, or a whole cycle of empty phases, would never let
    // the clock run down, so the loop stops there.
    int empty = 0;
    while (mPhaseClock >= std::max(mPhaseLength, 0.0f)) {
        // Saved before EndPhase overwrites mPhaseLength, because the clock must lose the length of
        // the phase that ended. A clock of 2.3 in a phase of 2 carries 0.3 into the next one.
        const float length = std::max(mPhaseLength, 0.0f);
        // The fifth empty phase in one call zeroes the clock and ends the loop.
        if (length == 0.0f && ++empty > kMaxEmptyPhases) {
            mPhaseClock = 0.0f;
            break;
        }
        if (!EndPhase()) break;
        mPhaseClock -= length;
        ApplyAlpha();
    }
    auto mix = [this](float s) {
        mLampAlpha = mAlphaFrom * (1.0f - s) + mAlphaTo * s;
        ApplyAlpha();
    };
    switch (mState) {
    case eAppearing:
    case eVanishing:
        if (mPhaseLength > 0.0f) mix(mPhaseClock / mPhaseLength);
        break;
    case eShown:
        // The fade length is set only on the direct jump from hidden, so a lamp that came through
        // eAppearing keeps its target alpha here. The cap at 1 holds that target for the rest of
        // the phase.
        if (mFadeInLength > 0.0f) mix(std::min(mFadeInClock / mFadeInLength, 1.0f));
        break;
    case eHidden:
        if (mFadeOutLength > 0.0f) mix(std::min(mFadeOutClock / mFadeOutLength, 1.0f));
        break;
    default:
        break;
    }
    return 0;
}

int CLampa::Load(qelgame::DWORD flags)
{
    mMesh.Load(flags);
    return 1;
}

int CLampa::UnLoad(qelgame::DWORD flags)
{
    mMesh.UnLoad(flags);
    return 1;
}

long CLampa::Render()
{
    if (!mRender || mMesh.Empty()) return 0;
    if (mRender2D) mRender->SetTransform3DWorld2D(GetTempMatrix3D(), 1);
    else mRender->SetTransform(qelcore::eTransformWorld, GetTempMatrix3D());
    mRender->RenderMesh(mMesh, 0, 1);
    return 0;
}

void CLampa::LoadTransformForMesh()
{
    CBaseGeometryObject::LoadTransformForMesh();
    if (!mMesh.Empty()) SetLocationMatrix3D(mMesh.GetTransform());
}

void CLampa::SetAlpha(float alpha)
{
    // Kept apart from the blinking: an object alpha of 0.5 on a lamp alpha of 0.8 draws at 0.4,
    // and GetAlpha still returns 0.5.
    mObjectAlpha = alpha;
    ApplyAlpha();
}

float CLampa::GetAlpha() const { return mObjectAlpha; }

void CLampa::SetRender2D(int on)
{
    mMesh.SetRender2D(on ? 1 : 0);
    CBaseGeometryObject::SetRender2D(on ? 1 : 0);
}
