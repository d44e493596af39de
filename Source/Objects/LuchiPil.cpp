/*
 * Draws a mesh of rays with scrolling dust over it and lets the rays' alpha wander. Load reads the
 * dust layers and the bounds of the drift, Update scrolls each layer's matrix and moves the ray
 * alpha towards a random target, and Render draws the plain rays and then one pass per layer. The
 * ray alpha and the object's alpha meet in ApplyMaterial, which both Update and SetAlpha use to
 * pass their product to the mesh.
 */
#include "Objects/LuchiPil.h"

#include "Objects/Decoration.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelXml.h"
#include "qelgame/GameCore.h"

#include <algorithm>

namespace {

constexpr qelgame::DWORD kLoadTextures = 2;
constexpr const wchar_t* kRsLuchiPil = L"MT_LUCHI_PIL";
// Texture stage states of the dust passes.
constexpr int kTexCoordIndex = 11;
constexpr int kTextureTransformFlags = 24;
constexpr qelcore::DWORD kCameraSpacePosition = 0x20000;
constexpr qelcore::DWORD kTwoCoordinates = 2;

// Reads a min and a max: a min below 0 becomes 0, a max below 0 or below
// the min becomes the min.
void ReadRange(TiXmlElement* e, const char* minName, const char* maxName, float& lo, float& hi)
{
    // The mend holds whichever of the two is given: a min alone above the
    // default max lifts the max to it.
    qelxml::ReadFloat(e, minName, lo);
    qelxml::ReadFloat(e, maxName, hi);
    // The min is mended first because the max is then compared with it: -1 and -3 become 0 and 0,
    // while 2 and 1 become 2 and 2.
    if (lo < 0.0f) lo = 0.0f;
    if (hi < 0.0f || hi < lo) hi = lo;
}

} // namespace

CLuchiPil::CLuchiPil(qelgame::CGameCore* core) : CBaseGeometryObject(core), mRender(core ? core->GetRender() : nullptr) {}

CLuchiPil::~CLuchiPil() { CLuchiPil::Release(0); }

long CLuchiPil::Release(int flags)
{
    mLayers.clear();
    mMesh.Release(flags);
    mDust.Release(flags);
    mIntervalMin = mIntervalMax = 0.0f;
    mRandInterval = 0;
    mAlphaMin = mAlphaMax = 0.0f;
    mRandAlpha = 0;
    mChangeClock = mNextChange = 0.0f;
    mDirection = 0.0f;
    mAlphaSpeed = 1.0f;
    return CBaseGeometryObject::Release(flags);
}

long CLuchiPil::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    if (!HasDecorationInputs(mRender, properties)) return E_FAIL;
    if (const long r = LoadDecorationMesh(*mRender, properties, backFile, mMesh, flags, L"Load luchi model."); r != 1) return r;
    std::wstring dust;
    if (qelxml::ReadText(properties, "TexturePil", dust))
        mRender->LoadTexture(dust.c_str(), mDust, (flags & kLoadTextures) != 0, false);
    for (TiXmlElement* pil = qelxml::IterateChildrenElementUpper(properties, "Pil", nullptr); pil;
         pil = qelxml::IterateChildrenElementUpper(properties, "Pil", pil)) {
        SDustLayer layer;
        qelxml::ReadFloat(pil, "du", layer.du);
        qelxml::ReadFloat(pil, "su", layer.su);
        qelxml::ReadFloat(pil, "sv", layer.sv);
        qelxml::ReadFloat(pil, "Speed", layer.speed);
        // Scales sit on the diagonal and offsets in the third row. Update rewrites only that row,
        // so the scales set here last for the life of the layer.
        layer.matrix(0, 0) = layer.su;
        layer.matrix(1, 1) = layer.sv;
        layer.matrix(2, 0) = layer.du;
        layer.matrix(2, 1) = layer.dv;
        mLayers.push_back(layer);
    }
    if (TiXmlElement* luchi = qelxml::FirstChildElementUpper(properties, "Luchi")) {
        ReadRange(luchi, "MinDTime", "MaxDTime", mIntervalMin, mIntervalMax);
        ReadRange(luchi, "MinAlpha", "MaxAlpha", mAlphaMin, mAlphaMax);
        qelxml::ReadFloat(luchi, "Speed", mAlphaSpeed);
    }
    // Worked out after both ranges are mended; a range whose ends are equal counts as not random.
    mRandInterval = mIntervalMin != mIntervalMax ? 1 : 0;
    mRandAlpha = mAlphaMin != mAlphaMax ? 1 : 0;
    mSeting = mRender->GetRenderSetingID(kRsLuchiPil);
    SetLocationMatrix3D(mMesh.GetTransform());
    if (const qelcore::SMaterial* first = mMesh.GetMaterial(0)) mMaterial = *first;
    // The drift starts from the alpha of the mesh's first material, with the target equal to it,
    // so nothing moves until Update draws a target.
    mRayAlpha = mTargetAlpha = mMaterial.Diffuse.a;
    mDirection = 0.0f;
    mObjectAlpha = 1.0f;
    mMesh.SetAlpha(mRayAlpha); // what the material says, as our mesh draws take it
    return 0;
}

void CLuchiPil::ApplyMaterial()
{
    const float alpha = mObjectAlpha * mRayAlpha;
    mMaterial.Diffuse.a = mMaterial.Ambient.a = alpha;
    mMesh.SetMaterial(0, mMaterial);
    // Our mesh draws take their alpha from the mesh, not from its material.
    mMesh.SetAlpha(alpha);
}

long CLuchiPil::Update(float dt, qelgame::CMouseCursor*)
{
    for (SDustLayer& layer : mLayers) {
        layer.dv -= layer.speed * dt;
        // With a positive speed the offset runs downwards, and giving back 1 keeps it small: -1.02
        // becomes -0.02.
        if (layer.dv < -1.0f) layer.dv += 1.0f;
        layer.matrix(2, 0) = layer.du;
        layer.matrix(2, 1) = layer.dv;
    }
    // The drift needs width in both ranges. Otherwise the rays keep the material's alpha, though
    // the dust above has already scrolled.
    if (!mRandInterval || !mRandAlpha) return 0;
    mChangeClock += dt;
    // mNextChange is 0 after Release, so the first update with a drift draws a target at once.
    if (mNextChange <= mChangeClock) {
        mTargetAlpha = mAlphaMin + DecoRandom() * (mAlphaMax - mAlphaMin);
        mDirection = mRayAlpha > mTargetAlpha ? -1.0f : (mRayAlpha < mTargetAlpha ? 1.0f : 0.0f);
        mChangeClock = 0.0f;
        mNextChange = mIntervalMin + DecoRandom() * (mIntervalMax - mIntervalMin);
    }
    if (mDirection != 0.0f) {
        mRayAlpha += mDirection * dt * mAlphaSpeed;
        // A step past the target is pulled back to it: 0.78 plus a step of 0.05 towards 0.8 ends
        // at 0.8. The rays then rest there until the next draw.
        if ((mDirection > 0.0f && mRayAlpha >= mTargetAlpha) || (mDirection < 0.0f && mRayAlpha <= mTargetAlpha)) {
            mRayAlpha = mTargetAlpha;
            mDirection = 0.0f;
        }
    }
    ApplyMaterial();
    return 0;
}

long CLuchiPil::Render()
{
    if (!mRender || mMesh.Empty()) return 0;
    mRender->SetTransform(qelcore::eTransformWorld, GetTempMatrix3D());
    mRender->RenderMesh(mMesh, 0, 1);
    // Leaves before any stage state is touched, so there is nothing to restore.
    if (mLayers.empty()) return 0;
    mRender->BindTexture(1, mDust);
    mRender->SetTextureStageState(1, kTexCoordIndex, kCameraSpacePosition);
    mRender->SetTextureStageState(1, kTextureTransformFlags, kTwoCoordinates);
    // Our device draws one texture stage: the dust goes on stage 0 as well,
    // moved by the layer's matrix over the rays' own coordinates.
    mRender->BindTexture(0, mDust);
    mRender->SetTextureStageState(0, kTextureTransformFlags, kTwoCoordinates);
    for (const SDustLayer& layer : mLayers) {
        // Both stages get the same matrix, set anew for each layer before its draw.
        mRender->SetTransform(qelcore::eTransformTexture1, layer.matrix);
        mRender->SetTransform(qelcore::eTransformTexture0, layer.matrix);
        mRender->BindRenderSeting(mSeting, 1, 0);
        mRender->RenderMeshEx(mMesh, 0, 1, 1, 1);
    }
    // Puts the stages back after the last layer, since later draws would otherwise inherit the
    // dust's coordinates and transform.
    mRender->SetTextureStageState(0, kTextureTransformFlags, 0);
    mRender->BindTexture(0, nullptr);
    mRender->SetTextureStageState(1, kTexCoordIndex, 1);
    mRender->SetTextureStageState(1, kTextureTransformFlags, 0);
    return 0;
}

int CLuchiPil::Load(qelgame::DWORD flags)
{
    mMesh.Load(flags);
    // The dust texture follows the texture flag here and in UnLoad alike, so the same flags undo
    // what they loaded.
    if (flags & kLoadTextures) mDust.Load(flags);
    return 1;
}

int CLuchiPil::UnLoad(qelgame::DWORD flags)
{
    mMesh.UnLoad(flags);
    if (flags & kLoadTextures) mDust.UnLoad(flags);
    return 1;
}

void CLuchiPil::LoadTransformForMesh()
{
    CBaseGeometryObject::LoadTransformForMesh();
    if (!mMesh.Empty()) SetLocationMatrix3D(mMesh.GetTransform());
}

void CLuchiPil::SetAlpha(float alpha)
{
    // Clamped before it is stored, so GetAlpha may return another value than was passed: 1.5 reads
    // back as 1.
    mObjectAlpha = std::clamp(alpha, 0.0f, 1.0f);
    ApplyMaterial();
}
