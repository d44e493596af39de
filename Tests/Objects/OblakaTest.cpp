#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"
#include "Objects/Oblaka.h"

namespace {

using V3 = qelmath::Vec3<float>;

class OblakaTest : public DecoFixture {
protected:
    // The emitter's box: x -100..100, z -50..50 at height 2 (pivot (0, 2, 0)).
    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Backs/sky.qelm", "o Nebo\nv -100 2 -50\nv 100 2 -50\nv 100 2 50\nv -100 2 50\nf 1 2 3 4\n");
    }

    std::unique_ptr<COblaka> MakeClouds(const std::string& attributes, const std::string& children)
    {
        auto clouds = std::make_unique<COblaka>(mCore.get());
        mResult = clouds->Load(Props("<Properties NameModel='Nebo' Texture='glow.tga' " + attributes + ">" + children +
                                     "</Properties>"),
                               L"Data\\Backs\\sky.qelm", 0);
        return clouds;
    }

    // Checks the six vertices of every part of a cloud written at `offset`.
    static void ExpectCloudAt(const COblaka& sky, const SOblako& cloud, int offset, float halfW, float halfH)
    {
        const SPointVertex* v = sky.GetVertices() + offset;
        for (const SOblakaPart& p : cloud.parts) {
            const V3 corners[6] = {p.position - p.side * (p.scaleX * halfW) + p.up * (p.scaleY * halfH),
                                   p.position + p.side * (p.scaleX * halfW) + p.up * (p.scaleY * halfH),
                                   p.position - p.side * (p.scaleX * halfW) - p.up * (p.scaleY * halfH),
                                   p.position + p.side * (p.scaleX * halfW) + p.up * (p.scaleY * halfH),
                                   p.position + p.side * (p.scaleX * halfW) - p.up * (p.scaleY * halfH),
                                   p.position - p.side * (p.scaleX * halfW) - p.up * (p.scaleY * halfH)};
            for (int k = 0; k < 6; ++k) {
                EXPECT_NEAR(v[k].x, corners[k].x, 1e-3f) << "offset " << offset << " vertex " << k;
                EXPECT_NEAR(v[k].z, corners[k].z, 1e-3f) << "offset " << offset << " vertex " << k;
            }
            v += 6;
        }
    }

    static constexpr const char* kDrifting =
        "<Veter MinSila='10' MaxSila='10'><Dir x='1'/></Veter><Oblako W='20' H='10' MaxCountPart='4'/>"
        "<Particle W='10' H='6' MinAlpha='0.5' MaxAlpha='0.5' BegRotatePart='0.5'/>";
    long mResult = 0;
};

} // namespace

TEST_F(OblakaTest, StartBatchIsPackedAndAPartHasItsQuad)
{
    auto sky = MakeClouds("MaxCountOblaka='3' BeginCountOblaka='7' CountCadr='4'", kDrifting);
    ASSERT_EQ(mResult, 0);
    EXPECT_EQ(sky->GetArea().left, -100.0f);
    EXPECT_EQ(sky->GetArea().top, 50.0f);
    EXPECT_EQ(sky->GetArea().height, -100.0f);
    EXPECT_EQ(sky->GetVertexBuffer().GetSize(), 4u * 3u * 144u);
    const std::vector<SOblako>& clouds = sky->GetClouds();
    ASSERT_EQ(clouds.size(), 3u); // the start count is held to the maximum
    int offset = 0;
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        const SOblako& c = clouds[i];
        ASSERT_GE(c.parts.size(), 2u);
        ASSERT_LE(c.parts.size(), 4u);
        EXPECT_EQ(sky->GetOffsets()[i], offset);
        EXPECT_EQ(c.velocity, V3(10.0f, 0.0f, 0.0f));
        EXPECT_GE(c.position.x, -100.0f);
        EXPECT_LE(c.position.x, 100.0f);
        EXPECT_EQ(c.position.y, 2.0f);
        ExpectCloudAt(*sky, c, offset, 5.0f, 3.0f);
        offset += 6 * static_cast<int>(c.parts.size());
    }
    // A part's corners take its frame across u and the whole height in v;
    // every vertex is white at half alpha.
    const SOblakaPart& p = clouds[0].parts[0];
    const SPointVertex* v = sky->GetVertices();
    const float uv[6][2] = {{0, 0}, {0.25f, 0}, {0, 1}, {0.25f, 0}, {0.25f, 1}, {0, 1}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(v[k].u, p.u0 + uv[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].v, uv[k][1]) << k;
        EXPECT_EQ(v[k].color, 0x7FFFFFFFu) << k;
    }
    EXPECT_NEAR(p.up.Length(), 1.0f, 1e-5f);
    EXPECT_EQ(p.side, V3(-p.up.z, 0.0f, p.up.x));

    Render().Begin();
    sky->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 3u); // one draw per cloud
    Render().End();
}

TEST_F(OblakaTest, RemovingACloudRewritesTheLaterOnesAtTheirNewOffsets)
{
    auto sky = MakeClouds("MaxCountOblaka='3' BeginCountOblaka='3'", kDrifting);
    std::vector<SOblako>& clouds = sky->Clouds();
    ASSERT_EQ(clouds.size(), 3u);
    for (SOblako& c : clouds) c.position.x = 0.0f;
    clouds[0].position.x = 200.0f; // past the area's right edge
    const std::size_t second = clouds[1].parts.size();
    sky->Update(0.1f, nullptr);
    ASSERT_EQ(clouds.size(), 2u);
    EXPECT_EQ(sky->GetOffsets(), (std::vector<int>{0, 6 * static_cast<int>(second)}));
    ExpectCloudAt(*sky, clouds[0], 0, 5.0f, 3.0f);
    ExpectCloudAt(*sky, clouds[1], 6 * static_cast<int>(second), 5.0f, 3.0f);
    EXPECT_FLOAT_EQ(clouds[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(clouds[0].world(3, 0), 1.0f);

    // Faded, the clouds behind a removed one take the new alpha with their
    // rewrite; the others keep theirs.
    clouds[0].position.x = 200.0f;
    sky->SetAlpha(0.5f); // runs an update of no time
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_EQ(sky->GetVertices()[0].color, 0x3FFFFFFFu);
    EXPECT_EQ(sky->GetVertices()[6 * second].color, 0x7FFFFFFFu); // no longer drawn, left as it was
}

TEST_F(OblakaTest, NewCloudsEnterOnTheEmitterLineOneAnUpdate)
{
    auto sky = MakeClouds("MaxCountOblaka='2' BeginCountOblaka='0' MinDeltaTime='0.1' MaxDeltaTime='0.1'", kDrifting);
    EXPECT_TRUE(sky->GetClouds().empty());
    sky->Update(1.0f, nullptr);
    ASSERT_EQ(sky->GetClouds().size(), 1u);
    EXPECT_EQ(sky->GetClouds()[0].position.x, 0.0f); // the emitter's x
    EXPECT_GE(sky->GetClouds()[0].position.z, -50.0f);
    EXPECT_LE(sky->GetClouds()[0].position.z, 50.0f);
    sky->Update(0.0f, nullptr);
    sky->Update(0.0f, nullptr);
    EXPECT_EQ(sky->GetClouds().size(), 2u); // full

    // Edge cases: no frames keep u at 0; one part at most makes no cloud; no
    // clouds at all make no buffer; zero delays never spawn again.
    auto flat = MakeClouds("MaxCountOblaka='1' BeginCountOblaka='1'", kDrifting);
    ASSERT_EQ(flat->GetClouds().size(), 1u);
    EXPECT_EQ(flat->GetFrameWidth(), 0.0f);
    EXPECT_EQ(flat->GetVertices()[1].u, 0.0f);
    auto single = MakeClouds("MaxCountOblaka='2' BeginCountOblaka='2' MinDeltaTime='1'",
                             "<Oblako W='20' H='10' MaxCountPart='1'/>");
    single->Update(5.0f, nullptr);
    EXPECT_TRUE(single->GetClouds().empty());
    auto none = MakeClouds("MaxCountOblaka='-3' BeginCountOblaka='2'", kDrifting);
    EXPECT_EQ(mResult, 0);
    EXPECT_EQ(none->GetVertexBuffer().GetSize(), 0u);
    none->Update(1.0f, nullptr);
    EXPECT_FALSE(Logged(L"Lock vertex buffer for particle oblaka."));
    // Counts past any buffer make none (and no clouds) instead of a short one.
    auto huge = MakeClouds("MaxCountOblaka='100000000' BeginCountOblaka='5'", "<Oblako W='20' H='10' MaxCountPart='100000'/>");
    EXPECT_EQ(mResult, 0);
    EXPECT_TRUE(huge->GetClouds().empty());
    EXPECT_TRUE(Logged(L"Create vertex buffer for particle oblaka."));

    auto missing = std::make_unique<COblaka>(mCore.get());
    EXPECT_EQ(missing->Load(Props("<Properties/>"), L"Data\\Backs\\sky.qelm", 0), E_FAIL);
    EXPECT_TRUE(Logged(L"No find attribute NameModel"));
    EXPECT_EQ(missing->Load(Props("<Properties NameModel='Nowhere'/>"), L"Data\\Backs\\sky.qelm", 0), 0);
    EXPECT_TRUE(Logged(L"Load oblaka emiter model."));
}
