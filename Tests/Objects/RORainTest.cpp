#include "Objects/DecoFixture.h"
#include "Objects/RORain.h"

#include <cmath>
#include <cstring>

namespace {

class RainTest : public DecoFixture {
protected:
    // Loads the rain from Properties attributes and builds its pool.
    std::unique_ptr<CRORain> MakeRain(const std::string& attributes, qelgame::DWORD flags = 2)
    {
        auto rain = std::make_unique<CRORain>(mCore.get());
        EXPECT_EQ(rain->Load(Props("<Properties Texture='drop.tga' " + attributes + "/>"), kScene, flags), 0);
        return rain;
    }
    static SPointVertex Vertex(const PointsSystem& pool, int index)
    {
        SPointVertex v;
        std::memcpy(&v, pool.GetVertexBuffer().Bytes().data() + index * sizeof(SPointVertex), sizeof(v));
        return v;
    }
};

} // namespace

TEST_F(RainTest, DefaultsHoldEveryLiveDropAndTheSceneLoadBuildsNoPool)
{
    auto rain = MakeRain("", 0);
    EXPECT_EQ(rain->GetDesc().Capacity, 10); // 1 s / 0.1 s x 1.1, cut
    EXPECT_EQ(std::wstring(rain->GetDesc().TextureName), L"drop.tga");
    EXPECT_EQ(rain->GetPool(), nullptr);
    rain->Update(2.5f, nullptr); // only the wind turns: a quarter turn
    EXPECT_FLOAT_EQ(rain->GetWindPhase(), 0.25f);
    Render().Begin();
    rain->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());

    EXPECT_EQ(rain->Load(0u), 1);
    ASSERT_NE(rain->GetPool(), nullptr);
    EXPECT_EQ(rain->GetPool()->GetCapacity(), 10);
    EXPECT_EQ(rain->UnLoad(0u), 1);
    EXPECT_EQ(rain->GetPool(), nullptr);
    Render().End();
}

TEST_F(RainTest, DropsAreEmittedEveryIntervalAndKeepTheRest)
{
    auto rain = MakeRain("T='5'");
    ASSERT_NE(rain->GetPool(), nullptr);
    rain->Update(0.35f, nullptr);
    EXPECT_EQ(rain->GetPool()->GetCount(), 3);
    EXPECT_NEAR(rain->GetTimer(), 0.05f, 1e-5f);
    rain->Update(0.0f, nullptr);
    EXPECT_EQ(rain->GetPool()->GetCount(), 3);
    rain->Update(0.06f, nullptr);
    EXPECT_EQ(rain->GetPool()->GetCount(), 4);
}

TEST_F(RainTest, ADropStreaksAlongItsMotionPulledTowardsTheMiddle)
{
    // One place, one fall speed and one wind speed, so the drop is known:
    // x 500 lowers the wind's 100 by 65.
    auto rain = MakeRain("Xmin='500' Xmax='500' VzMin='1000' VzMax='1000' VxMin='100' VxMax='100' Size='10'");
    rain->Update(0.15f, nullptr);
    ASSERT_EQ(rain->GetPool()->GetCount(), 1);
    const SPointsSystemPoint& p = rain->GetPool()->GetPoint(0);
    EXPECT_FLOAT_EQ(p.Vel.x, 35.0f);
    EXPECT_FLOAT_EQ(p.Vel.z, 1000.0f);
    EXPECT_FLOAT_EQ(p.Pos.x, 500.0f + 35.0f * 0.15f); // started at height 512, moved for the frame
    EXPECT_FLOAT_EQ(p.Pos.z, 512.0f + 1000.0f * 0.15f);
    EXPECT_EQ(p.Color, 38u << 24 | 0xFFFFFFu); // 0.15 x 255 + 0.5, cut; white, so light on any ground
    const float len = std::sqrt(35.0f * 35.0f + 1000.0f * 1000.0f);
    const float dx = 35.0f / len, dz = 1000.0f / len;
    // Vertex 0: + half width along R = (-dz, 0, dx), + half height along the motion.
    SPointVertex v0 = Vertex(*rain->GetPool(), 0);
    EXPECT_NEAR(v0.x, p.Pos.x - 10.0f * dz + 20.0f * dx, 1e-3f);
    EXPECT_NEAR(v0.z, p.Pos.z + 10.0f * dx + 20.0f * dz, 1e-3f);
    EXPECT_EQ(v0.y, 0.0f);
    EXPECT_EQ(v0.color, 38u << 24 | 0xFFFFFFu);

    // Faded out, new drops are invisible; the one already falling keeps its colour.
    rain->SetAlpha(0.0f);
    rain->Update(0.1f, nullptr);
    ASSERT_EQ(rain->GetPool()->GetCount(), 2);
    EXPECT_EQ(rain->GetPool()->GetPoint(0).Color, 38u << 24 | 0xFFFFFFu);
    EXPECT_EQ(rain->GetPool()->GetPoint(1).Color, 0xFFFFFFu);
}

TEST_F(RainTest, NoIntervalOrNoLifeMeansNoDropsAndLongNamesAreCut)
{
    for (const char* attributes : {"dt='0'", "dt='-1'", "T='-2'"}) {
        SCOPED_TRACE(attributes);
        auto rain = MakeRain(attributes);
        EXPECT_EQ(rain->GetDesc().Capacity, 0);
        EXPECT_EQ(rain->GetPool(), nullptr); // a pool of nothing is not built
        rain->Update(1.0f, nullptr);         // and the update ends
    }
    auto huge = MakeRain("T='1e30'", 0);
    EXPECT_EQ(huge->GetDesc().Capacity, PointsSystem::kMaxCapacity);

    auto rain = std::make_unique<CRORain>(mCore.get());
    rain->Load(Props("<Properties Texture='" + std::string(300, 'x') + "'/>"), kScene, 0);
    EXPECT_EQ(std::wstring(rain->GetDesc().TextureName), std::wstring(99, L'x'));
}
