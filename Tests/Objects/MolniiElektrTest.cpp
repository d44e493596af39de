// Electric lightning: flashes, their decay and the glow's, the glow drawn at
// its place in the list, sound, Stop and Restart, and the exact child names.
#include "Objects/DecoFixture.h"
#include "Objects/Decoration.h"
#include "Objects/MolniiElektr.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"

#include <memory>

namespace {

// Builds lightnings from short XML. The tests steer the flashes through koef_rand, the threshold a
// random draw has to exceed: 0 makes them constant, 1 rules them out, and a searched seed gives
// exactly one.
class MolniiTest : public DecoFixture {
protected:
    std::unique_ptr<CMolniiElektr> Make(const std::string& attributes, const std::string& inner)
    {
        auto lightning = std::make_unique<CMolniiElektr>(mCore.get());
        EXPECT_EQ(lightning->Load(Props("<Properties " + attributes + ">" + inner + "</Properties>"), kScene, 0), 0);
        return lightning;
    }
    // A seed whose first draw passes the threshold and the next `quiet` do not.
    static unsigned SeedFlashingOnceThenQuiet(float threshold, int quiet)
    {
        // The search has no upper limit, so the threshold must be one that draws can fall on both
        // sides of. For 0.9 and five quiet draws the chance is 0.1 * 0.9^5, about 0.06, or one
        // seed in 17.
        for (unsigned seed = 1;; ++seed) {
            GameSrand(seed);
            bool ok = RandomFloat() > threshold;
            for (int i = 0; ok && i < quiet; ++i) ok = RandomFloat() <= threshold;
            // The draws have moved the generator on, so the caller has to seed it again with the
            // returned value.
            if (ok) return seed;
        }
    }
};

} // namespace

TEST_F(MolniiTest, AFlashDecaysAtItsSpeedAndTheGlowAtItsOwn)
{
    auto lightning = Make("State='1' koef_rand='0.9' speed_unv='1' speed_unv_zasv='2' NameSound='Tresk'",
                          "<Molniya NameModel='Fire'/><Zasvet NameModel='Sky' CountRender='2'/>");
    ASSERT_EQ(lightning->GetEntries().size(), 2u);
    // Six updates follow: the first draw flashes and the five quiet ones cover the rest, so no
    // second flash disturbs the decay.
    GameSrand(SeedFlashingOnceThenQuiet(0.9f, 5));
    mCore->GetSound()->ClearJournal();
    const qelcore::CMesh* bolt = lightning->GetEntries()[0].model->GetMesh();
    // The update that flashes shows full alpha and the decay begins with the next one. At 0.25 s
    // an update, speed 1 takes off 0.25 and the glow's speed 2 takes off 0.5; both stop at 0.
    const float boltAlpha[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    const float glowAlpha[] = {1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(testing::Message() << "update " << step);
        lightning->Update(0.25f, nullptr);
        EXPECT_NEAR(bolt->GetAlpha(), boltAlpha[step], 1e-5f);
        EXPECT_NEAR(lightning->GetGlow()->GetMesh()->GetAlpha(), glowAlpha[step], 1e-5f);
    }
    EXPECT_EQ(lightning->GetEntries()[0].active, 0);
    EXPECT_EQ(lightning->GetGlowActive(), 0);
    // Counts the plays over all six updates, as the sound must not start again while the flash is
    // fading.
    int plays = 0;
    for (const auto& entry : mCore->GetSound()->Journal())
        plays += entry.action == qelgame::SSoundJournalEntry::Play && entry.name == L"Tresk";
    EXPECT_EQ(plays, 1); // one flash, one sound
    EXPECT_TRUE(mCore->GetSound()->WasPlayed(L"Tresk"));
    // The list is handed over with a name in it to show that GetModelNames appends and does not
    // clear.
    std::vector<std::wstring> names{L"own"};
    lightning->GetModelNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"own", L"Fire", L"Sky"}));
}

TEST_F(MolniiTest, TheGlowIsDrawnAtItsPlaceAndStopDarkensUntilRestart)
{
    // The glow's place comes first, then two lightnings; threshold 0 flashes every frame.
    auto lightning = Make("State='1' koef_rand='0'",
                          "<Zasvet NameModel='Sky' CountRender='2'/><Molniya NameModel='Fire'/><Molniya NameModel='Marker'/>"
                          "<molniya NameModel='Marker'/><Molniya/>");
    ASSERT_EQ(lightning->GetEntries().size(), 3u); // the lower-case tag and the nameless one are not taken
    GameSrand(5);
    lightning->Update(0.016f, nullptr);
    Render().Begin();
    lightning->Render();
    const auto& journal = Render().FrameJournal();
    // The glow is drawn CountRender times at its own place, then the two lightnings once each: 2 +
    // 1 + 1 = 4.
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].name, L"Sky");
    EXPECT_EQ(journal[1].name, L"Sky");
    EXPECT_EQ(journal[2].name, L"Fire");
    EXPECT_EQ(journal[3].name, L"Marker");
    Render().End();
    lightning->SetAlpha(2.0f);
    EXPECT_FLOAT_EQ(lightning->GetAlpha(), 1.0f);
    lightning->SetAlpha(0.5f);
    // Entry 0 is the glow's place, so entry 1 is the Fire lightning. Its full flash of 1 times 0.5
    // reaches the mesh at once, without an update.
    EXPECT_FLOAT_EQ(lightning->GetEntries()[1].model->GetMesh()->GetAlpha(), 0.5f);

    lightning->Stop(0);
    EXPECT_EQ(lightning->GetState(), 0);
    EXPECT_EQ(lightning->GetEntries()[1].model->GetMesh()->GetAlpha(), 0.0f);
    // At threshold 0 a running lightning would flash in this update, so the empty journal below
    // shows that Stop holds back new flashes as well as clearing the old ones.
    lightning->Update(0.1f, nullptr);
    Render().Begin();
    lightning->Render();
    EXPECT_TRUE(Render().FrameJournal().empty());
    Render().End();
    lightning->Restart(0);
    EXPECT_EQ(lightning->GetState(), 1);
    // Restart(0) sets the state to running, and the flash itself comes with the next update.
    lightning->Update(0.1f, nullptr);
    EXPECT_EQ(lightning->GetEntries()[1].active, 1);
    lightning->Restart(1); // forced: dark again, running
    EXPECT_EQ(lightning->GetEntries()[1].active, 0);
}

TEST_F(MolniiTest, DarkWithoutStateRareWithAHighThresholdAndGlowsReplaced)
{
    // State 2 does not run the lightning, even at a threshold that would otherwise flash at once.
    auto idle = Make("State='2' koef_rand='0'", "<Molniya NameModel='Fire'/>");
    idle->Update(0.1f, nullptr);
    EXPECT_EQ(idle->GetEntries()[0].active, 0);
    // No draw exceeds 1, so 200 frames, 3.2 s, pass without a flash.
    auto never = Make("State='1' koef_rand='1'", "<Molniya NameModel='Fire'/>");
    for (int i = 0; i < 200; ++i) never->Update(0.016f, nullptr);
    EXPECT_EQ(never->GetEntries()[0].active, 0);
    // A glow place without a loaded glow draws nothing; a second glow replaces the first.
    auto empty = Make("State='1' koef_rand='0'", "<Zasvet NameModel='Missing'/><Molniya NameModel='Fire'/>");
    EXPECT_EQ(empty->GetGlow(), nullptr);
    // The place of the glow that failed to load still counts as an entry, which keeps the
    // lightning at index 1.
    EXPECT_EQ(empty->GetEntries().size(), 2u);
    auto twice = Make("State='1'", "<Zasvet NameModel='Sky' CountRender='3'/><Zasvet NameModel='Marker'/>");
    ASSERT_NE(twice->GetGlow(), nullptr);
    EXPECT_EQ(twice->GetGlow()->GetMesh()->GetNameModel(), L"Marker");
    EXPECT_EQ(twice->GetGlowCount(), 3); // the first one's count stays: the second gave none
    CMolniiElektr bare(mCore.get());
    EXPECT_EQ(bare.Load(nullptr, kScene, 0), E_FAIL);
    EXPECT_TRUE(Logged(kMsgNullXml));
}
