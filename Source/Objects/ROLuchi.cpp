/*
 * Draws one model with a brightness that follows two random drifts. Load reads the ranges, turns
 * them into drifts with Build and calls Update once, so both levels are set before the first
 * frame. Update moves the levels on through Advance, and Render multiplies them by the object's
 * own alpha. Without a model, Update and Render do nothing.
 */
#include "Objects/ROLuchi.h"

#include "Objects/ROModel.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <string>

namespace {
constexpr qelgame::DWORD kModelFlags = 8;
// Below this overlay strength no overlay pass is drawn.
constexpr float kOverlayThreshold = 0.01f;
} // namespace

CROLuchi::CROLuchi(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

CROLuchi::~CROLuchi() { CROLuchi::Release(0); }

long CROLuchi::Release(int)
{
    mModel.reset();
    return 0;
}

void CROLuchi::Build(Drift& drift, float time1, float time2, float level1, float level2)
{
    Drift::STrack track;
    track.duration.mMin = time1;
    track.duration.mMax = time2;
    track.duration.mRandom = true;
    track.target.mMin = level1;
    track.target.mMax = level2;
    track.target.mRandom = true;
    track.smooth = true;
    // Starting from a fresh drift drops keys from an earlier Load; otherwise a second call would
    // add another track beside the old one. Drift::Load comes last, when the track and the loop
    // count are in place.
    drift = Drift();
    drift.mKeys.push_back(track);
    drift.mInitialLoops = -1;
    drift.Load();
}

void CROLuchi::Advance(Drift& drift, float dt, float& level)
{
    drift.Start(0, dt);
    // When Update reports -1 the level keeps its last value.
    if (drift.Update(0) != -1) level = drift.GetValue(0);
}

long CROLuchi::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    mModel = LoadDecorationModel(mCore, properties, backFile, flags | kModelFlags);
    if (properties) {
        // The main times also become the overlay times, and "Time1Overlay" and "Time2Overlay" are
        // read further down so that they can replace them. "Time1" of 3 alone sets both to 3.
        if (qelxml::ReadFloat(properties, "Time1", mTime1)) mTime1Overlay = mTime1;
        if (qelxml::ReadFloat(properties, "Time2", mTime2)) mTime2Overlay = mTime2;
        qelxml::ReadFloat(properties, "Alpha1", mAlpha1);
        qelxml::ReadFloat(properties, "Alpha2", mAlpha2);
        qelxml::ReadFloat(properties, "Alpha1Overlay", mAlpha1Overlay);
        qelxml::ReadFloat(properties, "Alpha2Overlay", mAlpha2Overlay);
        qelxml::ReadFloat(properties, "Time1Overlay", mTime1Overlay);
        qelxml::ReadFloat(properties, "Time2Overlay", mTime2Overlay);
        std::wstring material;
        qelcore::CRenderSystem* render = mCore ? mCore->GetRender() : nullptr;
        if (mModel && render && qelxml::ReadText(properties, "Material", material)) {
            mModel->GetMesh()->SetRenderSeting(0, render->GetRenderSetingID(material.c_str()));
            mModel->SetRender2D(0);
        }
        qelxml::ReadInt(properties, "Overlay", mOverlay);
        int smooth = 0;
        // Read after the material, whose branch sets the model's 2D mode to 0, so a given "Smooth"
        // has the last word.
        if (mModel && qelxml::ReadInt(properties, "Smooth", smooth)) {
            mModel->SetRender2D(smooth);
            mModel->GetMesh()->SetRender2D(0);
        }
    }
    Build(mAlphaDrift, mTime1, mTime2, mAlpha1, mAlpha2);
    Build(mOverlayDrift, mTime1Overlay, mTime2Overlay, mAlpha1Overlay, mAlpha2Overlay);
    Update(0.0f, nullptr);
    return 0;
}

long CROLuchi::Update(float dt, qelgame::CMouseCursor*)
{
    if (!mModel) return 0;
    Advance(mAlphaDrift, dt, mAlphaLevel);
    Advance(mOverlayDrift, dt, mOverlayLevel);
    return 0;
}

long CROLuchi::Render()
{
    if (!mModel) return 0;
    GetTempMatrix3D(); // hands a changed world matrix on to the model
    if (mOverlayLevel > kOverlayThreshold) mModel->RenderAsOverlay(mObjectAlpha * mOverlayLevel);
    const float a = mObjectAlpha * mAlphaLevel;
    // With mOverlay set, the model's main pass is also drawn as an overlay, at the strength that
    // would otherwise be its alpha.
    if (mOverlay) {
        mModel->RenderAsOverlay(a);
    } else {
        mModel->SetAlpha(a);
        mModel->Render();
        // Back to full, so that the drifting alpha does not stay on the model after the draw.
        mModel->SetAlpha(1.0f);
    }
    return 0;
}

int CROLuchi::Load(qelgame::DWORD flags) { return LoadModelResources(mModel.get(), flags); }

int CROLuchi::UnLoad(qelgame::DWORD flags) { return UnLoadModelResources(mModel.get(), flags); }

void CROLuchi::SetAlpha(float alpha)
{
    mObjectAlpha = alpha;
    // Holds only until the next Render, which sets the model's alpha again from mObjectAlpha and
    // the current level.
    if (mModel && !mOverlay) mModel->SetAlpha(alpha * mAlphaLevel);
}

void CROLuchi::UpdateTempMatrix()
{
    // The base goes first, so the model receives mWorld as the base leaves it.
    CBaseGeometryObject::UpdateTempMatrix();
    if (mModel) mModel->SetWorldMatrix3D(mWorld);
}
