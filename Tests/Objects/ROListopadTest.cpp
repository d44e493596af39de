// The falling leaves: the fan of velocities, entry edges, lifetimes and
// spread ages, the pendulum path, the respawn at the edge, the drawn size
// and alpha, and loads that have no leaf model to show.
#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"
#include "Objects/ROListopad.h"
#include "qelgame/Models.h"

#include <cmath>
#include <memory>

namespace {

class ListopadTest : public DecoFixture {
protected:
    void SetUp() override
    {
        DecoFixture::SetUp();
        std::string obj;
        int v = 1;
        for (const char* name : {"List_1", "List_2", "List_4"}) {
            obj += std::string("o ") + name + "\nv -5 0 -5\nv 5 0 -5\nv 5 0 5\nf " + std::to_string(v) + " " +
                   std::to_string(v + 1) + " " + std::to_string(v + 2) + "\n";
            v += 3;
        }
        mDir.Write("Data/Backs/leaves.qelm", obj);
    }
    std::unique_ptr<CROListopad> Make(const std::string& attributes, long expected = 0)
    {
        auto l = std::make_unique<CROListopad>(mCore.get());
        EXPECT_EQ(l->Load(Props("<Properties File='Data\\Backs\\leaves.qelm' " + attributes + "/>"), kScene, 0),
                  expected);
        return l;
    }
    static constexpr const char* kTwo = "M1='List_1' M2='List_2' M4='List_4' ";
};

bool AtTop(const SListopadLeaf& l) { return std::fabs(std::fabs(l.start.z) - (50.0f + 384.0f + 100.0f)) < 1e-3f; }
bool AtSide(const SListopadLeaf& l) { return std::fabs(std::fabs(l.start.x) - (50.0f + 512.0f)) < 1e-3f; }

} // namespace

TEST_F(ListopadTest, DefaultsFallWithinHalfARadianAndSpreadOverTheScreen)
{
    auto l = Make(kTwo);
    EXPECT_EQ(l->GetModelCount(), 2); // M3 is missing: M4 is not looked for
    EXPECT_EQ(l->GetLeafModel(2), nullptr);
    ASSERT_EQ(l->GetLeaves().size(), 100u);
    int late = 0;
    for (const SListopadLeaf& leaf : l->GetLeaves()) {
        EXPECT_TRUE(leaf.model == l->GetLeafModel(0) || leaf.model == l->GetLeafModel(1));
        EXPECT_LE(std::atan2(std::fabs(leaf.velocity.x), -leaf.velocity.z), 0.5f + 1e-5f);
        EXPECT_NEAR(leaf.lifetime, (2.0f * 50.0f + 768.0f) / std::fabs(leaf.velocity.z), 1e-3f);
        EXPECT_TRUE(AtTop(leaf) || AtSide(leaf));
        if (AtTop(leaf)) {
            EXPECT_GT(leaf.start.z, 0.0f); // falling leaves enter at the top
        }
        EXPECT_GE(leaf.scale, 0.7f);
        EXPECT_LE(leaf.scale, 1.0f);
        EXPECT_LE(leaf.age, leaf.lifetime);
        late += leaf.age > leaf.lifetime / 2.0f;
    }
    EXPECT_GT(late, 20); // already spread, not all at the edge
    EXPECT_LT(late, 80);
}

TEST_F(ListopadTest, LeavesSwingAlongTheirPathAndRestartAtTheirEdge)
{
    auto l = Make(std::string(kTwo) + "Num='20'");
    const std::vector<SListopadLeaf> before = l->GetLeaves();
    l->Update(0.25f, nullptr);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const SListopadLeaf& b = before[i];
        const SListopadLeaf& a = l->GetLeaves()[i];
        if (b.age >= b.lifetime) continue;
        const float age = b.age + 0.25f;
        const float s = std::sin(age * b.swingRate), t = s * b.swingAmplitude;
        EXPECT_NEAR(a.spinAngle, s * b.spinAmplitude, 1e-5f);
        EXPECT_NEAR(a.position.x, b.start.x + age * b.velocity.x + b.swingRadius * std::sin(t), 1e-3f);
        EXPECT_NEAR(a.position.z, b.start.z + age * b.velocity.z + b.swingRadius * (1.0f - std::cos(t)), 1e-3f);
    }

    // Every leaf past its crossing: none is drawn, and the next update starts
    // each one again at its entry edge without moving it.
    l->Update(100.0f, nullptr);
    Render().Begin();
    l->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();
    l->Update(0.5f, nullptr);
    for (const SListopadLeaf& leaf : l->GetLeaves()) {
        EXPECT_FLOAT_EQ(leaf.age, 0.0f);
        EXPECT_TRUE(AtTop(leaf) || AtSide(leaf));
        EXPECT_EQ(leaf.position, leaf.start);
    }
    Render().Begin();
    l->Render();
    EXPECT_EQ(Render().FrameJournal().size(), 20u);
    Render().End();
    const SListopadLeaf& last = l->GetLeaves().back();
    EXPECT_FLOAT_EQ(last.model->GetScale().x, last.scale / 2.0f); // drawn at half its scale
    EXPECT_EQ(last.model->GetPosition3D(), last.position);
}

TEST_F(ListopadTest, DirectionOfTheDriftPicksTheEntryEdge)
{
    auto rising = Make(std::string(kTwo) + "vy='100' Num='50'");
    for (const SListopadLeaf& leaf : rising->GetLeaves()) {
        EXPECT_GT(leaf.velocity.z, 0.0f);
        if (AtTop(leaf)) {
            EXPECT_LT(leaf.start.z, 0.0f); // enters at the bottom
        }
    }
    auto sideways = Make(std::string(kTwo) + "vx='200' vy='-50' dAngle='0.2' Num='100'");
    int left = 0;
    for (const SListopadLeaf& leaf : sideways->GetLeaves()) {
        EXPECT_NEAR(leaf.lifetime, (2.0f * 50.0f + 1024.0f) / std::fabs(leaf.velocity.x), 1e-3f);
        left += AtSide(leaf) && leaf.start.x < 0.0f;
    }
    EXPECT_GT(left, 60); // most come in from the left
}

TEST_F(ListopadTest, AlphaAndLoadsWithoutLeaves)
{
    auto l = Make(std::string(kTwo) + "Alpha='0.8' Num='3'");
    EXPECT_FLOAT_EQ(l->GetLeafModel(0)->GetAlpha(), 0.8f);
    l->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(l->GetLeafModel(0)->GetAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(l->GetLeafModel(1)->GetAlpha(), 0.4f);

    // No leaf model (M1 missing) gives no leaves rather than a leaf of no
    // model; "Num" 0 gives none either. Both draw and update nothing.
    for (const char* attributes : {"M2='List_2'", "M1='List_1' Num='0'"}) {
        SCOPED_TRACE(attributes);
        auto none = Make(attributes);
        EXPECT_TRUE(none->GetLeaves().empty());
        none->Update(1.0f, nullptr);
        Render().Begin();
        none->Render();
        EXPECT_TRUE(Render().FrameJournal().empty());
        Render().End();
    }

    // No drift at all: a leaf never crosses the screen, so it swings where it
    // entered instead of taking an endless lifetime into its age.
    auto still = Make("M1='List_1' vx='0' vy='0' Num='5'");
    for (int i = 0; i < 10; ++i) still->Update(0.5f, nullptr);
    for (const SListopadLeaf& leaf : still->GetLeaves()) {
        EXPECT_FLOAT_EQ(leaf.age, 5.0f);
        EXPECT_TRUE(std::isfinite(leaf.position.x) && std::isfinite(leaf.position.z));
    }

    auto broken = Make("M1='List_1' M2='Nothing'", E_FAIL);
    EXPECT_TRUE(Logged(L"ROListopad failed load model Nothing", qelcore::ELogLevel::Warning));
    EXPECT_TRUE(broken->GetLeaves().empty());

    CROListopad nofile(mCore.get());
    EXPECT_EQ(nofile.Load(Props("<Properties M1='List_1'/>"), nullptr, 0), E_FAIL);
}

TEST_F(ListopadTest, ASwingRunsBackwardsWhenItsDrawIsEven)
{
    // Respawn draws, in order: two for the scale, the model, the radius,
    // the amplitude, the spin, the rate (2 r), then one whose low bit 0
    // turns the rate round.
    auto l = Make(std::string(kTwo) + "Num='1'");
    int backwards = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        GameSrand(seed);
        int draws[8];
        for (int& d : draws) d = GameRand();
        GameSrand(seed);
        l->Respawn(0, false);
        const float rate = l->GetLeaves()[0].swingRate;
        EXPECT_FLOAT_EQ(std::fabs(rate), 2.0f * static_cast<float>(draws[6]) / 32767.0f);
        const bool even = (draws[7] & 1) == 0;
        EXPECT_EQ(rate < 0.0f, even && draws[6] != 0);
        backwards += even ? 1 : 0;
    }
    EXPECT_GT(backwards, 5); // both ways were seen
    EXPECT_LT(backwards, 35);
}
