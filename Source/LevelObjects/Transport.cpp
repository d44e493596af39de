/*
 * Runs the goods vehicle by one clock, mElapsed, which Depart sets to 0 and Update carries to
 * mTripTime, when the money goes to the panel. Two groups of pictures take turns on the same
 * place: the idle animation with the upgrade button at home, and the roads, vehicle, cargo icon
 * and label on a trip. One group sinks while the other rises. Load must have taken the home
 * positions before Reset or Update, since the placing is computed from them.
 */
#include "LevelObjects/Transport.h"

#include "EngineGlobals.h"
#include "GamePanel.h"
#include "Objects/AnimManagerKt.h"
#include "Utils.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kHidden = 200.0f; // a hidden object stands this far below its home
// How far the vehicle, cargo icon and label travel along x to the turning point.
constexpr float kDriveSpan = 130.0f;

const wchar_t* const kDepartSounds[3] = {L"Kon_s_telegoi_otpravlyaetsya", L"Gruzovik_otpravlyaetsya",
                                         L"Parovaya_mashina_otpravlyaetsya"};
const wchar_t* const kIdleSounds[3] = {L"Kon_s_telegoi_animiruetsya", L"Gruzovik_animiruetsya",
                                       L"Parovaya_mashina_animiruetsya"};
const wchar_t* const kArriveSounds[3] = {L"Kon_s_telegoi_priezjaet", L"Gruzovik_priezjaet",
                                         L"Parovaya_mashina_priezjaet"};

void Play(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

float Random01() { return static_cast<float>(GameRand()) / 32767.0f; }

void SetZ(qelgame::CBaseGeometryObject* o, float z)
{
    if (o) o->SetPositionZ3D(z);
}

} // namespace

void CTransport::Load()
{
    // If a part is missing, nothing is taken: the homes stay at zero and mVehicle stays null.
    if (!mLabel || !mVehicles[0] || !mCargoIcon || !mIdleAnim || !mRoad1 || !mRoad2 || !mUpgradeButton) return;
    mVehicleNear = mVehicles[0]->GetPosition3D();
    mVehicleNear.x -= 20.0f;
    mLabelHome = mLabel->GetPosition3D();
    mLabelHome.x -= 20.0f;
    mVehicleFar = mVehicleNear;
    mVehicleFar.x += kDriveSpan;
    mButtonHome = mUpgradeButton->GetPosition3D();
    mAnimHome = mIdleAnim->GetPosition3D();
    // The first road's position serves as home for both roads.
    mRoadHome = mRoad1->GetPosition3D();
    mRoad1->SetPositionZ3D(mAnimHome.z - kHidden);
    mRoad2->SetPositionZ3D(mAnimHome.z - kHidden);
    mCargoHome = mCargoIcon->GetPosition3D();
    for (qelgame::CStaticObject3D* v : mVehicles)
        if (v) v->SetRender2D(0);
    mCargoIcon->SetRender2D(0);
    mLabel->SetAllSmooth(0);
    mLabel->SetRender2D(0);
    mVehicle = mVehicles[0];
}

void CTransport::PlayRandomIdle(int level)
{
    // The animations lie in threes by vehicle level, so level 1 picks from 3 to 5. The modulo
    // turns a draw of exactly 1, which would give 3, into 0.
    if (mIdleAnim) mIdleAnim->PlayIndex(static_cast<int>(3.0f * Random01()) % 3 + 3 * level);
}

void CTransport::SlideHomePicture(float down)
{
    SetZ(mIdleAnim, mAnimHome.z - kHidden * down);
    SetZ(mUpgradeButton, mButtonHome.z - kHidden * down);
}

void CTransport::SlideTripPicture(float down)
{
    SetZ(mRoad1, mRoadHome.z - kHidden * down);
    SetZ(mRoad2, mRoadHome.z - kHidden * down);
    SetZ(mVehicle, mVehicleNear.z - kHidden * down);
    SetZ(mCargoIcon, mCargoHome.z - kHidden * down);
    SetZ(mLabel, mLabelHome.z - kHidden * down);
}

void CTransport::Reset()
{
    mHasWare = true;
    mVehicleLevel = 0;
    // The vehicles are switched by alpha: the rest are made transparent and the current one
    // opaque.
    for (qelgame::CStaticObject3D* v : mVehicles)
        if (v) v->SetAlpha(0.0f);
    mVehicle = mVehicles[0];
    if (mVehicle) {
        mVehicle->SetAlpha(1.0f);
        mVehicle->SetScaleX(1.0f);
    }
    // Far beyond the trip time, so IsAway is false and Update takes its idle branch.
    mElapsed = 1000000.0f;
    mUnpaid = false;
    mFlipped = false;
    mIdleDelay = 0.0f;
    PlayRandomIdle(0);
    SlideHomePicture(0.0f);
    SlideTripPicture(1.0f);
}

void CTransport::Depart(int value)
{
    if (mLabel) {
        std::wstring text;
        FormatInt(value, text);
        mLabel->SetText(text.c_str());
    }
    mValue = value;
    mElapsed = 0.0f;
    mUnpaid = true;
    Play(kDepartSounds[mVehicleLevel]);
}

void CTransport::Upgrade()
{
    // Keeps the level from 0 to 2, as it indexes the three-entry vehicle and sound tables.
    if (mVehicleLevel >= 2) return;
    ++mVehicleLevel;
    mIdleDelay = 1.0f + Random01();
    PlayRandomIdle(mVehicleLevel);
    for (qelgame::CStaticObject3D* v : mVehicles)
        if (v) v->SetAlpha(0.0f);
    mVehicle = mVehicles[mVehicleLevel];
    const bool home = !IsAway();
    if (home || (mElapsed >= 0.5f && mElapsed <= mTripTime - 0.5f)) SetZ(mVehicle, mVehicleNear.z - kHidden);
    if (mEffect) mEffect->Start(1);
    if (mVehicle) {
        // Update turns the vehicle only when mFlipped changes, so one swapped in on the way back
        // must get its facing here.
        mVehicle->SetScaleX(!home && mTripTime > 0.0f && mElapsed / mTripTime > 0.5f ? -1.0f : 1.0f);
        mVehicle->SetAlpha(1.0f);
    }
    Play(kIdleSounds[mVehicleLevel]);
}

void CTransport::Update(float dt)
{
    if (mElapsed >= mTripTime && !mUnpaid) {
        if (!mIdleAnim || !mHasWare) return;
        mIdleAnim->Update(dt * 0.5f, nullptr);
        // The delay counts down only after the animation has ended, so the pause between two of
        // them is 5 to 8 seconds.
        if (mIdleAnim->IsFinished()) {
            mIdleDelay -= dt;
            if (mIdleDelay <= 0.0f) {
                mIdleDelay = 5.0f + 3.0f * Random01();
                PlayRandomIdle(mVehicleLevel);
                Play(kIdleSounds[mVehicleLevel]);
            }
        }
        return;
    }
    const float old = mElapsed;
    mElapsed += dt;
    // Sounds once, four seconds before the end. On a trip shorter than that the mark is negative,
    // the first test fails and no sound is played.
    if (old <= mTripTime - 4.0f && mTripTime - 4.0f < mElapsed) Play(kArriveSounds[mVehicleLevel]);
    // A trip of no length ends in the update that starts it.
    const float f = mTripTime > 0.0f ? std::min(mElapsed / mTripTime, 1.0f) : 1.0f;
    // This also undoes the turn left from the trip before, in the first update of a new one.
    if (f < 0.5f && mFlipped) {
        mFlipped = false;
        if (mVehicle) mVehicle->SetScaleX(1.0f);
    } else if (f > 0.5f && !mFlipped) {
        mFlipped = true;
        if (mVehicle) mVehicle->SetScaleX(-1.0f);
    }
    // Rises from 0 to 1 at half time and falls back. At 25 of 100 seconds f is 0.25 and h is 0.5,
    // so the vehicle is 65 units out.
    const float h = 1.0f - std::fabs(1.0f - 2.0f * f);
    if (mVehicle) mVehicle->SetPositionX3D((1.0f - h) * mVehicleNear.x + h * mVehicleFar.x);
    if (mCargoIcon) mCargoIcon->SetPositionX3D(mCargoHome.x + kDriveSpan * h);
    if (mLabel) mLabel->SetPositionX3D(mLabelHome.x + kDriveSpan * h);
    // The old time is tested, so the update that crosses half a second still runs and the clamp
    // lands the slide exactly at its end.
    if (old < 0.5f) {
        const float s = std::min(2.0f * mElapsed, 1.0f);
        SlideHomePicture(s);
        SlideTripPicture(1.0f - s);
    }
    // The reverse slide in the last half second: at 99.75 of 100 seconds s is 0.5. On a very short
    // trip both slides run, and this one has the last word.
    if (mElapsed > mTripTime - 0.5f) {
        const float s = std::min(2.0f * (mElapsed - mTripTime + 0.5f), 1.0f);
        SlideHomePicture(1.0f - s);
        SlideTripPicture(s);
    }
    if (f >= 1.0f && mUnpaid) {
        // Cleared before the call, so a Depart made from within AddIncome would keep its own mark.
        mUnpaid = false;
        if (mPanel) mPanel->AddIncome(mValue);
    }
}
