// The render system on devices that keep what they are given: display
// modes, device loss, textures, render settings, primitives and text.
#include "Support/TempDir.h"
#include "device/Devices.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/Models.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <map>

namespace {

class CKeepingRender final : public qeldevice::IRenderDevice {
public:
    bool Init(qeldevice::IWindowDevice*, int, int) override { return true; }
    // Only the textures go; the handle counter runs on, so a handle from before a shutdown is not
    // given out again.
    void Shutdown() override { textures.clear(); }
    void SetViewProjection(const qelmath::Mat4<float>&, const qelmath::Mat4<float>&) override {}
    void Clear(std::uint32_t) override {}
    void Present() override { ++presents; }
    std::uint32_t CreateTexture(int w, int h, const std::uint32_t* argb) override
    {
        ++created;
        // Incrementing first makes 1 the first handle, which leaves 0 free to mean "no device
        // copy", as the tests read DeviceHandle(). The source must hold w * h texels, packed
        // without row gaps.
        textures[++mNext].assign(argb, argb + std::size_t(w) * std::size_t(h));
        return mNext;
    }
    void UpdateTexture(std::uint32_t handle, int w, int h, const std::uint32_t* argb) override
    {
        // Replaces the texels without touching the created count, so that count tells new textures
        // from refreshed ones.
        textures[handle].assign(argb, argb + std::size_t(w) * std::size_t(h));
    }
    void DeleteTexture(std::uint32_t handle) override { textures.erase(handle); }
    // The batch is copied, but not what its pointers lead to. Tests may read counts, blend and
    // texture handle later, not the vertex data.
    void Draw(const qeldevice::SDrawBatch& b) override { batches.push_back(b); }
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
    bool NeedsPowerOfTwo() const override { return powerOfTwo; }

    std::map<std::uint32_t, std::vector<std::uint32_t>> textures; // live device textures
    std::vector<qeldevice::SDrawBatch> batches;                   // pointers valid during the call only
    int created = 0, presents = 0;
    bool powerOfTwo = false;

private:
    std::uint32_t mNext = 0;
};

// A window whose display modes the test chooses.
class CModesWindow final : public qeldevice::IWindowDevice {
public:
    // The size is what Width() and Height() report from then on; Create and Recreate accept any
    // request but do not change it.
    explicit CModesWindow(std::vector<qeldevice::SDisplayModeInfo> modes, int w = 1024, int h = 768)
        : mModes(std::move(modes)), mW(w), mH(h) {}
    bool Create(const std::wstring&, int, int, bool) override { return true; }
    bool Recreate(int, int, bool) override { return true; }
    void Destroy() override {}
    bool Exists() const override { return true; }
    bool Pump(std::vector<qeldevice::EWindowEvent>&, std::vector<qeldevice::SInputEvent>&) override { return false; }
    void DesktopSize(int& w, int& h) const override { w = 1920; h = 1080; }
    std::vector<qeldevice::SDisplayModeInfo> DisplayModes() const override { return mModes; }
    bool CanShowWindowed(int, int) const override { return true; }
    void ShowSystemCursor(bool) override {}
    void RaiseWindow() override {}
    int Width() const override { return mW; }
    int Height() const override { return mH; }
    bool IsFullScreen() const override { return false; }

private:
    std::vector<qeldevice::SDisplayModeInfo> mModes;
    int mW, mH;
};

// A PNG of the given RGBA pixels.
std::string Png(int w, int h, const std::vector<std::uint8_t>& rgba)
{
    std::string out;
    // The encoder may hand over its output in pieces, so the callback appends. The last argument
    // is the row stride in bytes, 4 per pixel, and rgba must hold w * h * 4 bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// Gives each test a render system already initialised on the recording device and the fake window,
// with files read from a fresh temporary directory. Member order matters: the file system is built
// from mDir's path, and since members are destroyed in reverse, mRender goes while its device and
// window still exist.
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file system is set through a global pointer and must be in place before a test loads
        // anything.
        qelfile::SetFileSystem(&mFiles);
        mRender.AttachDevices(&mDevice, &mWindow);
        ASSERT_GE(mRender.Init(nullptr, qelcore::SDevInitParams{}), 0);
        // Dropping what Init logged means a later JournalContains can only match messages the test
        // itself caused.
        qelcore::ClearDebugJournal();
    }
    // mFiles dies with the fixture, so the global pointer must not outlive it.
    void TearDown() override { qelfile::SetFileSystem(nullptr); }

    CTempDir mDir;
    qelfile::CFileSystem mFiles{mDir.WPath()};
    CKeepingRender mDevice;
    // Deliberately unsorted, with 1024 x 768 listed twice and 640 x 480 below the default minimum,
    // so that sorting, merging and filtering each have something to do.
    CModesWindow mWindow{{{1280, 1024, {75, 60}}, {800, 600, {60}}, {1024, 768, {85}}, {640, 480, {60}},
                          {1024, 768, {60, 85}}, {1280, 720, {60}}}};
    qelcore::CRenderSystem mRender;
};

TEST_F(RenderSystemTest, FindModeKeepsLargeEnoughModesSorted)
{
    qelcore::SFindModeParams find; // at least 800 x 600
    qelcore::SDisplayModeI modes;
    ASSERT_GE(mRender.FindMode(find, modes), 0);
    // The two 1024 x 768 entries, with rates {85} and {60, 85}, become one with {60, 85}. Order is
    // by width, then height, which puts 1280 x 720 before 1280 x 1024.
    struct { int w, h; std::vector<std::int32_t> rates; } want[] = {
        {800, 600, {60}}, {1024, 768, {60, 85}}, {1280, 720, {60}}, {1280, 1024, {60, 75}}};
    ASSERT_EQ(modes.size(), std::size(want));
    for (size_t i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(modes[i].Width, want[i].w) << i;
        EXPECT_EQ(modes[i].Height, want[i].h) << i;
        EXPECT_EQ(modes[i].RefreshRates, want[i].rates) << i;
    }
    // Both minimums must hold: 1280 x 720 is wide enough but too low, which leaves 1280 x 1024
    // alone.
    find.MinWidth = 1024;
    find.MinHeight = 1024;
    ASSERT_GE(mRender.FindMode(find, modes), 0);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0].Width, 1280);
    // With no match the call fails and also empties the list, so results of the earlier search
    // cannot be mistaken for new ones.
    find.MinWidth = 4000;
    EXPECT_LT(mRender.FindMode(find, modes), 0);
    EXPECT_EQ(modes.size(), 0u);
}

TEST_F(RenderSystemTest, DeviceLossNeedsAReInitThatRemakesTextures)
{
    qelcore::CTexture tex;
    // A texture created by size gets its device copy at once, unlike one loaded from a file.
    ASSERT_GE(mRender.CreateTexture(2, 2, 1, 0, 21, 1, tex), 0);
    ASSERT_NE(tex.DeviceHandle(), 0u);
    // Texels written through a lock reach the device; a copy made before keeps its own.
    qelcore::CTexture before = tex;
    // Locking is what parts the two copies: the write goes to tex alone, and before ends up with a
    // different device handle.
    auto* texels = static_cast<std::uint32_t*>(tex.LockRect(0, 0));
    ASSERT_NE(texels, nullptr);
    texels[1] = 0xFF00FF00u;
    tex.UnlockRect(0);
    EXPECT_EQ(mDevice.textures[tex.DeviceHandle()][1], 0xFF00FF00u); // texel 1, green
    EXPECT_EQ(before.Pixels()[1], 0u);
    EXPECT_NE(before.DeviceHandle(), tex.DeviceHandle());

    EXPECT_EQ(mRender.TestCooperativeLevel(), qelcore::kS_OK);
    // Loss has two stages. While lost, the device reports DEVICELOST; once it is back it reports
    // DEVICENOTRESET, and only ReInit below returns it to S_OK.
    mRender.SimulateDeviceLost(true);
    EXPECT_EQ(mRender.TestCooperativeLevel(), qelcore::kD3DERR_DEVICELOST);
    EXPECT_TRUE(mRender.IsDeviceLost());
    EXPECT_LT(mRender.Begin(), 0);
    mRender.SimulateDeviceLost(false);
    EXPECT_EQ(mRender.TestCooperativeLevel(), qelcore::kD3DERR_DEVICENOTRESET);
    // Asked twice because the question itself must not clear the state.
    EXPECT_EQ(mRender.TestCooperativeLevel(), qelcore::kD3DERR_DEVICENOTRESET);
    EXPECT_TRUE(mRender.IsDeviceLost());

    qelcore::SDevInitParams params;
    params.Width = 1280;
    params.Height = 720;
    // tex is still held across the reinitialisation, and the checks below want its handle to name
    // a texture the device really has.
    ASSERT_GE(mRender.ReInit(nullptr, params, 1), 0);
    EXPECT_EQ(mRender.TestCooperativeLevel(), qelcore::kS_OK);
    EXPECT_EQ(mRender.GetWidth(), 1280);
    EXPECT_NE(tex.DeviceHandle(), 0u);
    EXPECT_EQ(mDevice.textures.count(tex.DeviceHandle()), 1u);
    EXPECT_GE(mRender.Begin(), 0);
    EXPECT_GE(mRender.End(), 0);
    // Only the Begin and End pair after ReInit counts; the Begin refused during the loss presented
    // nothing.
    EXPECT_EQ(mRender.FramesPresented(), 1);
}

TEST_F(RenderSystemTest, LoadsTexturesFromPngAndFailsOnMissingOnes)
{
    // 3 x 2: red, green, blue / white, black, half-transparent grey.
    mDir.Write("Textures/Pic.png", Png(3, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                              255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128}));
    qelcore::CTexture tex;
    // The name also differs from the file in case and separator, and is still found.
    ASSERT_GE(mRender.LoadTexture(L"textures\\PIC", tex, true, false), 0); // no extension: ".png" is tried
    EXPECT_EQ(tex.GetWidth(), 3);
    EXPECT_EQ(tex.GetHeight(), 2);
    ASSERT_EQ(tex.Pixels().size(), 6u);
    // PNG bytes come as R, G, B, A while texels are packed as 0xAARRGGBB, so 255, 0, 0, 255
    // becomes 0xFFFF0000.
    EXPECT_EQ(tex.Pixels()[0], 0xFFFF0000u);
    EXPECT_EQ(tex.Pixels()[2], 0xFF0000FFu);
    EXPECT_EQ(tex.Pixels()[5], 0x80808080u);
    // The device copy is made when the texture is first drawn.
    EXPECT_EQ(tex.DeviceHandle(), 0u);
    ASSERT_GE(mRender.DrawTexturedQuad(&tex, qelmath::Mat4<float>::Identity(), 3.0f, 2.0f, 1.0f, true, L"pic"), 0);
    ASSERT_NE(tex.DeviceHandle(), 0u);
    const auto& uploaded = mDevice.textures[tex.DeviceHandle()];
    ASSERT_EQ(uploaded.size(), 6u);
    EXPECT_EQ(uploaded[1], 0xFF00FF00u); // the green pixel, as the render system keeps it

    // The same image again shares pixels and the device copy.
    qelcore::CTexture again;
    ASSERT_GE(mRender.LoadTexture(L"Textures/pic.png", again, true, false), 0);
    EXPECT_EQ(again.DeviceHandle(), tex.DeviceHandle());
    // Still one creation after two loads, although the two names were spelled differently.
    EXPECT_EQ(mDevice.created, 1);

    qelcore::CTexture* real = nullptr;
    float u = 0, v = 0;
    // From here the device wants power-of-two sizes. Width 3 grows to 4 and height 2 already fits,
    // so the picture fills u = 3 / 4 = 0.75 and v = 1 of the texture.
    mDevice.powerOfTwo = true;
    ASSERT_GE(mRender.LoadTextureReal(L"Textures\\Pic.png", real, &u, &v), 0);
    ASSERT_NE(real, nullptr);
    int w = 0, h = 0;
    mRender.GetTextureRealSize(real, w, h);
    EXPECT_EQ(real->GetWidth(), 4);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_FLOAT_EQ(u, 0.75f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    ASSERT_EQ(real->Pixels().size(), 8u); // rows padded to 4 with clear pixels
    EXPECT_EQ(real->Pixels()[0], 0xFFFF0000u);
    // With rows of 4, index 3 is the padding of the first row, 4 starts the second row with white,
    // and 6 is its third pixel, the grey one.
    EXPECT_EQ(real->Pixels()[3], 0u);
    EXPECT_EQ(real->Pixels()[4], 0xFFFFFFFFu);
    EXPECT_EQ(real->Pixels()[6], 0x80808080u);
    // The pointer is taken by reference and set to null, so the caller keeps no dangling one.
    mRender.ReleaseTexture(real);
    EXPECT_EQ(real, nullptr);

    qelcore::CTexture* missing = nullptr;
    // A failed load leaves the pointer null and logs the name just as it was asked for.
    EXPECT_LT(mRender.LoadTexture(L"Textures\\Nothing", missing, 1, 0), 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"Textures\\Nothing", qelcore::ELogLevel::Error));
    mDir.Write("Textures/broken.png", "not an image");
    EXPECT_LT(mRender.LoadTexture(L"Textures\\broken.png", tex, true, false), 0);
    EXPECT_EQ(tex.GetWidth(), 3); // a failed load leaves the texture as it was
}

TEST_F(RenderSystemTest, FileTexturesGoToTheDeviceWhenDrawnAndKeepNoPixels)
{
    // Two opaque pixels against one with alpha 128: the difference decides the blend mode further
    // down.
    mDir.Write("Textures/Wall.png", Png(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}));
    mDir.Write("Textures/Glass.png", Png(1, 1, {0, 255, 0, 128}));
    qelcore::CTexture wall, glass;
    ASSERT_GE(mRender.LoadTexture(L"Textures\\Wall.png", wall, true, false), 0);
    ASSERT_GE(mRender.LoadTexture(L"Textures\\Glass.png", glass, true, false), 0);
    EXPECT_EQ(wall.GetWidth(), 2);
    EXPECT_EQ(mDevice.created, 0); // nothing is decoded before it is drawn
    // Clears old batches first, so batches[0] belongs to this draw. If nothing was drawn it
    // returns Additive, which none of the checks expect, so a missing draw fails them.
    auto draw = [&](const qelcore::CTexture& t) {
        mDevice.batches.clear();
        EXPECT_GE(mRender.DrawTexturedQuad(&t, qelmath::Mat4<float>::Identity(), 10.0f, 10.0f, 1.0f, true, L"q"), 0);
        return mDevice.batches.empty() ? qeldevice::EBlend::Additive : mDevice.batches[0].blend;
    };
    // An opaque picture covers what is under it without blending; one with
    // alpha blends; a faded draw of the opaque one blends too.
    EXPECT_EQ(draw(wall), qeldevice::EBlend::Opaque);
    EXPECT_EQ(draw(glass), qeldevice::EBlend::Alpha);
    mDevice.batches.clear();
    mRender.DrawTexturedQuad(&wall, qelmath::Mat4<float>::Identity(), 10.0f, 10.0f, 0.5f, true, L"q");
    EXPECT_EQ(mDevice.batches.at(0).blend, qeldevice::EBlend::Alpha);
    // One device texture each for wall and glass; the faded third draw reused the wall's.
    EXPECT_EQ(mDevice.created, 2);
    EXPECT_EQ(mDevice.textures[wall.DeviceHandle()], (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
    EXPECT_TRUE(wall.Data()->pixels.empty()); // the device has them

    // After a device loss the texture is read from its file again.
    ASSERT_GE(mRender.ReInit(nullptr, qelcore::SDevInitParams{}, 1), 0);
    // Reinitialising drops the device copy and leaves the handle at 0, so the next draw has to
    // decode the file afresh.
    EXPECT_EQ(wall.DeviceHandle(), 0u);
    draw(wall);
    ASSERT_NE(wall.DeviceHandle(), 0u);
    EXPECT_EQ(mDevice.textures[wall.DeviceHandle()], (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
    EXPECT_TRUE(wall.Data()->pixels.empty());

    // A locked texture keeps its pixels from then on, and blends.
    auto* texels = static_cast<std::uint32_t*>(wall.LockRect(0, 0));
    ASSERT_NE(texels, nullptr);
    // The kept pixels were empty a moment ago, so the lock must bring them back before handing out
    // a pointer; texel 1 is still the blue one.
    EXPECT_EQ(texels[1], 0xFF0000FFu);
    texels[1] = 0x00000000u;
    wall.UnlockRect(0);
    EXPECT_EQ(mDevice.textures[wall.DeviceHandle()][1], 0u);
    // The texel just written has alpha 0, so drawing this once opaque picture without blending
    // would now be wrong.
    EXPECT_EQ(draw(wall), qeldevice::EBlend::Alpha);
    EXPECT_EQ(wall.Data()->pixels.size(), 2u);

    // A file that went bad is told once and leaves the texture undrawn.
    mDir.Write("Textures/Glass.png", "gone");
    qelcore::CTexture again;
    ASSERT_GE(mRender.LoadTexture(L"Textures\\Glass.png", again, true, false), 0); // shares the image
    // glass and again share one image, so both are unloaded before the load that has to meet the
    // changed file.
    glass.UnLoad();
    again.UnLoad();
    // Load returns non-zero although the file no longer decodes; the failure shows at the draws,
    // which leave the handle at 0 and an error in the journal.
    EXPECT_NE(again.Load(), 0);
    draw(again);
    draw(again);
    EXPECT_EQ(again.DeviceHandle(), 0u);
    EXPECT_TRUE(qelcore::JournalContains(L"Textures\\Glass.png cannot be decoded", qelcore::ELogLevel::Error));
}

TEST_F(RenderSystemTest, RealSizeTexturesArePaddedOnlyForADeviceThatNeedsIt)
{
    // 3 x 2 pixels of 4 bytes make 24, all 255: opaque white.
    mDir.Write("Textures/Logo.png", Png(3, 2, std::vector<std::uint8_t>(24, 255)));
    struct SCase { bool powerOfTwo; int width, height; float u, v; } cases[] = {{false, 3, 2, 1.0f, 1.0f},
                                                                              {true, 4, 2, 0.75f, 1.0f}};
    for (const SCase& c : cases) {
        // Set before the load, because the size is settled there. The same file must come out 3
        // wide with 6 texels and then 4 wide with 8, while the real width stays 3.
        mDevice.powerOfTwo = c.powerOfTwo;
        qelcore::CTexture* t = nullptr;
        float u = 0, v = 0;
        ASSERT_GE(mRender.LoadTextureReal(L"Textures\\Logo.png", t, &u, &v), 0);
        EXPECT_EQ(t->GetWidth(), c.width) << c.powerOfTwo;
        EXPECT_EQ(t->GetHeight(), c.height) << c.powerOfTwo;
        EXPECT_EQ(t->GetRealWidth(), 3) << c.powerOfTwo;
        EXPECT_FLOAT_EQ(u, c.u) << c.powerOfTwo;
        EXPECT_FLOAT_EQ(v, c.v) << c.powerOfTwo;
        EXPECT_EQ(t->Pixels().size(), std::size_t(c.width * c.height)) << c.powerOfTwo;
        mRender.ReleaseTexture(t);
    }
}

TEST_F(RenderSystemTest, ModelTexturesComeFromTheirMaterials)
{
    mDir.Write("Models/skin.png", Png(1, 1, {10, 20, 30, 255}));
    mDir.Write("Models/box.mtl", "newmtl skin\nmap_Kd skin.png\n");
    // Two objects of one triangle each share a material. Face indices count through the whole file
    // from 1, so object b uses vertices 4 to 6, not 1 to 3.
    mDir.Write("Models/box.qelm", "mtllib box.mtl\nusemtl skin\n"
                                  "o a\nv 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 3\n"
                                  "o b\nv 5 0 0\nv 6 0 0\nv 6 0 1\nf 4 5 6\n");
    qelgame::CStaticObject3D a, b;
    ASSERT_NE(a.LoadModel(L"Models\\box.qelm", L"a", 11, 0), 0);
    ASSERT_NE(b.LoadModel(L"Models\\box.qelm", L"b", 11, 0), 0);
    const qelcore::CTexture* ta = a.GetMesh()->GetTexture(0, 0);
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(ta->GetWidth(), 1);
    // The bytes 10, 20, 30 are 0A, 14, 1E in hexadecimal, under a full alpha of FF.
    EXPECT_EQ(ta->Pixels()[0], 0xFF0A141Eu);
    // Equal Data pointers show that both models hold one shared image, not two equal ones.
    EXPECT_EQ(ta->Data(), b.GetMesh()->GetTexture(0, 0)->Data());
    EXPECT_EQ(mDevice.created, 0); // made when first drawn

    mDevice.batches.clear();
    ASSERT_GE(mRender.Begin(), 0);
    a.Render();
    ASSERT_EQ(mDevice.batches.size(), 1u);
    EXPECT_EQ(mDevice.batches[0].texture, ta->DeviceHandle());
    EXPECT_EQ(mRender.FrameJournal()[0].texture, L"Models/skin.png");

    // Unloaded, the model gives up the device copy; loaded again it is made again.
    a.UnLoad(3);
    // b shares the texture, so it is unloaded as well before the device is expected to hold
    // nothing.
    b.UnLoad(3);
    EXPECT_TRUE(mDevice.textures.empty());
    EXPECT_NE(a.Load(3), 0);
    a.Render();
    EXPECT_EQ(mDevice.textures.size(), 1u);
}

TEST_F(RenderSystemTest, RenderSetingsComeBuiltInAndFromXml)
{
    // These names must resolve before any XML has been read.
    for (const wchar_t* name : {L"RS_FONTRENDER", L"MT_TRUNCATE_ALPHA2", L"MT_TEXTURE_ALPHA_LOGO", L"MT_PARTICLE",
                                L"MT_PARTICLE_OVERLAY"})
        EXPECT_GE(mRender.GetRenderSetingID(name), 0) << qelcore::WideToUtf8(name);
    // An unknown name gives -1; this one appears only once the XML below defines it.
    EXPECT_EQ(mRender.GetRenderSetingID(L"MT_FIRE"), -1);
    int truncate = mRender.GetRenderSetingID(L"MT_TRUNCATE_ALPHA2");

    // Element and attribute names differ in case between the two entries, and both must be read.
    mDir.Write("BaseSetings.xml", R"(<RenderSetings>
  <Seting Name="MT_FIRE" Blend="additive" Depth="1" DepthWrite="0"/>
  <seting name="MT_TRUNCATE_ALPHA2" Blend="alphatest" AlphaRef="0.25"/>
</RenderSetings>)");
    ASSERT_GE(mRender.LoadSetingsFromXml(L"BaseSetings.xml", 1), 0);
    int fire = mRender.GetRenderSetingID(L"MT_FIRE");
    ASSERT_GE(fire, 0);
    const qelcore::SRenderSeting* s = mRender.GetSetingsManager().Get(fire);
    EXPECT_EQ(s->blend, 2);
    EXPECT_TRUE(s->depthTest);
    EXPECT_FALSE(s->depthWrite);
    // The id stays the same when a setting is redefined, so ids looked up before the load still
    // lead to the right setting.
    EXPECT_EQ(mRender.GetRenderSetingID(L"MT_TRUNCATE_ALPHA2"), truncate); // replaced in place
    EXPECT_FLOAT_EQ(mRender.GetSetingsManager().Get(truncate)->alphaRef, 0.25f);
    EXPECT_LT(mRender.LoadSetingsFromXml(L"Missing.xml", 1), 0);

    EXPECT_EQ(mRender.GetDeclarationID(L"XYZDiffuseTex1"), 0);
    EXPECT_EQ(mRender.GetDeclarationID(L"XYZTex1"), 1);
    EXPECT_EQ(mRender.GetDeclarationID(L"XYZNormal"), -1);
}

TEST_F(RenderSystemTest, PrimitivesAndTextGoToTheJournal)
{
    // Three floats of position and two of texture coordinates make 20 bytes, the stride passed
    // below; the assert catches padding that would break that match.
    struct SQuadVertex { float x, y, z, u, v; };
    static_assert(sizeof(SQuadVertex) == 20);
    const SQuadVertex quad[4] = {{-1, 0, -1, 0, 1}, {-1, 0, 1, 0, 0}, {1, 0, -1, 1, 1}, {1, 0, 1, 1, 0}};
    mRender.SetTransform(qelcore::eTransformWorld, qelmath::Mat4<float>::Translation(3, 0, 4));
    mRender.BindRenderSeting(mRender.GetRenderSetingID(L"MT_PARTICLE_OVERLAY"), 1, 0);
    ASSERT_GE(mRender.Begin(), 0);
    // A strip of 2 triangles takes 2 + 2 = 4 vertices. The device gets it as a triangle list,
    // hence 6 indices for the same 4 vertices.
    ASSERT_GE(mRender.DrawPrimitiveUP(qelcore::ePrimTriangleStrip, 2, quad, 20), 0);
    // A stride of 12 has room for the position only, so the call is refused and adds no batch.
    EXPECT_LT(mRender.DrawPrimitiveUP(qelcore::ePrimTriangleStrip, 2, quad, 12), 0);
    ASSERT_EQ(mDevice.batches.size(), 1u);
    EXPECT_EQ(mDevice.batches[0].vertexCount, 4u);
    EXPECT_EQ(mDevice.batches[0].indexCount, 6u);
    EXPECT_EQ(mDevice.batches[0].blend, qeldevice::EBlend::Additive);

    // A vertex buffer drawn as a list.
    qelcore::CVertexBuffer vb;
    // Room for exactly 3 vertices of 24 bytes: 12 for position, 4 for colour and 8 for texture
    // coordinates.
    ASSERT_GE(mRender.CreateVertexBuffer(3 * 24, 24, 0, qelcore::kFVF_XYZDiffuseTex1, 1, vb), 0);
    ASSERT_NE(vb.Lock(), nullptr);
    vb.Unlock();
    mRender.SetVertexBuffer(0, &vb, 0);
    ASSERT_GE(mRender.DrawPrimitive(qelcore::ePrimTriangleList, 0, 1), 0);
    // Two list triangles would need 6 vertices, twice what the buffer holds.
    EXPECT_LT(mRender.DrawPrimitive(qelcore::ePrimTriangleList, 0, 2), 0); // past the buffer's end

    // The content is no real font, yet adding it succeeds; a missing file fails and is logged.
    mDir.Write("Fonts/face.ttf", "font");
    EXPECT_GE(mRender.AddResourceFont(L"Font_title", L"Fonts\\face.ttf", L""), 0);
    EXPECT_LT(mRender.AddResourceFont(L"Font_gone", L"Fonts\\gone.ttf", L""), 0);
    EXPECT_TRUE(qelcore::JournalContains(L"gone.ttf", qelcore::ELogLevel::Error));
    qelcore::CFont font;
    ASSERT_GE(mRender.CreateFontW(font, L"Font_title", 20, 0, 1, 0, 256), 0);
    EXPECT_FLOAT_EQ(font.GetMaxHChar(), 20.0f);
    // The rectangle is given as left, top, right, bottom, so its width is 110 - 10 = 100, as the
    // journal check below expects.
    ASSERT_GE(mRender.DrawTextW(font, qelmath::Rect2<float>(10, 20, 110, 40), L"Hello", 0, 0xFFFFFFFFu, 2,
                                0xFFFFFFFFu, 5),
              0);
    ASSERT_GE(mRender.End(), 0);

    const auto& j = mRender.LastFrameJournal();
    // Strip, list and text, in the order drawn. The two refused calls left no record.
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[0].kind, qelcore::SDrawRecord::Primitive);
    // The recorded position comes from the translation in the world transform, not from the
    // vertices, which are centred on the origin.
    EXPECT_FLOAT_EQ(j[0].position.x, 3.0f);
    EXPECT_FLOAT_EQ(j[0].position.z, 4.0f);
    EXPECT_EQ(j[1].kind, qelcore::SDrawRecord::Primitive);
    EXPECT_EQ(j[2].kind, qelcore::SDrawRecord::Text);
    EXPECT_EQ(j[2].name, L"Font_title");
    EXPECT_EQ(j[2].text, L"Hello");
    EXPECT_FLOAT_EQ(j[2].rect.width, 100.0f);

    // Without the journal (as the game runs) the same draws still reach the
    // device and nothing is recorded; new render systems take the default.
    mRender.SetFrameJournal(false);
    // Switching the journal off also discards the frame already recorded.
    EXPECT_TRUE(mRender.LastFrameJournal().empty());
    mDevice.batches.clear();
    ASSERT_GE(mRender.Begin(), 0);
    ASSERT_GE(mRender.DrawPrimitiveUP(qelcore::ePrimTriangleStrip, 2, quad, 20), 0);
    ASSERT_GE(mRender.DrawTextW(font, qelmath::Rect2<float>(10, 20, 110, 40), L"Hello", 0, 0xFFFFFFFFu, 2,
                                0xFFFFFFFFu, 5),
              0);
    ASSERT_GE(mRender.End(), 0);
    // The one batch is the strip; drawing text with this font adds none.
    EXPECT_EQ(mDevice.batches.size(), 1u);
    EXPECT_TRUE(mRender.LastFrameJournal().empty());
    qelcore::CRenderSystem::SetFrameJournalDefault(false);
    EXPECT_FALSE(qelcore::CRenderSystem().FrameJournalOn());
    // The default is static and outlives this test, so it has to go back to on for render systems
    // built later in the same process.
    qelcore::CRenderSystem::SetFrameJournalDefault(true);
    EXPECT_TRUE(qelcore::CRenderSystem().FrameJournalOn());
}

TEST_F(RenderSystemTest, InterfaceViewportKeepsFourByThree)
{
    // The largest 4:3 area, centred. At 1920 x 1080 its width is 1080 * 4 / 3 = 1440, leaving
    // (1920 - 1440) / 2 = 240 on each side; at 800 x 800 its height is 600, leaving 100 above and
    // below.
    struct { int w, h; float l, t, r, b; } cases[] = {
        {1024, 768, 0, 0, 1024, 768}, {1920, 1080, 240, 0, 1680, 1080}, {800, 800, 0, 100, 800, 700}};
    for (const auto& c : cases) {
        CModesWindow window({}, c.w, c.h);
        qelcore::CRenderSystem rs;
        // The viewport depends on the window's size alone, so no render device is attached and
        // Init is not called.
        rs.AttachDevices(nullptr, &window);
        qelmath::Rect2<float> r = rs.InterfaceViewport();
        EXPECT_FLOAT_EQ(r.left, c.l) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.top, c.t) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.right, c.r) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(r.bottom, c.b) << c.w << "x" << c.h;
    }
    // Wide mode follows the picture's shape: the window's, which in full
    // screen is the desktop's whatever mode the settings name.
    struct { int mode_w, mode_h, window_w, window_h; bool wide; float koef; } shapes[] = {
        {1920, 1080, 1920, 1080, true, 1920.0f * 3 / (1080.0f * 4)},
        {1024, 768, 1024, 768, false, 1.0f}, // nothing to fill beside a 4:3 picture
        {1024, 768, 1920, 1080, true, 1920.0f * 3 / (1080.0f * 4)},
        {1280, 720, 1280, 1024, false, 1.0f},
    };
    // The factor is the window's width over that of a 4:3 picture of the same height: 1920 * 3 /
    // (1080 * 4) = 1.333. For 1280 x 1024 it would be 0.9375, narrower than 4:3, so wide mode
    // stays off and the factor is 1.
    for (const auto& c : shapes) {
        SCOPED_TRACE(::testing::Message() << c.mode_w << "x" << c.mode_h << " in " << c.window_w << "x" << c.window_h);
        CModesWindow window({}, c.window_w, c.window_h);
        qelcore::CRenderSystem rs;
        rs.AttachDevices(&mDevice, &window);
        qelcore::SDevInitParams wide;
        wide.Width = c.mode_w;
        wide.Height = c.mode_h;
        // Wide mode is requested in every case, so the false ones show that the request alone does
        // not switch it on.
        wide.Wide = 1;
        ASSERT_GE(rs.Init(nullptr, wide), 0);
        EXPECT_EQ(rs.IsWideMode(), c.wide);
        EXPECT_FLOAT_EQ(rs.GetWideKoefX(), c.koef);
        const qelmath::Rect2<float> field = rs.FieldViewport(), ui = rs.InterfaceViewport();
        // In wide mode the field fills the whole window; otherwise it has the same size as the 4:3
        // interface area.
        EXPECT_FLOAT_EQ(field.width, c.wide ? float(c.window_w) : ui.width);
        EXPECT_FLOAT_EQ(field.height, c.wide ? float(c.window_h) : ui.height);
    }
}

} // namespace
