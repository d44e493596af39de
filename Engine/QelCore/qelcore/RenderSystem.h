#pragma once
// The render system: device settings and display modes, frame begin/end,
// transforms, named render settings and vertex declarations, textures,
// meshes, fonts and text. It draws through a device (Engine/Device); with
// the null device nothing reaches the screen, but every draw is written to
// the frame journal so tests can see what a frame showed.
#include "qelcore/RenderTypes.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qeldevice { class IRenderDevice; class IWindowDevice; struct SDrawBatch; struct SDeviceVertex; }

namespace qelcore {

namespace model { class CModelFileCache; struct SModelFile; }

using HWND = void*;

// What one draw call showed, for tests and for the screenshot tools.
struct SDrawRecord {
    enum EKind { Mesh, Text, Primitive } kind = Mesh;
    std::wstring name;      // model object name, or font name for text
    std::wstring text;      // the text drawn
    float alpha = 1.0f;
    qelmath::Vec3<float> position; // world translation of the draw
    qelmath::Rect2<float> rect;    // text rectangle
    std::wstring texture;   // name of the texture drawn (stage 0 / first part), empty = none
    bool interface2D = false;
    bool overlay = false;
    int renderSeting = -1;
};

// Named render settings (blend, alpha test, depth) loaded from our XML:
//
//   <RenderSetings>
//     <Seting Name="MT_TRUNCATE_ALPHA2" Blend="alphatest" Depth="0" AlphaRef="0.5"/>
//     <Seting Name="MT_PARTICLE_OVERLAY" Blend="additive" Depth="1" DepthWrite="0"/>
//   </RenderSetings>
//
// Blend is "opaque", "alpha", "additive" or "alphatest" (or 0..3); Depth turns
// the depth test on (1) or off (0, the default); DepthWrite defaults to Depth;
// AlphaRef (0..1, default 0.5) is the alpha-test threshold. Element and
// attribute names match without regard to case. A name read again replaces the
// earlier setting and keeps its id. The built-in settings RS_FONTRENDER,
// MT_TRUNCATE_ALPHA2, MT_TEXTURE_ALPHA_LOGO, MT_PARTICLE and MT_PARTICLE_OVERLAY
// are there before any file is read.
struct SRenderSeting {
    std::wstring name;
    int blend = 1;        // 0 opaque, 1 alpha, 2 additive, 3 alpha test
    bool depthTest = false;
    bool depthWrite = false;
    float alphaRef = 0.5f;
};

class CRenderSetingsManager {
public:
    CRenderSetingsManager();
    // Adds the settings of a file; negative when it cannot be read.
    HRESULT LoadSetingsFromXml(const wchar_t* file, int flags = 1);
    int GetID(std::wstring_view name) const; // -1 when unknown
    const SRenderSeting* Get(int id) const;
    int Add(const SRenderSeting& s); // the id (an existing name keeps its id)
    void Clear();                     // back to the built-in settings
    int Count() const { return static_cast<int>(mSetings.size()); }

private:
    std::vector<SRenderSeting> mSetings;
};

class CRenderSystem {
public:
    CRenderSystem();
    ~CRenderSystem();
    CRenderSystem(const CRenderSystem&) = delete;
    CRenderSystem& operator=(const CRenderSystem&) = delete;

    // Engine-internal: the devices it draws on (owned by the core). With no
    // render device the system still keeps all its state and its journal.
    void AttachDevices(qeldevice::IRenderDevice* render, qeldevice::IWindowDevice* window);
    qeldevice::IRenderDevice* Device() const { return mDevice; }
    qeldevice::IWindowDevice* WindowDevice() const { return mWindow; }

    // Device life. Init and ReInit keep the settings and (re)start the render
    // device on the window; negative when the device cannot start.
    HRESULT Init(HWND window, const SDevInitParams& params);
    HRESULT ReInit(HWND window, const SDevInitParams& params, int flags = 1);
    // Only the wide-screen choice changes.
    HRESULT ReWide(const SDevInitParams& params);
    // The window device's display modes of at least MinWidth x MinHeight,
    // sorted by width then height, each with its refresh rates ascending
    // (the game takes the last). Negative when none is left.
    HRESULT FindMode(const SFindModeParams& find, SDisplayModeI& out);
    // 0 normally; kD3DERR_DEVICELOST while the device is lost; once the loss
    // is over, kD3DERR_DEVICENOTRESET until ReInit.
    HRESULT TestCooperativeLevel();
    bool IsDeviceLost() const { return mLost || mNeedReset; }
    // Wide mode: asked for (Wide) and possible (the picture is wider than
    // 4:3: the window's, which in full screen is the desktop's size).
    bool IsWideMode() const { return mParams.Wide != 0 && GetTempWideRegim(); }
    bool GetTempWideRegim() const;
    // Interface units across the window / 1024 in wide mode, else 1.
    float GetWideKoefX() const;
    float GetWideKoefY() const { return 1.0f; }
    bool IsFullScreen() const { return mParams.FullScreen != 0; }
    SDevInitParams& GetParams() { return mParams; }
    const SDevInitParams& GetParams() const { return mParams; }
    int GetWidth() const { return mParams.Width; }
    int GetHeight() const { return mParams.Height; }
    bool IsInited() const { return mInited; }
    void UpdateSizeDesktop();
    int GetDesktopWidth() const { return mDesktopW; }
    int GetDesktopHeight() const { return mDesktopH; }
    // Drops every device resource and shuts the device down.
    void Release();
    // Test hook: a device loss starts (true) or ends (false).
    void SimulateDeviceLost(bool lost);

    // Frame. Begin clears the frame journal; End moves it to the last-frame
    // journal and presents. Both fail while the device is lost.
    HRESULT Clear(std::uint32_t argb = 0xFF000000u);
    HRESULT Begin();
    HRESULT End();
    void SetZEnable(int on) { mZEnable = on != 0; }
    bool GetZEnable() const { return mZEnable; }
    void SetTransform(int slot, const qelmath::Mat4<float>& m);
    const qelmath::Mat4<float>& GetTransform(int slot) const;
    void SetTransformIdentity() { SetTransform(eTransformWorld, qelmath::Mat4<float>::Identity()); }
    // The 2-D world transform of the texts drawn next: it maps the pixels of
    // a text rectangle to window pixels (row vectors, (x, y, 0, 1) * m). It is
    // also the world transform, and any later SetTransform of the world slot
    // puts the texts back in plain window pixels.
    void SetTransform2DWorld2D(const qelmath::Mat4<float>& m, int flags = 0);
    const qelmath::Mat4<float>& GetTransform2DWorld2D() const { return mWorld2D; }
    void SetTransform3DWorld2D(const qelmath::Mat4<float>& m, int flags = 1);
    void Set2DOrthoInfo(int width, int height) { mOrthoW = width; mOrthoH = height; }
    int GetOrthoWidth() const { return mOrthoW; }
    int GetOrthoHeight() const { return mOrthoH; }
    void SetRenderState(int state, DWORD value);
    DWORD GetRenderState(int state) const;
    void SetTextureStageState(int stage, int type, DWORD value);
    DWORD GetTextureStageState(int stage, int type) const;
    void SetMaterial(const SMaterial& m) { mMaterial = m; }
    const SMaterial& GetMaterial() const { return mMaterial; }
    void BindTexture(int stage, const CTexture* texture);
    void BindTexture(int stage, const CTexture& texture) { BindTexture(stage, &texture); }

    // Render settings and vertex declarations by name.
    CRenderSetingsManager& GetSetingsManager() { return mSetings; }
    HRESULT LoadSetingsFromXml(const wchar_t* file, int flags = 1) { return mSetings.LoadSetingsFromXml(file, flags); }
    int GetRenderSetingID(const wchar_t* name) const; // -1 when unknown
    void BindRenderSeting(int id, int a = 1, int b = 0);
    int GetBoundRenderSeting() const { return mBoundSeting; }
    // "XYZDiffuseTex1" (24-byte vertices) and "XYZTex1" (20 bytes); -1 when unknown.
    int GetDeclarationID(const wchar_t* name) const;
    void BindDeclaration(int id);

    // Textures. The name is used as given; a name without an extension is
    // tried with ".png", ".tga" and ".jpg". Negative when nothing is found or
    // the image cannot be decoded (logged with the name). Textures of one
    // image file share their pixels.
    HRESULT LoadTexture(const wchar_t* name, CTexture& out, bool loadNow = true, bool flag = false);
    // The pointer forms fill *out when it is set, else make a texture owned
    // by the render system (give it back with ReleaseTexture).
    HRESULT LoadTexture(const wchar_t* name, CTexture*& out, int loadNow = 1, int flag = 0);
    // The image with its real size kept apart: padded to powers of two for a
    // device that needs them (the u/v scales give the part the image fills),
    // else as it is (scales 1).
    HRESULT LoadTextureReal(const wchar_t* name, CTexture*& out, float* uScale = nullptr, float* vScale = nullptr);
    void ReleaseTexture(CTexture*& texture);
    void GetTextureRealSize(const CTexture* t, int& width, int& height) const;
    // A blank (transparent black) ARGB texture to be written through LockRect.
    HRESULT CreateTexture(int width, int height, int levels, DWORD usage, int format, int pool, CTexture& out);
    HRESULT CreateVertexBuffer(std::uint32_t bytes, std::uint32_t stride, DWORD usage, DWORD fvf, int pool, CVertexBuffer& out);

    // Models. One named object of a model file into a CMesh or a CMeshPoint;
    // a null or empty name takes the file's first object. Negative on failure.
    HRESULT LoadMesh(const wchar_t* file, CBaseMesh& mesh, const wchar_t* objectName, DWORD flags = 0, int extra = 0);
    // The stored transform / bounding box of a named object without keeping it; negative when not found.
    HRESULT GetMatrixTransform(qelmath::Mat4<float>& out, const wchar_t* file, const wchar_t* objectName);
    HRESULT GetAABBox(qelmath::AABBox3<float>& out, const wchar_t* file, const wchar_t* objectName);
    // The older form: 1 when found (out filled), 0 when not.
    int GetMatrixTransform(const wchar_t* unused, qelmath::Mat4<float>* out, const wchar_t* file, const wchar_t* objectName);
    // Engine-internal: parsed model files, kept for the next loads.
    model::CModelFileCache& Models() { return *mModels; }
    // Engine-internal: the texture a model's material names (missing ones are
    // logged once and give an empty texture).
    void LoadModelTexture(const std::wstring& name, const std::string& modelFolder, CTexture& out);

    void AddInfoBuffer(int kind, DWORD fvf, int pool, int bytes) {}
    void AddLogInfoForBuffers() {}
    void SetSaveFolder(const std::wstring& folder) { mSaveFolder = folder; }

    // Drawing. RenderMesh draws with the current world transform and the
    // mesh's own alpha, settings and textures. RenderMeshEx(mesh, meshTextures,
    // boundSetings, c, d): with boundSetings set, the bound render setting and
    // the texture bound to stage 0 (when there is one) replace the mesh's.
    HRESULT RenderMesh(const CMesh& mesh, int a = 0, int b = 1);
    HRESULT RenderMeshEx(const CMesh& mesh, int a, int b, int c, int d);
    // Draws the mesh with the world transform and alpha; overlay = additive.
    HRESULT DrawMesh(const CMesh& mesh, const qelmath::Mat4<float>& world, float alpha, bool overlay, bool interface2D);
    // Draws only the part of the mesh left of fraction (0..1) of its box's
    // width, texture coordinates cut with it (progress bars).
    HRESULT DrawMeshTruncated(const CMesh& mesh, const qelmath::Mat4<float>& world, float alpha, float fraction,
                              bool interface2D);
    void SetVertexBuffer(int stream, const CVertexBuffer* vb, int offset = 0);
    void SetVertexBuffer(int stream, const CVertexBuffer& vb, int offset = 0) { SetVertexBuffer(stream, &vb, offset); }
    // Triangle lists, strips and fans from the vertex buffer of stream 0 /
    // from memory (stride 24: XYZDiffuseTex1, 20: XYZTex1); negative on failure.
    HRESULT DrawPrimitive(int type, int firstVertex, int primitiveCount);
    HRESULT DrawPrimitiveUP(int type, int primitiveCount, const void* vertices, int stride);

    // Fonts and text. Fonts are registered by name with their file (negative
    // when the font file is missing); the two-name forms use the file's stem
    // as the font name. Glyphs are drawn by the device.
    HRESULT AddResourceFont(const wchar_t* fontName, const wchar_t* fontFile, const wchar_t* metricsFile);
    HRESULT AddResourceFont(const wchar_t* fontFile, const wchar_t* metricsFile);
    HRESULT AddResourceFontEffect(const wchar_t* fontName, const wchar_t* fontFile, const wchar_t* effectFile,
                                  const wchar_t* metricsFile);
    HRESULT AddResourceFontEffect(const wchar_t* fontFile, const wchar_t* effectFile, const wchar_t* metricsFile);
    bool HasFont(const std::wstring& fontName) const;
    // The file of a registered font, or empty.
    std::wstring FontFile(const std::wstring& fontName) const;
    // Fills the font; an unregistered name is kept (the device then uses its
    // default face). Negative for a missing name.
    HRESULT CreateFontW(CFont& font, const wchar_t* name, int height, int bold, int dynamic, int resource,
                        unsigned maxChars);
    // Draws text in a rectangle of window pixels (through the 2-D world
    // transform, see SetTransform2DWorld2D). Format bits: 0x1 centred, 0x2
    // right-aligned (else left), 0x4 centred vertically, 0x8 at the bottom
    // (else at the top), 0x10 word wrap, 0x20 a smaller face when the text
    // would run past the rectangle (one that fits). The face's size is the font's height
    // x its y scale in interface units, scaled to the window like the
    // interface. An unknown font, or one whose file the device cannot read,
    // draws in the device's default face.
    HRESULT DrawTextW(const CFont& font, const qelmath::Rect2<float>& rect, const wchar_t* text, DWORD format = 0,
                      DWORD color = 0xFFFFFFFFu, int a = 0, DWORD shadowColor = 0, int b = 0);
    // The size in window pixels that DrawTextW gives the font's face.
    int FontPixelHeight(const CFont& font) const;
    // Text format bits of DrawTextW.
    enum ETextFormat : DWORD { eTextCenter = 0x1, eTextRight = 0x2, eTextVCenter = 0x4, eTextBottom = 0x8,
                               eTextWordBreak = 0x10, eTextShrinkToFit = 0x20 };

    // A width x height quad on the x/z plane centred on the world transform's
    // origin, showing the whole texture (its top row at +z); journaled as a
    // primitive under the given name (video clips).
    HRESULT DrawTexturedQuad(const CTexture* texture, const qelmath::Mat4<float>& world, float width, float height,
                             float alpha, bool interface2D, const std::wstring& name);

    // The journal of the frame being drawn (cleared at Begin) and of the last
    // presented one. At most kMaxJournal records are kept per frame.
    static constexpr std::size_t kMaxJournal = 65536;
    // The journal of draws is kept unless it is turned off (the game turns
    // it off; tests read it). New render systems take the default.
    static void SetFrameJournalDefault(bool on);
    static bool FrameJournalDefault();
    void SetFrameJournal(bool on);
    bool FrameJournalOn() const { return mJournalOn; }
    const std::vector<SDrawRecord>& FrameJournal() const { return mJournal; }
    const std::vector<SDrawRecord>& LastFrameJournal() const { return mLastJournal; }
    void Record(const SDrawRecord& r);
    int FramesPresented() const { return mFrames; }

    // Interface space to window pixels: the 1024 x 768 area, as large as the
    // window allows at 4:3 and centred (in wide mode the side panels fill the rest).
    qelmath::Rect2<float> InterfaceViewport() const;
    // Where the field (the camera's view) goes in window pixels: the whole
    // window in wide mode, else the interface area.
    qelmath::Rect2<float> FieldViewport() const;

    // Engine-internal: device copies of shared texture pixels.
    void RegisterTexture(STextureData* data);
    void UnregisterTexture(STextureData* data);
    void UploadTexture(STextureData& data);
    void UpdateDeviceTexture(STextureData& data);
    void DeleteDeviceTexture(STextureData& data);

private:
    struct SStateKey {
        int a, b;
        bool operator<(const SStateKey& o) const { return a < o.a || (a == o.a && b < o.b); }
    };
    std::uint32_t TextureHandle(const CTexture* t);
    void SubmitBatch(qeldevice::SDrawBatch& batch, int seting, bool overlay, const CTexture* texture);
    HRESULT DrawMeshImpl(const CMesh& mesh, const qelmath::Mat4<float>& world, float alpha, bool overlay,
                         bool interface2D, int setingOverride, const CTexture* textureOverride, float fraction);
    HRESULT DrawVertices(int type, int primitiveCount, const std::uint8_t* bytes, std::size_t available, int stride);
    HRESULT StartDevice(int width, int height);
    void CacheImage(const std::wstring& key, const std::shared_ptr<STextureData>& data, const wchar_t* suffix);
    std::shared_ptr<STextureData> ReadImage(const std::wstring& name, bool padToPowerOfTwo, unsigned kind,
                                            const std::string& folder);
    void ApplyViewProjection();
    void ApplyViewports();
    // The picture's size in pixels: the window's when it has one, else the mode's.
    void OutputSize(float& width, float& height) const;
    std::uint32_t DeviceFont(const std::wstring& fontName);

    qeldevice::IRenderDevice* mDevice = nullptr;
    qeldevice::IWindowDevice* mWindow = nullptr;
    SDevInitParams mParams;
    bool mInited = false;
    bool mLost = false;
    bool mNeedReset = false;
    bool mZEnable = false;
    int mOrthoW = 1024, mOrthoH = 768;
    int mDesktopW = 0, mDesktopH = 0;
    // The five slots the game sets every frame in place, any other by number.
    qelmath::Mat4<float> mCommonTransforms[5];
    std::map<int, qelmath::Mat4<float>> mTransforms;
    static int CommonTransformIndex(int slot);
    qelmath::Mat4<float> mWorld2D = qelmath::Mat4<float>::Identity();
    std::map<int, DWORD> mRenderStates;
    std::map<SStateKey, DWORD> mStageStates;
    SMaterial mMaterial;
    const CTexture* mBound[2] = {nullptr, nullptr};
    const CVertexBuffer* mStream = nullptr;
    int mStreamOffset = 0;
    int mBoundSeting = -1;
    int mBoundDecl = -1;
    CRenderSetingsManager mSetings;
    std::map<std::wstring, std::wstring> mFonts; // font name -> font file
    // Device fonts by folded file name (0: the device could not use the file);
    // kept for the device's life, as the device keeps its faces.
    std::map<std::wstring, std::uint32_t> mDeviceFonts;
    // The same by the font name a text is drawn with, so that a frame's texts
    // find their faces without resolving the file again.
    std::map<std::wstring, std::uint32_t> mFontHandles;
    // Reused from draw to draw: the device takes a batch's data during the call.
    std::vector<qeldevice::SDeviceVertex> mDrawVertices;
    std::vector<std::uint16_t> mDrawIndices;
    std::vector<SDrawRecord> mJournal, mLastJournal;
    bool mJournalOn = true;
    int mFrames = 0;
    std::wstring mSaveFolder;

    std::unique_ptr<model::CModelFileCache> mModels;
    // Images by folded name, shared while some texture holds them.
    std::vector<std::wstring> mFontFilesFound; // font and metrics files seen to exist
    std::map<std::wstring, std::weak_ptr<STextureData>> mImages;
    std::set<std::wstring> mMissingLogged; // folded names of missing model textures, logged once
    std::vector<std::unique_ptr<CTexture>> mOwnedTextures;
    std::unordered_set<STextureData*> mDeviceTextures; // pixel sets whose device copies this system keeps
};

// The render system made last and still alive (engine objects made without a
// core draw on it), or null.
CRenderSystem* GetActiveRenderSystem();

} // namespace qelcore
