/*
 * Turns the game's render calls into draw batches and text draws for an attached device, and keeps
 * the textures, models, fonts and settings they need. Without a device the same calls still keep
 * their state and fill the frame journal. Mesh, primitive and quad draws all meet in SubmitBatch,
 * which settles blend, depth and texture matrix. Image textures start as a size and a file name;
 * their pixels are read when the device first needs them, and again after it has been restarted.
 * AttachDevices must come before Init for a device to be started, and Begin and End enclose each
 * frame and its journal.
 */
#include "qelcore/RenderSystem.h"

#include "device/Devices.h"
#include "qelcore/ModelFile.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <bit>
#include <cwchar>
#include <cstring>
#include <iterator>

namespace qelcore {

namespace {

using M4 = qelmath::Mat4<float>;
using V3 = qelmath::Vec3<float>;

constexpr int kMaxTextureSize = 8192;
constexpr std::uint32_t kMaxVertexBufferBytes = 64u << 20;

// The living render systems in the order they were made; the last is the active one. Being a local
// static, the list is ready even for a render system made during static initialisation.
std::vector<CRenderSystem*>& LiveSystems()
{
    static std::vector<CRenderSystem*> systems;
    return systems;
}

// GetTransform returns a reference, so a slot that was never set needs a matrix that outlives the
// call.
const M4& IdentityMatrix()
{
    static const M4 identity = M4::Identity();
    return identity;
}

// The matrices used here hold their offset in row 3.
V3 Translation(const M4& m) { return V3(m(3, 0), m(3, 1), m(3, 2)); }

// A colour of 0..1 channels as ARGB bytes.
std::uint32_t PackColor(const SColor& c)
{
    // Clamps first, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    auto byte = [](float v) -> std::uint32_t {
        if (v >= 1.0f) return 255u;
        if (v <= 0.0f) return 0u;
        return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
    };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// The dot must come after the last slash: "maps.v2/sky" has no extension, "maps/sky.png" has one.
bool HasExtension(const std::wstring& name)
{
    size_t slash = name.find_last_of(L"\\/");
    size_t dot = name.find_last_of(L'.');
    return dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
}

// The key of the image and font caches. The name is normalised and folded, so spellings that
// differ only in case share one entry.
std::wstring FoldedName(const std::wstring& name) { return FoldCase(Utf8ToWide(qelfile::NormalizeName(name))); }

// The smallest power of two not below v: 300 gives 512, 256 stays 256, and 0 or less gives 1.
// Callers pass at most kMaxTextureSize, far below where the shift would overflow.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Goes through the global file system when there is one, and through a temporary one otherwise, so
// fonts can be registered before it is set up.
bool FileExists(const wchar_t* name)
{
    if (!name || !*name) return false;
    if (qelfile::CFileSystem* fs = qelfile::GetFileSystem()) return fs->FileExist(name);
    qelfile::CFileSystem plain;
    return plain.FileExist(name);
}

bool g_JournalDefault = true; // for render systems made from now on

// "fonts/Menu.ttf" gives "Menu": the font name used when a caller names only the file.
std::wstring FileStem(const std::wstring& file)
{
    size_t slash = file.find_last_of(L"\\/");
    std::wstring base = slash == std::wstring::npos ? file : file.substr(slash + 1);
    size_t dot = base.find_last_of(L'.');
    return dot == std::wstring::npos ? base : base.substr(0, dot);
}

qeldevice::SDeviceVertex ToDevice(const SVertex& v) { return {v.x, v.y, v.z, v.diffuse, v.u, v.v}; }

SVertex Lerp(const SVertex& a, const SVertex& b, float t)
{
    // Each colour byte is blended by itself, as blending the packed word would carry from one
    // channel into the next. From 0 to 255 at t 0.5 gives 127.5 + 0.5 = 128.
    auto channel = [&](int shift) {
        float ca = static_cast<float>((a.diffuse >> shift) & 0xFFu);
        float cb = static_cast<float>((b.diffuse >> shift) & 0xFFu);
        return static_cast<std::uint32_t>(std::clamp(ca + (cb - ca) * t + 0.5f, 0.0f, 255.0f)) << shift;
    };
    SVertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    r.diffuse = channel(24) | channel(16) | channel(8) | channel(0);
    return r;
}

// The part of a triangle with x <= cut, as a triangle list.
void ClipTriangleX(const SVertex (&tri)[3], float cut, std::vector<qeldevice::SDeviceVertex>& out)
{
    // One straight cut adds at most one corner to a triangle, so four places are enough.
    SVertex poly[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const SVertex& cur = tri[i];
        const SVertex& next = tri[(i + 1) % 3];
        bool curIn = cur.x <= cut, nextIn = next.x <= cut;
        if (curIn) poly[n++] = cur;
        // Only an edge with its ends on different sides comes here, so the divisor is not zero.
        // With cur.x 0, next.x 10 and cut 4, t is 0.4.
        if (curIn != nextIn) poly[n++] = Lerp(cur, next, (cut - cur.x) / (next.x - cur.x));
    }
    // A fan around the first corner: four corners give 0 1 2 and 0 2 3, and a triangle wholly past
    // the cut gives nothing.
    for (int i = 1; i + 1 < n; ++i) {
        out.push_back(ToDevice(poly[0]));
        out.push_back(ToDevice(poly[i]));
        out.push_back(ToDevice(poly[i + 1]));
    }
}

// R, G, B, A bytes to the render system's 0xAARRGGBB word.
inline std::uint32_t DeviceWord(const unsigned char* rgba)
{
    // Copied with memcpy because the bytes need not be aligned for a 32-bit read.
    std::uint32_t v;
    std::memcpy(&v, rgba, 4);
    // Bytes 11 22 33 44 read as 0x44332211. Alpha and green stay where they are, red and blue
    // change places, and the result is 0x44112233.
    if constexpr (std::endian::native == std::endian::little) // v is 0xAABBGGRR
        return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
    else // v is 0xRRGGBBAA
        return (v >> 8) | (v << 24);
}

// Device words read off RGBA bytes, so that a vector of them is filled in
// one pass instead of being cleared first.
struct SDeviceWordReader {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::uint32_t*;
    using reference = std::uint32_t;
    // Stands on the red byte of a pixel; every move goes by whole pixels of 4 bytes.
    const unsigned char* at = nullptr;
    // Returns a value and not a reference, since the word exists only once it has been converted.
    std::uint32_t operator*() const { return DeviceWord(at); }
    SDeviceWordReader& operator++()
    {
        at += 4;
        return *this;
    }
    SDeviceWordReader operator++(int)
    {
        SDeviceWordReader was = *this;
        at += 4;
        return was;
    }
    SDeviceWordReader& operator--()
    {
        at -= 4;
        return *this;
    }
    SDeviceWordReader& operator+=(difference_type n)
    {
        at += 4 * n;
        return *this;
    }
    // Counts pixels and not bytes. The vector's insert takes its element count from this, so it
    // can make room once for the whole row.
    difference_type operator-(const SDeviceWordReader& o) const { return (at - o.at) / 4; }
    bool operator==(const SDeviceWordReader& o) const { return at == o.at; }
};

// Decodes an image file's bytes into the render system's words, padded to
// powers of two when asked; false when they are not an image we take.
bool DecodePixels(const std::vector<std::uint8_t>& bytes, bool pad, std::vector<std::uint32_t>& argb, int& w,
                  int& h, int& tw, int& th, bool& opaque)
{
    int n = 0;
    w = h = 0;
    // stb_image takes the length as an int, so larger files are turned away before the cast. The
    // closing 4 asks for RGBA whatever channels the file holds.
    stbi_uc* rgba = bytes.empty() || bytes.size() > 0x7FFFFFFFu
                        ? nullptr
                        : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    // A picture past the size limit has been decoded by now, so its memory must be given back
    // before leaving.
    if (!rgba || w <= 0 || h <= 0 || w > kMaxTextureSize || h > kMaxTextureSize) {
        if (rgba) stbi_image_free(rgba);
        return false;
    }
    tw = pad ? NextPowerOfTwo(w) : w;
    th = pad ? NextPowerOfTwo(h) : h;
    const size_t width = static_cast<size_t>(w);
    const size_t total = static_cast<size_t>(tw) * static_cast<size_t>(th);
    argb.clear();
    argb.reserve(total);
    // Collects the AND of all the picture's pixels. The top byte stays 0xFF only if every alpha is
    // 0xFF; a single 0x80 clears bits that no later pixel can set again.
    std::uint32_t alphas = 0xFFFFFFFFu;
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
        const unsigned char* row = rgba + y * width * 4;
        const size_t start = argb.size();
        argb.insert(argb.end(), SDeviceWordReader{row}, SDeviceWordReader{row + width * 4});
        // Runs before the row is padded: the zero words of the padding would make every padded
        // picture count as not opaque.
        for (size_t x = start; x < argb.size(); ++x) alphas &= argb[x];
        argb.resize(argb.size() + static_cast<size_t>(tw - w), 0u); // the padding stays clear
    }
    // Adds the rows below the picture. An image of 300 x 200 that is padded ends as 512 x 256,
    // with 56 clear rows at the bottom.
    argb.resize(total, 0u);
    stbi_image_free(rgba);
    // Clear padding is not drawn as part of the picture, so it does not count.
    opaque = (alphas >> 24) == 0xFFu;
    return true;
}

// Reads and decodes an image (a name without extension is tried with ours);
// null when missing (not logged) or undecodable (logged).
std::shared_ptr<STextureData> DecodeImage(CRenderSystem* rs, const std::wstring& name, bool pad, unsigned kind,
                                          const std::string& folder)
{
    // The name as given is tried first. Each candidate is looked for as it stands and then under
    // folder before the next extension gets its turn, so "pic.png" in the folder wins over a
    // "pic.tga" elsewhere.
    std::vector<std::wstring> candidates{name};
    if (!HasExtension(name))
        for (const wchar_t* ext : {L".png", L".tga", L".jpg"}) candidates.push_back(name + ext);
    std::vector<std::uint8_t> bytes;
    std::wstring found;
    for (const std::wstring& c : candidates) {
        if (qelfile::ReadWholeFile(c, bytes, kind)) {
            found = c;
            break;
        }
        if (!folder.empty() && qelfile::ReadWholeFile(Utf8ToWide(folder) + c, bytes, kind)) {
            found = Utf8ToWide(folder) + c;
            break;
        }
    }
    if (found.empty()) return nullptr;
    // Only the size for now: the pixels are decoded when the device first
    // needs them, and a texture that is never drawn never holds any.
    int w = 0, h = 0, n = 0;
    // Reads only the image's header, with the same limits as DecodePixels, so that an oversized
    // picture is refused at load time and not at its first draw.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFFu ||
        !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) || w <= 0 || h <= 0 ||
        w > kMaxTextureSize || h > kMaxTextureSize) {
        QEL_LOG_ERROR(L"texture %ls cannot be decoded", found.c_str());
        return nullptr;
    }
    // A CTexture is used only to set up the data, with no pixels yet. The returned pointer shares
    // ownership, so the data outlives holder.
    CTexture holder;
    holder.Assign(rs, found, pad ? NextPowerOfTwo(w) : w, pad ? NextPowerOfTwo(h) : h, {}, w, h);
    const std::shared_ptr<STextureData>& data = holder.Data();
    // These three are what Restore needs to read the same picture in the same form later.
    data->file = found;
    data->fileKind = kind;
    data->padded = pad;
    return data;
}

} // namespace

// Sees to it that pixels holds the picture, reading the file if it must. Data with neither pixels
// nor a file name, such as a texture made in memory, cannot be brought back.
bool STextureData::Restore()
{
    if (!pixels.empty()) return true;
    if (file.empty()) return false;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0, tw = 0, th = 0;
    bool fileOpaque = false;
    // The same image as before, or nothing: a file changed under the game
    // does not change the texture's size.
    if (!qelfile::ReadWholeFile(file, bytes, fileKind) || !DecodePixels(bytes, padded, argb, w, h, tw, th, fileOpaque) ||
        tw != width || th != height) {
        QEL_LOG_ERROR(L"texture %ls cannot be decoded", file.c_str());
        file.clear(); // tried once: a broken image is not read again every frame
        return false;
    }
    // Stored only once the size has been found to match, so a failed read leaves no half-changed
    // texture.
    pixels = std::move(argb);
    if (!keepPixels) opaque = fileOpaque;
    return true;
}

// The newest living render system. When it is destroyed, the one made before it becomes the active
// one again.
CRenderSystem* GetActiveRenderSystem()
{
    auto& systems = LiveSystems();
    return systems.empty() ? nullptr : systems.back();
}

CRenderSystem::CRenderSystem() : mModels(std::make_unique<model::CModelFileCache>())
{
    mJournalOn = g_JournalDefault;
    for (M4& m : mCommonTransforms) m = M4::Identity();
    // From here on GetActiveRenderSystem returns this one.
    LiveSystems().push_back(this);
}

CRenderSystem::~CRenderSystem()
{
    // Out of the list first, so that a render system being taken down is no longer handed out as
    // the active one.
    auto& systems = LiveSystems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
    // The owned textures go before the loop: UnregisterTexture erases from mDeviceTextures, which
    // must not happen while the set is walked.
    mOwnedTextures.clear();
    // Textures that outlive the render system keep their pixels only.
    for (STextureData* data : mDeviceTextures) {
        // Deleted while the device is still known. With render then set to null, another render
        // system can take the data over in TextureHandle.
        DeleteDeviceTexture(*data);
        data->render = nullptr;
    }
    mDeviceTextures.clear();
}

// Either pointer may be null, and neither is owned here. Font handles belong to one device, so a
// change of device drops both font caches; attaching the same one again keeps them. The device is
// started only by Init or ReInit.
void CRenderSystem::AttachDevices(qeldevice::IRenderDevice* render, qeldevice::IWindowDevice* window)
{
    if (render != mDevice) {
        mDeviceFonts.clear();
        mFontHandles.clear();
    }
    mDevice = render;
    mWindow = window;
    UpdateSizeDesktop();
}

// --- device life ------------------------------------------------------------

HRESULT CRenderSystem::StartDevice(int width, int height)
{
    if (!mDevice) return kS_OK; // no device: the system runs on its state alone
    if (!mDevice->Init(mWindow, width, height)) {
        QEL_LOG_ERROR(L"render device cannot start at %i x %i", width, height);
        return kE_FAIL;
    }
    // The started device gets the matrices and viewports kept here, so values set before the start
    // count too.
    ApplyViewProjection();
    ApplyViewports();
    // Textures that hold their pixels go to the device at once; the others
    // are read from their files again when they are next drawn.
    for (STextureData* data : mDeviceTextures)
        if (data->loads > 0 && !data->pixels.empty()) UploadTexture(*data);
    return kS_OK;
}

// The window handle is ignored, as the window comes from AttachDevices. Without a device the start
// still succeeds and mInited becomes true.
HRESULT CRenderSystem::Init(HWND, const SDevInitParams& params)
{
    mParams = params;
    mLost = mNeedReset = false;
    UpdateSizeDesktop();
    HRESULT hr = StartDevice(params.Width, params.Height);
    mInited = hr >= 0;
    return hr;
}

// Restarts the device with new parameters. A failed restart leaves mLost and mNeedReset as they
// were, so TestCooperativeLevel goes on reporting the problem and the caller can try again.
HRESULT CRenderSystem::ReInit(HWND, const SDevInitParams& params, int)
{
    mParams = params;
    if (mDevice) {
        // The device's textures go with it; they are made again from the pixels.
        mDevice->Shutdown();
        // Set to 0 and not deleted, since Shutdown has already ended them. An old value left here
        // would keep UploadTexture from making the texture again.
        for (STextureData* data : mDeviceTextures) data->handle = 0;
    }
    UpdateSizeDesktop();
    HRESULT hr = StartDevice(params.Width, params.Height);
    mInited = hr >= 0;
    if (hr >= 0) mLost = mNeedReset = false;
    return hr;
}

// Takes over Wide alone. The size in params is not looked at and the device runs on; only the
// field's viewport can change.
HRESULT CRenderSystem::ReWide(const SDevInitParams& params)
{
    mParams.Wide = params.Wide;
    ApplyViewports();
    return kS_OK;
}

// Gathers the modes of at least the size asked for, one entry per size, sorted by width and then
// height. Without a window the current parameters serve as the only mode. The list is emptied
// first, so a failure leaves no modes in out.
HRESULT CRenderSystem::FindMode(const SFindModeParams& find, SDisplayModeI& out)
{
    out.Modes.clear();
    std::vector<qeldevice::SDisplayModeInfo> modes;
    if (mWindow) modes = mWindow->DisplayModes();
    else modes.push_back({mParams.Width, mParams.Height, {mParams.RefreshRate}});
    for (const auto& m : modes) {
        if (m.width < find.MinWidth || m.height < find.MinHeight) continue;
        // The same size may be listed more than once, say 1920 x 1080 at 60 and again at 144; both
        // rates go into one entry.
        auto it = std::find_if(out.Modes.begin(), out.Modes.end(),
                               [&](const SDisplayMode& d) { return d.Width == m.width && d.Height == m.height; });
        if (it == out.Modes.end()) {
            out.Modes.push_back(SDisplayMode{m.width, m.height, {}});
            it = out.Modes.end() - 1;
        }
        for (int r : m.refreshRates) it->RefreshRates.push_back(r);
    }
    for (SDisplayMode& d : out.Modes) {
        // The sort has to come first, because unique drops only equal neighbours.
        std::sort(d.RefreshRates.begin(), d.RefreshRates.end());
        d.RefreshRates.erase(std::unique(d.RefreshRates.begin(), d.RefreshRates.end()), d.RefreshRates.end());
    }
    std::sort(out.Modes.begin(), out.Modes.end(), [](const SDisplayMode& a, const SDisplayMode& b) {
        return a.Width != b.Width ? a.Width < b.Width : a.Height < b.Height;
    });
    if (out.Modes.empty()) {
        QEL_LOG_ERROR(L"no display mode of at least %i x %i", find.MinWidth, find.MinHeight);
        return kE_FAIL;
    }
    return kS_OK;
}

// Lost is tested before the need for a reset, so that no caller tries a reset while the device is
// still away.
HRESULT CRenderSystem::TestCooperativeLevel()
{
    if (mLost) return kD3DERR_DEVICELOST;
    if (mNeedReset) return kD3DERR_DEVICENOTRESET;
    return kS_OK;
}

// Plays through the states of a lost device: first lost, then back but waiting for a reset, which
// a successful ReInit clears. Ending a loss that never began changes nothing.
void CRenderSystem::SimulateDeviceLost(bool lost)
{
    if (lost) {
        mLost = true;
    } else if (mLost) {
        mLost = false;
        mNeedReset = true;
    }
}

// True when the output is wider than 4:3, worked out without a division: 1920 x 1080 gives 5760 >
// 4320, while 1024 x 768 gives 3072 on both sides and so false.
bool CRenderSystem::GetTempWideRegim() const
{
    float w, h;
    OutputSize(w, h);
    return w * 3.0f > h * 4.0f;
}

// How much wider than 4:3 the output is: 1920 x 1080 gives 5760 / 4320 = 1.333. Outside wide mode,
// or with no height to divide by, it is 1.
float CRenderSystem::GetWideKoefX() const
{
    float w, h;
    OutputSize(w, h);
    if (!IsWideMode() || h <= 0.0f) return 1.0f;
    return w * 3.0f / (h * 4.0f);
}

// The window's own size wins over the one asked for in the parameters, which serve when there is
// no window or its width or height is not positive.
void CRenderSystem::OutputSize(float& width, float& height) const
{
    width = static_cast<float>(mParams.Width);
    height = static_cast<float>(mParams.Height);
    if (mWindow && mWindow->Width() > 0 && mWindow->Height() > 0) {
        width = static_cast<float>(mWindow->Width());
        height = static_cast<float>(mWindow->Height());
    }
}

void CRenderSystem::UpdateSizeDesktop()
{
    if (mWindow) mWindow->DesktopSize(mDesktopW, mDesktopH);
}

// Gives up all resources but leaves the object usable, so Init may follow. Pointers that
// LoadTexture handed out for owned textures are no longer valid after this.
void CRenderSystem::Release()
{
    mOwnedTextures.clear();
    // Must come before Shutdown, as deleting needs a running device. The data stays registered
    // with handle 0, so a later start can upload it again.
    for (STextureData* data : mDeviceTextures) DeleteDeviceTexture(*data);
    if (mDevice && mInited) mDevice->Shutdown();
    mInited = false;
    mModels->Clear();
    mImages.clear();
    mFonts.clear();
    mFontFilesFound.clear();
    mFontHandles.clear();
    mJournal.clear();
    mLastJournal.clear();
    // These point at objects that may be gone by the next draw, so no binding is carried over.
    mBound[0] = mBound[1] = nullptr;
    mStream = nullptr;
}

// The largest 4:3 area centred in the window, for an interface of 1024 x 768 units. For 1920 x
// 1080 the scale is min(1.875, 1.40625), so the area is 1440 x 1080 with 240 pixels free on each
// side.
qelmath::Rect2<float> CRenderSystem::InterfaceViewport() const
{
    float w, h;
    OutputSize(w, h);
    if (w <= 0 || h <= 0) return {};
    float scale = std::min(w / 1024.0f, h / 768.0f);
    float iw = 1024.0f * scale, ih = 768.0f * scale;
    float left = (w - iw) * 0.5f, top = (h - ih) * 0.5f;
    return {left, top, left + iw, top + ih};
}

qelmath::Rect2<float> CRenderSystem::FieldViewport() const
{
    // In wide mode the field fills the window (the camera is widened to match);
    // otherwise it keeps to the 4:3 interface area and the sides stay dark.
    if (!IsWideMode()) return InterfaceViewport();
    float w, h;
    OutputSize(w, h);
    return {0.0f, 0.0f, w, h};
}

// --- frame and state ---------------------------------------------------------

HRESULT CRenderSystem::Clear(std::uint32_t argb)
{
    if (IsDeviceLost()) return kD3DERR_DEVICELOST;
    if (mDevice) {
        // Sent here as well as in Begin, so a clear that comes first already goes by the current
        // window size.
        ApplyViewports();
        mDevice->Clear(argb);
    }
    return kS_OK;
}

// While the device is lost this returns before the journal is emptied, and nothing is sent to the
// device.
HRESULT CRenderSystem::Begin()
{
    if (IsDeviceLost()) return kD3DERR_DEVICELOST;
    mJournal.clear();
    // The window may have changed size (a mode switch) since the last frame.
    ApplyViewports();
    return kS_OK;
}

void CRenderSystem::ApplyViewports()
{
    if (!mDevice) return;
    mDevice->SetViewports(FieldViewport(), InterfaceViewport());
}

HRESULT CRenderSystem::End()
{
    // Done before the test for a lost device, so the last journal is up to date even when the
    // frame is not shown. The swap brings the older journal back into mJournal, hence the clear.
    mLastJournal.swap(mJournal);
    mJournal.clear();
    if (IsDeviceLost()) return kD3DERR_DEVICELOST;
    if (mDevice) mDevice->Present();
    // Counts only frames that were ended while the device was not lost.
    ++mFrames;
    return kS_OK;
}

// Once kMaxJournal records are held, the rest of the frame goes unrecorded; the draws themselves
// are not affected.
void CRenderSystem::Record(const SDrawRecord& r)
{
    if (mJournalOn && mJournal.size() < kMaxJournal) mJournal.push_back(r);
}

void CRenderSystem::SetFrameJournalDefault(bool on) { g_JournalDefault = on; }
bool CRenderSystem::FrameJournalDefault() { return g_JournalDefault; }

// Turning it off also empties both journals, so that no reader takes an old frame for the current
// one.
void CRenderSystem::SetFrameJournal(bool on)
{
    mJournalOn = on;
    if (!on) {
        mJournal.clear();
        mLastJournal.clear();
    }
}

// The device takes the two matrices as a pair, so a change to either one sends both.
void CRenderSystem::ApplyViewProjection()
{
    if (mDevice) mDevice->SetViewProjection(GetTransform(eTransformView), GetTransform(eTransformProjection));
}

// These slots get a fixed place in mCommonTransforms, which spares them the map lookup; -1 sends
// the others to mTransforms. The array needs a place for every index returned here.
int CRenderSystem::CommonTransformIndex(int slot)
{
    switch (slot) {
    case eTransformView: return 0;
    case eTransformProjection: return 1;
    case eTransformTexture0: return 2;
    case eTransformTexture1: return 3;
    case eTransformWorld: return 4;
    default: return -1;
    }
}

void CRenderSystem::SetTransform(int slot, const M4& m)
{
    if (const int i = CommonTransformIndex(slot); i >= 0)
        mCommonTransforms[i] = m;
    else
        mTransforms[slot] = m;
    // mWorld2D moves the text. Any ordinary change of the world matrix puts it back to identity,
    // so text does not follow a matrix meant for 3D.
    if (slot == eTransformWorld) mWorld2D = M4::Identity();
    if (slot == eTransformView || slot == eTransformProjection) ApplyViewProjection();
}

const M4& CRenderSystem::GetTransform(int slot) const
{
    if (const int i = CommonTransformIndex(slot); i >= 0) return mCommonTransforms[i];
    auto it = mTransforms.find(slot);
    return it == mTransforms.end() ? IdentityMatrix() : it->second;
}

// SetTransform resets mWorld2D when the world slot changes, so m is stored only after that call;
// the other way round the text would stay unmoved.
void CRenderSystem::SetTransform2DWorld2D(const M4& m, int)
{
    SetTransform(eTransformWorld, m);
    mWorld2D = m;
}
void CRenderSystem::SetTransform3DWorld2D(const M4& m, int) { SetTransform(eTransformWorld, m); }

void CRenderSystem::SetRenderState(int state, DWORD value) { mRenderStates[state] = value; }

// A state that was never set reads as 0, and asking for it adds no entry to the map.
DWORD CRenderSystem::GetRenderState(int state) const
{
    auto it = mRenderStates.find(state);
    return it == mRenderStates.end() ? 0 : it->second;
}

void CRenderSystem::SetTextureStageState(int stage, int type, DWORD value) { mStageStates[{stage, type}] = value; }

DWORD CRenderSystem::GetTextureStageState(int stage, int type) const
{
    auto it = mStageStates.find({stage, type});
    return it == mStageStates.end() ? 0 : it->second;
}

// Keeps the pointer alone, so the texture must live as long as it is bound. The mask folds every
// stage into two places: stage 2 lands in 0.
void CRenderSystem::BindTexture(int stage, const CTexture* texture) { mBound[stage & 1] = texture; }

int CRenderSystem::GetRenderSetingID(const wchar_t* name) const { return name ? mSetings.GetID(name) : -1; }

// The ID is not checked here; SubmitBatch treats one that the settings do not know as no setting
// at all.
void CRenderSystem::BindRenderSeting(int id, int, int) { mBoundSeting = id; }

int CRenderSystem::GetDeclarationID(const wchar_t* name) const
{
    if (!name) return -1;
    if (EqualNoCase(name, L"XYZDiffuseTex1")) return 0;
    if (EqualNoCase(name, L"XYZTex1")) return 1;
    return -1;
}

void CRenderSystem::BindDeclaration(int id) { mBoundDecl = id; }

// --- textures ----------------------------------------------------------------

void CRenderSystem::RegisterTexture(STextureData* data) { mDeviceTextures.insert(data); }
void CRenderSystem::UnregisterTexture(STextureData* data) { mDeviceTextures.erase(data); }

void CRenderSystem::UploadTexture(STextureData& data)
{
    // Restore comes last because it may read a file, which is not worth doing without a device or
    // when a handle is already there.
    if (!mDevice || data.handle || !data.Restore()) return;
    // If the device returns 0 the pixels are kept, so the next draw can try again without reading
    // the file.
    data.handle = mDevice->CreateTexture(data.width, data.height, data.pixels.data());
    // The device has them now; the file gives them again when needed.
    if (data.handle) data.DropPixels();
}

// Sends changed pixels to the device. A texture without a handle is made now only if its load
// count is above 0; otherwise it waits for its first draw.
void CRenderSystem::UpdateDeviceTexture(STextureData& data)
{
    if (!mDevice || !data.Restore()) return;
    if (!data.handle) {
        if (data.loads > 0) UploadTexture(data);
        return;
    }
    mDevice->UpdateTexture(data.handle, data.width, data.height, data.pixels.data());
}

// The handle becomes 0 even without a device, so that none is kept from a device that is gone.
void CRenderSystem::DeleteDeviceTexture(STextureData& data)
{
    if (data.handle && mDevice) mDevice->DeleteTexture(data.handle);
    data.handle = 0;
}

// Gives the handle for a draw and uploads the texture on first use. The result is 0, which
// SubmitBatch takes as no texture, for a null, empty or unloaded texture, for one of another
// render system, and when the upload fails.
std::uint32_t CRenderSystem::TextureHandle(const CTexture* t)
{
    if (!t || t->Empty() || !t->IsLoaded()) return 0;
    STextureData& data = *t->Data();
    if (!data.render) { // made before any render system existed: this one takes it
        data.render = this;
        RegisterTexture(&data);
    }
    // The handle would come from another render system's device and mean nothing to this one.
    if (data.render != this) return 0;
    if (!data.handle) UploadTexture(data);
    return data.handle;
}

std::shared_ptr<STextureData> CRenderSystem::ReadImage(const std::wstring& name, bool pad, unsigned kind,
                                                       const std::string& folder)
{
    return DecodeImage(this, name, pad, kind, folder);
}

void CRenderSystem::CacheImage(const std::wstring& key, const std::shared_ptr<STextureData>& data,
                               const wchar_t* suffix)
{
    // The cache does not keep images alive: its entries expire when the last texture lets go of
    // the data. The dead ones are swept whenever an image is added, so the map cannot grow without
    // end.
    std::erase_if(mImages, [](const auto& e) { return e.second.expired(); });
    mImages[key] = data;
    // Under the name of the file read too, so "pic" and "pic.png" share.
    mImages[FoldedName(data->name) + suffix] = data;
}

// Every texture loaded from the same image shares one STextureData. On failure out is left as it
// was.
HRESULT CRenderSystem::LoadTexture(const wchar_t* name, CTexture& out, bool loadNow, bool)
{
    if (!name || !*name) {
        QEL_LOG_ERROR(L"texture: no name given");
        return kE_FAIL;
    }
    std::wstring key = FoldedName(name);
    std::shared_ptr<STextureData> data;
    auto it = mImages.find(key);
    // lock gives null once nobody uses the image any more; it is then read again like a new one.
    if (it != mImages.end()) data = it->second.lock();
    if (!data) {
        data = ReadImage(name, false, qelfile::eFileTexture, std::string());
        if (!data) {
            QEL_LOG_ERROR(L"texture %ls cannot be loaded", name);
            return kE_FAIL;
        }
        CacheImage(key, data, L"");
    }
    out.Share(data);
    if (loadNow) out.Load();
    return kS_OK;
}

// Loads into a local texture first, so a failure leaves out as it was. A null out gets a texture
// owned by this render system, to be given back through ReleaseTexture; any other is overwritten
// in place.
HRESULT CRenderSystem::LoadTexture(const wchar_t* name, CTexture*& out, int loadNow, int flag)
{
    CTexture loaded;
    HRESULT hr = LoadTexture(name, loaded, loadNow != 0, flag != 0);
    if (hr < 0) return hr;
    if (!out) {
        mOwnedTextures.push_back(std::make_unique<CTexture>());
        out = mOwnedTextures.back().get();
    }
    *out = loaded;
    return kS_OK;
}

HRESULT CRenderSystem::LoadTextureReal(const wchar_t* name, CTexture*& out, float* uScale, float* vScale)
{
    if (!name || !*name) {
        QEL_LOG_ERROR(L"texture: no name given");
        return kE_FAIL;
    }
    // Padded only for a device that takes no other sizes; the scales say
    // which part of the texture the image fills either way.
    const bool pad = mDevice && mDevice->NeedsPowerOfTwo();
    // Padded data has another width and height than the plain copy of the same file, so the two
    // must not share a cache entry.
    const wchar_t* suffix = pad ? L"|padded" : L"";
    std::wstring key = FoldedName(name) + suffix;
    std::shared_ptr<STextureData> data;
    auto it = mImages.find(key);
    if (it != mImages.end()) data = it->second.lock();
    if (!data) {
        data = ReadImage(name, pad, qelfile::eFileTexture, std::string());
        if (!data) {
            QEL_LOG_ERROR(L"texture %ls cannot be loaded", name);
            return kE_FAIL;
        }
        CacheImage(key, data, suffix);
    }
    if (!out) {
        mOwnedTextures.push_back(std::make_unique<CTexture>());
        out = mOwnedTextures.back().get();
    }
    out->Share(data);
    out->Load();
    // An image 300 wide in a texture of 512 gives 300 / 512 = 0.586, the u coordinate of its right
    // edge. Without padding both scales are 1.
    if (uScale) *uScale = static_cast<float>(data->realWidth) / static_cast<float>(data->width);
    if (vScale) *vScale = static_cast<float>(data->realHeight) / static_cast<float>(data->height);
    return kS_OK;
}

// Destroys the texture if this render system owns it; one that belongs to the caller is only
// emptied of its data. The caller's pointer ends as null either way.
void CRenderSystem::ReleaseTexture(CTexture*& texture)
{
    if (!texture) return;
    auto it = std::find_if(mOwnedTextures.begin(), mOwnedTextures.end(),
                           [&](const std::unique_ptr<CTexture>& t) { return t.get() == texture; });
    if (it != mOwnedTextures.end()) mOwnedTextures.erase(it);
    else texture->Release();
    texture = nullptr;
}

void CRenderSystem::GetTextureRealSize(const CTexture* t, int& width, int& height) const
{
    width = t ? t->GetRealWidth() : 0;
    height = t ? t->GetRealHeight() : 0;
}

// Makes a texture of clear pixels. The size is checked before anything is allocated, so the
// largest takes 8192 * 8192 * 4 bytes, or 256 MiB.
HRESULT CRenderSystem::CreateTexture(int width, int height, int, DWORD, int, int, CTexture& out)
{
    if (width <= 0 || height <= 0 || width > kMaxTextureSize || height > kMaxTextureSize) {
        QEL_LOG_ERROR(L"texture of %i x %i cannot be made", width, height);
        return kE_FAIL;
    }
    out.Assign(this, L"", width, height,
               std::vector<std::uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), 0u));
    out.Load();
    return kS_OK;
}

HRESULT CRenderSystem::CreateVertexBuffer(std::uint32_t bytes, std::uint32_t stride, DWORD, DWORD fvf, int,
                                          CVertexBuffer& out)
{
    // A stride of 0 asks for the one that belongs to the vertex format; if that gives 0 as well,
    // the buffer is refused.
    if (stride == 0) stride = StrideOfFVF(fvf);
    if (bytes == 0 || bytes > kMaxVertexBufferBytes || stride == 0) {
        QEL_LOG_ERROR(L"vertex buffer of %u bytes (stride %u) cannot be made", bytes, stride);
        return kE_FAIL;
    }
    out.Create(bytes, stride, fvf);
    return kS_OK;
}

// Emptied first, so a part that names no texture, or one that cannot be found, ends up with none.
// The image is shared but not loaded here: LoadMesh calls Load once the whole mesh is built.
void CRenderSystem::LoadModelTexture(const std::wstring& name, const std::string& folder, CTexture& out)
{
    out.Release();
    if (name.empty()) return;
    std::wstring key = FoldedName(name);
    std::shared_ptr<STextureData> data;
    auto it = mImages.find(key);
    if (it != mImages.end()) data = it->second.lock();
    if (!data) {
        data = ReadImage(name, false, qelfile::eFileTexture, folder);
        if (!data) {
            // insert reports true only the first time, so a missing texture is logged once and not
            // for every model that uses it.
            if (mMissingLogged.insert(key).second) QEL_LOG_ERROR(L"model texture %ls cannot be loaded", name.c_str());
            return;
        }
        CacheImage(key, data, L"");
    }
    out.Share(data);
}

// --- models ------------------------------------------------------------------

void model::BuildMesh(CRenderSystem* rs, const SModelFile& file, const SModelObject& object, CMesh& out)
{
    // The new mesh is built aside and moved into out at the end. The alpha and the 2D flag belong
    // to the caller and not to the file, so they are carried over; the move would lose them.
    CMesh fresh;
    fresh.SetNameModel(object.name);
    fresh.SetTransform(object.Transform());
    fresh.SetBox(object.box);
    fresh.SourceFile() = file.name;
    fresh.SetAlpha(out.GetAlpha());
    fresh.SetRender2D(out.GetRender2D());
    fresh.Parts().reserve(object.parts.size());
    for (const SModelPart& part : object.parts) {
        auto sub = std::make_unique<CSubMesh>();
        const auto bytes = static_cast<std::uint32_t>(part.vertices.size() * sizeof(SVertex));
        sub->GetVertexBuffer().Create(part.vertices.data(), bytes, sizeof(SVertex), kFVF_XYZDiffuseTex1);
        sub->Indices() = part.indices;
        sub->Material() = part.material;
        // With a render system the texture comes from its cache. Without one the image is decoded
        // for this part alone, and every missing texture is logged.
        if (rs) {
            rs->LoadModelTexture(part.texture, file.folder, sub->Texture(0));
        } else if (!part.texture.empty()) {
            if (auto data = DecodeImage(nullptr, part.texture, false, qelfile::eFileTexture, file.folder))
                sub->Texture(0).Share(data);
            else
                QEL_LOG_ERROR(L"model texture %ls cannot be loaded", part.texture.c_str());
        }
        fresh.Parts().push_back(std::move(sub));
    }
    out = std::move(fresh);
}

void model::BuildPoints(const SModelObject& object, CMeshPoint& out)
{
    out.Points() = object.points;
    out.SetNameModel(object.name);
    out.SetTransform(object.Transform());
    out.SetBox(object.box);
}

HRESULT CRenderSystem::LoadMesh(const wchar_t* file, CBaseMesh& target, const wchar_t* objectName, DWORD flags, int)
{
    auto* mesh = dynamic_cast<CMesh*>(&target);
    auto* points = dynamic_cast<CMeshPoint*>(&target);
    // Any other kind of mesh is refused before a file is looked at.
    if (!mesh && !points) return kE_FAIL;
    // object points into the model file that holder keeps alive, so holder must stay until the
    // last use of object.
    std::shared_ptr<const model::SModelFile> holder;
    const model::SModelObject* object =
        model::FindObject(mModels.get(), file, objectName, mesh ? L".qelm" : L".qelp", holder);
    if (!object) return kE_FAIL;
    if (points) {
        if (object->points.empty()) {
            QEL_LOG_ERROR(L"model file %ls: object %ls has no points", file, object->name.c_str());
            return kE_FAIL;
        }
        model::BuildPoints(*object, *points);
        return kS_OK;
    }
    if (object->parts.empty()) {
        QEL_LOG_ERROR(L"model file %ls: object %ls has no triangles", file, object->name.c_str());
        return kE_FAIL;
    }
    // Every failure has returned by now, so a target that could not be loaded keeps its old
    // content.
    model::BuildMesh(this, *holder, *object, *mesh);
    mesh->Load(flags);
    return kS_OK;
}

// Reads the transform straight from the model file, without building a mesh. On failure out is not
// touched.
HRESULT CRenderSystem::GetMatrixTransform(M4& out, const wchar_t* file, const wchar_t* objectName)
{
    std::shared_ptr<const model::SModelFile> holder;
    const model::SModelObject* object = model::FindObject(mModels.get(), file, objectName, L".qelm", holder);
    if (!object) return kE_FAIL;
    out = object->Transform();
    return kS_OK;
}

// Answers 1 or 0 in place of an HRESULT. out may be null when the caller only wants to know
// whether the object is there.
int CRenderSystem::GetMatrixTransform(const wchar_t*, M4* out, const wchar_t* file, const wchar_t* objectName)
{
    M4 m;
    if (GetMatrixTransform(m, file, objectName) < 0) return 0;
    if (out) *out = m;
    return 1;
}

HRESULT CRenderSystem::GetAABBox(qelmath::AABBox3<float>& out, const wchar_t* file, const wchar_t* objectName)
{
    std::shared_ptr<const model::SModelFile> holder;
    const model::SModelObject* object = model::FindObject(mModels.get(), file, objectName, L".qelm", holder);
    if (!object) return kE_FAIL;
    out = object->box;
    return kS_OK;
}

// --- drawing -----------------------------------------------------------------

namespace {

// Looks at every vertex, even one that no index uses. The answer can therefore be false for an
// opaque draw, which only costs the shortcut, but not true for one that needs blending.
bool OpaqueVertices(const qeldevice::SDrawBatch& b)
{
    for (std::size_t i = 0; i < b.vertexCount; ++i)
        if ((b.vertices[i].diffuse >> 24) != 0xFFu) return false;
    return true;
}

} // namespace

// Settles the state of a batch and sends it. Without a setting, as with ID -1, it is alpha blended
// and mZEnable alone decides on depth. texture must be the one behind batch.texture, as its opaque
// flag is used below.
void CRenderSystem::SubmitBatch(qeldevice::SDrawBatch& batch, int seting, bool overlay, const CTexture* texture)
{
    const SRenderSeting* s = mSetings.Get(seting);
    batch.blend = qeldevice::EBlend::Alpha;
    if (s) {
        switch (s->blend) {
        case 0: batch.blend = qeldevice::EBlend::Opaque; break;
        case 2: batch.blend = qeldevice::EBlend::Additive; break;
        case 3: batch.blend = qeldevice::EBlend::AlphaTest; break;
        default: break;
        }
    }
    // Comes before the test for opaque draws, so an overlay stays additive even when nothing in it
    // is transparent.
    if (overlay) batch.blend = qeldevice::EBlend::Additive;
    // Blending a draw that covers what is under it with alpha 1 everywhere
    // gives its own colours: the device is spared reading the frame back
    // (full-screen backgrounds are most of a frame's pixels).
    if (batch.blend == qeldevice::EBlend::Alpha && batch.alpha >= 1.0f &&
        (!batch.texture || (texture && texture->IsOpaque())) && OpaqueVertices(batch))
        batch.blend = qeldevice::EBlend::Opaque;
    // mZEnable switched off overrules every setting. Writing depth needs the test as well, so a
    // setting without the test does not write either.
    batch.depthTest = mZEnable && (!s || s->depthTest);
    batch.depthWrite = batch.depthTest && (!s || s->depthWrite);
    if (s) batch.alphaRef = s->alphaRef;
    // The texture matrix goes along only when this stage state is not 0; if it was never set it
    // reads as 0 and the matrix is left out.
    if (GetTextureStageState(0, 24) != 0) {
        batch.useTextureMatrix = true;
        batch.textureMatrix = GetTransform(eTransformTexture0);
    }
    if (mDevice) mDevice->Draw(batch);
}

// All mesh draws end here: one batch for each part, but a single journal record for the call,
// taken from the first part. A negative setingOverride and a null textureOverride leave each part
// its own. A fraction below 1 draws only the part of the mesh on the low side of x.
HRESULT CRenderSystem::DrawMeshImpl(const CMesh& mesh, const M4& world, float alpha, bool overlay, bool interface2D,
                                    int setingOverride, const CTexture* textureOverride, float fraction)
{
    // The record below uses sub-mesh 0 without a null check, so an empty mesh has to leave here.
    if (mesh.Empty()) return kE_FAIL;
    SDrawRecord rec;
    if (mJournalOn) {
        rec.kind = SDrawRecord::Mesh;
        rec.name = mesh.GetNameModel();
        rec.alpha = alpha;
        rec.position = Translation(world);
        rec.interface2D = interface2D;
        rec.overlay = overlay;
        const CSubMesh* first = mesh.GetSubMesh(0);
        rec.renderSeting = setingOverride >= 0 ? setingOverride : first->GetRenderSeting();
        const CTexture* firstTexture = textureOverride ? textureOverride : &first->Texture(0);
        if (!firstTexture->Empty()) rec.texture = firstTexture->GetName();
    }

    // Measured in the mesh's own space, before the world matrix. A box from -10 to 30 with
    // fraction 0.25 is cut at -10 + 0.25 * 40 = 0.
    const float cut = mesh.GetBox().min.x + fraction * (mesh.GetBox().max.x - mesh.GetBox().min.x);
    std::vector<qeldevice::SDeviceVertex> clipped;
    for (const auto& part : mesh.Parts()) {
        const CVertexBuffer& vb = part->GetVertexBuffer();
        // The copy and the cast below both take the bytes as SVertex, so a buffer with any other
        // stride is passed over.
        if (vb.GetStride() != sizeof(SVertex)) continue;
        const std::size_t count = vb.GetVertexCount();
        const std::vector<std::uint16_t>& indices = part->Indices();
        if (count == 0 || indices.size() < 3) continue;
        // Indices past the vertices: the device refuses the draw (it reads
        // the indices anyway); the clipped path below reads them itself.
        qeldevice::SDrawBatch batch;
        batch.world = world;
        batch.alpha = alpha;
        batch.interface2D = interface2D;
        batch.texture = TextureHandle(textureOverride ? textureOverride : &part->Texture(0));
        if (fraction < 1.0f) {
            // Nothing is left to draw, yet the call still succeeds and is recorded.
            if (fraction <= 0.0f) continue;
            if (std::any_of(indices.begin(), indices.end(), [&](std::uint16_t i) { return i >= count; })) continue;
            clipped.clear();
            // Takes whole triangles only: of 7 indices the last is ignored. The unclipped path
            // does the same with its remainder.
            for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                SVertex tri[3];
                for (int k = 0; k < 3; ++k)
                    std::memcpy(&tri[k], vb.Bytes().data() + size_t(indices[i + size_t(k)]) * sizeof(SVertex),
                                sizeof(SVertex));
                ClipTriangleX(tri, cut, clipped);
            }
            if (clipped.empty()) continue;
            // The batch points into clipped, which must not change until SubmitBatch returns. No
            // indices are set, because ClipTriangleX writes a plain triangle list.
            batch.vertices = clipped.data();
            batch.vertexCount = clipped.size();
        } else {
            // Uses the buffer's bytes without a copy. This needs SVertex and SDeviceVertex to have
            // the same layout, so a field changed in one must be changed in the other.
            batch.vertices = reinterpret_cast<const qeldevice::SDeviceVertex*>(vb.Bytes().data());
            batch.vertexCount = count;
            batch.indices = indices.data();
            batch.indexCount = indices.size() - indices.size() % 3;
        }
        SubmitBatch(batch, setingOverride >= 0 ? setingOverride : part->GetRenderSeting(), overlay,
                    textureOverride ? textureOverride : &part->Texture(0));
    }
    if (mJournalOn) Record(rec);
    return kS_OK;
}

HRESULT CRenderSystem::DrawMesh(const CMesh& mesh, const M4& world, float alpha, bool overlay, bool interface2D)
{
    return DrawMeshImpl(mesh, world, alpha, overlay, interface2D, -1, nullptr, 1.0f);
}

// A fraction of 1 or more draws the whole mesh on the unclipped path; 0 or less draws nothing.
HRESULT CRenderSystem::DrawMeshTruncated(const CMesh& mesh, const M4& world, float alpha, float fraction,
                                         bool interface2D)
{
    return DrawMeshImpl(mesh, world, alpha, false, interface2D, -1, nullptr, std::min(fraction, 1.0f));
}

// Takes the matrix from the world slot and the alpha and 2D flag from the mesh, where DrawMesh has
// them as arguments.
HRESULT CRenderSystem::RenderMesh(const CMesh& mesh, int, int)
{
    return DrawMeshImpl(mesh, GetTransform(eTransformWorld), mesh.GetAlpha(), false, mesh.GetRender2D(), -1, nullptr,
                        1.0f);
}

// With b not 0 the bound setting and the texture bound at stage 0 replace those of the parts. If
// no texture is bound, or an empty one, the parts keep theirs.
HRESULT CRenderSystem::RenderMeshEx(const CMesh& mesh, int, int b, int, int)
{
    const bool bound = b != 0;
    const CTexture* texture = bound && mBound[0] && !mBound[0]->Empty() ? mBound[0] : nullptr;
    return DrawMeshImpl(mesh, GetTransform(eTransformWorld), mesh.GetAlpha(), false, mesh.GetRender2D(),
                        bound ? mBoundSeting : -1, texture, 1.0f);
}

// Only the pointer is kept, so the buffer must live until the last DrawPrimitive that uses it. The
// offset is in bytes, and a negative one counts as 0.
void CRenderSystem::SetVertexBuffer(int, const CVertexBuffer* vb, int offset)
{
    mStream = vb;
    mStreamOffset = offset < 0 ? 0 : offset;
}

HRESULT CRenderSystem::DrawVertices(int type, int primitiveCount, const std::uint8_t* bytes, std::size_t available,
                                    int stride)
{
    // Two layouts are taken: 24 bytes with position (12), colour (4) and texture coordinates (8),
    // or 20 bytes without the colour.
    if (!bytes || primitiveCount <= 0 || (stride != 24 && stride != 20)) return kE_FAIL;
    std::size_t needed = 0;
    switch (type) {
    case ePrimTriangleList: needed = std::size_t(primitiveCount) * 3; break;
    case ePrimTriangleStrip:
    case ePrimTriangleFan: needed = std::size_t(primitiveCount) + 2; break;
    default: return kE_FAIL;
    }
    // available is the number of bytes that may be read, and this test keeps the loop within it.
    // The second limit keeps the vertex numbers within the 16-bit indices made below.
    if (needed * std::size_t(stride) > available || needed > 65535) return kE_FAIL;

    const std::uint32_t unlit = stride == 20 ? PackColor(mMaterial.Diffuse) : 0xFFFFFFFFu;
    // The vectors are members so that their memory is used again from draw to draw; their contents
    // last only until the next call.
    std::vector<qeldevice::SDeviceVertex>& vertices = mDrawVertices;
    vertices.resize(needed);
    for (std::size_t i = 0; i < needed; ++i) {
        const std::uint8_t* p = bytes + i * std::size_t(stride);
        qeldevice::SDeviceVertex& v = vertices[i];
        if (stride == 24) {
            std::memcpy(&v, p, sizeof(v));
        } else {
            // Vertices without a colour take the material's diffuse colour.
            std::memcpy(&v.x, p, 12);
            v.diffuse = unlit;
            std::memcpy(&v.u, p + 12, 8);
        }
    }
    std::vector<std::uint16_t>& indices = mDrawIndices;
    indices.clear();
    if (type != ePrimTriangleList) {
        indices.reserve(std::size_t(primitiveCount) * 3);
        // Three strip triangles become 0 1 2, 2 1 3 and 2 3 4; as a fan they become 0 1 2, 0 2 3
        // and 0 3 4.
        for (int i = 0; i < primitiveCount; ++i) {
            auto a = static_cast<std::uint16_t>(type == ePrimTriangleFan ? 0 : i);
            auto b = static_cast<std::uint16_t>(i + 1), c = static_cast<std::uint16_t>(i + 2);
            // Every other strip triangle is flipped to keep one winding.
            if (type == ePrimTriangleStrip && (i & 1)) std::swap(a, b);
            indices.insert(indices.end(), {a, b, c});
        }
    }

    qeldevice::SDrawBatch batch;
    batch.vertices = vertices.data();
    batch.vertexCount = vertices.size();
    // A triangle list needs no indices: its vertices are already in drawing order.
    if (!indices.empty()) {
        batch.indices = indices.data();
        batch.indexCount = indices.size();
    }
    batch.world = GetTransform(eTransformWorld);
    batch.texture = TextureHandle(mBound[0]);
    SubmitBatch(batch, mBoundSeting, false, mBound[0]);

    if (!mJournalOn) return kS_OK;
    SDrawRecord rec;
    rec.kind = SDrawRecord::Primitive;
    rec.position = Translation(batch.world);
    rec.renderSeting = mBoundSeting;
    // The material's alpha counts only for vertices without a colour of their own; for the others
    // the record keeps its default.
    if (stride == 20) rec.alpha = mMaterial.Diffuse.a;
    if (mBound[0] && !mBound[0]->Empty()) rec.texture = mBound[0]->GetName();
    Record(rec);
    return kS_OK;
}

HRESULT CRenderSystem::DrawPrimitive(int type, int firstVertex, int primitiveCount)
{
    if (!mStream || firstVertex < 0) return kE_FAIL;
    const std::size_t stride = mStream->GetStride();
    // The stream offset is in bytes but firstVertex is in vertices: offset 48, vertex 2 and stride
    // 24 give 48 + 48 = 96.
    const std::size_t start = std::size_t(mStreamOffset) + std::size_t(firstVertex) * stride;
    const std::vector<std::uint8_t>& bytes = mStream->Bytes();
    // Without this test the subtraction below would wrap round to a huge size, and the length
    // check in DrawVertices would let everything through.
    if (start >= bytes.size()) return kE_FAIL;
    return DrawVertices(type, primitiveCount, bytes.data() + start, bytes.size() - start, static_cast<int>(stride));
}

// The memory comes without a size, so the number of bytes is worked out from the type and count.
// The caller must supply that many: for two triangles, 6 vertices as a list or 4 as a strip.
HRESULT CRenderSystem::DrawPrimitiveUP(int type, int primitiveCount, const void* vertices, int stride)
{
    if (!vertices || primitiveCount <= 0 || stride <= 0) return kE_FAIL;
    std::size_t needed = type == ePrimTriangleList ? std::size_t(primitiveCount) * 3 : std::size_t(primitiveCount) + 2;
    return DrawVertices(type, primitiveCount, static_cast<const std::uint8_t*>(vertices), needed * std::size_t(stride),
                        stride);
}

// --- fonts and text ------------------------------------------------------------

HRESULT CRenderSystem::AddResourceFont(const wchar_t* fontName, const wchar_t* fontFile, const wchar_t* metricsFile)
{
    if (!fontName || !*fontName || !fontFile || !*fontFile) {
        QEL_LOG_ERROR(L"font: no name or file given");
        return kE_FAIL;
    }
    // Several names share a file (often as face and metrics at once): one
    // found a moment ago is not looked for again.
    auto exists = [this](const wchar_t* file) {
        if (std::find(mFontFilesFound.begin(), mFontFilesFound.end(), file) != mFontFilesFound.end()) return true;
        if (!FileExists(file)) return false;
        // Only files that were found are remembered, so one that appears later is still picked up.
        mFontFilesFound.emplace_back(file);
        return true;
    };
    if (!exists(fontFile)) {
        QEL_LOG_ERROR(L"font %ls: file %ls not found", fontName, fontFile);
        return kE_FAIL;
    }
    if (metricsFile && *metricsFile && !exists(metricsFile))
        QEL_LOG_WARNING(L"font %ls: metrics file %ls not found", fontName, metricsFile);
    // A name registered again gets the new file. The handles by name must then go, or the old face
    // would stay in use; mDeviceFonts is kept by file and stays valid.
    mFonts[fontName] = fontFile;
    mFontHandles.clear();
    return kS_OK;
}

// A null file gives an empty name, which the overload above refuses and logs.
HRESULT CRenderSystem::AddResourceFont(const wchar_t* fontFile, const wchar_t* metricsFile)
{
    std::wstring name = fontFile ? FileStem(fontFile) : std::wstring();
    return AddResourceFont(name.c_str(), fontFile, metricsFile);
}

// The effect file is only looked for and not stored; a missing one is worth a warning but does not
// change the result.
HRESULT CRenderSystem::AddResourceFontEffect(const wchar_t* fontName, const wchar_t* fontFile,
                                             const wchar_t* effectFile, const wchar_t* metricsFile)
{
    HRESULT hr = AddResourceFont(fontName, fontFile, metricsFile);
    if (hr >= 0 && effectFile && *effectFile && !FileExists(effectFile))
        QEL_LOG_WARNING(L"font %ls: effect file %ls not found", fontName, effectFile);
    return hr;
}

HRESULT CRenderSystem::AddResourceFontEffect(const wchar_t* fontFile, const wchar_t* effectFile,
                                             const wchar_t* metricsFile)
{
    std::wstring name = fontFile ? FileStem(fontFile) : std::wstring();
    return AddResourceFontEffect(name.c_str(), fontFile, effectFile, metricsFile);
}

bool CRenderSystem::HasFont(const std::wstring& fontName) const { return !FontFile(fontName).empty(); }

// The exact name wins, and any case will do after that. An empty result means the font is not
// registered, which HasFont relies on; AddResourceFont never stores an empty file name.
std::wstring CRenderSystem::FontFile(const std::wstring& fontName) const
{
    auto it = mFonts.find(fontName);
    if (it != mFonts.end()) return it->second;
    for (const auto& [name, file] : mFonts)
        if (EqualNoCase(name, fontName)) return file;
    return {};
}

// A font that is not registered is allowed, and a height of 0 or less becomes 16. The font is
// given this render system, through which GetMaxHChar can ask for its height in pixels.
HRESULT CRenderSystem::CreateFontW(CFont& font, const wchar_t* name, int height, int bold, int, int, unsigned)
{
    if (!name || !*name) {
        QEL_LOG_ERROR(L"font: no name given");
        return kE_FAIL;
    }
    if (!HasFont(name)) QEL_LOG_WARNING(L"font %ls is not registered; the default face stands in", name);
    font.Set(name, height > 0 ? height : 16, bold != 0, this);
    return kS_OK;
}

// Looks in two caches: by font name, then by file, so that two names for one file share a face. A
// name that is not registered gives 0 and is not remembered, so registering it later takes effect
// at once.
std::uint32_t CRenderSystem::DeviceFont(const std::wstring& fontName)
{
    if (!mDevice) return 0;
    if (auto named = mFontHandles.find(fontName); named != mFontHandles.end()) return named->second;
    const std::wstring file = FontFile(fontName);
    if (file.empty()) return 0;
    const std::wstring key = FoldedName(file);
    auto it = mDeviceFonts.find(key);
    if (it != mDeviceFonts.end()) return mFontHandles[fontName] = it->second;
    // Font files are large and the face reads them for as long as it lives:
    // they are mapped rather than copied.
    std::uint32_t handle = 0;
    // The view goes along with the bytes, so the mapping can outlive this function for as long as
    // the device keeps it.
    if (std::shared_ptr<const qelfile::CFileView> view = qelfile::MapWholeFile(file))
        handle = mDevice->LoadFont(qeldevice::SFileBytes{view->Data(), view->Size(), view});
    // Tried once: a face the device cannot use is not read again every frame.
    mDeviceFonts[key] = handle;
    mFontHandles[fontName] = handle;
    return handle;
}

int CRenderSystem::FontPixelHeight(const CFont& font) const
{
    // Font sizes are interface units: the face grows with the interface.
    const qelmath::Rect2<float> vp = InterfaceViewport();
    const float scale = vp.height > 0.0f ? vp.height / 768.0f : 1.0f;
    // Height 20 at scale 1 with an interface 1080 high gives 20 * 1080 / 768 = 28.125, so 28
    // pixels. The lower limit of 1 keeps very small windows from asking for a face without height.
    return std::max(1, static_cast<int>(static_cast<float>(font.GetHeight()) * font.GetScaleY() * scale + 0.5f));
}

// Without a render system there is no window to go by, so the height stays in interface units.
float CFont::GetMaxHChar() const
{
    if (mSystem) return static_cast<float>(mSystem->FontPixelHeight(*this));
    return static_cast<float>(mHeight) * mScaleY;
}

HRESULT CRenderSystem::DrawTextW(const CFont& font, const qelmath::Rect2<float>& rect, const wchar_t* text,
                                 DWORD format, DWORD color, int, DWORD, int)
{
    if (!text) return kE_FAIL;
    // Recorded before the tests below, so text that is not drawn, because it is empty, has alpha 0
    // or finds no device, still shows up in the journal.
    if (mJournalOn) {
        SDrawRecord rec;
        rec.kind = SDrawRecord::Text;
        rec.name = font.GetFontName();
        rec.text = text;
        rec.rect = rect;
        rec.alpha = static_cast<float>((color >> 24) & 0xFFu) / 255.0f;
        rec.position = Translation(GetTransform(eTransformWorld));
        rec.interface2D = true;
        rec.renderSeting = font.GetRenderSeting();
        Record(rec);
    }

    if (!mDevice || !*text || (color >> 24) == 0) return kS_OK;
    qeldevice::STextDraw t;
    t.font = DeviceFont(font.GetFontName());
    const qelmath::Rect2<float> vp = InterfaceViewport();
    const float scale = vp.height > 0.0f ? vp.height / 768.0f : 1.0f;
    t.pixelHeight = FontPixelHeight(font);
    t.bold = font.GetBold();
    t.text = text;
    t.length = std::wcslen(text);
    t.rect = rect;
    t.argb = color;
    // Centring wins when several flags are given, and left and top apply when none is.
    t.hAlign = (format & eTextCenter) ? qeldevice::STextDraw::HCenter
               : (format & eTextRight) ? qeldevice::STextDraw::Right
                                       : qeldevice::STextDraw::Left;
    t.vAlign = (format & eTextVCenter) ? qeldevice::STextDraw::VCenter
               : (format & eTextBottom) ? qeldevice::STextDraw::Bottom
                                        : qeldevice::STextDraw::Top;
    t.wordWrap = (format & eTextWordBreak) != 0;
    t.shrinkToFit = (format & eTextShrinkToFit) != 0;
    // The intervals are interface units like the font's height and need the same scale: 2 becomes
    // 2.81 at a height of 1080.
    t.extraAdvance = static_cast<float>(font.GetIntervalX()) * scale;
    t.extraLineGap = static_cast<float>(font.GetIntervalY()) * scale;
    // Not the world slot: text follows only a matrix set through SetTransform2DWorld2D, and is
    // left unmoved by one set for 3D.
    t.transform = mWorld2D;
    mDevice->DrawText(t);
    return kS_OK;
}

// Draws a flat rectangle in the x-z plane around the origin of world, with the texture's top edge
// at +z. It uses no render setting, so an opaque texture at alpha 1 is drawn without blending.
HRESULT CRenderSystem::DrawTexturedQuad(const CTexture* texture, const M4& world, float width, float height,
                                        float alpha, bool interface2D, const std::wstring& name)
{
    // Written this way round so that a size that is not a number is refused as well.
    if (!(width > 0.0f) || !(height > 0.0f)) return kE_FAIL;
    const float hw = width * 0.5f, hh = height * 0.5f;
    const qeldevice::SDeviceVertex quad[4] = {{-hw, 0.0f, hh, 0xFFFFFFFFu, 0.0f, 0.0f},
                                              {hw, 0.0f, hh, 0xFFFFFFFFu, 1.0f, 0.0f},
                                              {-hw, 0.0f, -hh, 0xFFFFFFFFu, 0.0f, 1.0f},
                                              {hw, 0.0f, -hh, 0xFFFFFFFFu, 1.0f, 1.0f}};
    // Both triangles share the edge from 1 to 2 and are wound the same way.
    static const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    qeldevice::SDrawBatch batch;
    batch.vertices = quad;
    batch.vertexCount = 4;
    batch.indices = indices;
    batch.indexCount = 6;
    batch.world = world;
    batch.alpha = alpha;
    batch.interface2D = interface2D;
    batch.texture = TextureHandle(texture);
    SubmitBatch(batch, -1, false, texture);

    if (!mJournalOn) return kS_OK;
    SDrawRecord rec;
    rec.kind = SDrawRecord::Primitive;
    rec.name = name;
    rec.alpha = alpha;
    rec.position = Translation(world);
    rec.rect = qelmath::Rect2<float>(0.0f, 0.0f, width, height);
    rec.interface2D = interface2D;
    if (texture && !texture->Empty()) rec.texture = texture->GetName();
    Record(rec);
    return kS_OK;
}

} // namespace qelcore
