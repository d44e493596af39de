// The light rays: both drifts start at 0 and wander within their bands, the
// overlay pass shows only with an overlay band, and the times' defaults.
#include "Objects/DecoFixture.h"
#include "Objects/ROLuchi.h"
#include "qelgame/Models.h"

#include <memory>

namespace {

using Drift = CROLuchi::Drift;

class LuchiTest : public DecoFixture {
protected:
    std::unique_ptr<CROLuchi> Make(const std::string& attributes)
    {
        auto l = std::make_unique<CROLuchi>(mCore.get());
        EXPECT_EQ(l->Load(Props("<Properties NameModel='Fire' " + attributes + "/>"), kScene, 0), 0);
        return l;
    }
    // The draws of one frame: (overlay, alpha) of each.
    std::vector<std::pair<bool, float>> Frame(CROLuchi& l)
    {
        Render().Begin();
        l.Render();
        std::vector<std::pair<bool, float>> out;
        for (const qelcore::SDrawRecord& r : Render().FrameJournal()) out.emplace_back(r.overlay, r.alpha);
        Render().End();
        return out;
    }
};

} // namespace

TEST_F(LuchiTest, AlphaDriftStartsAtZeroAndWandersWithinItsBand)
{
    auto l = Make("");
    ASSERT_NE(l->GetModel(), nullptr);
    EXPECT_FLOAT_EQ(l->GetAlphaLevel(), 0.0f);
    EXPECT_FLOAT_EQ(l->GetOverlayLevel(), 0.0f);
    const float dt = 1.0f / 30.0f;
    float first = -1.0f;
    for (int frames = 0; frames < 90 && first < 0.0f; ++frames) { // the first leg ends within 1 to 2 s
        l->Update(dt, nullptr);
        const Drift::SPlayer& p = l->GetAlphaDrift().GetPlayer(0);
        if (p.segmentStart > 0.0f) { // the second leg began where the first ended
            EXPECT_GE(p.segmentStart, 1.0f);
            EXPECT_LE(p.segmentStart, 2.0f);
            first = p.startValue;
        }
    }
    EXPECT_GE(first, 0.1f);
    EXPECT_LE(first, 0.7f);
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 600; ++i) {
        l->Update(dt, nullptr);
        low = std::min(low, l->GetAlphaLevel());
        high = std::max(high, l->GetAlphaLevel());
        EXPECT_FLOAT_EQ(l->GetOverlayLevel(), 0.0f); // no overlay band by default
    }
    EXPECT_GE(low, 0.1f);
    EXPECT_LE(high, 0.7f);
    EXPECT_LT(low, high);

    // Drawn once, plainly, at the object's alpha times the level; the model's
    // own alpha is back at 1 afterwards.
    l->SetAlpha(0.5f);
    const auto draws = Frame(*l);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(draws[0].first);
    EXPECT_NEAR(draws[0].second, 0.5f * l->GetAlphaLevel(), 1e-6f);
    EXPECT_FLOAT_EQ(l->GetModel()->GetAlpha(), 1.0f);
}

TEST_F(LuchiTest, OverlayBandAddsAPassAndTheOverlayFlagDrawsOnlyOverlays)
{
    auto l = Make("Alpha1Overlay='0.4' Alpha2Overlay='0.6' Time1='3' Time1Overlay='0.5' Time2Overlay='0.5'");
    EXPECT_FLOAT_EQ(l->GetTime1(), 3.0f);
    EXPECT_FLOAT_EQ(l->GetTime1Overlay(), 0.5f); // given as well, it wins
    EXPECT_FLOAT_EQ(l->GetTime2Overlay(), 0.5f);
    for (int i = 0; i < 30; ++i) l->Update(1.0f / 30.0f, nullptr);
    ASSERT_GT(l->GetOverlayLevel(), 0.01f);
    auto draws = Frame(*l);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_TRUE(draws[0].first);
    EXPECT_NEAR(draws[0].second, l->GetOverlayLevel(), 1e-6f);
    EXPECT_FALSE(draws[1].first);

    auto times = Make("Time1='3' Time2='4'");
    EXPECT_FLOAT_EQ(times->GetTime1Overlay(), 3.0f); // "Time1" alone sets both
    EXPECT_FLOAT_EQ(times->GetTime2Overlay(), 4.0f);

    auto overlay = Make("Overlay='1'");
    for (int i = 0; i < 60; ++i) overlay->Update(1.0f / 30.0f, nullptr);
    overlay->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(overlay->GetModel()->GetAlpha(), 1.0f); // not touched with the flag
    draws = Frame(*overlay);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0].first);
    EXPECT_NEAR(draws[0].second, 0.5f * overlay->GetAlphaLevel(), 1e-6f);

    auto none = std::make_unique<CROLuchi>(mCore.get());
    EXPECT_EQ(none->Load(Props("<Properties/>"), kScene, 0), 0);
    none->Update(1.0f, nullptr);
    EXPECT_TRUE(Frame(*none).empty());
}
