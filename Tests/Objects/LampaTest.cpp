// The blinking lamp: its alpha over time as tables, its random choices, the
// phases a long frame passes and the data that would never let a phase end.
#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"
#include "Objects/Lampa.h"

#include <memory>

namespace {

class LampaTest : public DecoFixture {
protected:
    std::unique_ptr<CLampa> Make(const std::string& attributes)
    {
        auto lamp = std::make_unique<CLampa>(mCore.get());
        EXPECT_EQ(lamp->Load(Props("<Properties NameModel='Marker' MinAlpha='0.2' MaxAlpha='0.8' " + attributes + "/>"),
                             kScene, 0),
                  0);
        return lamp;
    }
    // Steps the lamp by 0.25 s and checks the mesh's alpha after each step.
    void Timeline(CLampa& lamp, const std::vector<std::pair<int, float>>& expected)
    {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            lamp.Update(0.25f, nullptr);
            SCOPED_TRACE(testing::Message() << "at " << 0.25f * static_cast<float>(i + 1) << " s");
            EXPECT_EQ(lamp.GetState(), expected[i].first);
            EXPECT_NEAR(lamp.GetMesh().GetAlpha(), expected[i].second, 1e-5f);
        }
    }
};

} // namespace

TEST_F(LampaTest, HardSwitchCrossFadesAndSlowFadesOverTime)
{
    {
        SCOPED_TRACE("hard switch");
        auto lamp = Make("TimeVis='1' TimeUnVis='1'");
        EXPECT_FLOAT_EQ(lamp->GetMesh().GetAlpha(), 0.2f);
        Timeline(*lamp, {{0, 0.2f}, {0, 0.2f}, {0, 0.2f}, {2, 0.8f}, {2, 0.8f}, {2, 0.8f}, {2, 0.8f}, {0, 0.2f}});
    }
    {
        SCOPED_TRACE("cross-fades at the start of each phase");
        auto lamp = Make("TimeVis='1' TimeUnVis='1' TimeAddAlpha='0.5' TimeSubAlpha='0.5'");
        Timeline(*lamp, {{0, 0.2f}, {0, 0.2f}, {0, 0.2f}, {2, 0.2f}, {2, 0.5f}, {2, 0.8f}, {2, 0.8f}, {0, 0.8f},
                         {0, 0.5f}, {0, 0.2f}});
    }
    {
        SCOPED_TRACE("slow fades of their own phases, starting shown at half alpha");
        auto lamp = Make("TVisible='1' TimeVis='0.5' TimeUnVis='0.5' MinTimeVis='0.5' MinTimeUnVis='0.5'");
        lamp->SetAlpha(0.5f);
        Timeline(*lamp, {{2, 0.4f}, {3, 0.4f}, {3, 0.25f}, {0, 0.1f}, {0, 0.1f}, {1, 0.1f}, {1, 0.25f}, {2, 0.4f}});
    }
}

TEST_F(LampaTest, EdgesOfTheSettings)
{
    // No times: never changes.
    auto still = Make("TVisible='1'");
    still->Update(100.0f, nullptr);
    EXPECT_FLOAT_EQ(still->GetMesh().GetAlpha(), 0.8f);
    // A shown phase of no length ends as soon as it starts: the lamp stays low.
    auto dark = Make("TimeVis='0' TimeUnVis='1'");
    dark->Update(1.0f, nullptr);
    EXPECT_EQ(dark->GetState(), 0);
    EXPECT_FLOAT_EQ(dark->GetPhaseLength(), 1.0f);
    // TempTime shifts the first phase.
    auto early = Make("TimeVis='1' TimeUnVis='1' TempTime='0.75'");
    early->Update(0.25f, nullptr);
    EXPECT_EQ(early->GetState(), 2);
    // A long frame passes several phases: 3.1 s of 1 s phases ends three.
    auto fast = Make("TimeVis='1' TimeUnVis='1'");
    fast->Update(3.1f, nullptr);
    EXPECT_EQ(fast->GetState(), 2);
    EXPECT_NEAR(fast->GetPhaseClock(), 0.1f, 1e-5f);
    // A max below its min gives the min, without randomness.
    GameSrand(7);
    auto fixed = Make("TimeVis='1' TimeUnVis='1' MinTimeVis='0.6' MaxTimeVis='0.3'");
    fixed->Update(1.0f, nullptr);
    EXPECT_EQ(fixed->GetState(), 1);
    EXPECT_FLOAT_EQ(fixed->GetPhaseLength(), 0.6f);
}

TEST_F(LampaTest, RandomLengthsAndAlphasComeFromTheGamesGenerator)
{
    GameSrand(99);
    const float r1 = RandomFloat(), r2 = RandomFloat();
    GameSrand(99);
    auto lamp = Make("TimeVis='2' TimeUnVis='1' fRandTVis='1' fRandAlphaV='1'");
    lamp->Update(1.0f, nullptr); // hidden ends: a shown length, then a shown alpha
    EXPECT_FLOAT_EQ(lamp->GetPhaseLength(), 2.0f * r1);
    EXPECT_FLOAT_EQ(lamp->GetLampAlpha(), 0.8f - r2 * 0.6f);
}

TEST_F(LampaTest, DataThatWouldNeverEndAPhaseDoesNotHangTheUpdate)
{
    // Negative times are not clamped by the load.
    auto negative = Make("TimeVis='-1' TimeUnVis='-1'");
    negative->Update(0.1f, nullptr);
    negative->Update(0.1f, nullptr);
    // A state of no row keeps its alpha; a zero hidden length would spin.
    auto odd = Make("TVisible='7' TimeVis='1' TimeUnVis='0'");
    odd->Update(0.5f, nullptr);
    EXPECT_EQ(odd->GetState(), 7);
    EXPECT_FLOAT_EQ(odd->GetMesh().GetAlpha(), 0.2f);
    // Empty appear and vanish phases between empty shown and hidden ones.
    auto empty = Make("TimeVis='0' TimeUnVis='-0.5' MinTimeVis='0' MaxTimeVis='0' fRandTUnVis='1'");
    empty->Update(0.5f, nullptr);
}

TEST_F(LampaTest, LoadFailuresAndTheInertLamp)
{
    CLampa lamp(mCore.get());
    EXPECT_EQ(lamp.Load(Props("<Properties TimeVis='1'/>"), kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(L"No find attribute  NameModel"));
    EXPECT_EQ(lamp.Load(nullptr, kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(kMsgNullXml));
    EXPECT_EQ(lamp.Load(Props("<Properties NameModel='Nothing' TimeVis='1'/>"), kScene, 0), 0);
    EXPECT_TRUE(Logged(L"Load lampa model."));
    lamp.Update(1.0f, nullptr);
    Render().Begin();
    lamp.Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();
    CLampa coreless(nullptr);
    EXPECT_EQ(coreless.Load(Props("<Properties NameModel='Marker'/>"), kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(kMsgNullRender));

    auto shown = Make("TVisible='1'");
    shown->SetRender2D(1);
    Render().Begin();
    shown->Render();
    ASSERT_EQ(Render().FrameJournal().size(), 1u);
    EXPECT_TRUE(Render().FrameJournal()[0].interface2D);
    EXPECT_FLOAT_EQ(Render().FrameJournal()[0].alpha, 0.8f);
    Render().End();
}
