/*
 * Keeps a fixed pool of glints, ages them, spawns new ones at random points and draws them as
 * textured squares. The Load that takes properties sizes the pool and creates the vertex buffer
 * for it; the other Load takes the texture from the model. Update then removes expired glints,
 * spawns on a clock and rewrites the buffer, and Render draws what the last Update wrote. These
 * steps share mCount: the first mCount pool entries are live, and entry i fills vertices 6i to
 * 6i+5.
 */
#include "Objects/ROBliki.h"

#include "Objects/Decoration.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"

#include <algorithm>
#include <cmath>

namespace {

using V3 = qelmath::Vec3<float>;

constexpr qelgame::DWORD kPointFlags = 0x0FFFFFFF;
constexpr qelgame::DWORD kFvf = 0x142;

// Corner offsets (in half sizes) and texture coordinates of a glint's two triangles.
constexpr float kCorner[6][4] = {
    {1, 1, 0, 0}, {1, -1, 0, 1}, {-1, -1, 1, 1}, {-1, -1, 1, 1}, {-1, 1, 1, 0}, {1, 1, 0, 0},
};

} // namespace

// The base gets no core here, so the methods reach the renderer through mGameCore, which may be
// null.
CROBliki::CROBliki(qelgame::CGameCore* core) : CBaseGeometryObject(nullptr), mGameCore(core) {}

CROBliki::~CROBliki() { CROBliki::Release(0); }

long CROBliki::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    qelcore::CRenderSystem* render = mGameCore ? mGameCore->GetRender() : nullptr;
    const std::wstring scene = backFile ? backFile : L"";
    std::wstring name;
    if (properties && qelxml::ReadText(properties, "NameModel", name)) {
        std::wstring file = scene;
        qelxml::ReadText(properties, "FileModel", file);
        mModel = std::make_unique<qelgame::CStaticObject3D>(mGameCore);
        if (!mModel->LoadModel(file.c_str(), name.c_str(), flags | 8, 0)) mModel.reset();

        std::wstring pointFile = scene, pointName = name;
        // Without attributes of their own the points are found by naming rule: the last character
        // of the scene file and the first of the model name become P, so "Mgold" looks for
        // "Pgold". The rule starts from backFile, not from a "FileModel" read above.
        if (!pointFile.empty()) pointFile.back() = L'P';
        if (!pointName.empty()) pointName.front() = L'P';
        qelxml::ReadText(properties, "FileModelP", pointFile);
        qelxml::ReadText(properties, "NameSpline", pointName);
        mPoints = std::make_unique<qelcore::CMeshPoint>();
        if (!render || render->LoadMesh(pointFile.c_str(), *mPoints, pointName.c_str(), kPointFlags, 0) < 0)
            mPoints.reset();
    }
    if (mModel) {
        mModel->SetRender2D(0);
        mModel->GetMesh()->SetRender2D(0);
    }
    if (properties) {
        qelxml::ReadFloat(properties, "T", mLife);
        float percent = mVisible * 100.0f;
        if (qelxml::ReadFloat(properties, "ProcentVisible", percent)) mVisible = percent / 100.0f;
        qelxml::ReadFloat(properties, "Alpha", mAlpha);
        qelxml::ReadFloat(properties, "MinScale", mScaleMin);
        qelxml::ReadFloat(properties, "MaxScale", mScaleMax);
    }
    mCount = 0;
    if (mPoints) {
        const int n = mPoints->GetCountPoint();
        // Held to what one draw can take; a share of none (or less) is none.
        const double wanted = static_cast<double>(n) * static_cast<double>(mVisible);
        // The bounds are applied before the cast, because converting a double beyond the range of
        // int is undefined. 40 points with a share of 0.5 give 20 glints; a huge product ends at
        // 10922, which is 65535 / 6 rounded down.
        mCapacity = wanted <= 0.0 ? 0 : static_cast<int>(std::min(wanted, static_cast<double>(kMaxCapacity)));
        // The glints are placed by the set's transform, so the heights are too.
        for (int i = 0; i < n; ++i) {
            const float y = mPoints->GetPoint(i, true).y;
            if (i == 0 || y > mTop) mTop = y;
            if (i == 0 || y < mBottom) mBottom = y;
        }
    }
    mCapacity = std::clamp(mCapacity, 0, kMaxCapacity);
    mGlints.assign(static_cast<std::size_t>(mCapacity), SBlik{});
    if (render) {
        mDeclaration = render->GetDeclarationID(kDeclXYZDiffuseTex1);
        mRenderSeting = render->GetRenderSetingID(kRsParticle);
    }
    if (mModel) {
        const qelmath::AABBox3<float> box = mModel->GetAABBox(1);
        mHalfSize = (box.max.z - box.min.z) / 2.0f;
    }
    // No room for a glint: no buffer, nothing to draw.
    if (mCapacity == 0 || !render) return 0;
    mVertexBuffer.Release();
    if (render->CreateVertexBuffer(static_cast<std::uint32_t>(mCapacity) * kBytesPerGlint, sizeof(SPointVertex), 0,
                                   kFvf, qelcore::kD3DPOOL_MANAGED, mVertexBuffer) < 0)
        return 0;
    // Texture coordinates are written here once for the whole pool. WriteVertices later changes
    // only position and colour, so a buffer that skipped this step would have no valid
    // coordinates.
    if (auto* v = static_cast<SPointVertex*>(mVertexBuffer.Lock(0, 0, nullptr, 0))) {
        for (int i = 0; i < mCapacity * kVerticesPerGlint; ++i)
            v[i] = SPointVertex{0.0f, 0.0f, 0.0f, 0x88888888u, kCorner[i % 6][2], kCorner[i % 6][3]};
        mVertexBuffer.Unlock();
    }
    return 0;
}

int CROBliki::Load(qelgame::DWORD flags)
{
    mClock = 0.0f;
    if (mModel) {
        mModel->Load(flags);
        if (const qelcore::CTexture* t = mModel->GetMesh()->GetTexture(0, 0)) mTexture = *t;
    }
    return 1;
}

int CROBliki::UnLoad(qelgame::DWORD flags) { return mModel ? mModel->UnLoad(flags) : 1; }

// A full pool drops the new glint; live ones are not replaced.
void CROBliki::AddGlint(const V3& at)
{
    if (mCount >= mCapacity) return;
    mGlints[static_cast<std::size_t>(mCount)] = SBlik{at, 0.0f};
    ++mCount;
}

long CROBliki::Update(float dt, qelgame::CMouseCursor*)
{
    // Walking from the back lets an expired glint swap places with the last live one: that one has
    // a higher index, so it has already been aged in this pass and is neither skipped nor aged
    // twice.
    for (int i = mCount - 1; i >= 0; --i) {
        SBlik& g = mGlints[static_cast<std::size_t>(i)];
        g.age += dt;
        if (mLife < g.age) {
            std::swap(g, mGlints[static_cast<std::size_t>(mCount - 1)]);
            --mCount;
        }
    }
    mClock += dt;
    // The share counts a second time here. With a life of 0.3 s, 20 places and a share of 0.5, a
    // glint is due every 0.03 s, so about 10 are alive at once.
    mInterval = mLife / (static_cast<float>(mCapacity) * mVisible);
    // Without a life, or without room, nothing would ever be shown: the
    // clock stands instead of counting spawns without end.
    if (!(mLife > 0.0f) || mCapacity <= 0 || !(mInterval > 0.0f) || !std::isfinite(mInterval)) {
        mClock = 0.0f;
    } else {
        // More spawns than the pool holds would all be dropped.
        const float most = mInterval * static_cast<float>(mCapacity + 1);
        // Bounds the catch-up after a long frame. With an interval of 0.03 and 20 places, most is
        // 0.63; a clock of 10 s becomes 0.64, and the loop makes 21 attempts, not over 300. The
        // remainder keeps the spawn rhythm.
        if (mClock > most) mClock = most + std::fmod(mClock, mInterval);
        while (mInterval < mClock) {
            mClock -= mInterval;
            if (mPoints && mPoints->GetCountPoint() > 0)
                AddGlint(mPoints->GetPoint(GameRand() % mPoints->GetCountPoint(), true));
        }
    }
    WriteVertices();
    return 0;
}

void CROBliki::WriteVertices()
{
    if (mCount == 0) return;
    auto* v = static_cast<SPointVertex*>(mVertexBuffer.Lock(0, 0, nullptr, 0));
    if (!v) return;
    const float dx = mWorld(3, 0), dz = mWorld(3, 2);
    for (int i = 0; i < mCount; ++i, v += kVerticesPerGlint) {
        const SBlik& g = mGlints[static_cast<std::size_t>(i)];
        const float t = g.age / mLife;
        float d = mScaleMin;
        if (mScaleMax - mScaleMin > 0.01f && std::fabs(mTop - mBottom) > 0.01f) {
            // With heights from 0 to 100 and scales 1 to 3, a glint at height 25 gets k = 0.25 and
            // d = 1.5. The test above keeps a flat point set from dividing by zero; its glints use
            // the smaller scale.
            const float k = std::clamp((g.position.y - mBottom) / (mTop - mBottom), 0.0f, 1.0f);
            d = (1.0f - k) * mScaleMin + k * mScaleMax;
        }
        const float h = d * mHalfSize;
        // Our drawing multiplies the texture by the vertex colour, so the
        // glint is white and only its alpha changes.
        const std::uint32_t colour = ChannelByte(t * (1.0f - t) * 4.0f * mAlpha * mObjectAlpha) << 24 | 0x00FFFFFFu;
        for (int k = 0; k < kVerticesPerGlint; ++k) {
            v[k].x = g.position.x + kCorner[k][0] * h + dx;
            v[k].y = g.position.y;
            v[k].z = g.position.z + kCorner[k][1] * h + dz;
            v[k].color = colour;
        }
    }
    mVertexBuffer.Unlock();
}

long CROBliki::Render()
{
    qelcore::CRenderSystem* render = mGameCore ? mGameCore->GetRender() : nullptr;
    if (mCount == 0 || !render) return 0;
    // The vertices already contain the world offset added in WriteVertices, so a world transform
    // here would move the glints twice.
    render->SetTransformIdentity();
    render->BindDeclaration(mDeclaration);
    render->BindRenderSeting(mRenderSeting, 1, 0);
    render->SetVertexBuffer(0, mVertexBuffer, 0);
    render->SetRenderState(kRsStateSpecular, 0);
    render->BindTexture(0, mTexture);
    render->DrawPrimitive(qelcore::ePrimTriangleList, 0, mCount * 2);
    render->SetRenderState(kRsStateLighting, 1);
    return 0;
}

const SPointVertex* CROBliki::GetVertices() const
{
    // The pointer looks straight into the buffer's bytes, so it must not be kept across a release
    // or a new Load of the properties.
    const std::vector<std::uint8_t>& bytes = mVertexBuffer.Bytes();
    return bytes.empty() ? nullptr : reinterpret_cast<const SPointVertex*>(bytes.data());
}

void CROBliki::SetAlpha(float alpha) { mObjectAlpha = alpha; }

void CROBliki::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    if (mModel) mModel->SetWorldMatrix3D(mWorld);
}

// mCapacity keeps its value although the pool is emptied. Update spawns only while mPoints exists,
// so after this call it adds nothing to the cleared pool.
long CROBliki::Release(int)
{
    mModel.reset();
    mPoints.reset();
    mGlints.clear();
    mCount = 0;
    mVertexBuffer.Release();
    mTexture.Release(1);
    return 0;
}
