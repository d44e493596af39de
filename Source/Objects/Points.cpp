/*
 * Runs a pool of textured quads that are moved, aged and rewritten into one vertex buffer on the
 * CPU, then drawn with a single call. Init must succeed before anything else: it sizes the
 * records, loads the texture and fills in the texture coordinates. AddPoint only sets up a record,
 * and its vertices are written at the next FillVertexBuffer, which UpdatePoints ends with, so
 * points are emitted before the update and drawn after it. Live points are the first mCount
 * entries of the pointer list, the range that the update, the fill and the draw all work on.
 */
#include "Objects/Points.h"

#include "EngineGlobals.h"
#include "Objects/Decoration.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/Camera.h"

#include <cmath>
#include <cwchar>

namespace {

// Texture coordinates of a point's six vertices (two triangles).
constexpr float kU[6] = {0, 0, 1, 1, 1, 0};
constexpr float kV[6] = {0, 1, 1, 1, 0, 0};

} // namespace

void SPointsSystemDesc::SetTextureName(const wchar_t* name)
{
    std::size_t n = 0;
    // Stops at 99 characters so that the terminator below has room; a null name gives an empty
    // one.
    if (name)
        for (; n + 1 < static_cast<std::size_t>(kNameSize) && name[n]; ++n) TextureName[n] = name[n];
    TextureName[n] = L'\0';
}

PointsSystem::PointsSystem() : CBaseGeometryObject(nullptr) {}

PointsSystem::~PointsSystem()
{
    FreePoints();
    mTexture.Release();
    mVertexBuffer.Release();
}

int PointsSystem::Init(const SPointsSystemDesc& desc)
{
    FreePoints();
    mCapacity = desc.Capacity < 0 ? 0 : desc.Capacity;
    // AddPoint, the fill and the draw go by this count, so a second Init starts with no live
    // points.
    mCount = 0;
    mLife = desc.Life;
    mSizeFunc = desc.SizeFunc;
    mWidthFunc = desc.WidthFunc;
    mHeightFunc = desc.HeightFunc;
    mColorFunc = desc.ColorFunc;
    mFrameFunc = desc.FrameFunc;
    mAccel = desc.Accel;
    mDrag = desc.Drag;
    mFrameCount = desc.FrameCount;

    // More points than one draw can take would only fail later, and a size
    // read from data must not decide an allocation unchecked.
    if (mCapacity > kMaxCapacity) {
        LOG_ERROR(L"PointsSystem of %d points is more than %d", mCapacity, kMaxCapacity);
        mCapacity = 0;
        return 0;
    }
    // The pointer list refers into this vector, so it must not be resized while the pool is in
    // use. Removal swaps pointers and leaves the records where they are.
    mRecords.assign(static_cast<std::size_t>(mCapacity), SPointsSystemPoint{});
    mPoints.resize(static_cast<std::size_t>(mCapacity));
    for (int i = 0; i < mCapacity; ++i) mPoints[static_cast<std::size_t>(i)] = &mRecords[static_cast<std::size_t>(i)];

    // Descriptors are filled by hand; a name without its terminator is cut.
    wchar_t name[SPointsSystemDesc::kNameSize];
    std::wmemcpy(name, desc.TextureName, SPointsSystemDesc::kNameSize);
    name[SPointsSystemDesc::kNameSize - 1] = L'\0';
    // A missing render system ends Init here, which is why the steps below use it without asking
    // again.
    if (!g_RenderSystem || g_RenderSystem->LoadTexture(name, mTexture, true, false) < 0) {
        LOG_ERROR(L"No find texture for PointsSystem");
        return 0;
    }
    mDeclaration = g_RenderSystem->GetDeclarationID(kDeclXYZDiffuseTex1);
    if (mDeclaration == -1) {
        LOG_ERROR(L"No find declaration XYZDiffuseTex1");
        return 0;
    }
    mRenderSetting = g_RenderSystem->GetRenderSetingID(kRsParticle);
    if (mRenderSetting == -1) {
        LOG_ERROR(L"No find render seting MT_PARTICLE");
        return 0;
    }
    if (g_RenderSystem->CreateVertexBuffer(static_cast<std::uint32_t>(mCapacity * kBytesPerPoint),
                                           sizeof(SPointVertex), 0, qelcore::kFVF_XYZDiffuseTex1,
                                           qelcore::kD3DPOOL_MANAGED, mVertexBuffer) < 0) {
        LOG_ERROR(L"reate vertex buffer for particle.");
        return 0;
    }
    mLocked = mVertexBuffer.Lock(0, 0, nullptr, 0);
    if (!mLocked) {
        LOG_ERROR(L"Lock vertex buffer particle.");
    } else {
        // The v coordinates are written only here, and u as well unless a frame function is set.
        // WritePoint later replaces position and colour, so this pattern must match its corner
        // order.
        auto* v = static_cast<SPointVertex*>(mLocked);
        for (int i = 0; i < mCapacity * kVerticesPerPoint; ++i)
            v[i] = SPointVertex{0.0f, 0.0f, 0.0f, 0x88888888u, kU[i % 6], kV[i % 6]};
        if (mVertexBuffer.Unlock() < 0) LOG_ERROR(L"Unlock vertex buffer particle.");
        mLocked = nullptr;
    }
    return 1;
}

void PointsSystem::AddPoint(float x, float y, float z, float vx, float vy, float vz, float startAge, float spin)
{
    if (mCount >= mCapacity) return;
    // The first entry past the live ones may hold a removed point, so each field is set again.
    SPointsSystemPoint& p = *mPoints[static_cast<std::size_t>(mCount)];
    p.Pos = {x, y, z};
    p.Dir = {0.0f, 0.0f, 1.0f};
    p.Vel = {vx, vy, vz};
    p.Spin = spin;
    p.Age = startAge;
    p.Size = 5.0f;
    // Width and height that are not positive make WritePoint use Size: a new point is a quad 10
    // units on a side unless a curve says otherwise.
    p.Width = -5.0f;
    p.Height = -5.0f;
    p.Life = mLife;
    p.Color = 0x55FFFFFFu;
    ++mCount;
}

void PointsSystem::RemovePoint(int index)
{
    // The order of live points is not kept, and an index held by a caller may mean another point
    // after a removal.
    if (index < 0 || index >= mCount) return;
    std::swap(mPoints[static_cast<std::size_t>(index)], mPoints[static_cast<std::size_t>(mCount - 1)]);
    --mCount;
}

void PointsSystem::UpdatePoints(float dt)
{
    if (mCount == 0) return;
    // From the last down: a removal brings an already advanced point into the
    // freed index, so every point advances once.
    for (int i = mCount - 1; i >= 0; --i) {
        SPointsSystemPoint& p = *mPoints[static_cast<std::size_t>(i)];
        p.Vel += mAccel * dt;
        if (mDrag > 0.0f) {
            // The speed is taken once, before any component changes, so all three are slowed by
            // the same factor. With speed 10, drag 0.1 and dt 0.01 the loss is 0.01 * 10 * 0.1 *
            // 10 = 0.1.
            const float s = p.Vel.Length();
            p.Vel.x = p.Vel.x - dt * (s * (mDrag * p.Vel.x));
            p.Vel.y = p.Vel.y - dt * (s * (mDrag * p.Vel.y));
            p.Vel.z = p.Vel.z - dt * (s * (mDrag * p.Vel.z));
        }
        p.Pos += p.Vel * dt;
        if (std::fabs(p.Spin) > 0.00001f) {
            const float a = dt * p.Spin;
            const float c = std::cos(a), s = std::sin(a);
            const qelmath::Vec3<float> d = p.Dir;
            // Turns the direction about Y and keeps its length: (0, 0, 1) turned by a quarter
            // circle becomes (1, 0, 0).
            p.Dir = {c * d.x + s * d.z, d.y, -s * d.x + c * d.z};
        }
        // The sign of the pool's life picks the mode, while the limit compared is the point's own
        // Life, which an owner may have changed. A pool life of 0 takes neither branch.
        if (mLife > 0.0f) {
            p.Age += dt;
            if (p.Life < p.Age) RemovePoint(i);
        } else if (mLife < 0.0f) {
            p.Age -= dt;
            // With a life of -2 an age of -1.5 gives t = 0.75, and an age of -2.01 starts again at
            // 0.
            if (p.Life > p.Age) p.Age = 0.0f;
        }
    }
    // Also needed when nothing was removed, since positions, colours and sizes are baked into the
    // vertices.
    FillVertexBuffer();
}

void PointsSystem::WritePoint(const SPointsSystemPoint& p, SPointVertex* v) const
{
    // A pool life of 0 keeps ages where they start: t is taken as 0 then.
    const float t = p.Life != 0.0f ? p.Age / p.Life : 0.0f;
    float w, h;
    if (mSizeFunc) {
        w = h = mSizeFunc(t);
    } else {
        w = p.Width > 0.0f ? p.Width : p.Size;
        h = p.Height > 0.0f ? p.Height : p.Size;
    }
    // The width and height curves come last and win over both the size curve and the point's own
    // values.
    if (mWidthFunc) w = mWidthFunc(t);
    if (mHeightFunc) h = mHeightFunc(t);

    // Each byte goes to 0..1 and back, the alpha scaled on the way; at full
    // alpha that gives every byte back as it was.
    const std::uint32_t c = mColorFunc ? mColorFunc(t) : p.Color;
    std::uint32_t color = c;
    if (mAlpha != 1.0f) {
        // Only alpha is scaled: 0x55 is 85 / 255, so an object alpha of 0.5 gives about 0.167.
        const float a = static_cast<float>(c >> 24) / 255.0f * mAlpha;
        const float r = static_cast<float>((c >> 16) & 0xFFu) / 255.0f;
        const float g = static_cast<float>((c >> 8) & 0xFFu) / 255.0f;
        const float b = static_cast<float>(c & 0xFFu) / 255.0f;
        color = PackArgb(a, r, g, b);
    }

    if (mFrameFunc && mFrameCount != 0) {
        const int n = mFrameFunc(t);
        // Frame 2 of 4 spans u from 0.5 to 0.75. The vertices set to left and right are those with
        // 0 and 1 in kU.
        const float right = static_cast<float>(n + 1) / static_cast<float>(mFrameCount);
        const float left = right - 1.0f / static_cast<float>(mFrameCount);
        v[0].u = v[1].u = v[5].u = left;
        v[2].u = v[3].u = v[4].u = right;
    }
    // R = (-Dir.z, 0, Dir.x) is the quad's horizontal half-axis; the six
    // vertices are four corners, two of them twice.
    const qelmath::Vec3<float> across = qelmath::Vec3<float>(-p.Dir.z, 0.0f, p.Dir.x) * w;
    const qelmath::Vec3<float> up = p.Dir * h;
    const qelmath::Vec3<float> corners[4] = {p.Pos + across + up, p.Pos + across - up, p.Pos - across - up,
                                             p.Pos - across + up};
    // With Dir (0, 0, 1) corner 0 lies at -x, +z and has texture coordinates (0, 0); corner 2 lies
    // opposite and has (1, 1).
    static constexpr int kCorner[6] = {0, 1, 2, 2, 3, 0};
    for (int k = 0; k < kVerticesPerPoint; ++k) {
        const qelmath::Vec3<float>& pos = corners[kCorner[k]];
        v[k].x = pos.x;
        v[k].y = pos.y;
        v[k].z = pos.z;
        v[k].color = color;
    }
}

void PointsSystem::FillVertexBuffer()
{
    // An empty pool may leave old vertices in the buffer, because Render draws nothing at a count
    // of 0.
    if (mCount == 0) return;
    mLocked = mVertexBuffer.Lock(0, 0, nullptr, 0);
    if (!mLocked) {
        LOG_ERROR(L"Lock vertex buffer particle.");
        return;
    }
    auto* v = static_cast<SPointVertex*>(mLocked);
    for (int i = 0; i < mCount; ++i) WritePoint(*mPoints[static_cast<std::size_t>(i)], v + i * kVerticesPerPoint);
    if (mVertexBuffer.Unlock() < 0) LOG_ERROR(L"Unlock vertex buffer particle.");
    mLocked = nullptr;
}

void PointsSystem::FreePoints()
{
    // The pointers go before the records they refer to.
    mPoints.clear();
    mRecords.clear();
    mVertexBuffer.Release(0);
    mLocked = nullptr;
    mTexture.Release(1);
}

// Loading by flags does nothing here, as Init creates the texture and the buffer.
int PointsSystem::Load(qelgame::DWORD) { return 1; }
int PointsSystem::UnLoad(qelgame::DWORD) { return 1; }

long PointsSystem::Render()
{
    if (mCount == 0 || !g_RenderSystem) return 0;
    qelcore::CRenderSystem& rs = *g_RenderSystem;
    rs.SetTransform(qelcore::eTransformWorld, mWorld);
    rs.BindDeclaration(mDeclaration);
    rs.BindRenderSeting(mRenderSetting, 1, 0);
    rs.SetVertexBuffer(0, mVertexBuffer, 0);
    rs.SetRenderState(kRsStateSpecular, 0);
    rs.BindTexture(0, mTexture);
    // Two triangles per live point; the vertices past them in the buffer are not drawn.
    if (rs.DrawPrimitive(qelcore::ePrimTriangleList, 0, mCount * 2) < 0) LOG_ERROR(L"Render particle.");
    // Back to the camera and the usual blending for whatever is drawn next.
    if (g_Camera) {
        rs.SetTransform(qelcore::eTransformView, g_Camera->GetViewMatrix());
        rs.SetTransform(qelcore::eTransformProjection, g_Camera->GetProjectionMatrix(1));
    }
    rs.SetRenderState(kRsStateLighting, 1);
    rs.SetRenderState(kRsStateSrcBlend, kBlendSrcAlpha);
    rs.SetRenderState(kRsStateDestBlend, kBlendInvSrcAlpha);
    return 0;
}

long PointsSystem::Update(float dt, qelgame::CMouseCursor*)
{
    UpdatePoints(dt);
    return 0;
}

// Takes effect at the next fill, where WritePoint puts it into the vertex colours.
void PointsSystem::SetAlpha(float alpha) { mAlpha = alpha; }
