/*
 * Sways a model by rewriting the X of the vertices in its first sub-mesh. Load copies the resting
 * X values into mRestX, Update advances the phase and calls Rewrite at a fixed interval, and
 * Render just draws what the vertex buffer holds. mRestX and mVertexCount describe the model
 * currently loaded, so they have to be refilled whenever mModel is replaced.
 */
#include "Objects/ROOtragenie.h"

#include "Objects/ROModel.h"
#include "qelcore/RenderTypes.h"
#include "qelfile/QelXml.h"
#include "qelgame/Models.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr qelgame::DWORD kModelFlags = 9;
// The engine's vertex: six 4-byte fields, X first and Z third.
constexpr std::size_t kVertexBytes = sizeof(qelcore::SVertex);

} // namespace

CROOtragenie::CROOtragenie(qelgame::CGameCore* core) : CBaseGeometryObject(core) {}

CROOtragenie::~CROOtragenie() { CROOtragenie::Release(0); }

long CROOtragenie::Release(int)
{
    mModel.reset();
    return 0;
}

long CROOtragenie::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    mModel = LoadDecorationModel(mCore, properties, backFile, flags | kModelFlags);
    // Emptied before the new model is looked at: if it has no sub-mesh or another vertex layout,
    // Rewrite then finds nothing to move instead of using the previous model's values.
    mRestX.clear();
    mVertexCount = 0;
    if (mModel) {
        mModel->SetRender2D(0);
        mModel->GetMesh()->SetRender2D(0);
        if (qelcore::CSubMesh* part = mModel->GetMesh()->GetSubMesh(0)) {
            qelcore::CVertexBuffer* vb = part->GetFirstVertexBuffer();
            // Only our 24-byte vertices are known; another layout is left as it is.
            if (vb->GetStride() == kVertexBytes) {
                mVertexCount = part->GetCountVertex();
                // If the lock gives null, mRestX stays empty while mVertexCount keeps its count;
                // Rewrite copes by taking the smaller of the two.
                if (auto* bytes = static_cast<const std::uint8_t*>(vb->Lock())) {
                    mRestX.reserve(static_cast<std::size_t>(mVertexCount));
                    for (int j = 0; j < mVertexCount; ++j) {
                        float x = 0.0f;
                        std::memcpy(&x, bytes + static_cast<std::size_t>(j) * kVertexBytes, sizeof x);
                        mRestX.push_back(x);
                    }
                }
                vb->Unlock();
            }
            // The sub-mesh is released after use here and in Rewrite, so a new early return
            // between getting it and this line would have to release it too.
            part->Release();
        }
        HandOverLocation(*this, *mModel);
    }
    if (properties) {
        qelxml::ReadFloat(properties, "Amplituda", mAmplitude);
        // The division happens only when the attribute was read: 150 is stored as 1.5.
        if (qelxml::ReadFloat(properties, "StopProcent", mStopProcent)) mStopProcent /= 100.0f;
        qelxml::ReadFloat(properties, "Skorost", mSpeed);
        qelxml::ReadFloat(properties, "KoefSdvigAmplituda", mWaveFactor);
    }
    // Each load starts from 0.85, so a value left by an earlier SetAlpha is not carried over.
    mAlphaValue = 0.85f;
    if (properties) {
        qelxml::ReadFloat(properties, "Alpha", mAlphaValue);
        qelxml::ReadFloat(properties, "DtexV", mDtexV);
    }
    if (mModel) mModel->GetMesh()->SetAlpha(mAlphaValue);
    return 0;
}

float CROOtragenie::GetWaveNumber() const
{
    if (!mModel) return 0.0f;
    const qelmath::AABBox3<float>& box = mModel->GetMesh()->GetBox();
    const float height = box.max.z - box.min.z;
    const float rows = static_cast<float>(mVertexCount) / 6.0f + 3.0f;
    // A flat model has no height to spread the wave over: it keeps one phase.
    if (height <= 0.0f) return 0.0f;
    // The result is in radians per unit of Z. With 60 vertices, rows is 13; a height of 130 makes
    // each row 10 high, and a factor of 1.3 gives pi / 10 * 1.3, about 0.41.
    return std::numbers::pi_v<float> / (height / rows) * mWaveFactor;
}

void CROOtragenie::Rewrite()
{
    // Requires a model; Update checks mModel before calling.
    qelcore::CSubMesh* part = mModel->GetMesh()->GetSubMesh(0);
    if (!part) return;
    const qelmath::AABBox3<float>& box = mModel->GetMesh()->GetBox();
    const float height = box.max.z - box.min.z;
    const float k = GetWaveNumber();
    qelcore::CVertexBuffer* vb = part->GetFirstVertexBuffer();
    auto* bytes = static_cast<std::uint8_t*>(vb->Lock());
    const int count = std::min<int>(mVertexCount, static_cast<int>(mRestX.size()));
    // The buffer is checked again on every rewrite, so a mesh that now has another stride or fewer
    // vertices is left untouched rather than written past its end.
    if (bytes && vb->GetStride() == kVertexBytes && count <= part->GetCountVertex()) {
        for (int j = 0; j < count; ++j) {
            std::uint8_t* v = bytes + static_cast<std::size_t>(j) * kVertexBytes;
            float z = 0.0f;
            std::memcpy(&z, v + 2 * sizeof(float), sizeof z);
            float f = 1.0f;
            if (mStopProcent > 1.0f && height > 0.0f) f = std::min(1.0f, (-z / height) / mStopProcent);
            // The sway is added to the resting X, not to the X in the buffer, so it cannot build
            // up: a rest of 10 with amplitude 1.5 and f at 1 stays between 8.5 and 11.5. Z is
            // never written, which is why it can be read back from the buffer.
            const float x = mRestX[static_cast<std::size_t>(j)] + mAmplitude * f * std::sin(mPhase + k * z);
            std::memcpy(v, &x, sizeof x);
        }
    }
    vb->Unlock();
    part->Release();
}

long CROOtragenie::Update(float dt, qelgame::CMouseCursor*)
{
    if (!mModel) return 0;
    mPhase += mSpeed * dt;
    mRebuildTimer += dt;
    if (mRebuildTimer > kRebuildInterval) {
        // Subtracting keeps the remainder, so 0.040 leaves 0.007 for the next interval. One call
        // rewrites at most once, however long dt is.
        mRebuildTimer -= kRebuildInterval;
        Rewrite();
    }
    return 0;
}

long CROOtragenie::Render()
{
    GetTempMatrix3D(); // hands a changed world matrix on to the model
    if (mModel) mModel->Render();
    return 0;
}

int CROOtragenie::Load(qelgame::DWORD flags) { return LoadModelResources(mModel.get(), flags); }

int CROOtragenie::UnLoad(qelgame::DWORD flags) { return UnLoadModelResources(mModel.get(), flags); }

void CROOtragenie::LoadTransformForMesh()
{
    if (!mModel) return;
    mModel->LoadTransformForMesh();
    HandOverLocation(*this, *mModel);
}

void CROOtragenie::SetAlpha(float alpha)
{
    // The new alpha replaces the loaded "Alpha" instead of being multiplied by it.
    mAlphaValue = alpha;
    if (mModel) mModel->GetMesh()->SetAlpha(alpha);
}

void CROOtragenie::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    if (mModel) mModel->SetWorldMatrix3D(mWorld);
}
