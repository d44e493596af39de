#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"
#include "Objects/Points.h"

#include <cmath>
#include <cstring>

namespace {

using V3 = qelmath::Vec3<float>;

class PointsTest : public DecoFixture {
protected:
    static SPointsSystemDesc Desc(int capacity, float life)
    {
        SPointsSystemDesc d;
        d.SetTextureName(L"drop.tga");
        d.Capacity = capacity;
        d.Life = life;
        return d;
    }
    static std::vector<SPointVertex> Vertices(const PointsSystem& pool)
    {
        const auto& bytes = pool.GetVertexBuffer().Bytes();
        std::vector<SPointVertex> v(bytes.size() / sizeof(SPointVertex));
        std::memcpy(v.data(), bytes.data(), v.size() * sizeof(SPointVertex));
        return v;
    }
    static void ExpectAt(const SPointVertex& v, V3 p)
    {
        EXPECT_FLOAT_EQ(v.x, p.x);
        EXPECT_FLOAT_EQ(v.y, p.y);
        EXPECT_FLOAT_EQ(v.z, p.z);
    }
};

// Curves of the pool below: the frame follows t in thirds of a 4-frame strip.
float HalfSizeCurve(float t) { return 10.0f + 10.0f * t; }
std::uint32_t RedCurve(float) { return 0xFFFF0000u; }
int FrameCurve(float t) { return static_cast<int>(t * 4.0f); }

} // namespace

TEST_F(PointsTest, InitWritesEveryVertexGreyWithTheQuadCoordinates)
{
    PointsSystem pool;
    ASSERT_EQ(pool.Init(Desc(2, 1.0f)), 1);
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(pool.GetVertexBuffer().GetSize(), 2u * 144u);
    EXPECT_EQ(pool.GetRenderSeting(), Render().GetRenderSetingID(L"MT_PARTICLE"));
    const float u[6] = {0, 0, 1, 1, 1, 0}, v[6] = {0, 1, 1, 1, 0, 0};
    std::vector<SPointVertex> vs = Vertices(pool);
    ASSERT_EQ(vs.size(), 12u);
    for (std::size_t i = 0; i < vs.size(); ++i) {
        EXPECT_EQ(vs[i].color, 0x88888888u);
        EXPECT_EQ(vs[i].u, u[i % 6]);
        EXPECT_EQ(vs[i].v, v[i % 6]);
        EXPECT_EQ(vs[i].x, 0.0f);
    }
}

TEST_F(PointsTest, OneUpdateMovesAgesAndWritesTheQuadOfAPoint)
{
    SPointsSystemDesc d = Desc(2, 1.0f);
    d.Accel = {0.0f, 0.0f, 10.0f};
    PointsSystem pool;
    ASSERT_EQ(pool.Init(d), 1);
    pool.SetAlpha(0.5f);
    pool.AddPoint(1.0f, 2.0f, 3.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    pool.UpdatePoints(0.5f);

    const SPointsSystemPoint& p = pool.GetPoint(0);
    EXPECT_EQ(p.Vel, V3(4.0f, 0.0f, 5.0f)); // velocity first, then the position with it
    EXPECT_EQ(p.Pos, V3(3.0f, 2.0f, 5.5f));
    EXPECT_EQ(p.Age, 0.5f);
    // Defaults: a 10 x 10 quad (half size 5) upright in the x/z plane;
    // colour 0x55FFFFFF at half alpha: 85 / 255 * 0.5 -> 43.
    std::vector<SPointVertex> v = Vertices(pool);
    ExpectAt(v[0], {-2.0f, 2.0f, 10.5f});
    ExpectAt(v[1], {-2.0f, 2.0f, 0.5f});
    ExpectAt(v[2], {8.0f, 2.0f, 0.5f});
    ExpectAt(v[3], {8.0f, 2.0f, 0.5f});
    ExpectAt(v[4], {8.0f, 2.0f, 10.5f});
    ExpectAt(v[5], {-2.0f, 2.0f, 10.5f});
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v[static_cast<std::size_t>(k)].color, 0x2BFFFFFFu);
    ExpectAt(v[6], {0.0f, 0.0f, 0.0f}); // the second, unused, point is left alone
}

TEST_F(PointsTest, DragSpinCurvesAndFramesShapeThePoint)
{
    SPointsSystemDesc d = Desc(1, 2.0f);
    d.Drag = 0.1f;
    d.FrameCount = 4;
    d.SizeFunc = &HalfSizeCurve;
    d.ColorFunc = &RedCurve;
    d.FrameFunc = &FrameCurve;
    PointsSystem pool;
    ASSERT_EQ(pool.Init(d), 1);
    const float spin = std::acos(-1.0f) / 2.0f; // a quarter turn per second
    pool.AddPoint(0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 4.0f, 0.0f, spin);
    pool.UpdatePoints(1.0f);

    const SPointsSystemPoint& p = pool.GetPoint(0);
    // |v| = 5: each component loses 1 x 5 x 0.1 of itself.
    EXPECT_FLOAT_EQ(p.Vel.x, 1.5f);
    EXPECT_FLOAT_EQ(p.Vel.z, 2.0f);
    // Dir (0, 0, 1) turned a quarter about y: (1, 0, 0).
    EXPECT_NEAR(p.Dir.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.Dir.z, 0.0f, 1e-6f);

    // t = 0.5: half size 15, frame 2 of 4 (u 0.5..0.75); R = (0, 0, 1).
    std::vector<SPointVertex> v = Vertices(pool);
    EXPECT_NEAR(v[0].x, 1.5f + 15.0f, 1e-4f);
    EXPECT_NEAR(v[0].z, 2.0f + 15.0f, 1e-4f);
    EXPECT_NEAR(v[2].x, 1.5f - 15.0f, 1e-4f);
    EXPECT_NEAR(v[2].z, 2.0f - 15.0f, 1e-4f);
    for (int k : {0, 1, 5}) EXPECT_FLOAT_EQ(v[static_cast<std::size_t>(k)].u, 0.5f);
    for (int k : {2, 3, 4}) EXPECT_FLOAT_EQ(v[static_cast<std::size_t>(k)].u, 0.75f);
    EXPECT_EQ(v[0].color, 0xFFFF0000u);
}

TEST_F(PointsTest, FullPoolDropsNewPointsAndRemovalSwapsInTheLast)
{
    PointsSystem pool;
    ASSERT_EQ(pool.Init(Desc(3, 1.0f)), 1);
    for (int i = 0; i < 4; ++i) pool.AddPoint(static_cast<float>(i), 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(pool.GetCount(), 3); // the fourth was dropped
    EXPECT_EQ(pool.GetPoint(2).Pos.x, 2.0f);

    pool.RemovePoint(0);
    ASSERT_EQ(pool.GetCount(), 2);
    EXPECT_EQ(pool.GetPoint(0).Pos.x, 2.0f);
    EXPECT_EQ(pool.GetPoint(1).Pos.x, 1.0f);
    // The freed record is reused by the next point.
    pool.AddPoint(9.0f, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(pool.GetPoint(2).Pos.x, 9.0f);
    EXPECT_EQ(pool.GetPoint(2).Color, 0x55FFFFFFu);
}

TEST_F(PointsTest, PointsDieOnceTheirAgePassesTheLifeAndEachAdvancesOnce)
{
    PointsSystem pool;
    ASSERT_EQ(pool.Init(Desc(3, 1.0f)), 1);
    // The middle one dies in this update; the last is swapped into its place
    // after it has moved, and must not move twice.
    pool.AddPoint(0, 0, 0, 1, 0, 0, 0.0f, 0);
    pool.AddPoint(0, 0, 0, 1, 0, 0, 0.9f, 0);
    pool.AddPoint(0, 0, 0, 1, 0, 0, 0.5f, 0);
    pool.UpdatePoints(0.2f);
    ASSERT_EQ(pool.GetCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(pool.GetPoint(i).Pos.x, 0.2f);
    EXPECT_FLOAT_EQ(pool.GetPoint(1).Age, 0.7f);

    // A negative life makes points that never die: ages run down to the
    // life and start again at 0.
    PointsSystem forever;
    ASSERT_EQ(forever.Init(Desc(1, -1.0f)), 1);
    forever.AddPoint(0, 0, 0, 0, 0, 0, 0.0f, 0);
    forever.UpdatePoints(0.6f);
    EXPECT_FLOAT_EQ(forever.GetPoint(0).Age, -0.6f);
    forever.UpdatePoints(0.6f);
    EXPECT_EQ(forever.GetCount(), 1);
    EXPECT_EQ(forever.GetPoint(0).Age, 0.0f);
}

TEST_F(PointsTest, RenderDrawsAllPointsOnceAndRestoresTheCamera)
{
    PointsSystem pool;
    ASSERT_EQ(pool.Init(Desc(4, 1.0f)), 1);
    qelmath::Mat4<float> world = qelmath::Mat4<float>::Translation(7.0f, 0.0f, 9.0f);
    pool.SetWorldMatrix3D(world);

    // An empty pool draws nothing and leaves every state alone.
    Render().Begin();
    Render().SetRenderState(137, 0);
    pool.Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    EXPECT_EQ(Render().GetRenderState(137), 0u);

    pool.AddPoint(0, 0, 0, 0, 0, 0, 0, 0);
    pool.AddPoint(1, 0, 0, 0, 0, 0, 0, 0);
    Render().SetTransform(qelcore::eTransformView, world);
    pool.Render();
    ASSERT_EQ(Render().FrameJournal().size(), 1u);
    const qelcore::SDrawRecord& r = Render().FrameJournal()[0];
    EXPECT_EQ(r.kind, qelcore::SDrawRecord::Primitive);
    EXPECT_EQ(r.renderSeting, pool.GetRenderSeting());
    EXPECT_EQ(r.texture, pool.GetTexture().GetName());
    EXPECT_EQ(r.position, V3(7.0f, 0.0f, 9.0f));
    EXPECT_EQ(Render().GetTransform(qelcore::eTransformView).m[12], g_Camera->GetViewMatrix().m[12]);
    EXPECT_EQ(Render().GetRenderState(29), 0u);
    EXPECT_EQ(Render().GetRenderState(137), 1u);
    EXPECT_EQ(Render().GetRenderState(19), 5u);
    EXPECT_EQ(Render().GetRenderState(20), 6u);
    Render().End();
}

TEST_F(PointsTest, InitFailsOnWhatItCannotMakeAndNamesAreCutToTheirRoom)
{
    {
        PointsSystem pool;
        SPointsSystemDesc d = Desc(2, 1.0f);
        d.SetTextureName(L"no_such.tga");
        EXPECT_EQ(pool.Init(d), 0);
        EXPECT_TRUE(Logged(L"No find texture for PointsSystem"));
    }
    {
        // A size from data that one draw cannot take is refused before
        // anything is allocated.
        PointsSystem pool;
        EXPECT_EQ(pool.Init(Desc(PointsSystem::kMaxCapacity + 1, 1.0f)), 0);
        EXPECT_EQ(pool.GetCapacity(), 0);
        pool.AddPoint(0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(pool.GetCount(), 0);
    }
    {
        PointsSystem pool;
        EXPECT_EQ(pool.Init(Desc(0, 1.0f)), 0);
        EXPECT_TRUE(Logged(L"reate vertex buffer for particle."));
    }
    SPointsSystemDesc d;
    std::wstring longName(150, L'a');
    d.SetTextureName(longName.c_str());
    EXPECT_EQ(std::wstring(d.TextureName), std::wstring(99, L'a'));
    // A descriptor filled by hand without a terminator is cut at its end.
    std::fill(std::begin(d.TextureName), std::end(d.TextureName), L'b');
    PointsSystem pool;
    EXPECT_EQ(pool.Init(d), 0);
    EXPECT_TRUE(Logged(L"No find texture for PointsSystem"));
}

TEST(PointsColour, FullAlphaGivesEveryByteBackAsItWas)
{
    // The pool skips the round trip through 0..1 at full alpha; that is
    // only right because the trip changes no byte.
    for (std::uint32_t b = 0; b < 256; ++b) EXPECT_EQ(ChannelByte(static_cast<float>(b) / 255.0f * 1.0f), b) << b;
}

TEST_F(PointsTest, ASpinOfAtMostOneHundredThousandthLeavesTheDirection)
{
    struct SCase {
        float spin;
        bool turns;
    };
    for (const SCase& c : {SCase{0.00001f, false}, SCase{-0.00001f, false}, SCase{0.0000101f, true},
                           SCase{-0.0000101f, true}, SCase{0.0f, false}}) {
        SCOPED_TRACE(c.spin);
        PointsSystem pool;
        ASSERT_EQ(pool.Init(Desc(1, 0.0f)), 1); // life 0: the point stays
        pool.AddPoint(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, c.spin);
        pool.UpdatePoints(1000.0f); // a turn of 0.01 rad when it turns at all
        const SPointsSystemPoint& p = pool.GetPoint(0);
        if (c.turns) {
            EXPECT_NEAR(p.Dir.x, std::sin(1000.0f * c.spin), 1e-5f);
        } else {
            EXPECT_EQ(p.Dir, V3(0.0f, 0.0f, 1.0f));
        }
    }
}
