// The real devices draw a small scene offscreen (SDL's offscreen driver and
// Mesa's software OpenGL): a textured model on the field under the game's
// camera, and over it a half-transparent interface panel with a label in a
// registered TrueType face. The frame is compared with a stored image;
// DUSK_UPDATE_REFERENCE=1 stores the frame as the new reference instead.
#include "Support/TempDir.h"
#include "device/Devices.h"
#include "qelcore/Core.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelcore/WindowSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/Camera.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "sdldevice/SdlDevices.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Gives an empty string when the file cannot be opened, which the fixture and the test take to
// mean that the face is missing.
std::string ReadBytes(const char* path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A PNG of 2 x 2 texels: red, green on top; blue, yellow below.
std::string CheckerPng()
{
    // Four bytes a texel in the order R, G, B, A, the top row first.
    const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    std::string out;
    // The callback appends what it is handed to out, which reaches it through ctx. The last
    // argument is the row stride: 2 texels x 4 bytes = 8.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, 2, 2, 4, texels, 8);
    return out;
}

struct SPixel { int r, g, b; };

// Rows are tightly packed at four bytes a pixel: in a 400 wide frame, pixel (10, 20) starts at
// byte (20 * 400 + 10) * 4 = 32040. Nothing checks the range, so x and y must lie inside the
// frame. Alpha is dropped.
SPixel At(const std::vector<std::uint8_t>& rgba, int width, int x, int y)
{
    const std::uint8_t* p = rgba.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2]};
}

void ExpectPixel(const std::vector<std::uint8_t>& rgba, int width, int x, int y, SPixel want, int tolerance)
{
    SPixel got = At(rgba, width, x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << "blue at " << x << "," << y;
}

class DeviceScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 200 x 200 square on the ground plane around the origin, made of two triangles. Its
        // corners at z = +100 have v = 1, which puts the image's top row at the far side.
        dir.Write("Models/board.qelm", "mtllib board.mtl\no Board\n"
                                       "v -100 0 100\nv 100 0 100\nv 100 0 -100\nv -100 0 -100\n"
                                       "vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\n"
                                       "usemtl checker\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n");
        dir.Write("Models/board.mtl", "newmtl checker\nKd 1 1 1\nmap_Kd board.png\n");
        dir.Write("Models/board.png", CheckerPng());
        // The panel is 400 x 200, the same size as the Image element that shows it, and has no
        // texture coordinates because its material is a flat colour.
        dir.Write("Models/ui.qelm", "mtllib ui.mtl\no Panel\n"
                                    "v -200 0 100\nv 200 0 100\nv 200 0 -100\nv -200 0 -100\n"
                                    "usemtl panel\nf 1 2 3\nf 1 3 4\n");
        // The d value is the panel's opacity; the blended colour expected further down is worked
        // out from it and Kd.
        dir.Write("Models/ui.mtl", "newmtl panel\nKd 0.1 0.2 0.8\nd 0.6\n");
        // X and Y give the top left corner in a 1024 x 768 interface with y down. In the centred
        // units of the pixel checks, 412, 384 is x = -100, z = 0, so the panel covers x -100 to
        // 300 and z 0 to -200.
        dir.Write("Data/Interface/Scene.xml", R"(<Form Name="Scene">
  <Image Name="Back" LoadName="Panel" X="412" Y="384" Width="400" Height="200">
    <BaseProperty Default_FileName_Model="Models\ui.qelm"/>
  </Image>
  <Label Name="Title" X="412" Y="384" Width="400" Height="200">
    <Font Name="Font_title" Height="64"/>
    <Text Value="Dusk" HOrientation="CENTER" VOrientation="CENTER" Color="0xFFFFE040"/>
  </Label>
</Form>)");
        face = ReadBytes(kFace);
        if (!face.empty()) dir.Write("Fonts/title.ttf", face);
        qelcore::ClearDebugJournal();
    }

    CTempDir dir;
    std::string face;
};

} // namespace

TEST_F(DeviceScreenshot, SceneMatchesTheStoredImage)
{
    // A missing face fails the test instead of skipping it, since the label could not be checked
    // without it.
    ASSERT_FALSE(face.empty()) << kFace << " is missing (fonts-dejavu-core)";
    qelgame::CGameCore core(sdldevice::CreateSdlDevices());
    // The relative paths used below, such as Models\board.qelm, are looked up under the fixture's
    // temporary directory.
    qelfile::CFileSystem fs(dir.WPath());
    qelfile::SetFileSystem(&fs);
    qelcore::CRenderSystem* rs = core.GetRender();
    qelcore::CWindowSystem* window = core.GetWindow();

    int full = 0;
    ASSERT_GE(window->Init(L"Qel Class name", L"Duskhallow", 0, 400, 300, full, nullptr), 0);
    qelcore::SDevInitParams params;
    // 400 x 300 has the 4:3 shape of the 1024 x 768 interface, so one factor serves both axes: 400
    // / 1024 = 300 / 768 = 0.390625.
    params.Width = 400;
    params.Height = 300;
    ASSERT_GE(rs->Init(window->GetHWnd(), params), 0);
    qeldevice::IRenderDevice* device = core.GetCore()->GetRenderDevice();
    if (!sdldevice::RenderHasGL(device)) {
        // The skip returns from the test, and fs is a local, so the global pointer to it is reset
        // first.
        qelfile::SetFileSystem(nullptr);
        GTEST_SKIP() << "no OpenGL context can be made here: " << sdldevice::DescribeRender(device);
    }
    std::cout << "drawing with " << sdldevice::DescribeRender(device) << std::endl;
    qelgame::CalculateInterfaceKoef(&core);
    // The name must match the Font element in Scene.xml, which is how the label finds this face.
    ASSERT_GE(rs->AddResourceFont(L"Font_title", L"Fonts\\title.ttf", L""), 0);

    qelgame::CCamera camera(&core);
    camera.Update();
    // The camera's matrices are set once, outside drawFrame, so the frame drawn after the mode
    // switch relies on them too.
    rs->SetTransform(qelcore::eTransformView, camera.GetViewMatrix());
    rs->SetTransform(qelcore::eTransformProjection, camera.GetProjectionMatrix());
    qelgame::CStaticObject3D board(&core);
    ASSERT_TRUE(board.LoadModel(L"Models\\board.qelm", L"Board"));
    // Moves the board to x -350 to -150 and z 0 to 200. The centres of its quarters are then at x
    // -300 and -200, z 150 and 50, the points sampled below.
    board.SetPosition3D(-250.0f, 0.0f, 100.0f);
    qelgame::CGUIForm form(&core);
    ASSERT_GE(form.Load(L"Data\\Interface\\Scene.xml", 11), 0);

    // An ASSERT in here returns from the lambda, not from the test. The clear colour 0xFF202830 is
    // the 32, 40, 48 that the background check expects.
    auto drawFrame = [&] {
        ASSERT_GE(rs->Clear(0xFF202830u), 0);
        ASSERT_GE(rs->Begin(), 0);
        board.Render();
        form.Render();
        ASSERT_GE(rs->End(), 0);
    };
    drawFrame();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(rgba, w, h));
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 300);

    // Whatever the stored image says: the board's quarters show the texels
    // the right way up (x right, z up, texture top at +z), the panel is the
    // blend of its colour over the background, and the label is drawn.
    const float k = 400.0f / 1024.0f;
    // From centred interface units to pixels: px(-300) = 212 * 0.390625 = 82 after truncation. py
    // subtracts z because z grows upwards and pixel rows grow downwards, so py(150) = 234 *
    // 0.390625 = 91.
    auto px = [&](float x) { return static_cast<int>((x + 512.0f) * k); };
    auto py = [&](float z) { return static_cast<int>((384.0f - z) * k); };
    ExpectPixel(rgba, w, px(-300), py(150), {255, 0, 0}, 8);
    ExpectPixel(rgba, w, px(-200), py(150), {0, 255, 0}, 8);
    ExpectPixel(rgba, w, px(-300), py(50), {0, 0, 255}, 8);
    ExpectPixel(rgba, w, px(-200), py(50), {255, 255, 0}, 8);
    ExpectPixel(rgba, w, px(0), py(300), {32, 40, 48}, 2); // background
    // The point is in the panel's lower left, clear of the centred text. Red is 0.6 * 25.5 + 0.4 *
    // 32 = 28, green 0.6 * 51 + 0.4 * 40 = 47, blue 0.6 * 204 + 0.4 * 48 = 142.
    ExpectPixel(rgba, w, px(-80), py(-180), {28, 47, 142}, 3); // 0.6 x panel + 0.4 x background
    // Searches columns 200 to 277 and rows 173 to 203, around the label's centre. The text colour
    // is 255, 224, 64; over the panel, red passes 200 at about three quarters coverage, so faint
    // glyph edges are not counted.
    int yellow = 0;
    for (int y = py(-60); y < py(-140); ++y)
        for (int x = px(0); x < px(200); ++x) {
            SPixel p = At(rgba, w, x, y);
            if (p.r > 200 && p.g > 170 && p.b < 110) ++yellow;
        }
    EXPECT_GT(yellow, 150) << "the label's text is missing";

    const std::string reference = std::string(DUSK_SOURCE_DIR) + "/Tests/Device/reference/scene.png";
    const char* update = std::getenv("DUSK_UPDATE_REFERENCE");
    if (update && std::strcmp(update, "1") == 0) {
        ASSERT_TRUE(stbi_write_png(reference.c_str(), w, h, 4, rgba.data(), w * 4)) << reference;
        std::cout << "reference image written: " << reference << std::endl;
    } else {
        int rw = 0, rh = 0, n = 0;
        stbi_uc* stored = stbi_load(reference.c_str(), &rw, &rh, &n, 4);
        ASSERT_NE(stored, nullptr) << reference << " is missing: run with DUSK_UPDATE_REFERENCE=1 to make it";
        // Copied and freed before the size assertions, which may return early. The 4 given to
        // stbi_load makes the data RGBA whatever the file holds; n is the file's own channel
        // count.
        std::vector<std::uint8_t> expected(stored, stored + std::size_t(rw) * std::size_t(rh) * 4);
        stbi_image_free(stored);
        // The sizes must agree before the loop, which uses one index for both buffers.
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
        // Within a tolerance: antialiased edges and glyphs may move a shade
        // between Mesa and FreeType releases.
        long total = 0;
        // Counts pixels whose worst colour channel is more than 24 off; alpha is not compared.
        int off = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                int d = std::abs(int(rgba[i + std::size_t(c)]) - int(expected[i + std::size_t(c)]));
                total += d;
                worst = std::max(worst, d);
            }
            if (worst > 24) ++off;
        }
        const double mean = static_cast<double>(total) / static_cast<double>(rgba.size() / 4 * 3);
        // Two limits: for 400 x 300, more than 120000 / 200 = 600 bad pixels catches a local
        // change, and a mean above one step per channel catches a slight shift of the whole frame.
        if (off > w * h / 200 || mean > 1.0) {
            stbi_write_png("scene-actual.png", w, h, 4, rgba.data(), w * 4);
            ADD_FAILURE() << off << " pixels differ, mean difference " << mean
                          << "; the frame drawn is in scene-actual.png beside the test";
        }
    }

    // The mode switch of the options screen: a bigger window, full screen
    // (shown as a window offscreen), the same scene scaled to it.
    params.Width = 800;
    params.Height = 600;
    params.FullScreen = 1;
    // The window changes size first, then the renderer is re-initialised with the window's handle.
    // Board, form and font are not loaded again, so the next frame shows whether they survived.
    ASSERT_GE(window->ReInit(800, 600, 1), 0);
    ASSERT_GE(rs->ReInit(window->GetHWnd(), params, 1), 0);
    EXPECT_TRUE(window->IsFullScreen());
    drawFrame();
    ASSERT_TRUE(device->ReadPixels(rgba, w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    // The frame is twice as large each way, so the old pixel positions are doubled: 82, 91 becomes
    // 164, 182, still inside the red quarter.
    ExpectPixel(rgba, w, 2 * px(-300), 2 * py(150), {255, 0, 0}, 8); // textures came back after the re-init
    ExpectPixel(rgba, w, 2 * px(-200), 2 * py(50), {255, 255, 0}, 8);
    qelfile::SetFileSystem(nullptr);
}
