/*
 * Reads a model and its scroll settings from XML, then slides the model's texture by advancing two
 * offsets over time. Update only moves mOffsetU and mOffsetV; Render turns them into a texture
 * matrix around the model's own draw call. mPlay gates the movement but not the drawing, so a held
 * texture stays visible at its last offset.
 */
#include "Objects/ROMoveTexture.h"

#include "Objects/ROModel.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <string>

namespace {

constexpr qelgame::DWORD kModelFlags = 8;
constexpr int kTextureTransformFlags = 24;
constexpr qelcore::DWORD kTwoCoordinates = 2;

// One step of an offset, kept within -1..1 (exactly 1 or -1 stays).
float Scroll(float offset, float step)
{
    // Going past the end takes off one whole texture width, so 0.95 plus a step of 0.1 gives 0.05.
    // One wrap is enough while a step is no larger than 1.
    offset += step;
    if (offset > 1.0f) offset -= 1.0f;
    else if (offset < -1.0f) offset += 1.0f;
    return offset;
}

} // namespace

CROMoveTexture::CROMoveTexture(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

CROMoveTexture::~CROMoveTexture() { CROMoveTexture::Release(0); }

long CROMoveTexture::Release(int)
{
    mModel.reset();
    return 0;
}

long CROMoveTexture::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    mModel = LoadDecorationModel(mCore, properties, backFile, flags | kModelFlags);
    if (properties) {
        qelxml::ReadFloat(properties, "Vx", mSpeedU);
        qelxml::ReadFloat(properties, "Vy", mSpeedV);
        // Vu and Vv fill the same fields as Vx and Vy and are read later, so they win when both
        // are given.
        qelxml::ReadFloat(properties, "Vu", mSpeedU);
        qelxml::ReadFloat(properties, "Vv", mSpeedV);
        qelxml::ReadFloat(properties, "Dx", mStartU);
        qelxml::ReadFloat(properties, "Dy", mStartV);
        // Our models multiply their own alpha with their mesh's: the factor
        // goes on the mesh, where SetAlpha puts the product later.
        if (qelxml::ReadFloat(properties, "Alpha", mAlphaFactor) && mModel) mModel->GetMesh()->SetAlpha(mAlphaFactor);
        if (qelxml::ReadInt(properties, "Infinity", mInfinity) && mInfinity == 0) mPlay = 2;
        // Read after "Infinity", so an explicit "Play" overrides the held state 2 set just above.
        qelxml::ReadInt(properties, "Play", mPlay);
        std::wstring material;
        qelcore::CRenderSystem* render = mCore ? mCore->GetRender() : nullptr;
        if (mModel && render && qelxml::ReadText(properties, "Material", material)) {
            mModel->GetMesh()->SetRenderSeting(0, render->GetRenderSetingID(material.c_str()));
            mModel->SetRender2D(0);
        }
    }
    if (mModel) HandOverLocation(*this, *mModel);
    mOffsetU = mStartU;
    mOffsetV = mStartV;
    return 0;
}

long CROMoveTexture::Update(float dt, qelgame::CMouseCursor*)
{
    if (mPlay != 1) return 0;
    mOffsetU = Scroll(mOffsetU, mSpeedU * dt);
    mOffsetV = Scroll(mOffsetV, mSpeedV * dt);
    return 0;
}

long CROMoveTexture::Render()
{
    qelcore::CRenderSystem* render = mCore ? mCore->GetRender() : nullptr;
    if (!mModel || !render) return 0;
    GetTempMatrix3D(); // hands a changed world matrix on to the model
    qelmath::Mat4<float> texture = qelmath::Mat4<float>::Identity();
    // The shift sits in the third row because a two-part coordinate is taken as (u, v, 1).
    texture(2, 0) = mOffsetU;
    texture(2, 1) = mOffsetV;
    render->SetTransform(qelcore::eTransformTexture0, texture);
    render->SetTextureStageState(0, kTextureTransformFlags, kTwoCoordinates);
    mModel->Render();
    // Stage 0 is put back to identity and 0, otherwise whatever is drawn next would inherit the
    // scroll.
    render->SetTransform(qelcore::eTransformTexture0, qelmath::Mat4<float>::Identity());
    render->SetTextureStageState(0, kTextureTransformFlags, 0);
    return 0;
}

int CROMoveTexture::Load(qelgame::DWORD flags) { return LoadModelResources(mModel.get(), flags); }

int CROMoveTexture::UnLoad(qelgame::DWORD flags) { return UnLoadModelResources(mModel.get(), flags); }

void CROMoveTexture::LoadTransformForMesh()
{
    if (!mModel) return;
    mModel->LoadTransformForMesh();
    HandOverLocation(*this, *mModel);
}

void CROMoveTexture::SetAlpha(float alpha)
{
    // mAlphaFactor itself is not changed, so repeated calls do not compound: factor 0.5 with alpha
    // 0.8 gives 0.4 each time.
    if (mModel) mModel->GetMesh()->SetAlpha(mAlphaFactor * alpha);
}

void CROMoveTexture::Stop(int how)
{
    // The offsets are kept, so the texture freezes in place.
    if (how == 1 || mInfinity == 0) mPlay = 2;
}

void CROMoveTexture::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    if (mModel) mModel->SetWorldMatrix3D(mWorld);
}
