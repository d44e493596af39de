#pragma once
// Records exchanged with the render system: device settings, display modes,
// textures, meshes, vertex buffers and fonts.
#include "qelcore/QelMath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qelcore {

using DWORD = std::uint32_t;
using HRESULT = long;
constexpr HRESULT kS_OK = 0;
constexpr HRESULT kE_FAIL = static_cast<HRESULT>(static_cast<std::int32_t>(0x80004005u));
constexpr HRESULT kD3DERR_DEVICELOST = static_cast<HRESULT>(static_cast<std::int32_t>(0x88760868u));
constexpr HRESULT kD3DERR_DEVICENOTRESET = static_cast<HRESULT>(static_cast<std::int32_t>(0x88760869u));
constexpr HRESULT kD3DERR_INVALIDCALL = static_cast<HRESULT>(static_cast<std::int32_t>(0x8876086Cu));

// Texture formats and pools as the game names them. Every texture here holds
// A8R8G8B8 texels; the pool only matters on Windows.
constexpr int kD3DFMT_A8R8G8B8 = 21;
constexpr int kD3DPOOL_MANAGED = 1;

// Transform slots of SetTransform.
enum ETransform { eTransformView = 2, eTransformProjection = 3, eTransformTexture0 = 16, eTransformTexture1 = 17,
                  eTransformWorld = 256 };

// The device settings: nine 32-bit ints, in this order.
struct SDevInitParams {
    std::int32_t Windowed = 1;    // leading flag, always 1
    std::int32_t FullScreen = 0;
    std::int32_t Width = 1024;
    std::int32_t Height = 768;
    std::int32_t RefreshRate = 60;
    std::int32_t Format = 22;     // X8R8G8B8
    std::int32_t Antialising = 0;
    std::int32_t Wide = 0;
    std::int32_t Reserved = 0;
    bool operator==(const SDevInitParams&) const = default;
};

struct SFindModeParams {
    std::int32_t Format = 22;
    std::int32_t Bits = 32;
    std::int32_t MinWidth = 800;
    std::int32_t MinHeight = 600;
    std::int32_t FullScreen = 0;
    std::int32_t Flags = 1;
};

struct SDisplayMode {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::int32_t> RefreshRates; // the engine's order
};

struct SDisplayModeI {
    std::vector<SDisplayMode> Modes;
    std::size_t size() const { return Modes.size(); }
    SDisplayMode& operator[](std::size_t i) { return Modes[i]; }
    const SDisplayMode& operator[](std::size_t i) const { return Modes[i]; }
};

// The vertex of every model: position, ARGB colour, texture coordinates.
struct SVertex {
    float x = 0, y = 0, z = 0;
    std::uint32_t diffuse = 0xFFFFFFFFu;
    float u = 0, v = 0;
};
static_assert(sizeof(SVertex) == 24, "vertices are 24 bytes");

struct SColor { float r = 1, g = 1, b = 1, a = 1; };

struct SMaterial {
    SColor Diffuse, Ambient, Specular, Emissive{0, 0, 0, 0};
    float Power = 0;
};

class CRenderSystem;

// Primitive kinds of DrawPrimitive / DrawPrimitiveUP.
enum EPrimitive { ePrimTriangleList = 4, ePrimTriangleStrip = 5, ePrimTriangleFan = 6 };

// Vertex formats the game names (FVF bits): position + colour + one texture,
// position + one texture, position + normal, one texture.
constexpr DWORD kFVF_XYZDiffuseTex1 = 0x142;
constexpr DWORD kFVF_XYZTex1 = 0x102;
constexpr DWORD kFVF_XYZNormal = 0x12;
constexpr DWORD kFVF_Tex1 = 0x100;
// Bytes of one vertex of a format; 0 for a format we do not know.
std::uint32_t StrideOfFVF(DWORD fvf);

// Engine-internal: a texture's image, shared by its copies (and by every
// model that names the same image file). The device copy is made while at
// least one CTexture holding it is loaded, and dropped with the last one.
// An image read from a file keeps no pixels: they are decoded from the file
// when the device first draws it (or must make its copy again after a device
// loss or an unload) and let go once the device has them, or when someone
// locks the texture (from then on it keeps them, as the textures made blank
// to be written do).
struct STextureData {
    STextureData() = default;
    STextureData(const STextureData&) = delete;
    STextureData& operator=(const STextureData&) = delete;
    ~STextureData();

    std::wstring name;
    int width = 0, height = 0, realWidth = 0, realHeight = 0;
    std::vector<std::uint32_t> pixels; // ARGB, rows top first; empty while only the device holds them
    std::uint32_t handle = 0;          // device texture, 0 = none
    int loads = 0;                     // loaded CTexture instances sharing it
    CRenderSystem* render = nullptr;   // the render system that owns the device copy
    // Where the pixels come from again: the file as it was found (empty for
    // a texture made in memory), its kind of search folder, and whether it
    // was padded to powers of two.
    std::wstring file;
    unsigned fileKind = 0;
    bool padded = false;
    bool keepPixels = false; // locked: the pixels stay in memory
    bool opaque = false;     // every texel's alpha is 255 (known once decoded)

    // The pixels back in memory (read from the file when they were let go);
    // false when they cannot be had.
    bool Restore();
    // Lets the pixels go when the file can give them again.
    void DropPixels();
};

// A texture: its image (see STextureData) and the device's copy while it is
// loaded. Copies share the image; LockRect gives the locking copy pixels of
// its own.
class CTexture {
public:
    CTexture() = default;
    CTexture(const CTexture& other);
    CTexture& operator=(const CTexture& other);
    ~CTexture();

    int Load(DWORD flags = 0);   // makes the device copy; nonzero = success (0 when empty)
    int UnLoad(DWORD flags = 0); // drops this texture's hold on the device copy
    void Release(int flags = 0); // frees everything

    // Texel access (A8R8G8B8 words, pitch = width * 4); null when empty.
    // UnlockRect sends the changed texels to the device.
    void* LockRect(int level = 0, DWORD flags = 0);
    // The same with the bytes from one row to the next.
    void* LockRect(int level, int* pitch, DWORD flags);
    void UnlockRect(int level = 0);
    int GetWidth() const { return mData ? mData->width : 0; }
    int GetHeight() const { return mData ? mData->height : 0; }
    // kD3DFMT_A8R8G8B8 for a texture with texels, 0 for an empty one.
    int GetFormat() const { return Empty() ? 0 : kD3DFMT_A8R8G8B8; }
    // Size of the image before it was padded to the texture size (LoadTextureReal).
    int GetRealWidth() const { return mData ? mData->realWidth : 0; }
    int GetRealHeight() const { return mData ? mData->realHeight : 0; }
    const std::wstring& GetName() const;
    bool Empty() const { return !mData || mData->width <= 0 || mData->height <= 0; }
    // Every texel's alpha is 255 (known for images read from files).
    bool IsOpaque() const { return mData && mData->opaque; }
    bool IsLoaded() const { return mLoaded; }
    std::uint32_t DeviceHandle() const { return mData ? mData->handle : 0; }

    // Engine-internal.
    void Assign(CRenderSystem* rs, const std::wstring& name, int width, int height, std::vector<std::uint32_t> argb,
                int realWidth = -1, int realHeight = -1);
    void Share(const std::shared_ptr<STextureData>& data);
    const std::shared_ptr<STextureData>& Data() const { return mData; }
    // The texels (read from the file again when the device alone held them).
    const std::vector<std::uint32_t>& Pixels() const;

private:
    std::shared_ptr<STextureData> mData;
    bool mLoaded = false;
};

class CVertexBuffer {
public:
    CVertexBuffer() = default;
    // Gives the vertex bytes for writing; null when the buffer is empty.
    void* Lock(std::uint32_t offset = 0, std::uint32_t size = 0, void** out = nullptr, DWORD flags = 0);
    HRESULT Unlock();
    void Release(int flags = 0);
    std::uint32_t GetStride() const { return mStride; }
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(mBytes.size()); }
    std::uint32_t GetVertexCount() const { return mStride ? GetSize() / mStride : 0; }

    // Engine-internal.
    void Create(std::uint32_t bytes, std::uint32_t stride, DWORD fvf);
    // Create with these bytes in it.
    void Create(const void* data, std::uint32_t bytes, std::uint32_t stride, DWORD fvf);
    std::vector<std::uint8_t>& Bytes() { return mBytes; }
    const std::vector<std::uint8_t>& Bytes() const { return mBytes; }
    DWORD GetFVF() const { return mFVF; }

private:
    std::vector<std::uint8_t> mBytes;
    std::uint32_t mStride = 0;
    DWORD mFVF = 0;
    bool mLocked = false;
};

// One part of a mesh: its vertices, triangles, textures per stage, material
// and render setting.
class CSubMesh {
public:
    CVertexBuffer& GetVertexBuffer() { return mVertices; }
    CVertexBuffer* GetFirstVertexBuffer() { return &mVertices; }
    int GetCountVertex() const { return static_cast<int>(mVertices.GetVertexCount()); }
    std::vector<std::uint16_t>& Indices() { return mIndices; }
    const std::vector<std::uint16_t>& Indices() const { return mIndices; }
    CTexture& Texture(int stage) { return mTextures[stage & 1]; }
    const CTexture& Texture(int stage) const { return mTextures[stage & 1]; }
    SMaterial& Material() { return mMaterial; }
    int GetRenderSeting() const { return mRenderSeting; }
    void SetRenderSeting(int id) { mRenderSeting = id; }
    // The game gives back a part it fetched; the part stays with its mesh.
    void Release() {}

private:
    CVertexBuffer mVertices;
    std::vector<std::uint16_t> mIndices;
    CTexture mTextures[2];
    SMaterial mMaterial;
    int mRenderSeting = -1;
};

// What every loaded model object has: its name in the model file, its
// stored transform and its bounding box.
class CBaseMesh {
public:
    CBaseMesh() = default;
    CBaseMesh(const CBaseMesh&) = default;
    CBaseMesh(CBaseMesh&&) = default;
    CBaseMesh& operator=(const CBaseMesh&) = default;
    CBaseMesh& operator=(CBaseMesh&&) = default;
    virtual ~CBaseMesh() = default;
    const std::wstring& GetNameModel() const { return mName; }
    const qelmath::Mat4<float>& GetTransform() const { return mTransform; }
    const qelmath::AABBox3<float>& GetBox() const { return mBox; }
    virtual bool Empty() const = 0;

    // Engine-internal.
    void SetNameModel(const std::wstring& n) { mName = n; }
    void SetTransform(const qelmath::Mat4<float>& m) { mTransform = m; }
    void SetBox(const qelmath::AABBox3<float>& b) { mBox = b; }

protected:
    std::wstring mName;
    qelmath::Mat4<float> mTransform = qelmath::Mat4<float>::Identity();
    qelmath::AABBox3<float> mBox;
};

class CMesh : public CBaseMesh {
public:
    CMesh() = default;
    CMesh(const CMesh& other);
    CMesh& operator=(const CMesh& other);
    CMesh(CMesh&&) noexcept = default;
    CMesh& operator=(CMesh&&) noexcept = default;
    bool Empty() const override { return mParts.empty(); }

    int Load(DWORD flags = 0);
    int UnLoad(DWORD flags = 0);
    void Release(int flags = 0);

    void SetAlpha(float a) { mAlpha = a; }
    float GetAlpha() const { return mAlpha; }
    void SetRender2D(int on) { mRender2D = on != 0; }
    bool GetRender2D() const { return mRender2D; }
    int GetCountSubMesh() const { return static_cast<int>(mParts.size()); }
    CSubMesh* GetSubMesh(int part);
    const CSubMesh* GetSubMesh(int part) const;
    void SetTexture(int part, int stage, const CTexture& t);
    CTexture* GetTexture(int part, int stage);
    void SetRenderSeting(int part, int id);
    SMaterial* GetMaterial(int part);
    void SetMaterial(int part, const SMaterial& m);

    // Engine-internal.
    std::vector<std::unique_ptr<CSubMesh>>& Parts() { return mParts; }
    const std::vector<std::unique_ptr<CSubMesh>>& Parts() const { return mParts; }
    std::wstring& SourceFile() { return mFile; }

private:
    std::vector<std::unique_ptr<CSubMesh>> mParts;
    std::wstring mFile;
    float mAlpha = 1.0f;
    bool mRender2D = false;
};

// A named set of points (point models).
class CMeshPoint : public CBaseMesh {
public:
    bool Empty() const override { return mPoints.empty(); }
    const std::vector<qelmath::Vec3<float>>& GetListPoint() const { return mPoints; }
    int GetCountPoint() const { return static_cast<int>(mPoints.size()); }
    // The point, optionally through the stored transform.
    qelmath::Vec3<float> GetPoint(int index, bool transformed) const;
    std::vector<qelmath::Vec3<float>>& Points() { return mPoints; }

private:
    std::vector<qelmath::Vec3<float>> mPoints;
};

// A font face at a size; glyphs come from the device's text renderer.
class CFont {
public:
    void SetScaleX(float s) { mScaleX = s; }
    void SetScaleY(float s) { mScaleY = s; }
    void SetIntervalX(int v) { mIntervalX = v; }
    void SetIntervalY(int v) { mIntervalY = v; }
    void SetScaleRaster(int v) { mScaleRaster = v; }
    void SetRenderSetings(int normal, int shadow, int effect) { mRender = normal; mShadow = shadow; mEffect = effect; }
    // The height of the face's tallest character as it is drawn, in window
    // pixels: the height x the y scale in interface units, scaled to the
    // window of the render system that made the font (unscaled for a font
    // made by none). It follows that window's size as it changes.
    float GetMaxHChar() const;
    void Release()
    {
        mName.clear();
        mSystem = nullptr;
    }

    const std::wstring& GetFontName() const { return mName; }
    int GetHeight() const { return mHeight; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    int GetIntervalX() const { return mIntervalX; }
    int GetIntervalY() const { return mIntervalY; }
    bool GetBold() const { return mBold; }
    int GetRenderSeting() const { return mRender; }
    int GetRenderSetingShadow() const { return mShadow; }
    int GetRenderSetingEffect() const { return mEffect; }

    // Engine-internal.
    void Set(const std::wstring& name, int height, bool bold, const CRenderSystem* system = nullptr)
    {
        mName = name;
        mHeight = height;
        mBold = bold;
        mSystem = system;
    }

private:
    std::wstring mName;
    int mHeight = 16;
    bool mBold = false;
    float mScaleX = 1, mScaleY = 1;
    int mIntervalX = 0, mIntervalY = 0, mScaleRaster = 0;
    int mRender = -1, mShadow = -1, mEffect = -1;
    const CRenderSystem* mSystem = nullptr; // not owned
};

} // namespace qelcore
