// Models, pick models and point models read from small OBJ files written by
// the tests, drawn on a device that keeps what it was given.
#include "Support/TempDir.h"
#include "device/Devices.h"
#include "qelcore/ModelFile.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/Models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using V3 = qelmath::Vec3<float>;

// Two layers in one pick object (a quad at y 5 and a triangle of the other
// winding at y 20 over part of it), a wall seen edge-on from above, a marker.
const char* const kPickObj = R"(# pick fixture
o stack_T
v -10 5 -10
v 10 5 -10
v 10 5 10
v -10 5 10
v 0 20 0
v 20 20 20
v 20 20 0
f 1 2 3
f 1 3 4
f 5 6 7
o wall_T
v 0 0 0
v 0 10 0
v 0 0 10
f 8 9 10
o marker_T
v 100 0 50
v 110 4 50
v 110 0 60
f 11 12 13
)";

// OBJ vertex numbers run on through the whole file, so the faces of Item start at 5 and not at 1.
// Item and ITEM differ only in case, which lets the tests tell an exact name match from a loose
// one. Lamp is centred on the origin, so its pivot is zero.
const char* const kSceneObj = R"(mtllib scene.mtl
o Panel
v 0 0 0
v 100 0 0
v 100 0 50
v 0 0 50
vt 0 0
vt 1 0
vt 1 1
vt 0 1
usemtl skin
f 1/1 2/2 3/3
f 1/1 3/3 4/4
o Item
v 200 0 0
v 210 0 0
v 210 0 10
f 5 6 7
o ITEM
v 300 0 0
v 310 0 0
v 310 0 10
f 8 9 10
o Lamp
v -10 -10 -10
v 10 10 10
v -10 10 10
usemtl skin
f 11 12 13
)";

// The texture named here is never written to the temporary folder, so loading the material has to
// cope with its absence and log it.
const char* const kSceneMtl = "newmtl skin\nKd 1 1 1\nd 0.8\nmap_Kd missing_skin.png\n";

// The spline has no "p" element and so offers all its vertices. In sparks, "p 4 6" counts from the
// start of the file and picks (1, 1, 1) and (3, 3, 3), leaving out the middle vertex.
const char* const kPointsObj = R"(o spline
v 0 0 0
v 10 0 0
v 10 0 20
o sparks
v 1 1 1
v 2 2 2
v 3 3 3
p 4 6
)";

// Keeps the vertices and world matrix of every draw.
class CKeepingRender final : public qeldevice::IRenderDevice {
public:
    struct SBatch {
        std::vector<qeldevice::SDeviceVertex> vertices;
        qelmath::Mat4<float> world;
    };
    bool Init(qeldevice::IWindowDevice*, int, int) override { return true; }
    void Shutdown() override {}
    void SetViewProjection(const qelmath::Mat4<float>&, const qelmath::Mat4<float>&) override {}
    void Clear(std::uint32_t) override {}
    void Present() override {}
    std::uint32_t CreateTexture(int, int, const std::uint32_t*) override { return ++mNext; }
    void UpdateTexture(std::uint32_t, int, int, const std::uint32_t*) override {}
    void DeleteTexture(std::uint32_t) override {}
    // The batch only points at its vertices, so they are copied out during the call. Indexed
    // batches are unrolled into a plain list, which lets a test read the drawn corners without
    // caring which form was used.
    void Draw(const qeldevice::SDrawBatch& b) override
    {
        SBatch s;
        if (b.indices)
            for (std::size_t i = 0; i < b.indexCount; ++i) s.vertices.push_back(b.vertices[b.indices[i]]);
        else
            s.vertices.assign(b.vertices, b.vertices + b.vertexCount);
        s.world = b.world;
        batches.push_back(s);
    }
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }

    std::vector<SBatch> batches;

private:
    std::uint32_t mNext = 0;
};

// Counts entries that contain the text, not occurrences: an entry naming it twice still counts
// once.
int JournalCount(const std::wstring& text)
{
    const auto& j = qelcore::DebugJournal();
    return static_cast<int>(std::count_if(j.begin(), j.end(), [&](const qelcore::SLogEntry& e) {
        return e.message.find(text) != std::wstring::npos;
    }));
}

void ExpectNear(const V3& got, const V3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Gives each test its own folder of model files and makes it the engine's file system. The global
// pointer refers to a member of this fixture, so TearDown must reset it before the members are
// destroyed.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir.Write("Models/Pick.QELT", kPickObj);
        mDir.Write("Models/scene.qelm", kSceneObj);
        mDir.Write("Models/scene.mtl", kSceneMtl);
        mDir.Write("Models/points.qelp", kPointsObj);
        qelfile::SetFileSystem(&mFiles);
        mRender.AttachDevices(&mDevice, nullptr);
        ASSERT_GE(mRender.Init(nullptr, qelcore::SDevInitParams{}), 0);
        // Cleared last, so that messages from starting the renderer cannot affect the journal
        // checks in the tests.
        qelcore::ClearDebugJournal();
    }
    void TearDown() override { qelfile::SetFileSystem(nullptr); }

    CTempDir mDir;
    // Must stay below mDir: members are initialized in order of declaration, and this one needs
    // the folder's path.
    qelfile::CFileSystem mFiles{mDir.WPath()};
    CKeepingRender mDevice;
    qelcore::CRenderSystem mRender; // after the device: it goes first
};

TEST_F(ModelTest, PickFindsTheHighestLayerUnderAPoint)
{
    qelgame::CTriangleObject3D pick;
    ASSERT_EQ(pick.LoadModel(L"models\\pick.qelt", L"stack_T", 8, 0), 0);
    // The box of both layers together runs from -10 to 20 in x and z and from 5 to 20 in y, so its
    // centre is (5, 12.5, 5).
    ExpectNear(pick.GetPosition3D(), V3(5, 12.5f, 5), "pivot = centre of the box");

    // Seen from above, the top layer covers 0 <= z <= x <= 20 and the quad covers -10 to 10 both
    // ways. Points on an edge count as hits.
    struct { float x, z; int hit; float y; } cases[] = {
        {5, 2, 1, 20},      // under both layers: the higher wins
        {-5, -5, 1, 5},     // on the quad's inner (shared) edge, outside the top layer
        {15, 5, 1, 20},     // top layer only
        {10, 10, 1, 20},    // quad corner on the top layer's edge
        {50, 50, 0, 0},     // beside everything
        {-10.5f, 0, 0, 0},  // just outside the quad
    };
    for (const auto& c : cases) {
        // The odd starting value shows whether a miss writes to the output: it has to come back
        // unchanged.
        float value = -123.0f;
        // The height of the query point plays no part. It is 999 here and 0 further down, and the
        // layers are found in both cases.
        EXPECT_EQ(pick.PickOrthoPointY(V3(c.x, 999, c.z), value), c.hit) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(value, c.hit ? c.y : -123.0f) << c.x << "," << c.z;
    }

    // Moved 100 along x and 10 up: it picks at its new place, at its new height.
    pick.SetPosition3D(105, 22.5f, 5);
    float value = 0;
    EXPECT_EQ(pick.PickOrthoPointY(V3(105, 0, 2), value), 1);
    // The top layer lies 20 - 12.5 = 7.5 above the pivot, so with the pivot at 22.5 it is met at
    // 30.
    EXPECT_FLOAT_EQ(value, 30.0f);
    EXPECT_EQ(pick.PickOrthoPointY(V3(5, 0, 2)), 0);
    // Puts the model back where the file placed it, undoing SetPosition3D, so the old point hits
    // at 20 again.
    pick.LoadTransformForMesh();
    EXPECT_EQ(pick.PickOrthoPointY(V3(5, 0, 2), value), 1);
    EXPECT_FLOAT_EQ(value, 20.0f);

    // A triangle seen edge-on from above is never hit.
    qelgame::CTriangleObject3D wall;
    ASSERT_EQ(wall.LoadModel(L"Models/Pick.QELT", L"wall_T", 8, 0), 0);
    // All corners of the wall have x = 0, so from above it shrinks to a line with no area. Neither
    // a point on that line nor a corner may count, although edges of ordinary triangles do.
    EXPECT_EQ(wall.PickOrthoPointY(V3(0, 0, 5)), 0);
    EXPECT_EQ(wall.PickOrthoPointY(V3(0, 0, 0)), 0);

    qelgame::CTriangleObject3D marker;
    ASSERT_EQ(marker.LoadModel(L"Models\\Pick.qelt", L"marker_T", 8, 0), 0);
    ExpectNear(marker.GetPosition3D(), V3(105, 2, 55), "marker place");
}

TEST_F(ModelTest, LoadsNamedObjectsOfOneFileParsedOnce)
{
    struct { const wchar_t* asked; const wchar_t* got; V3 position; } cases[] = {
        {L"Panel", L"Panel", {50, 0, 25}},
        {L"ITEM", L"ITEM", {305, 0, 5}}, // the exact name before a name differing in case
        {L"item", L"Item", {205, 0, 5}},
        {L"lamp", L"Lamp", {0, 0, 0}},
    };
    // Each model is destroyed at the end of its round. The parse count checked after the loop
    // therefore shows that the parsed file is kept by the render system's cache and not by the
    // models using it.
    for (const auto& c : cases) {
        qelgame::CStaticObject3D m;
        ASSERT_NE(m.LoadModel(L"Models\\Scene.QELM", c.asked, 11, 0), 0) << qelcore::WideToUtf8(c.asked);
        EXPECT_EQ(m.GetMesh()->GetNameModel(), c.got);
        ExpectNear(m.GetPosition3D(), c.position, "placed at its pivot");
        const auto& t = m.GetMesh()->GetTransform();
        // The translation sits in the fourth row of the matrix, not in the fourth column.
        ExpectNear(V3(t(3, 0), t(3, 1), t(3, 2)), c.position, "stored transform");
    }
    EXPECT_EQ(mRender.Models().ParseCount(), 1);

    // Vertices relative to the pivot, v flipped, the material's d as alpha.
    qelgame::CStaticObject3D panel;
    ASSERT_NE(panel.LoadModel(L"Models/scene.qelm", L"Panel", 11, 0), 0);
    EXPECT_EQ(mRender.Models().ParseCount(), 1); // another spelling of the same file
    qelcore::CSubMesh* part = panel.GetMesh()->GetSubMesh(0);
    ASSERT_NE(part, nullptr);
    // The two faces name six corners, but 1/1 and 3/3 occur in both. Equal corners are merged,
    // leaving four vertices and six indices.
    ASSERT_EQ(part->GetCountVertex(), 4);
    ASSERT_EQ(part->Indices().size(), 6u);
    auto* v = static_cast<const qelcore::SVertex*>(part->GetVertexBuffer().Lock());
    ASSERT_NE(v, nullptr);
    // The file has (0, 0, 0) here; taking away the pivot (50, 0, 25) gives this value.
    ExpectNear(V3(v[0].x, v[0].y, v[0].z), V3(-50, 0, -25), "first vertex");
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    // The alpha byte is 0.8 * 255 = 204.
    EXPECT_EQ(v[0].diffuse >> 24, 204u);
    part->GetVertexBuffer().Unlock();
    ExpectNear(panel.GetAABBox(0).max, V3(50, 0, 25), "own box");
    // With the model at the origin, the placed box and the box around the pivot coincide, so the
    // same half sizes are expected from both.
    panel.SetPosition3D(0, 0, 0);
    ExpectNear(panel.GetAABBox(1).min, V3(-50, 0, -25), "placed box");

    // The missing texture of the shared material was logged once for all loads.
    EXPECT_EQ(JournalCount(L"missing_skin.png"), 1);
}

TEST_F(ModelTest, ABareNameFoundInASearchFolderTakesTheMaterialsBesideIt)
{
    mDir.Write("Data/Models/crate.qelm", "mtllib crate.mtl\nusemtl wood\no Crate\nv 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 3\n");
    mDir.Write("Data/Models/crate.mtl", "newmtl wood\nKd 1 1 1\nd 0.5\n");
    mDir.Write("crate.mtl", "newmtl wood\nKd 1 1 1\nd 0.25\n"); // a namesake in the game folder
    // Registers the folder for model files, which is what lets the bare name below be found. The
    // material library is named just as barely inside the model, so it must be looked up beside
    // the model before the game folder.
    ASSERT_GE(mFiles.InsertPath(L"Data\\Models", qelfile::eFileModel), 0);
    qelgame::CStaticObject3D crate;
    ASSERT_NE(crate.LoadModel(L"crate.qelm", L"Crate", 11, 0), 0);
    auto* v = static_cast<const qelcore::SVertex*>(crate.GetMesh()->GetSubMesh(0)->GetVertexBuffer().Lock());
    ASSERT_NE(v, nullptr);
    // 0.5 * 255 = 127.5 is rounded up to 128; the namesake would give 64.
    EXPECT_EQ(v[0].diffuse >> 24, 128u); // d 0.5, not the namesake's 0.25
    crate.GetMesh()->GetSubMesh(0)->GetVertexBuffer().Unlock();
}

TEST_F(ModelTest, MissingObjectOrFileFailsLeavingTheModelAsItWas)
{
    qelgame::CStaticObject3D m;
    ASSERT_NE(m.LoadModel(L"Models\\scene.qelm", L"Panel", 11, 0), 0);
    // Return values differ between loaders: this one gives 0 for failure and non-zero for success,
    // while the pick and point models below give 0 for success.
    EXPECT_EQ(m.LoadModel(L"Models\\scene.qelm", L"Nope_01", 11, 0), 0);
    EXPECT_TRUE(qelcore::JournalContains(L"Nope_01", qelcore::ELogLevel::Error));
    // The earlier mesh and position survive, so a failed load must not touch the model before the
    // new object has been found.
    EXPECT_EQ(m.GetMesh()->GetNameModel(), L"Panel");
    ExpectNear(m.GetPosition3D(), V3(50, 0, 25), "still placed");

    EXPECT_EQ(m.LoadModel(L"Models\\absent.qelm", L"Panel", 11, 0), 0);
    EXPECT_TRUE(qelcore::JournalContains(L"absent.qelm", qelcore::ELogLevel::Error));

    // The object-index form fails with a negative result.
    qelgame::CStaticObject3D first;
    // Index 0 is the first object in file order. The file has four objects, so index 9 is out of
    // range.
    EXPECT_GE(first.LoadModel(L"Models\\scene.qelm", 0, 15), 0);
    EXPECT_EQ(first.GetMesh()->GetNameModel(), L"Panel");
    EXPECT_LT(first.LoadModel(L"Models\\scene.qelm", 9, 15), 0);

    qelgame::CTriangleObject3D pick;
    EXPECT_LT(pick.LoadModel(L"Models\\Pick.qelt", L"nothing_T", 8, 0), 0);
    EXPECT_LT(pick.LoadModel(L"Models\\none.qelt", L"stack_T", 8, 0), 0);
    qelgame::CPointObject3D points;
    EXPECT_NE(points.LoadModel(L"Models\\points.qelp", L"nothing", 9, 0), 0);

    qelcore::CMesh mesh;
    EXPECT_LT(mRender.LoadMesh(L"Models\\scene.qelm", mesh, L"Nope_02", 3, 0), 0);
    EXPECT_TRUE(mesh.Empty());
    qelmath::Mat4<float> t;
    EXPECT_LT(mRender.GetMatrixTransform(t, L"Models\\scene.qelm", L"Nope_03"), 0);
}

TEST_F(ModelTest, FrameJournalShowsDrawnModelsWithTheirAlpha)
{
    qelgame::CStaticObject3D shown, hidden;
    ASSERT_NE(shown.LoadModel(L"Models\\scene.qelm", L"Panel", 11, 0), 0);
    ASSERT_NE(hidden.LoadModel(L"Models\\scene.qelm", L"Lamp", 11, 0), 0);
    shown.SetAlpha(0.5f);
    // The alpha of the mesh is separate from the alpha of the object, and the two are multiplied
    // when drawn: 0.5 * 0.8 = 0.4.
    shown.GetMesh()->SetAlpha(0.8f);
    hidden.SetVisible(false);

    ASSERT_GE(mRender.Begin(), 0);
    shown.Render();
    hidden.Render();
    // The argument takes the place of the object's own alpha but not of the mesh's: 0.25 * 0.8 =
    // 0.2. Were 0.5 multiplied in as well, the record would show 0.1.
    shown.RenderAsOverlay(0.25f);
    ASSERT_GE(mRender.End(), 0);

    // End moves the finished frame's records here and leaves the current journal empty. The hidden
    // model has left no record, so the two entries both belong to the shown one.
    const auto& journal = mRender.LastFrameJournal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].kind, qelcore::SDrawRecord::Mesh);
    EXPECT_EQ(journal[0].name, L"Panel");
    EXPECT_FLOAT_EQ(journal[0].alpha, 0.4f);
    ExpectNear(journal[0].position, V3(50, 0, 25), "drawn where authored");
    EXPECT_FALSE(journal[0].overlay);
    EXPECT_TRUE(journal[1].overlay);
    EXPECT_FLOAT_EQ(journal[1].alpha, 0.2f);
    EXPECT_TRUE(mRender.FrameJournal().empty());
}

TEST_F(ModelTest, TruncatedDrawShowsTheLeftPartAtFullWidth)
{
    qelgame::CStaticObject3D bar;
    ASSERT_NE(bar.LoadModel(L"Models\\scene.qelm", L"Panel", 11, 0), 0);
    // The panel is 100 wide, from -50 to 50 around its pivot. A quarter of it ends at -50 + 25 =
    // -25, and u stops at 0.25 to match, so the texture is cut off and not squashed.
    bar.SetScaleX(0.25f);
    mDevice.batches.clear();
    bar.RenderTruncateTexture();
    ASSERT_EQ(mDevice.batches.size(), 1u);
    const auto& b = mDevice.batches[0];
    ASSERT_FALSE(b.vertices.empty());
    float minX = 1e9f, maxX = -1e9f, maxU = -1e9f;
    for (const auto& v : b.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        maxU = std::max(maxU, v.u);
    }
    EXPECT_FLOAT_EQ(minX, -50.0f);
    EXPECT_FLOAT_EQ(maxX, -25.0f);
    EXPECT_FLOAT_EQ(maxU, 0.25f);
    EXPECT_FLOAT_EQ(b.world(0, 0), 1.0f); // not squeezed by the x scale
}

TEST_F(ModelTest, PointModelsGiveTheObjectsPoints)
{
    qelgame::CPointObject3D spline;
    ASSERT_EQ(spline.LoadModel(L"Models\\points.qelp", L"spline", 9, 0), 0);
    ASSERT_EQ(spline.GetCountPoint(), 3);
    ExpectNear(spline.GetPoint(2, true), V3(10, 0, 20), "placed point");
    // The spline's pivot is (5, 0, 10), the centre of its box, so (10, 0, 20) lies (5, 0, 10) away
    // from it.
    ExpectNear(spline.GetPoint(2, false), V3(5, 0, 10), "relative to the pivot");

    qelgame::CPointObject3D sparks; // "p" elements choose the points
    ASSERT_EQ(sparks.LoadModel(L"Models\\points.qelp", L"sparks", 9, 0), 0);
    ASSERT_EQ(sparks.GetCountPoint(), 2);
    ExpectNear(sparks.GetPoint(1, true), V3(3, 3, 3), "second p point");

    qelcore::CMeshPoint set;
    ASSERT_GE(mRender.LoadMesh(L"Models\\points.qelp", set, L"spline", 0x0FFFFFFF, 0), 0);
    ASSERT_EQ(set.GetCountPoint(), 3);
    // The mesh stores its points relative to the pivot, so passing true has to add the stored
    // translation to get the file's (0, 0, 0) back.
    ExpectNear(set.GetPoint(0, true), V3(0, 0, 0), "through the stored transform");
}

} // namespace

// Two spellings that gave different keys would make the cache parse one file twice. Separators are
// unified and doubled ones collapsed, "." folders dropped, and letters folded beyond ASCII as
// well. A trailing separator is kept, so "/Abs\\Path\" counts as a folder with an empty name and
// becomes "/abs/path/.qelm".
TEST(ModelFileCache, OneKeyForEverySpellingOfAFile)
{
    // The cache's key is the file system's normal form, folded, with the
    // default extension when the name has none.
    struct { const wchar_t* name; const wchar_t* key; } cases[] = {
        {L"Data\\Models\\Box", L"data/models/box.qelm"},
        {L"data/MODELS//box.QELM", L"data/models/box.qelm"},
        {L".\\Data\\.\\Models\\Box.qelt", L"data/models/box.qelt"},
        {L"Data.d\\Box", L"data.d/box.qelm"}, // a dot in a folder is no extension
        {L"/Abs\\\\Path\\", L"/abs/path/.qelm"},
        {L"\u00C9T\u00C9\\\u0416", L"\u00E9t\u00E9/\u0436.qelm"},
        {L"", L".qelm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qelcore::model::FoldedModelName(c.name, L".qelm"), c.key) << qelcore::WideToUtf8(c.name);
}
