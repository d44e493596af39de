/*
 * Checks that window pixels, the 1024 x 768 interface space and the world plane at y = 0 agree
 * with each other, for the camera alone and for the mouse cursor. Mouse input is injected, passes
 * through the input system into the cursor, and the resulting position is compared with the point
 * the camera finds for it. The cases cover plain, scaled, barred and wide windows. The last tests
 * load cursor shapes from temporary files and read the render journal to see what was drawn. Tests
 * that install a file system take it out again before it goes out of scope.
 */
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/RenderSystem.h"
#include "qelcore/WindowSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/Camera.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

using V3 = qelmath::Vec3<float>;

namespace {

// The camera as the game sets it up: from above, looking down, z up the screen.
void SetupGameCamera(qelgame::CCamera& camera, float kx = 1.0f)
{
    camera.SetProjectionType(0);
    camera.SetOrthoSize(1024, 768);
    camera.SetWideKoef(kx, 1.0f);
    // Seen from a height of 1000, the plane y = 0 lies at depth 1000, within the far limit of
    // 1110.
    camera.SetNearFar(0.1f, 1110.0f);
    camera.SetPosition({0, 1000, 0});
    camera.SetDirection({0, -1, 0});
    // The view runs straight down the y axis, so up has to be another axis; z makes larger z
    // values appear higher on the screen.
    camera.SetUp({0, 0, 1});
    camera.Update(0, nullptr);
}

void ExpectNear(const V3& a, const V3& b, float tol = 1e-2f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(CameraOrtho, ScreenPixelsMapOntoTheInterfacePlane)
{
    // Pixels count down from the top left, while world z grows upwards from the centre. For pixel
    // (200, 450) of 800 x 600, x = (200 / 800 - 0.5) * 1024 = -256 and z = (0.5 - 450 / 600) * 768
    // = -192. The wide factor multiplies the 1024.
    struct {
        int w, h;
        float kx;
        V3 pixel, world;
    } cases[] = {
        {1024, 768, 1.0f, {0, 0, 0}, {-512, 0, 384}},
        {1024, 768, 1.0f, {1024, 768, 0}, {512, 0, -384}},
        {1024, 768, 1.0f, {512, 384, 0}, {0, 0, 0}},
        {1024, 768, 1.0f, {1024, 0, 0}, {512, 0, 384}},
        {800, 600, 1.0f, {0, 0, 0}, {-512, 0, 384}},
        {800, 600, 1.0f, {800, 600, 0}, {512, 0, -384}},
        {800, 600, 1.0f, {400, 300, 0}, {0, 0, 0}},
        {800, 600, 1.0f, {200, 450, 0}, {-256, 0, -192}},
        // Wide: a 1280 x 768 window shows 1280 units, the interface in its middle.
        {1280, 768, 1.25f, {0, 0, 0}, {-640, 0, 384}},
        {1280, 768, 1.25f, {128, 384, 0}, {-512, 0, 0}},
    };
    for (const auto& c : cases) {
        qelgame::CCamera camera;
        SetupGameCamera(camera, c.kx);
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " pixel " << c.pixel.x << "," << c.pixel.y);
        V3 world = camera.OrthoScreenToWorld(c.w, c.h, c.pixel, 1);
        ExpectNear(world, c.world);
        // Feeds the computed point back, so the two conversions must be inverses of each other.
        V3 back = camera.WorldToScreen(c.w, c.h, world);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-2f);
    }
}

TEST(CameraOrtho, MatricesPutWorldXRightAndWorldZUp)
{
    qelgame::CCamera camera;
    SetupGameCamera(camera);
    // The view matrix stands on the left because it has to act on the point first.
    qelmath::Mat4<float> vp = camera.GetViewMatrix() * camera.GetProjectionMatrix(1);
    V3 corner = vp.TransformPoint({512, 0, 384});
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    // Depth runs 0 at the near plane to 1 at the far one (the field is 1000 below).
    EXPECT_NEAR(vp.TransformPoint({0, 1000 - 0.1f, 0}).z, 0.0f, 1e-4f);
    // The far plane lies 1110 below the camera, at y = -110. Depth is linear in between: the field
    // at y = 0 gets about 0.90, a point at y = 100 about 0.81.
    EXPECT_NEAR(vp.TransformPoint({0, 1000 - 1110.0f, 0}).z, 1.0f, 1e-4f);
    EXPECT_GT(vp.TransformPoint({0, 0, 0}).z, vp.TransformPoint({0, 100, 0}).z); // higher is nearer
}

namespace {

// Gives each test a core with an 800 x 600 window and a cursor bound to that core.
class CursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int full = 0;
        ASSERT_GE(core.GetWindow()->Init(L"Qel Class name", L"Cursor", 101, 800, 600, full, nullptr), 0);
    }
    void MoveMouse(int x, int y)
    {
        // The order matters: the input system has to take in the injected position before the
        // cursor reads it.
        core.GetInput()->InjectMouse(x, y);
        core.GetInput()->Update();
        cursor.UpdatePosition();
    }

    // Declared before the cursor, which is built from its address and so has to be destroyed
    // first.
    qelgame::CGameCore core;
    qelgame::CMouseCursor cursor{&core};
};

} // namespace

TEST_F(CursorTest, PositionFollowsTheMouseInPixelsAndInInterfaceSpace)
{
    qelgame::CCamera camera;
    SetupGameCamera(camera);
    struct {
        int x, y;
        V3 interface;
    } cases[] = {
        {400, 300, {0, 0, 0}},
        {0, 0, {-512, 0, 384}},
        {800, 600, {512, 0, -384}},
        {600, 150, {256, 0, 192}},
    };
    for (const auto& c : cases) {
        MoveMouse(c.x, c.y);
        SCOPED_TRACE(::testing::Message() << "mouse " << c.x << "," << c.y);
        EXPECT_EQ(cursor.GetPosition(), V3(static_cast<float>(c.x), static_cast<float>(c.y), 0));
        // Scaled to 1024 x 768 whatever the window: mouse (600, 150) becomes (768, 192), which is
        // (256, 0, 192) measured from the centre.
        ExpectNear(cursor.GetPosition(1), {c.x * 1024.0f / 800.0f, c.y * 768.0f / 600.0f, 0});
        // The position has to come out the same without a camera as through one that shows exactly
        // the interface.
        cursor.SetCamera(nullptr);
        ExpectNear(cursor.GetPosition3D(), c.interface);
        cursor.SetCamera(&camera);
        ExpectNear(cursor.GetPosition3D(1), c.interface);
        // What the game does with GetPosition(1).
        ExpectNear(camera.OrthoScreenToWorld(1024, 768, cursor.GetPosition(1), 1), c.interface);
    }
}

TEST_F(CursorTest, WithoutACameraTheInterfaceIsCentredInAWideWindow)
{
    int full = 0;
    ASSERT_GE(core.GetWindow()->Init(L"Qel Class name", L"Cursor", 101, 1280, 720, full, nullptr), 0);
    // 720 / 768 pixels per unit: the 960-pixel interface starts 160 pixels in.
    MoveMouse(160, 0);
    ExpectNear(cursor.GetPosition3D(), {-512, 0, 384});
    MoveMouse(640, 360);
    ExpectNear(cursor.GetPosition3D(), {0, 0, 0});
    // Sets the pixel directly, without the mouse. 1120 is 160 + 960, the right edge of the
    // interface.
    cursor.SetPosition(1120, 720);
    ExpectNear(cursor.GetPosition3D(), {512, 0, -384});
}

TEST_F(CursorTest, ThroughTheCameraAClickLandsWhereTheFieldIsDrawnBesideBarsOrWide)
{
    // A 1280 x 720 window (a full-screen desktop of that shape): the 4:3
    // field between bars 160 pixels wide, or in wide mode across the window.
    int full = 1;
    ASSERT_GE(core.GetWindow()->Init(L"Qel Class name", L"Cursor", 101, 1280, 720, full, nullptr), 0);
    // The renderer is set up for 1024 x 768 although the window is 1280 x 720, which is what calls
    // for bars or the wide mode.
    qelcore::SDevInitParams params;
    params.Width = 1024;
    params.Height = 768;
    ASSERT_GE(core.GetRender()->Init(nullptr, params), 0);
    // The interface scale is the drawn interface's: 720 pixels for 768 units.
    qelgame::CalculateInterfaceKoef(&core);
    EXPECT_FLOAT_EQ(core.GetInterfaceKoef(), 720.0f / 768.0f);
    // With bars the field spans pixels 160 to 1120. In wide mode the full 1280 pixels at 0.9375
    // per unit show 1365.33 units, so the left edge is at -512 * 4 / 3, about -682.67.
    struct {
        int wide, x, y;
        V3 field;
    } cases[] = {
        {0, 160, 0, {-512, 0, 384}},  {0, 640, 360, {0, 0, 0}},   {0, 1120, 720, {512, 0, -384}},
        {1, 0, 0, {-512 * 4.0f / 3, 0, 384}}, {1, 640, 360, {0, 0, 0}}, {1, 1280, 720, {512 * 4.0f / 3, 0, -384}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "wide " << c.wide << " mouse " << c.x << "," << c.y);
        params.Wide = c.wide;
        // The wide mode is switched before the camera is built, since the camera takes its
        // horizontal factor from the renderer.
        core.GetRender()->ReWide(params);
        qelgame::CCamera camera;
        SetupGameCamera(camera, core.GetRender()->GetWideKoefX());
        MoveMouse(c.x, c.y);
        cursor.SetCamera(&camera);
        ExpectNear(cursor.GetPosition3D(1), c.field);
        // The size passed is 1024 x 768, not the window's, because GetPosition(1) is already in
        // those units.
        ExpectNear(camera.OrthoScreenToWorld(1024, 768, cursor.GetPosition(1), 1), c.field);
    }
}

TEST_F(CursorTest, CursorListLoadsShapesAndRejectsMissingOrBrokenFiles)
{
    CTempDir dir;
    dir.Write("Data/Cursors/Cursors.xml", R"(<Cursors>
        <Cursor Name="cur_def" File="cursors.qelm" Model="cur_def" Override="0"/>
        <Cursor Name="cur_aim" File="cursors.qelm" Model="cur_aim" Override="1"/>
      </Cursors>)");
    // One file breaks off in the middle of a tag; the next is well-formed but has the wrong root
    // element. Both must be refused with a negative result.
    dir.Write("Data/Cursors/Broken.xml", "<Cursors><Cursor Name=");
    dir.Write("Data/Cursors/Other.xml", "<Shapes/>");
    qelfile::CFileSystem fs(dir.WPath());
    qelfile::SetFileSystem(&fs);

    qelcore::ClearDebugJournal();
    EXPECT_LT(cursor.Load(L"Data\\Cursors\\Missing.xml"), 0);
    EXPECT_TRUE(qelcore::JournalContains(L"Missing.xml", qelcore::ELogLevel::Error));
    EXPECT_LT(cursor.Load(L"Data\\Cursors\\Broken.xml"), 0);
    EXPECT_LT(cursor.Load(L"Data\\Cursors\\Other.xml"), 0);

    ASSERT_GE(cursor.Load(L"Data\\Cursors\\Cursors.xml"), 0);
    EXPECT_TRUE(cursor.HasShape(L"cur_def"));
    cursor.SetCursor(L"cur_def", 0);
    // The answer follows the Override attribute of the shape last set: 0 for cur_def, 1 for
    // cur_aim.
    EXPECT_FALSE(cursor.HasOwnOverride());
    cursor.SetCursor(L"cur_aim", 0);
    EXPECT_TRUE(cursor.HasOwnOverride());
    // The models are missing: drawing shows nothing and does not fail.
    EXPECT_GE(cursor.Render(), 0);
    cursor.SetWindowsCursor(1);
    EXPECT_TRUE(cursor.GetWindowsCursor());

    qelfile::SetFileSystem(nullptr);
}

TEST_F(CursorTest, RenderDrawsTheShapeModelAtTheCursorInInterfaceSpace)
{
    CTempDir dir;
    dir.Write("Data/Cursors/Cursors.xml",
              R"(<Cursors><Cursor Name="cur_def" File="cursors.qelm" Model="cur_def"/></Cursors>)");
    // A text model with one triangle; its object name is what the Model attribute in the list
    // refers to.
    dir.Write("Data/Cursors/cursors.qelm", "o cur_def\nv 0 0 0\nv 10 0 0\nv 0 0 -10\nf 1 2 3\n");
    qelfile::CFileSystem fs(dir.WPath());
    qelfile::SetFileSystem(&fs);
    ASSERT_GE(cursor.Load(L"Data\\Cursors\\Cursors.xml"), 0);

    qelcore::CRenderSystem& render = *core.GetRender();
    qelcore::SDevInitParams params;
    params.Width = 800;
    params.Height = 600;
    ASSERT_GE(render.Init(core.GetWindow()->GetHWnd(), params), 0);
    cursor.SetCursor(L"cur_def", 0);
    // A quarter of the window right of the centre and a quarter above it: 1024 / 4 = 256 and 768 /
    // 4 = 192.
    MoveMouse(600, 150);
    ASSERT_GE(render.Begin(), 0);
    cursor.Render();
    cursor.SetVisible(false);
    cursor.Render(); // a hidden cursor draws nothing
    // Two Render calls but one record, so the hidden cursor added nothing.
    ASSERT_EQ(render.FrameJournal().size(), 1u);
    const qelcore::SDrawRecord& drawn = render.FrameJournal()[0];
    EXPECT_EQ(drawn.name, L"cur_def");
    EXPECT_TRUE(drawn.interface2D);
    ExpectNear(drawn.position, {256, 0, 192});
    render.End();

    qelfile::SetFileSystem(nullptr);
}
