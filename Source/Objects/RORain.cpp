#include "Objects/RORain.h"

#include "Objects/Decoration.h"
#include "Utils.h"

#include <cmath>
#include <numbers>

namespace {
// Device-resource flag that asks for textures (and so for the pool).
constexpr qelgame::DWORD kLoadTextures = 2;
// Drops start at this height.
constexpr float kStartZ = 512.0f;
// How strongly a drop is pulled towards the middle, per unit of x.
constexpr float kPullToMiddle = 0.13f;
} // namespace

CRORain::CRORain(qelgame::CGameCore* core) : CBaseGeometryObject(core), mGameCore(core) {}

CRORain::~CRORain() { CRORain::Release(0); }

long CRORain::Load(TiXmlElement* properties, const wchar_t*, qelgame::DWORD flags)
{
    if (properties) {
        std::wstring texture;
        if (qelxml::ReadText(properties, "Texture", texture)) mDesc.SetTextureName(texture.c_str());
        qelxml::ReadFloat(properties, "T", mDesc.Life);
        qelxml::ReadFloat(properties, "dt", mDt);
        qelxml::ReadFloat(properties, "VzMin", mVzMin);
        qelxml::ReadFloat(properties, "VzMax", mVzMax);
        qelxml::ReadFloat(properties, "VxMin", mVxMin);
        qelxml::ReadFloat(properties, "VxMax", mVxMax);
        qelxml::ReadFloat(properties, "Size", mSize);
        qelxml::ReadFloat(properties, "Alpha", mDropAlpha);
        qelxml::ReadFloat(properties, "Xmax", mXmax);
        qelxml::ReadFloat(properties, "Xmin", mXmin);
    }
    // Every drop alive at once, with a tenth to spare (worked out in double,
    // so the default 1 s / 0.1 s gives 10). No interval, or no life, means
    // no drops at all rather than a size out of range.
    int capacity = 0;
    if (mDt > 0.0f && mDesc.Life > 0.0f) {
        const double wanted = static_cast<double>(mDesc.Life) / static_cast<double>(mDt) * 1.1;
        capacity = wanted >= PointsSystem::kMaxCapacity ? PointsSystem::kMaxCapacity : static_cast<int>(wanted);
    }
    mDesc.Capacity = capacity;
    if (flags & kLoadTextures) Load(flags);
    return 0;
}

int CRORain::Load(qelgame::DWORD)
{
    mPool = std::make_unique<PointsSystem>();
    if (!mPool->Init(mDesc)) {
        mPool.reset();
        return 1;
    }
    mPool->SetWorldMatrix3D(mWorld);
    return 1;
}

int CRORain::UnLoad(qelgame::DWORD)
{
    mPool.reset();
    return 1;
}

long CRORain::Release(int)
{
    mPool.reset();
    return 0;
}

void CRORain::SetAlpha(float alpha) { mAlphaFactor = alpha; }

void CRORain::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    if (mPool) mPool->SetWorldMatrix3D(mWorld);
}

void CRORain::EmitDrop()
{
    const float x = mXmin + static_cast<float>(GameRand()) * (mXmax - mXmin) / 32767.0f;
    const float vz = mVzMin + static_cast<float>(GameRand()) * (mVzMax - mVzMin) / 32767.0f;
    const float wind = (std::sin(2.0f * std::numbers::pi_v<float> * mWindPhase) + 1.0f) / 2.0f;
    const float vx = mVxMin + (mVxMax - mVxMin) * wind - kPullToMiddle * x;
    const int before = mPool->GetCount();
    mPool->AddPoint(x, 0.0f, kStartZ, vx, 0.0f, vz, 0.0f, 0.0f);
    if (mPool->GetCount() == before) return; // full: the drop is dropped
    SPointsSystemPoint& p = mPool->GetPoint(mPool->GetCount() - 1);
    p.Width = mSize;
    p.Height = 2.0f * mSize;
    // Our drawing multiplies the texture by the vertex colour: the drop is
    // white and only its alpha changes, so the rain stays lighter than the
    // ground it falls on.
    p.Color = ChannelByte(mAlphaFactor * mDropAlpha) << 24 | 0x00FFFFFFu;
    qelmath::Vec3<float> dir(vx, 0.0f, vz);
    p.Dir = dir.Normalize();
}

long CRORain::Update(float dt, qelgame::CMouseCursor*)
{
    mWindPhase += 0.1f * dt;
    if (mWindPhase > 1.0f) mWindPhase -= 1.0f;
    if (!mPool) return 0;
    mTimer += dt;
    if (mDt > 0.0f) {
        while (mTimer > mDt) {
            mTimer -= mDt;
            EmitDrop();
        }
    }
    mPool->UpdatePoints(dt);
    return 0;
}

long CRORain::Render()
{
    GetTempMatrix3D(); // hands a changed world matrix on to the pool
    if (mPool) mPool->Render();
    return 0;
}
