/*
 * Draws campaign progress from five owned models, any of which may be null if its load failed.
 * LoadModels records the arrow's starting place, and SetProgress works from that place, so it must
 * come after loading and can be repeated without drift.
 */
#include "Interface/MapProgress.h"

#include "EngineGlobals.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/Models.h"

CMapProgress::CMapProgress() : qelgame::CBaseGeometryObject(g_GameCore) {}

CMapProgress::~CMapProgress()
{
    delete mBackground;
    delete mBar;
    delete mArrow;
    delete mMask;
    delete mFlag;
}

bool CMapProgress::LoadModels()
{
    const wchar_t* file = L"dhw_map_location_01.QELM";
    mBackground = LoadModel(file, L"map_progress_background", 11);
    mBar = LoadModel(file, L"map_progress", 11);
    mArrow = LoadModel(file, L"map_progress_arrow", 11);
    mMask = LoadModel(file, L"map_progress_alfa", 11);
    mFlag = LoadModel(file, L"flagok", 11);
    if (mArrow) mArrowStart = mArrow->GetPosition3D();
    return true;
}

void CMapProgress::SetProgress(float x)
{
    // At x = 0.25 the mask keeps 0.75 of its width and the arrow stands 147.5 units from its
    // start; at x = 1 the mask has no width left.
    if (mMask) mMask->SetScaleX(1.0f - x);
    if (mArrow) mArrow->SetPosition3D(mArrowStart + qelmath::Vec3<float>{kArrowTravel * x, 0.0f, 0.0f});
}

long CMapProgress::Render()
{
    qelcore::CRenderSystem* render = g_RenderSystem;
    if (mBackground) mBackground->Render();
    if (render) render->SetZEnable(1);
    // The mask goes before the bar while Z is on, so that its depth can hold back the part it
    // covers.
    if (mMask) mMask->RenderTruncateTexture();
    if (mBar) mBar->Render();
    if (render) render->SetZEnable(0);
    if (mArrow) mArrow->Render();
    if (mFlag) mFlag->Render();
    return 0;
}

int CMapProgress::Load(qelgame::DWORD flags)
{
    ForEach([flags](qelgame::CStaticObject3D& m) { m.Load(flags); });
    return 1;
}

int CMapProgress::UnLoad(qelgame::DWORD flags)
{
    ForEach([flags](qelgame::CStaticObject3D& m) { m.UnLoad(flags); });
    return 1;
}

long CMapProgress::ReInit()
{
    ForEach([](qelgame::CStaticObject3D& m) { m.ReInit(); });
    return 0;
}
