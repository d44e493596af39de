/*
 * Holds the pixel, vertex and mesh data that the render system draws from. Several CTexture
 * handles can share one STextureData, which lives as long as its last holder, while a second
 * count, loads, tracks how many handles want the image on the device. The first Load uploads
 * pixels that are in memory, the UnLoad that brings the count to zero deletes the device texture,
 * and LockRect splits a shared image before it is written. CMesh passes Load and UnLoad on to two
 * texture stages of each part; vertex buffers are plain bytes in memory.
 */
#include "qelcore/RenderTypes.h"

#include "qelcore/RenderSystem.h"

namespace qelcore {

// Bytes per vertex, summed from the parts: a position or a normal is three floats (12), a diffuse
// colour 4, a texture coordinate pair 8, so kFVF_XYZDiffuseTex1 is 12 + 4 + 8 = 24. A format
// outside the list gives 0.
std::uint32_t StrideOfFVF(DWORD fvf)
{
    switch (fvf) {
    case kFVF_XYZDiffuseTex1: return 24;
    case kFVF_XYZTex1: return 20;
    case kFVF_XYZNormal: return 24;
    case kFVF_Tex1: return 8;
    default: return 0;
    }
}

// --- textures ---------------------------------------------------------------

void STextureData::DropPixels()
{
    // Pixels without a file behind them stay, as there is nothing to read them from again;
    // keepPixels, set by LockRect, protects edited ones.
    if (keepPixels || file.empty() || pixels.empty()) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint32_t>().swap(pixels);
}

STextureData::~STextureData()
{
    // RegisterTexture was given this object's raw address, so the render system must be told
    // before the memory goes.
    if (render) {
        render->DeleteDeviceTexture(*this);
        render->UnregisterTexture(this);
    }
}

CTexture::CTexture(const CTexture& other) : mData(other.mData)
{
    // The copy takes a load of its own, so either handle can be unloaded without taking the image
    // from the other.
    if (other.mLoaded) Load();
}

CTexture& CTexture::operator=(const CTexture& other)
{
    if (this == &other) return *this;
    std::shared_ptr<STextureData> keep = other.mData; // other may be held only by this texture
    bool load = other.mLoaded;
    Release();
    mData = std::move(keep);
    if (load) Load();
    return *this;
}

CTexture::~CTexture() { Release(); }

int CTexture::Load(DWORD)
{
    if (Empty()) return 0;
    if (mLoaded) return 1;
    // A handle counts at most once however often it is loaded, so a repeated Load needs no second
    // UnLoad.
    mLoaded = true;
    // Pixels in memory go to the device now; an image still in its file is
    // read when it is first drawn.
    if (mData->loads++ == 0 && mData->render && !mData->pixels.empty()) mData->render->UploadTexture(*mData);
    return 1;
}

int CTexture::UnLoad(DWORD)
{
    if (!mLoaded) return 1;
    mLoaded = false;
    // With two loaded handles the first UnLoad takes loads from 2 to 1 and the device texture
    // stays; the second reaches 0 and deletes it.
    if (mData && --mData->loads == 0 && mData->render) mData->render->DeleteDeviceTexture(*mData);
    return 1;
}

void CTexture::Release(int)
{
    // Must come before the reset, since afterwards this handle could no longer lower the count the
    // other holders share.
    UnLoad();
    mData.reset();
}

void* CTexture::LockRect(int, DWORD)
{
    if (Empty() || !mData->Restore()) return nullptr;
    if (mData.use_count() > 1) {
        // Copy on write: the other holders keep the old pixels.
        auto own = std::make_shared<STextureData>();
        own->name = mData->name;
        own->width = mData->width;
        own->height = mData->height;
        own->realWidth = mData->realWidth;
        own->realHeight = mData->realHeight;
        own->pixels = mData->pixels;
        own->opaque = mData->opaque;
        // Both values are read before Release, which clears mData and mLoaded. The old data
        // survives that call because someone else still holds it.
        CRenderSystem* rs = mData->render;
        bool loaded = mLoaded;
        Release();
        mData = std::move(own);
        if (rs) {
            mData->render = rs;
            rs->RegisterTexture(mData.get());
        }
        if (loaded) Load();
    }
    // Written from now on: the pixels stay, and may lose their opacity.
    mData->keepPixels = true;
    mData->opaque = false;
    return mData->pixels.data();
}

void* CTexture::LockRect(int level, int* pitch, DWORD flags)
{
    void* bits = LockRect(level, flags);
    // Each pixel is one 32-bit value, so a width of 256 gives a pitch of 1024 bytes; a failed lock
    // reports 0.
    if (pitch) *pitch = bits ? GetWidth() * 4 : 0;
    return bits;
}

void CTexture::UnlockRect(int)
{
    if (!Empty() && mData->render) mData->render->UpdateDeviceTexture(*mData);
}

const std::wstring& CTexture::GetName() const
{
    static const std::wstring empty;
    return mData ? mData->name : empty;
}

const std::vector<std::uint32_t>& CTexture::Pixels() const
{
    static const std::vector<std::uint32_t> empty;
    if (!mData) return empty;
    // A failed Restore is not reported here; the caller then gets whatever the vector holds, and
    // should check its size.
    mData->Restore();
    return mData->pixels;
}

void CTexture::Assign(CRenderSystem* rs, const std::wstring& name, int width, int height,
                      std::vector<std::uint32_t> argb, int realWidth, int realHeight)
{
    auto data = std::make_shared<STextureData>();
    data->name = name;
    data->width = width;
    data->height = height;
    // A negative real size means "same as the image": width 100 with realWidth -1 stores 100,
    // while 0 is kept as 0.
    data->realWidth = realWidth < 0 ? width : realWidth;
    data->realHeight = realHeight < 0 ? height : realHeight;
    data->pixels = std::move(argb);
    if (rs) {
        data->render = rs;
        rs->RegisterTexture(data.get());
    }
    Share(data);
}

void CTexture::Share(const std::shared_ptr<STextureData>& data)
{
    // Sharing the data already held changes nothing, so a loaded handle stays loaded. With new
    // data the handle ends up unloaded and needs a new Load.
    if (mData == data) return;
    std::shared_ptr<STextureData> keep = data;
    Release();
    mData = std::move(keep);
}

// --- vertex buffers ---------------------------------------------------------

void* CVertexBuffer::Lock(std::uint32_t offset, std::uint32_t, void** out, DWORD)
{
    void* p = nullptr;
    // An offset at or past the end, or an empty buffer, yields null and leaves mLocked as it was.
    // The pointer goes straight into mBytes, so it is good only until the next Create or Release.
    if (!mBytes.empty() && offset < mBytes.size()) {
        p = mBytes.data() + offset;
        mLocked = true;
    }
    if (out) *out = p;
    return p;
}

HRESULT CVertexBuffer::Unlock()
{
    mLocked = false;
    return kS_OK;
}

void CVertexBuffer::Release(int)
{
    mBytes.clear();
    mBytes.shrink_to_fit();
    mStride = 0;
    mFVF = 0;
    mLocked = false;
}

void CVertexBuffer::Create(std::uint32_t bytes, std::uint32_t stride, DWORD fvf)
{
    mBytes.assign(bytes, 0);
    mStride = stride;
    mFVF = fvf;
    mLocked = false;
}

void CVertexBuffer::Create(const void* data, std::uint32_t bytes, std::uint32_t stride, DWORD fvf)
{
    const auto* first = static_cast<const std::uint8_t*>(data);
    // Null data copies nothing, and the resize below then fills the whole buffer with zeros.
    mBytes.assign(first, first + (data ? bytes : 0));
    mBytes.resize(bytes);
    mStride = stride;
    mFVF = fvf;
    mLocked = false;
}

// --- meshes -----------------------------------------------------------------

CMesh::CMesh(const CMesh& other)
    : CBaseMesh(other), mFile(other.mFile), mAlpha(other.mAlpha), mRender2D(other.mRender2D)
{
    // Each part is cloned, so the two meshes can change their parts independently.
    mParts.reserve(other.mParts.size());
    for (const auto& p : other.mParts) mParts.push_back(std::make_unique<CSubMesh>(*p));
}

CMesh& CMesh::operator=(const CMesh& other)
{
    if (this == &other) return *this;
    // The copy is made first, so a failure while cloning parts leaves this mesh untouched.
    CMesh copy(other);
    CBaseMesh::operator=(copy);
    mParts = std::move(copy.mParts);
    mFile = std::move(copy.mFile);
    mAlpha = copy.mAlpha;
    mRender2D = copy.mRender2D;
    return *this;
}

int CMesh::Load(DWORD flags)
{
    // Only a mesh without parts reports 0; a stage that has no image does not make the call fail.
    if (mParts.empty()) return 0;
    for (auto& p : mParts)
        for (int stage = 0; stage < 2; ++stage) p->Texture(stage).Load(flags);
    return 1;
}

int CMesh::UnLoad(DWORD flags)
{
    for (auto& p : mParts)
        for (int stage = 0; stage < 2; ++stage) p->Texture(stage).UnLoad(flags);
    return 1;
}

void CMesh::Release(int)
{
    // Alpha and the 2-D flag are not reset, so they carry over to whatever is built into this mesh
    // next.
    mParts.clear();
    mFile.clear();
    mName.clear();
    mTransform = qelmath::Mat4<float>::Identity();
    mBox = qelmath::AABBox3<float>();
}

CSubMesh* CMesh::GetSubMesh(int part)
{
    // The mesh keeps ownership of the part. The setters below rely on the null result to ignore a
    // bad part number.
    if (part < 0 || part >= static_cast<int>(mParts.size())) return nullptr;
    return mParts[static_cast<size_t>(part)].get();
}

const CSubMesh* CMesh::GetSubMesh(int part) const
{
    if (part < 0 || part >= static_cast<int>(mParts.size())) return nullptr;
    return mParts[static_cast<size_t>(part)].get();
}

void CMesh::SetTexture(int part, int stage, const CTexture& t)
{
    if (CSubMesh* p = GetSubMesh(part)) p->Texture(stage) = t;
}

CTexture* CMesh::GetTexture(int part, int stage)
{
    CSubMesh* p = GetSubMesh(part);
    return p ? &p->Texture(stage) : nullptr;
}

void CMesh::SetRenderSeting(int part, int id)
{
    if (CSubMesh* p = GetSubMesh(part)) p->SetRenderSeting(id);
}

SMaterial* CMesh::GetMaterial(int part)
{
    CSubMesh* p = GetSubMesh(part);
    return p ? &p->Material() : nullptr;
}

void CMesh::SetMaterial(int part, const SMaterial& m)
{
    if (CSubMesh* p = GetSubMesh(part)) p->Material() = m;
}

qelmath::Vec3<float> CMeshPoint::GetPoint(int index, bool transformed) const
{
    // A bad index gives the zero vector, without the transform applied even when it was asked for.
    if (index < 0 || index >= static_cast<int>(mPoints.size())) return {};
    const qelmath::Vec3<float>& p = mPoints[static_cast<size_t>(index)];
    return transformed ? mTransform.TransformPoint(p) : p;
}

} // namespace qelcore
