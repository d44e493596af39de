#include "Objects/DecoFixture.h"
#include "Objects/ROBliki.h"

namespace {

using V3 = qelmath::Vec3<float>;

class ROBlikiTest : public DecoFixture {
protected:
    // The size model is 8 wide and 6 deep (half size 3) with the glow
    // texture; the path climbs from height 0 to 20, a second one lies flat.
    void SetUp() override
    {
        DecoFixture::SetUp();
        mDir.Write("Data/Backs/glint.mtl", "newmtl g\nmap_Kd glow.tga\n");
        mDir.Write("Data/Backs/glint.qelm",
                   "mtllib glint.mtl\no Blik\nusemtl g\nv -4 0 -3\nv 4 0 -3\nv 4 0 3\nv -4 0 3\nf 1 2 3 4\n");
        mDir.Write("Data/Backs/glint.qelP", "o Plik\nv 0 0 0\nv 10 10 0\nv 20 20 0\nv 30 20 5\np 1 2 3 4\n"
                                            "o Flat\nv 0 5 0\nv 10 5 0\np 5 6\n");
    }

    std::unique_ptr<CROBliki> MakeGlints(const std::string& attributes)
    {
        auto glints = std::make_unique<CROBliki>(mCore.get());
        EXPECT_EQ(glints->Load(Props("<Properties " + attributes + "/>"), L"Data\\Backs\\glint.qelm", 0), 0);
        return glints;
    }

    static std::uint32_t AlphaOf(const CROBliki& g, int glint) { return g.GetVertices()[6 * glint].color >> 24; }
};

} // namespace

TEST_F(ROBlikiTest, GlintsLiveTheirTimeInAParabolaOfAlpha)
{
    // Four points at half visible: two glints at a time, one a second.
    auto glints = MakeGlints("NameModel='Blik' T='1' ProcentVisible='50'");
    ASSERT_TRUE(glints->HasPoints());
    EXPECT_EQ(glints->GetCapacity(), 2);
    EXPECT_FLOAT_EQ(glints->GetHalfSize(), 3.0f);
    EXPECT_EQ(glints->GetVertexBuffer().GetSize(), 2u * 144u);

    struct SRow {
        float dt;
        int count;
        std::uint32_t alpha; // glint 0's: 4 t (1 - t) x 0.25 as a byte
    } rows[] = {
        {1.5f, 1, 0},   // born this update
        {0.25f, 1, 48}, // t 0.25
        {0.25f, 1, 64}, // half its life: the full 0.25
        {0.25f, 2, 48}, // a second glint a second after the first
        {0.25f, 2, 0},  // exactly its life: still there
        {0.25f, 1, 64}, // gone; the second moved to its place
    };
    for (const SRow& r : rows) {
        glints->Update(r.dt, nullptr);
        SCOPED_TRACE(r.count);
        EXPECT_EQ(glints->GetCount(), r.count);
        EXPECT_EQ(AlphaOf(*glints, 0), r.alpha);
    }
    glints->SetAlpha(0.5f); // shows from the next update on
    EXPECT_EQ(AlphaOf(*glints, 0), 64u);
    glints->Update(0.0f, nullptr);
    EXPECT_EQ(AlphaOf(*glints, 0), 32u);

    // Drawn with one call once the scene has loaded the device resources.
    glints->Load(11);
    EXPECT_FALSE(glints->GetTexture().Empty());
    Render().Begin();
    glints->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 1u);
    EXPECT_EQ(Render().FrameJournal()[0].kind, qelcore::SDrawRecord::Primitive);
    Render().End();
}

TEST_F(ROBlikiTest, SquareGrowsWithHeightAndFollowsOnlyTheWorldsXAndZ)
{
    auto glints = MakeGlints("NameModel='Blik' T='1' ProcentVisible='50' MinScale='1' MaxScale='3'");
    glints->SetWorldMatrix3D(qelmath::Mat4<float>::RotationY(1.0f) * qelmath::Mat4<float>::Translation(100, 7, 50));
    glints->Update(1.5f, nullptr);
    glints->Update(0.5f, nullptr);
    ASSERT_EQ(glints->GetCount(), 1);
    const V3 at = glints->GetGlints()[0].position;
    const float h = (1.0f + 2.0f * at.y / 20.0f) * 3.0f;
    const struct {
        float a, b, u, v;
    } corners[] = {{1, 1, 0, 0}, {1, -1, 0, 1}, {-1, -1, 1, 1}, {-1, -1, 1, 1}, {-1, 1, 1, 0}, {1, 1, 0, 0}};
    const SPointVertex* v = glints->GetVertices();
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(v[k].x, at.x + corners[k].a * h + 100.0f, 1e-4f);
        EXPECT_FLOAT_EQ(v[k].y, at.y);
        EXPECT_NEAR(v[k].z, at.z + corners[k].b * h + 50.0f, 1e-4f);
        EXPECT_EQ(v[k].u, corners[k].u);
        EXPECT_EQ(v[k].v, corners[k].v);
        EXPECT_EQ(v[k].color, 0x40FFFFFFu);
    }

    // A flat path keeps the smallest scale.
    auto flat = MakeGlints("NameModel='Blik' NameSpline='Flat' T='1' ProcentVisible='100' MinScale='2' MaxScale='3'");
    flat->Update(0.6f, nullptr);
    ASSERT_EQ(flat->GetCount(), 1);
    EXPECT_NEAR(flat->GetVertices()[0].x - flat->GetGlints()[0].position.x, 6.0f, 1e-4f);
}

TEST_F(ROBlikiTest, NoLifeOrNoRoomShowsNothingAndNeverHangs)
{
    struct SCase {
        const char* attributes;
        int capacity;
    } cases[] = {
        {"NameModel='Blik' T='1' ProcentVisible='0'", 0},   // no room: no buffer either
        {"NameModel='Blik' T='1' ProcentVisible='-40'", 0}, // less than none
        {"NameModel='Blik' T='0' ProcentVisible='50'", 2},  // no life
        {"NameModel='Blik' T='-2' ProcentVisible='50'", 2},
        {"NameModel='Gone' T='1' NameSpline='Nowhere'", 10}, // neither model nor path
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto glints = MakeGlints(c.attributes);
        EXPECT_EQ(glints->GetCapacity(), c.capacity);
        if (c.capacity == 0) {
            EXPECT_EQ(glints->GetVertexBuffer().GetSize(), 0u);
        }
        for (int i = 0; i < 5; ++i) glints->Update(10.0f, nullptr);
        EXPECT_EQ(glints->GetCount(), 0);
    }
    // A long frame spawns no more than the pool holds.
    auto busy = MakeGlints("NameModel='Blik' T='1' ProcentVisible='100'");
    busy->Update(1.0e6f, nullptr);
    EXPECT_EQ(busy->GetCount(), 4);
}
