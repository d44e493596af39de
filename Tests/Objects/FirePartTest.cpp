#include "Objects/DecoFixture.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"

#include <cmath>

namespace {

using V3 = qelmath::Vec3<float>;

class FirePartTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        g_FirePartFlameTimer = g_FirePartOverlayTimer = 0.0f;
        g_FirePartScale = g_FirePartAlpha = 1.0f;
    }

    static constexpr const char* kPools = "<FirePart><F x='0' y='0' z='30' Ks='0.02'/>"
                                          "<Fire Texture='flames.tga'/><Overlay Texture='glow.tga'/></FirePart>";

    std::unique_ptr<CFirePart> Make(const std::string& inside, const std::string& attributes = "")
    {
        auto part = std::make_unique<CFirePart>(mCore.get());
        EXPECT_EQ(part->Load(Props("<Properties " + attributes + ">" + inside + "</Properties>"), kScene, 0), 0);
        return part;
    }
};

} // namespace

TEST_F(FirePartTest, CurvesOfTheFlamesAndTheGlow)
{
    struct SCase {
        float t;
        std::uint32_t flame;
        int frame;
        float flameSize;
        std::uint32_t glow;
        float glowSize;
    } cases[] = {
        // Born orange and unseen; red at its end.
        {0.0f, 0x00FFB300u, 6, 40.0f, 0x00FFFFFFu, 40.0f},
        {0.1f, 0x4FFFA300u, 7, 38.0f, 0x33FFFFFFu, 36.0f},
        {0.5f, 0xFFFF5D00u, 15, 30.0f, 0x1CFFFFFFu, 20.0f},
        {1.0f, 0x00FF0000u, 25, 20.0f, 0x00FFFFFFu, 0.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(FirePartFlameColor(c.t), c.flame);
        EXPECT_EQ(FirePartFlameFrame(c.t), c.frame);
        EXPECT_FLOAT_EQ(FirePartFlameSize(c.t), c.flameSize);
        EXPECT_EQ(FirePartOverlayColor(c.t), c.glow);
        EXPECT_FLOAT_EQ(FirePartOverlaySize(c.t), c.glowSize);
    }
    // The object's scale and alpha reach the curves through the globals.
    g_FirePartScale = 2.0f;
    g_FirePartAlpha = 0.5f;
    EXPECT_FLOAT_EQ(FirePartFlameSize(0.0f), 80.0f);
    EXPECT_EQ(FirePartFlameColor(0.5f) >> 24, 128u);
    EXPECT_EQ(FirePartOverlayColor(0.1f) >> 24, 26u);
}

TEST_F(FirePartTest, LoadsAFireAndTwoPoolsAroundTheFireBase)
{
    auto part = Make(std::string("<Fire NameModel='Fire'/>") + kPools, "Scale='1' Alpha='0.8'");
    ASSERT_NE(part->GetFire(), nullptr);
    ASSERT_NE(part->GetFlames(), nullptr);
    ASSERT_NE(part->GetOverlay(), nullptr);
    EXPECT_EQ(part->GetEmitCenter(), V3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(part->GetFlames()->GetCapacity(), CFirePart::kFlameCapacity);
    EXPECT_EQ(part->GetOverlay()->GetCapacity(), CFirePart::kOverlayCapacity);
    EXPECT_EQ(part->GetFlames()->GetRenderSeting(), Render().GetRenderSetingID(L"MT_PARTICLE"));
    EXPECT_EQ(part->GetOverlay()->GetRenderSeting(), Render().GetRenderSetingID(L"MT_PARTICLE_OVERLAY"));
    EXPECT_EQ(part->GetFlames()->GetCount(), 0); // the first update had no time

    // Flames, then the fire, then the glow over them.
    part->Update(0.16f, nullptr);
    Render().Begin();
    part->Render();
    std::vector<int> setings;
    for (const qelcore::SDrawRecord& r : Render().FrameJournal()) setings.push_back(r.renderSeting);
    EXPECT_EQ(setings, (std::vector<int>{part->GetFlames()->GetRenderSeting(), mFireSeting,
                                         part->GetOverlay()->GetRenderSeting()}));
    Render().End();

    // A Pos model moves the centre to the middle of its box's base.
    auto placed = Make(std::string("<Fire NameModel='Fire'/>") +
                       "<FirePart><Fire Texture='flames.tga'/><Pos NameModel='Marker'/></FirePart>");
    EXPECT_EQ(placed->GetEmitCenter(), V3(120.0f, 7.0f, 10.0f));
    // Without pools only the fire draws; without a fire or Pos the origin is the centre.
    auto bare = Make("<FirePart><Overlay Texture='glow.tga'/></FirePart>");
    EXPECT_EQ(bare->GetFire(), nullptr);
    EXPECT_EQ(bare->GetFlames(), nullptr);
    EXPECT_EQ(bare->GetEmitCenter(), V3(0.0f, 0.0f, 0.0f));
    auto missing = Make("<Fire/><FirePart><Fire Texture='no_such.tga'/></FirePart>");
    EXPECT_EQ(missing->GetFire(), nullptr);
    EXPECT_EQ(missing->GetFlames(), nullptr);
}

TEST_F(FirePartTest, EmitsFromSharedTimersAtTwiceTheFrameTime)
{
    auto part = Make(kPools);
    part->Update(0.16f, nullptr); // timers 0.32: three flames (0.1), two glows (0.15)
    EXPECT_EQ(part->GetFlames()->GetCount(), 3);
    EXPECT_EQ(part->GetOverlay()->GetCount(), 2);
    EXPECT_NEAR(g_FirePartFlameTimer, 0.02f, 1e-5f);
    part->Update(0.0f, nullptr);
    EXPECT_EQ(part->GetFlames()->GetCount(), 3);

    // Flames start within the spread around the centre (and have moved at
    // most 5 across at 4.42 times the frame time since), turning either way.
    for (int i = 0; i < 3; ++i) {
        const SPointsSystemPoint& p = part->GetFlames()->GetPoint(i);
        EXPECT_LE(std::fabs(p.Pos.x), 20.0f + 5.0f * 4.42f * 0.16f);
        EXPECT_LE(std::fabs(p.Vel.x), 5.0f);
        EXPECT_GE(std::fabs(p.Spin), 0.4f);
        EXPECT_LE(std::fabs(p.Spin), 0.8f);
        EXPECT_NEAR(p.Dir.Length(), 1.0f, 1e-5f);
    }

    // Two fires share the timers: together they emit what one emits in
    // twice the time, the first taking its share first.
    g_FirePartFlameTimer = g_FirePartOverlayTimer = 0.0f;
    auto a = Make(kPools), b = Make(kPools);
    a->Update(0.08f, nullptr); // 0.16: one flame, 0.06 left
    b->Update(0.08f, nullptr); // 0.22: two flames
    EXPECT_EQ(a->GetFlames()->GetCount(), 1);
    EXPECT_EQ(b->GetFlames()->GetCount(), 2);
}

TEST_F(FirePartTest, AnIntervalOfNothingEmitsNothingInsteadOfHanging)
{
    auto part = Make("<FirePart><Fire Texture='flames.tga' DTime='0'/><Overlay Texture='glow.tga' DTime='-1'/></FirePart>");
    part->Update(0.5f, nullptr);
    EXPECT_EQ(part->GetFlames()->GetCount(), 0);
    EXPECT_EQ(part->GetOverlay()->GetCount(), 0);
}

TEST_F(FirePartTest, AlphaAndWorldReachEveryPart)
{
    auto part = Make(std::string("<Fire NameModel='Fire'/>") + kPools);
    part->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(part->GetFire()->GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(part->GetFlames()->GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(part->GetAlpha(), 0.25f);
    part->SetWorldMatrix3D(qelmath::Mat4<float>::Translation(0.0f, 0.0f, 300.0f));
    part->Update(0.16f, nullptr);
    Render().Begin();
    part->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 3u);
    EXPECT_EQ(Render().FrameJournal()[0].position, V3(0.0f, 0.0f, 300.0f));
    EXPECT_EQ(Render().FrameJournal()[1].position, V3(0.0f, 5.0f, 340.0f));
    Render().End();
    EXPECT_EQ(part->UnLoad(0u), 1);
    part->Release(0);
    EXPECT_EQ(part->GetFire(), nullptr);
    EXPECT_EQ(part->GetOverlay(), nullptr);
}

TEST_F(FirePartTest, AParticleDroppedByAFullPoolTurnsNoOtherOne)
{
    // The glow pool (50) is offered 200 particles in one update; each
    // emission draws eight numbers, the last one for its turn. The 50th
    // particle must keep the turn of its own emission.
    auto part = Make("<FirePart><Overlay Texture='glow.tga' DTime='0.001'/></FirePart>");
    GameSrand(4321);
    part->Update(0.1f, nullptr);
    ASSERT_EQ(part->GetOverlay()->GetCount(), CFirePart::kOverlayCapacity);

    GameSrand(4321);
    int draws[8] = {};
    for (int emission = 0; emission < CFirePart::kOverlayCapacity; ++emission)
        for (int& d : draws) d = GameRand();
    const float spin = (0.8f - 0.4f * static_cast<float>(draws[5]) / 32767.0f) * ((draws[6] & 1) ? -1.0f : 1.0f);
    const float g = 2.0f * std::acos(-1.0f) * static_cast<float>(draws[7]) / 32767.0f;
    const float a = 0.2f * spin; // the pool runs at twice the frame time
    const V3 dir(std::cos(g), 0.0f, std::sin(g));
    const V3& got = part->GetOverlay()->GetPoint(CFirePart::kOverlayCapacity - 1).Dir;
    EXPECT_NEAR(got.x, std::cos(a) * dir.x + std::sin(a) * dir.z, 1e-5f);
    EXPECT_NEAR(got.z, -std::sin(a) * dir.x + std::cos(a) * dir.z, 1e-5f);
}
