/*
 * Fills an area with drifting clouds, each a flat group of textured quads in the XZ plane. The XML
 * Load takes the area from an emitter mesh, reads the ranges for wind, parts and timing, and makes
 * the first clouds. Update moves them, drops those that have left the area and adds new ones as
 * the delay runs out. The clouds share one vertex buffer, packed without gaps in the order of
 * mClouds, so Update, Render and GetOffsets find a cloud's vertices by summing the part counts
 * before it. Writers lock the buffer on first need, and SpawnClouds or Update unlocks it before
 * drawing.
 */
#include "Objects/Oblaka.h"

#include "Objects/Decoration.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using V3 = qelmath::Vec3<float>;
using M4 = qelmath::Mat4<float>;

// Device-resource flag that asks for textures.
constexpr qelgame::DWORD kLoadTextures = 2;
// The emitter's mesh is only read for its place and box.
constexpr qelgame::DWORD kEmitterFlags = 3;

// With the flag off it returns min and draws no random number.
float Between(float min, float max, int random) { return random ? min + RandomFloat() * (max - min) : min; }

// Gives a rectangle around the origin with top above bottom: W 4 and H 2 give left -2, top 1,
// right 2, bottom -1. A null element gives an empty one.
qelmath::Rect2<float> Centred(const TiXmlElement* e)
{
    float w = 0.0f, h = 0.0f;
    if (e) {
        qelxml::ReadFloat(e, "W", w);
        qelxml::ReadFloat(e, "H", h);
    }
    return qelmath::Rect2<float>(-w / 2.0f, h / 2.0f, w / 2.0f, -h / 2.0f);
}

// Turns about the Y axis, from X towards Z: a quarter turn takes (1,0,0) to (0,0,1) and (0,0,1) to
// (-1,0,0).
V3 TurnY(const V3& v, float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return V3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

} // namespace

COblaka::COblaka(qelgame::CGameCore* core) : CBaseGeometryObject(core), mRenderSys(core ? core->GetRender() : nullptr) {}

COblaka::~COblaka() { COblaka::Release(0); }

float COblaka::DrawDelay() const { return mRandomDelay != 0.0f ? mDelayMin + RandomFloat() * (mDelayMax - mDelayMin) : mDelayMin; }

long COblaka::Load(TiXmlElement* properties, const wchar_t* backFile, qelgame::DWORD flags)
{
    Release(0);
    if (!HasDecorationInputs(mRenderSys, properties)) return E_FAIL;
    const std::wstring file = DecorationFile(properties, backFile);
    std::wstring model;
    if (!qelxml::ReadText(properties, "NameModel", model)) {
        LOG_ERROR(L"No find attribute NameModel");
        return E_FAIL;
    }
    {
        qelcore::CMesh emitter;
        // A failure here still returns 0 but leaves the object empty: there are no clouds, and
        // mNextDelay stays 0, so Update makes none.
        if (mRenderSys->LoadMesh(file.c_str(), emitter, model.c_str(), kEmitterFlags, 0) < 0) {
            LOG_ERROR(L"Load oblaka emiter model.");
            return 0;
        }
        const M4& at = emitter.GetTransform();
        // Row 3 of the matrix holds the translation. The emitter's rotation and scale are not
        // used; its box is later offset by this point.
        mEmitter = V3(at(3, 0), at(3, 1), at(3, 2));
        const qelmath::AABBox3<float>& box = emitter.GetBox();
        mArea = qelmath::Rect2<float>(box.min.x, box.max.z, box.max.x, box.min.z);
        emitter.Release();
    }

    qelxml::ReadInt(properties, "MaxCountOblaka", mMaxClouds);
    qelxml::ReadInt(properties, "BeginCountOblaka", mStartCount);
    // Counts below 0 make nothing, like 0.
    mMaxClouds = std::max(mMaxClouds, 0);
    // std::clamp needs its upper bound to be no less than its lower one, so mMaxClouds must be
    // brought up to 0 before this.
    mStartCount = std::clamp(mStartCount, 0, mMaxClouds);
    qelxml::ReadFloat(properties, "MinDeltaTime", mDelayMin);
    qelxml::ReadFloat(properties, "MaxDeltaTime", mDelayMax);
    if (mDelayMin < 0.0f) mDelayMin = 0.0f;
    if (mDelayMax < mDelayMin) mDelayMax = mDelayMin;
    // When both delays are 0 the next delay is 0 too, which Update takes as no new clouds after
    // the starting ones.
    mRandomDelay = mDelayMin != mDelayMax ? 1.0f : 0.0f;
    std::wstring text;
    if (qelxml::ReadText(properties, "Render", text)) mRenderSeting = mRenderSys->GetRenderSetingID(text.c_str());
    if (qelxml::ReadText(properties, "Texture", text))
        mRenderSys->LoadTexture(text.c_str(), mTexture, (flags & kLoadTextures) != 0, false);
    int frames = 0;
    if (qelxml::ReadInt(properties, "CountCadr", frames)) mFrameCount = static_cast<float>(frames);

    if (const TiXmlElement* wind = qelxml::FirstChildElementUpper(properties, "Veter")) {
        qelxml::ReadFloat(wind, "MinSila", mWindMin);
        qelxml::ReadFloat(wind, "MaxSila", mWindMax);
        if (mWindMin < 0.0f) mWindMin = 0.0f;
        if (mWindMax < mWindMin) mWindMax = mWindMin;
        mRandomWind = mWindMin != mWindMax ? 1 : 0;
        mWindDir = ReadVec3(qelxml::FirstChildElementUpper(wind, "Dir"));
    }
    const TiXmlElement* cloud = qelxml::FirstChildElementUpper(properties, "Oblako");
    mCloudRect = Centred(cloud);
    if (cloud) qelxml::ReadInt(cloud, "MaxCountPart", mMaxParts);
    mMaxParts = std::max(mMaxParts, 0);
    const TiXmlElement* particle = qelxml::FirstChildElementUpper(properties, "Particle");
    mPartRect = Centred(particle);
    // The default lets a part start at an angle from -pi to pi. A BegRotatePart of 0 lines the
    // parts up.
    mSpinRange = std::numbers::pi_v<float>;
    if (particle) {
        qelxml::ReadFloat(particle, "MinAlpha", mAlphaMin);
        qelxml::ReadFloat(particle, "MaxAlpha", mAlphaMax);
        mAlphaMin = std::clamp(mAlphaMin, 0.0f, 1.0f);
        mAlphaMax = std::min(mAlphaMax, 1.0f);
        // Raising the maximum to the minimum keeps the range in order: MinAlpha 0.6 with MaxAlpha
        // 0.4 gives a fixed 0.6.
        if (mAlphaMax < mAlphaMin) mAlphaMax = mAlphaMin;
        mRandomAlpha = mAlphaMin != mAlphaMax ? 1 : 0;
        // Spins are taken as they stand, in either order.
        qelxml::ReadFloat(particle, "MinSpeedAngle", mSpinMin);
        qelxml::ReadFloat(particle, "MaxSpeedAngle", mSpinMax);
        mRandomSpin = mSpinMin != mSpinMax ? 1 : 0;
        qelxml::ReadFloat(particle, "BegRotatePart", mSpinRange);
        if (const TiXmlElement* scale = qelxml::FirstChildElementUpper(particle, "Scale")) {
            qelxml::ReadFloat(scale, "MinX", mScaleXMin);
            qelxml::ReadFloat(scale, "MaxX", mScaleXMax);
            qelxml::ReadFloat(scale, "MinY", mScaleYMin);
            qelxml::ReadFloat(scale, "MaxY", mScaleYMax);
            mScaleXMin = std::max(mScaleXMin, 0.0f);
            mScaleYMin = std::max(mScaleYMin, 0.0f);
            mScaleXMax = std::max(mScaleXMax, mScaleXMin);
            mScaleYMax = std::max(mScaleYMax, mScaleYMin);
            mRandomScaleX = mScaleXMin != mScaleXMax ? 1 : 0;
            mRandomScaleY = mScaleYMin != mScaleYMax ? 1 : 0;
        }
    }
    mDeclaration = mRenderSys->GetDeclarationID(kDeclXYZDiffuseTex1);
    // The frames lie side by side across the texture, so a CountCadr of 4 makes each 0.25 wide in
    // u. The test avoids dividing by zero.
    if (mFrameCount != 0.0f) mFrameWidth = 1.0f / mFrameCount;
    mNextDelay = DrawDelay();

    // No clouds or no parts: nothing is ever made, and no buffer is needed.
    if (mMaxClouds == 0 || mMaxParts == 0) return 0;
    // Room for the largest number of clouds at their largest part count, so the packed clouds fit
    // whatever their sizes.
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(mMaxParts) * static_cast<std::uint64_t>(mMaxClouds) * kBytesPerPart;
    if (bytes > std::numeric_limits<std::uint32_t>::max() ||
        mRenderSys->CreateVertexBuffer(static_cast<std::uint32_t>(bytes), sizeof(SPointVertex), 0, kFvf,
                                       qelcore::kD3DPOOL_MANAGED, mVertexBuffer) < 0) {
        LOG_ERROR(L"Create vertex buffer for particle oblaka.");
        mVertexBuffer.Release();
        return 0;
    }
    // Room for the clouds a scene shows; a count the buffer allows but no
    // scene reaches grows the array only as clouds come.
    mClouds.reserve(static_cast<std::size_t>(std::min(mMaxClouds, 256)));
    SpawnClouds();
    return 0;
}

// Locks the whole buffer on the first call and hands back the same pointer until mLocked is
// cleared. An Update with nothing to write therefore never locks. Callers must handle null, which
// means the lock failed.
SPointVertex* COblaka::LockBuffer()
{
    if (!mLocked) mLocked = static_cast<SPointVertex*>(mVertexBuffer.Lock(0, 0, nullptr, 0));
    if (!mLocked) LOG_ERROR(L"Lock vertex buffer for particle oblaka.");
    return mLocked;
}

// The spawn matrix keeps the starting translation apart from the object's placement, so
// UpdateTempMatrix can combine them again when the placement changes.
void COblaka::StartCloud(SOblako& cloud, const V3& at)
{
    cloud.position = at;
    cloud.spawn = M4::Translation(at.x, at.y, at.z);
    cloud.world = cloud.spawn * GetTempMatrix3D();
}

void COblaka::SpawnClouds()
{
    int offset = 0;
    // A cloud that fails to generate uses up its turn but takes no room in the buffer, as offset
    // moves on only for clouds that are kept.
    for (int i = 0; i < mStartCount && static_cast<int>(mClouds.size()) < mMaxClouds; ++i) {
        SOblako cloud;
        if (!GenerateCloud(cloud, offset)) continue;
        cloud.velocity = mWindDir * Between(mWindMin, mWindMax, mRandomWind);
        // The starting clouds are spread over the area in both x and z, whereas those Update adds
        // later come in at the emitter's own x.
        const float x = mArea.left + mEmitter.x + mArea.width * RandomFloat();
        const float z = mArea.top + mEmitter.z + mArea.height * RandomFloat();
        StartCloud(cloud, V3(x, mEmitter.y, z));
        offset += kVerticesPerPart * static_cast<int>(cloud.parts.size());
        mClouds.push_back(std::move(cloud));
    }
    if (mLocked) {
        mVertexBuffer.Unlock();
        mLocked = nullptr;
    }
}

// Fills a cloud with random parts and writes their vertices from the given offset, counted in
// vertices. It returns 0 if there are no parts or the buffer can't be locked, and the caller then
// discards the cloud. The lock stays open for the caller to close.
int COblaka::GenerateCloud(SOblako& cloud, int offset)
{
    // Between half and all of MaxCountPart: with 10 and a random 0.5 this is 5 + 2 = 7. Both
    // halves round down, so 5 gives 2 to 4 for randoms below 1.
    const int count = mMaxParts / 2 + static_cast<int>(static_cast<float>(mMaxParts) * RandomFloat() * 0.5f);
    if (count <= 0) return 0;
    cloud.parts.assign(static_cast<std::size_t>(count), SOblakaPart{});
    // The box starts inside out so that the first part sets its edges. Its y stays that way, which
    // does no harm because MoveCloud reads just x and z.
    cloud.bounds = qelmath::AABBox3<float>(V3(1000.0f, 1000.0f, 1000.0f), V3(-1000.0f, -1000.0f, -1000.0f));
    cloud.rewriteEveryFrame = 0;
    SPointVertex* base = LockBuffer();
    if (!base) return 0;
    SPointVertex* v = base + offset;
    for (SOblakaPart& p : cloud.parts) {
        const float r1 = RandomFloat(), r2 = RandomFloat();
        // Centres the parts on the cloud's origin: with W 8 and r1 0.25, x is 2.
        p.position = V3(mCloudRect.width * (0.5f - r1), 0.0f, mCloudRect.height * (0.5f - r2));
        if (mSpinRange != 0.0f) {
            const float a = (1.0f - 2.0f * RandomFloat()) * mSpinRange;
            p.up = V3(std::sin(a), 0.0f, std::cos(a));
            p.up.Normalize();
        } else {
            p.up = V3(0.0f, 0.0f, 1.0f);
        }
        // This is up turned a quarter about Y, the same sense as TurnY. MoveCloud later turns both
        // by one angle, which keeps them perpendicular.
        p.side = V3(-p.up.z, 0.0f, p.up.x);
        qelmath::AABBox3<float>& b = cloud.bounds;
        b.min.x = std::min(b.min.x, p.position.x - mPartRect.width / 2.0f);
        b.max.x = std::max(b.max.x, p.position.x + mPartRect.width / 2.0f);
        b.min.z = std::min(b.min.z, p.position.z - mPartRect.height / 2.0f);
        b.max.z = std::max(b.max.z, p.position.z + mPartRect.height / 2.0f);
        p.scaleX = Between(mScaleXMin, mScaleXMax, mRandomScaleX);
        p.scaleY = Between(mScaleYMin, mScaleYMax, mRandomScaleY);
        p.alpha = Between(mAlphaMin, mAlphaMax, mRandomAlpha);
        // Picks a whole frame: with 4 frames and a random 0.6, 2.4 cuts to 2 and u0 is 0.5.
        p.u0 = static_cast<float>(static_cast<int>(mFrameCount * RandomFloat())) * mFrameWidth;
        if (p.u0 > 1.0f) p.u0 -= mFrameWidth;
        p.spin = Between(mSpinMin, mSpinMax, mRandomSpin);
        // One spinning part is enough to have the cloud's vertices revisited in each Update. A
        // cloud without any is moved by its world matrix alone.
        if (p.spin != 0.0f) cloud.rewriteEveryFrame = 1;
        WritePart(p, v, false);
        v += kVerticesPerPart;
    }
    return 1;
}

// Writes one part as two triangles, in coordinates local to the cloud. With positionsOnly the
// colour and texture coordinates already in the buffer stay, which is right only if this same part
// was written there before.
void COblaka::WritePart(const SOblakaPart& p, SPointVertex* v, bool positionsOnly) const
{
    const V3 left = p.side * (p.scaleX * mPartRect.left), right = p.side * (p.scaleX * mPartRect.right);
    const V3 top = p.up * (p.scaleY * mPartRect.top), bottom = p.up * (p.scaleY * mPartRect.bottom);
    const V3 corner[6] = {p.position + left + top,    p.position + right + top,    p.position + left + bottom,
                          p.position + right + top,   p.position + right + bottom, p.position + left + bottom};
    for (int k = 0; k < kVerticesPerPart; ++k) {
        v[k].x = corner[k].x;
        v[k].y = corner[k].y;
        v[k].z = corner[k].z;
    }
    if (positionsOnly) return;
    // The object's alpha is baked into the vertex when it is written. Part alpha 0.5 and object
    // alpha 0.5 give 63.75, cut to 63, so the colour is 0x3FFFFFFF: white, with alpha in the top
    // byte.
    const auto alpha = static_cast<std::uint32_t>(p.alpha * 255.0f * mObjectAlpha);
    const std::uint32_t colour = std::min(alpha, 255u) << 24 | 0x00FFFFFFu;
    const float u1 = p.u0 + mFrameWidth;
    const float uv[6][2] = {{p.u0, 0.0f}, {u1, 0.0f}, {p.u0, 1.0f}, {u1, 0.0f}, {u1, 1.0f}, {p.u0, 1.0f}};
    for (int k = 0; k < kVerticesPerPart; ++k) {
        v[k].color = colour;
        v[k].u = uv[k][0];
        v[k].v = uv[k][1];
    }
}

// Returns 0 once the cloud has left the area and should be erased, otherwise 1. A nonzero rewrite
// says that the cloud's vertices now belong at a new offset.
int COblaka::MoveCloud(SOblako& cloud, float dt, int offset, int rewrite)
{
    cloud.position += cloud.velocity * dt;
    const V3& at = cloud.position;
    const qelmath::AABBox3<float>& b = cloud.bounds;
    // The cloud goes when its trailing edge has passed the side it is moving towards. With the
    // emitter at 0, right 50 and bounds.min.x -5, that is beyond x 55. A cloud with no speed along
    // x or z is not dropped.
    if (cloud.velocity.x > 0.0f && mEmitter.x + mArea.right < at.x + b.min.x) return 0;
    if (cloud.velocity.x < 0.0f && mEmitter.x + mArea.left > at.x + b.max.x) return 0;
    if (cloud.velocity.z > 0.0f && mEmitter.z + mArea.top < at.z + b.min.z) return 0;
    if (cloud.velocity.z < 0.0f && mEmitter.z + mArea.bottom > at.z + b.max.z) return 0;
    // Just x and z of the translation are replaced; the rest of the matrix stays as StartCloud or
    // UpdateTempMatrix left it.
    cloud.world(3, 0) = at.x;
    cloud.world(3, 2) = at.z;
    if (!rewrite && !cloud.rewriteEveryFrame) return 1;
    SPointVertex* base = LockBuffer();
    if (!base) return 1;
    SPointVertex* v = base + offset;
    for (SOblakaPart& p : cloud.parts) {
        if (p.spin != 0.0f) {
            p.up = TurnY(p.up, dt * p.spin);
            p.side = TurnY(p.side, dt * p.spin);
        }
        // After a shift the buffer holds another part's colour and frame at this offset, so the
        // full vertex is needed. Otherwise a spinning part needs new positions alone, and a still
        // one nothing.
        if (rewrite)
            WritePart(p, v, false);
        else if (p.spin != 0.0f)
            WritePart(p, v, true);
        v += kVerticesPerPart;
    }
    return 1;
}

long COblaka::Update(float dt, qelgame::CMouseCursor*)
{
    mLocked = nullptr;
    int offset = 0;
    int rewrite = 0;
    for (std::size_t i = 0; i < mClouds.size();) {
        if (MoveCloud(mClouds[i], dt, offset, rewrite)) {
            offset += kVerticesPerPart * static_cast<int>(mClouds[i].parts.size());
            ++i;
        } else {
            // The following clouds move down over the gap, so from here on they must be written
            // again at their new offsets. The index stays put because the next cloud now has it.
            mClouds.erase(mClouds.begin() + static_cast<std::ptrdiff_t>(i));
            rewrite = 1;
        }
    }
    mClock += dt;
    // At most one cloud is added per Update. At the limit the clock keeps running, so a freed
    // place is filled in the same Update if the delay has passed. The last test covers a buffer
    // that could not be created.
    if (mNextDelay != 0.0f && mClock >= mNextDelay && static_cast<int>(mClouds.size()) < mMaxClouds &&
        !mVertexBuffer.Bytes().empty()) {
        SOblako cloud;
        if (GenerateCloud(cloud, offset)) {
            cloud.velocity = mWindDir * Between(mWindMin, mWindMax, mRandomWind);
            const float z = mArea.top + mEmitter.z + mArea.height * RandomFloat();
            StartCloud(cloud, V3(mEmitter.x, mEmitter.y, z));
            mClouds.push_back(std::move(cloud));
        }
        // Subtracting keeps the time left over: a clock of 2.3 with a delay of 2 goes on from 0.3.
        // The delay is spent even when GenerateCloud failed.
        mClock -= mNextDelay;
        mNextDelay = DrawDelay();
    }
    // Direct3D can't draw from a buffer that is still locked, so this must come before Render.
    if (mLocked) {
        mVertexBuffer.Unlock();
        mLocked = nullptr;
    }
    return 0;
}

long COblaka::Render()
{
    if (!mRenderSys || mClouds.empty()) return 0;
    mRenderSys->BindDeclaration(mDeclaration);
    mRenderSys->BindRenderSeting(mRenderSeting, 1, 0);
    mRenderSys->BindTexture(0, mTexture);
    mRenderSys->SetVertexBuffer(0, mVertexBuffer, 0);
    int offset = 0;
    // Each cloud needs its own draw call because it has its own world matrix. The offset is its
    // first vertex, and two triangles are drawn per part.
    for (const SOblako& c : mClouds) {
        const int parts = static_cast<int>(c.parts.size());
        mRenderSys->SetTransform(qelcore::eTransformWorld, c.world);
        mRenderSys->DrawPrimitive(qelcore::ePrimTriangleList, offset, 2 * parts);
        offset += kVerticesPerPart * parts;
    }
    return 0;
}

// Gives the first vertex of each cloud, by the same sum as Render: clouds of 5 and 7 parts start
// at 0 and 30.
std::vector<int> COblaka::GetOffsets() const
{
    std::vector<int> offsets;
    int offset = 0;
    for (const SOblako& c : mClouds) {
        offsets.push_back(offset);
        offset += kVerticesPerPart * static_cast<int>(c.parts.size());
    }
    return offsets;
}

// Points into the buffer's own bytes, not a copy, and is null when there is no buffer.
const SPointVertex* COblaka::GetVertices() const
{
    const std::vector<std::uint8_t>& bytes = mVertexBuffer.Bytes();
    return bytes.empty() ? nullptr : reinterpret_cast<const SPointVertex*>(bytes.data());
}

// Only the texture is handled here and in UnLoad. The vertex buffer is in the managed pool, whose
// contents Direct3D restores itself after a lost device.
int COblaka::Load(qelgame::DWORD flags)
{
    if (flags & kLoadTextures) mTexture.Load(flags);
    return 1;
}

int COblaka::UnLoad(qelgame::DWORD flags)
{
    if (flags & kLoadTextures) mTexture.UnLoad(flags);
    return 1;
}

void COblaka::SetAlpha(float alpha)
{
    mObjectAlpha = std::clamp(alpha, 0.0f, 1.0f);
    Update(0.0f, nullptr);
}

float COblaka::GetAlpha() const { return mObjectAlpha; }

void COblaka::UpdateTempMatrix()
{
    CBaseGeometryObject::UpdateTempMatrix();
    for (SOblako& c : mClouds) c.world = c.spawn * mTemp;
}

// Restores the defaults the XML Load builds on, such as a scale of 1 for parts without a Scale
// element. mRenderSys is kept, because the constructor alone sets it and the next Load needs it.
long COblaka::Release(int flags)
{
    mDeclaration = mRenderSeting = -1;
    mLocked = nullptr;
    mVertexBuffer.Release(flags);
    mTexture.Release(flags);
    mClouds.clear();
    mEmitter = mWindDir = V3();
    mWindMin = mWindMax = 0.0f;
    mRandomWind = 0;
    mFrameCount = mFrameWidth = 0.0f;
    mMaxClouds = mMaxParts = 0;
    mCloudRect = qelmath::Rect2<float>();
    mScaleXMin = mScaleXMax = mScaleYMin = mScaleYMax = 1.0f;
    mRandomScaleX = mRandomScaleY = 0;
    mAlphaMin = mAlphaMax = 0.0f;
    mRandomAlpha = 0;
    mSpinMin = mSpinMax = 0.0f;
    mRandomSpin = 0;
    mDelayMax = mDelayMin = mRandomDelay = 0.0f;
    mClock = mNextDelay = 0.0f;
    mSpinRange = 0.0f;
    mStartCount = 0;
    mObjectAlpha = 1.0f;
    return CBaseGeometryObject::Release(flags);
}
