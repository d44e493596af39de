/*
 * Takes a beam of light through its life. Start places the parts and zeroes mStrength; Update
 * raises it, blinks the flickers and watches for a click; a bottle hit then sets mBurnTime to 0,
 * and from there Update runs the burning by that time until it sets mFinished. The sign of
 * mBurnTime is the switch between shining and burning. LoadModels has to come before Start, which
 * places what is loaded and skips null pointers.
 */
#include "LevelObjects/SkyLight.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Hints.h"
#include "Left/GUITimer.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Well.h"
#include "Levels/BaseLevel.h"
#include "Meta/MetaScreen.h"
#include "Objects/MaxAnim.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "sparvex/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

// One value shared by the lights. Update compares the burn time with it, so a change also reaches
// a light that is already burning.
float g_SkyLightTime = 7.0f;

void SetSkyLightTime(float seconds) { g_SkyLightTime = seconds; }

namespace {

const wchar_t* const kModels = L"dhw_pole_sun_light_01.QELM";
const wchar_t* const kPicks = L"dhw_pole_sun_light_01.QELT";
constexpr float kPi = 3.14159265358979f;

} // namespace

CSkyLight::CSkyLight()
{
    // The addresses of the pointers are registered, since the objects themselves come later, from
    // LoadModels.
    mMemControl.Register(&mTimer);
    mMemControl.Register(&mWeed);
    for (auto*& flicker : mFlickers) mMemControl.Register(&flicker);
    mMemControl.Register(&mSpot);
    mMemControl.Register(&mWeedBurn);
    mMemControl.Register(&mFireballModel);
    mMemControl.Register(&mCloudModel);
    mMemControl.Register(&mPick);
    mMemControl.Register(&mFireball);
    mMemControl.Register(&mBurn);
    mMemControl.Register(&mCactus);
    mMemControl.Register(&mCloud);
}

CSkyLight::~CSkyLight()
{
    // Unlinked first, or the helper would go on holding a pointer to a light that is gone.
    ClearPendingCarrier();
    mMemControl.Release();
}

bool CSkyLight::Load(int loadParam)
{
    mMemControl.Load(static_cast<unsigned>(loadParam));
    return true;
}

bool CSkyLight::UnLoad(int loadParam)
{
    mMemControl.UnLoad(static_cast<unsigned>(loadParam));
    return true;
}

// The old helper is unlinked before the new one is stored; passing null just drops the present
// one.
void CSkyLight::SetPendingCarrier(CCrHelper* carrier)
{
    if (mPendingCarrier == carrier) return;
    ClearPendingCarrier();
    mPendingCarrier = carrier;
    if (carrier) carrier->mTargetLight = this;
}

void CSkyLight::ClearPendingCarrier()
{
    // The helper may have been given another light since, so its pointer is cleared only while it
    // still names this one.
    if (mPendingCarrier && mPendingCarrier->mTargetLight == this) mPendingCarrier->mTargetLight = nullptr;
    mPendingCarrier = nullptr;
}

// The result is 1 whatever could be loaded; the other methods test the pointers for null instead.
int CSkyLight::LoadModels(int loadParam)
{
    const auto p = static_cast<unsigned>(loadParam);
    mWeed = LoadMaxAnim(kModels, L"pole_sun_light_weed", L"Data\\Animation\\pole_sun_light_weed.xaf",
                        L"pole_sun_light_weed", p);
    mSpot = LoadModel(kModels, L"pole_sun_light_spot", p);
    mFireballModel = LoadModel(kModels, L"antisun_fireball", p);
    mCloudModel = LoadModel(kModels, L"antisun_cloud", p);
    mPick = LoadTModel(kPicks, L"pole_sun_light_spot_T", p);
    mWeedBurn = LoadModel(kModels, L"pole_sun_light_weed_burn", p);
    if (mWeedBurn) mWeedBurn->SetAlpha(0.0f);
    mFireball = CreateParticleEffect(L"Data\\Particles\\dhw_fireball_fx_01", p);
    mCactus = CreateParticleEffect(L"Data\\Particles\\dhw_cactus_burn_01", p);
    if (mCactus) mCactus->Stop(1);
    mBurn = CreateParticleEffect(L"Data\\Particles\\dhw_burn_fx_01", p);
    mCloud = CreateParticleEffect(L"Data\\Particles\\dhw_cloud_fx_01", p);
    if (mCloud) mCloud->SetRender2D(0);
    wchar_t name[64];
    for (int i = 0; i < kFlickers; ++i) {
        // Two digits counted from zero: pole_sun_light_00 to pole_sun_light_06.
        std::swprintf(name, 64, L"pole_sun_light_%.2d", i);
        mFlickers[i] = LoadModel(kModels, name, p);
    }
    if (mWeed) {
        mWeed->SetRender2D(0);
        mWeed->PlayAndHold();
    }
    mTimer = new CGUITimerSmall();
    mTimer->LoadTimer(loadParam);
    return 1;
}

void CSkyLight::Start(float x, float y, float z, CBaseLevel* level)
{
    if (g_SoundSystem) g_SoundSystem->Play(L"Poyavleniya_lucha_sveta", 0.0f, 1);
    mBlinkTimer = 0.0f;
    // A negative time means not burning; OnBottleHit sets it to 0.
    mBurnTime = -1.0f;
    mLevel = level;
    mActive = false;
    mPosition = {x, y, z};
    if (mWeed) {
        mWeed->SetPosition3D(mPosition);
        mWeed->PlayAndHold();
    }
    if (mWeedBurn) {
        mWeedBurn->SetPosition3D(x - 1.0f, y, z - 2.0f);
        mWeedBurn->SetAlpha(0.0f);
    }
    // The casts give the list a single element type, as the pointers belong to three classes.
    for (qelgame::CBaseGeometryObject* o :
         {static_cast<qelgame::CBaseGeometryObject*>(mSpot), static_cast<qelgame::CBaseGeometryObject*>(mFireballModel),
          static_cast<qelgame::CBaseGeometryObject*>(mCloudModel), static_cast<qelgame::CBaseGeometryObject*>(mPick),
          static_cast<qelgame::CBaseGeometryObject*>(mFireball), static_cast<qelgame::CBaseGeometryObject*>(mBurn),
          static_cast<qelgame::CBaseGeometryObject*>(mCactus), static_cast<qelgame::CBaseGeometryObject*>(mCloud)})
        if (o) o->SetPosition3D(mPosition);
    if (mTimer) {
        mTimer->SetPosition(x + 20.0f, y, z + 50.0f);
        mTimer->SetProgress(0.0f);
    }
    mStrength = 0.0f;
    for (int i = 0; i < kFlickers; ++i) {
        // A phase of 1 or more is a flicker at rest, ready to be picked for the next blink.
        mPhases[i] = 1.0f;
        if (mFlickers[i]) mFlickers[i]->SetPosition3D(mPosition);
    }
}

bool CSkyLight::CanTakeBottle() const
{
    // The strength reaches 1 one second after Start. The carrier test keeps a second helper from
    // being sent to the same light.
    return mStrength >= 1.0f && mBurnTime < 0.0f && mLevel && mLevel->GetBottleCount() > 0 && !mPendingCarrier;
}

void CSkyLight::OnBottleHit()
{
    // The count is tested here again, as a helper may arrive after the stock has run out. The
    // carrier is let go in both cases, so a failed delivery leaves the light open to another
    // helper.
    if (mLevel && mLevel->GetBottleCount() > 0) {
        if (g_SoundSystem) g_SoundSystem->Play(L"Popadaniye_butylki_v_kaktus", 0.0f, 1);
        mBurnTime = 0.0f;
        if (mTimer) mTimer->Start(g_SkyLightTime, 0.0f);
        mLevel->ThrowBottle(mPosition.x, mPosition.y, mPosition.z);
    }
    ClearPendingCarrier();
}

void CSkyLight::Update(float dt, qelgame::CMouseCursor* cursor)
{
    mStrength = std::min(mStrength + dt, 3.0f);
    mBlinkTimer -= dt;
    if (mWeed) {
        // LoadModels turned the weed's 2D drawing off; it comes on once the light has grown past
        // 1.
        if (mStrength > 1.0f) mWeed->SetRender2D(1);
        mWeed->Update(dt, cursor);
    }

    if (mStrength >= 1.0f && mBurnTime < 0.0f) {
        mActive = true;
        if (!mClickLock && g_ClickPending && g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyReleased) &&
            mPick && cursor && mPick->PickOrthoPointY(cursor->GetPosition3D(1))) {
            // The click is this light's, whatever it leads to.
            g_ClickPending = 0;
            if (mLevel && mLevel->GetBottleCount() > 0) {
                OnBottleHit();
            } else {
                // The arrow and the hint's pointer both go to the level's
                // derrick, the hint's from under it (every level has one; a
                // level file without it gets the top of the field's middle).
                const CWellFuel* derrick = mLevel ? mLevel->mFuelWell : nullptr;
                const Vec3 at = derrick ? derrick->mPosition : Vec3{0.0f, 0.0f, 250.0f};
                ShowOilArrow(at);
                // The hint is marked as done only when the menu is free to show it, so a click
                // while another hint is up leaves it for a later click.
                if (!g_HintDone[23] && g_HintMenu && !g_HintMenu->IsShown()) {
                    g_HintDone[23] = 1;
                    g_HintMenu->Close(1, 0.0f);
                    g_HintMenu->SelectHint(L"hint_oil_01");
                    g_HintMenu->Show(at.x, 120.0f, at.z - 40.0f, 1, 1, 0, 0.0f, 2.0f, 1, 0, 1);
                }
            }
        }
    }

    // The pause shrinks with strength: 0.5 s up to a strength of 0.5, 0.25 s at 1 and about 0.083
    // s at 3. The loop lets a long frame start several blinks.
    while (mBlinkTimer <= 0.0f) {
        mBlinkTimer += 0.5f / std::max(2.0f * mStrength, 1.0f);
        // After six seconds of burning the huge pause stops new blinks, while those already
        // running fade out.
        if (mBurnTime > 6.0f) mBlinkTimer = 1000.0f;
        // A draw of 32767 would give 7; the modulo below brings it back to flicker 0.
        const int k = static_cast<int>(static_cast<float>(GameRand()) / 32767.0f * 7.0f);
        // Starting at the drawn flicker, the first one at rest is taken. If all seven are running,
        // this blink is dropped.
        for (int i = 0; i < kFlickers; ++i) {
            const int f = (k + i) % kFlickers;
            if (mPhases[f] >= 1.0f) {
                mPhases[f] = 0.0f;
                break;
            }
        }
    }

    if (mTimer && mTimer->GetProgress() < 1.0f) mTimer->Update(dt, cursor);

    float brightest = 0.0f;
    for (int i = 0; i < kFlickers; ++i) {
        if (mPhases[i] >= 1.0f || !mFlickers[i]) continue;
        // A blink lasts 1 / 0.3, about 3.3 s. The cosine makes it swell and fade: alpha is 0 at
        // phase 0, 0.5 at 0.25, 1 at 0.5 and 0 again at 1.
        mPhases[i] += 0.3f * dt;
        const float alpha = 0.5f - 0.5f * std::cos(2.0f * kPi * mPhases[i]);
        mFlickers[i]->SetAlpha(alpha);
        brightest = std::max(brightest, alpha);
    }
    // With no flicker running this is 0 and the spot goes dark.
    if (mSpot) mSpot->SetAlpha(brightest);

    // A bottle thrown by a click above enters this branch in the same update. Events fire when the
    // step from b to b2 crosses their time, so they happen once: with dt 0.1, the step from 0.2 to
    // 0.3 starts the fire set for 0.25.
    if (mBurnTime >= 0.0f) {
        const float b = mBurnTime;
        const float b2 = b + dt;
        if (mFireball) mFireball->Update(dt, cursor);
        if (b <= 0.25f && 0.25f < b2) {
            if (mFireball) mFireball->Start(1);
            if (mBurn) mBurn->Start(1);
            if (mCactus) mCactus->Start(1);
        }
        if (mBurn) mBurn->Update(dt, cursor);
        if (mCactus) mCactus->Update(dt, cursor);
        if (b < 1.0f && 1.0f <= b2 && mCloud) mCloud->Start(1);
        if (b < 6.0f && 6.0f <= b2) {
            if (mBurn) mBurn->Stop(2);
            if (mCactus) mCactus->Stop(2);
        }
        mBurnTime = b2;
        // mBurnTime stays at zero or above from now on, so the branch that sets mActive can't turn
        // it on again.
        if (b2 > g_SkyLightTime) mActive = false;
        if (b2 > 9.0f) mFinished = true;
        if (b2 > 0.25f) {
            // The fresh weed fades from 0.25 s to 1.25 s, uncovering the burnt one.
            if (mWeed) mWeed->SetAlpha(std::max(1.0f - (b2 - 0.25f), 0.0f));
            // The burnt weed starts to fade at 6 s and reaches 0 at about 8.86 s, just before the
            // light finishes at 9.
            if (mWeedBurn) mWeedBurn->SetAlpha(std::max(1.0f - (b2 - 6.0f) * 0.35f, 0.0f));
        }
        // The cloud climbs 100 units a second along z from its start at 1 s, so at 3 s it stands
        // 200 higher.
        if (b2 > 1.0f && mCloud) mCloud->SetPosition3D(mPosition.x, mPosition.y, mPosition.z + (b2 - 1.0f) * 100.0f);
        if (mCloud) mCloud->Update(dt, cursor);
    }
}

void CSkyLight::Render()
{
    if (mSpot) mSpot->RenderAsOverlay(mSpot->GetAlpha());
    if (mWeed) mWeed->Render();
    if (mWeedBurn) mWeedBurn->Render();
    // Drawn from last to first, so flicker 0 ends on top and gets its extra overlay pass right
    // after.
    for (int i = kFlickers - 1; i >= 0; --i)
        if (mPhases[i] < 1.0f && mFlickers[i]) mFlickers[i]->Render();
    if (mPhases[0] < 1.0f && mFlickers[0]) mFlickers[0]->RenderAsOverlay(mFlickers[0]->GetAlpha());
    if (mBurnTime > 0.0f) {
        for (Sparvex::CParticleEffect* fx : {mCactus, mBurn, mCloud, mFireball})
            if (fx) fx->Render();
        // The dial is drawn only while it is running, not before its first step or once it is
        // full.
        if (mTimer && mTimer->GetProgress() > 0.0f && mTimer->GetProgress() < 1.0f) mTimer->Render();
    }
}
