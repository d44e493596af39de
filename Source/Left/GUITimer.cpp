/*
 * Draws a timer from four models and moves two of them as time passes. LoadTimer fills the model
 * pointers and stores the height at which the dial alpha was loaded. Start sets the times, then
 * Update adds the frame time and hands the new fraction to SetProgress, which lowers the dial
 * alpha and turns the arrow. LoadTimer has to come first, because heights are measured from the
 * one it stores.
 */
#include "Left/GUITimer.h"

#include "EngineGlobals.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/Models.h"

#include <algorithm>
#include <numbers>
#include <string>

CGUITimer::CGUITimer() : qelgame::CBaseGeometryObject(nullptr)
{
    // The addresses of the pointers are registered while they are still null, so models loaded
    // later are reached through the same four entries.
    mMemControl.Register(&mBackground);
    mMemControl.Register(&mDialAlpha);
    mMemControl.Register(&mDial);
    mMemControl.Register(&mArrow);
}

CGUITimer::~CGUITimer() { mMemControl.Release(); }

int CGUITimer::Load(qelgame::DWORD loadParam)
{
    mMemControl.Load(loadParam);
    return 1;
}

int CGUITimer::UnLoad(qelgame::DWORD loadParam)
{
    mMemControl.UnLoad(loadParam);
    return 1;
}

long CGUITimer::ReInit() { return mMemControl.ReInit(); }

float CGUITimer::GetProgress() const
{
    // Without a positive total there is nothing to divide by: the result is 1 once the timer runs
    // or has counted time, else 0.
    if (!(mTotal > 0.0f)) return mRunning || mElapsed > 0.0f ? 1.0f : 0.0f;
    return std::clamp(mElapsed / mTotal, 0.0f, 1.0f);
}

void CGUITimer::SetProgress(float fraction)
{
    mShownProgress = std::clamp(fraction, 0.0f, 1.0f);
    if (mDialAlpha) mDialAlpha->SetPositionY3D(mBaseHeight - 50.0f * mShownProgress);
    // At 0.5 the dial alpha sits 25 units below its base height and the arrow stands at minus pi,
    // half a turn.
    mArrowAngle = -2.0f * std::numbers::pi_v<float> * mShownProgress;
    if (mArrow) mArrow->SetAngleAxisY(mArrowAngle);
}

void CGUITimer::LoadTimer(int loadParam)
{
    mShownProgress = 0.0f;
    mMemControl.Release();
    const std::wstring prefix = ModelPrefix();
    const unsigned flags = static_cast<unsigned>(loadParam);
    mBackground = LoadModel(ModelFile(), (prefix + L"bacground").c_str(), flags);
    mDial = LoadModel(ModelFile(), (prefix + L"dial").c_str(), flags);
    mDialAlpha = LoadModel(ModelFile(), (prefix + L"dial_alfa").c_str(), flags);
    mArrow = LoadModel(ModelFile(), (prefix + L"arrow").c_str(), flags);
    if (mArrow) mArrow->SetRender2D(0);
    if (mDial) mTimerPos = mDial->GetPosition3D();
    if (mDialAlpha) mBaseHeight = mDialAlpha->GetPosition3D().y;
    mRunning = false;
}

void CGUITimer::Start(float total, float elapsed)
{
    mTotal = total;
    mElapsed = elapsed;
    mRunning = true;
    // A zero total would divide by zero: such a timer is shown full.
    SetProgress(total > 0.0f ? elapsed / total : 1.0f);
}

void CGUITimer::SetPosition(float x, float, float z)
{
    const qelmath::Vec3<float> p{x, mBaseHeight, z};
    for (qelgame::CStaticObject3D* m : {mBackground, mDial, mDialAlpha, mArrow})
        if (m) m->SetPosition3D(p);
    mTimerPos = p;
}

long CGUITimer::Update(float dt, qelgame::CMouseCursor*)
{
    if (!mRunning) return 0;
    mElapsed += dt;
    SetProgress(mTotal > 0.0f ? mElapsed / mTotal : 1.0f);
    // Equal times still count as running; the timer stops on the first update that goes past the
    // total.
    mRunning = mTotal >= mElapsed;
    return 0;
}

long CGUITimer::Render()
{
    if (mBackground) mBackground->Render();
    if (g_RenderSystem) g_RenderSystem->SetZEnable(1);
    if (mDialAlpha) mDialAlpha->RenderTruncateTexture();
    if (mDial) mDial->Render();
    if (g_RenderSystem) g_RenderSystem->SetZEnable(0);
    if (mArrow) mArrow->Render();
    return 0;
}
