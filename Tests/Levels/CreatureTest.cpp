/*
 * Puts creatures through their life on a test level: table loading, the growers' harvest cycle,
 * damage, turning, being bitten, and the sounds and shadow that go with them. Tests mostly start a
 * level with Running, place a creature with Grower and call its Update by hand in 0.02 s steps, so
 * creature time advances while the level stands still until Frame is called. Balance values such
 * as growth times sit in globals, which the tests write before creating the creature.
 */
#include "GameRandom.h"
#include "LevelObjects/CreatureGeneric.h"
#include "LevelObjects/SkyLight.h"
#include "LevelObjects/Well.h"
#include "Left/AnimUni.h"
#include "Objects/AnimManagerKt.h"
#include "LevelObjects/Zombie.h"
#include "Levels/LevelFixture.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Re-exports Turn so that the turning test can step the rotation alone, without Update or a level
// around it.
struct SProbe : CCrGeneric {
    using CCrGeneric::Turn;
};

} // namespace

class Creatures : public LevelFixture {
protected:
    CBaseLevel& Running()
    {
        WriteLevel("L.xml", "<Level StartMoney='1000'/>");
        CBaseLevel* level = Enter(L"L.xml");
        EXPECT_NE(level, nullptr);
        RunUntilRunning();
        for (CSkyLight* s : level->mSkyLights) s->mActive = false;
        return *level;
    }
    // A grower of the level, landed and idle after its appearing jump.
    CCrGeneric* Grower(CBaseLevel& level, int kind)
    {
        // AddCreature appends, so back() is the new grower even while removed ones are still
        // listed. The loop allows 2 s (100 steps) for the landing and moves only this creature.
        level.AddCreature(kind, {0, 100, 0});
        auto* g = dynamic_cast<CCrGeneric*>(level.mCreatures.back());
        for (int i = 0; i < 100 && g->GetState() != eCsIdle; ++i) g->Update(0.02f, nullptr);
        EXPECT_EQ(g->GetState(), eCsIdle);
        return g;
    }
    // Counts goods of earlier growers too, so callers compare with a count taken beforehand or
    // start from an empty level.
    static int Made(const CBaseLevel& level, int kind)
    {
        return static_cast<int>(std::count_if(level.mProducts.begin(), level.mProducts.end(),
                                              [kind](const CProduct* p) { return p->mKind == kind; }));
    }
};

TEST_F(Creatures, TheTableCarriesValuesOverAndNamesAreExact)
{
    mData.Write("Data/Logic/Creatures.xml", "<Creatures><tykva GrowthTime='12' Speed='33' Price='50'/>"
                                            "<kamen Price='80'/><helper SpeedIdle='90'/>"
                                            "<zdorov HP='9'/><dohl><type2 HP='4'/></dohl></Creatures>");
    g_CreatureInfo.clear();
    ASSERT_TRUE(InitCreatures());
    EXPECT_FLOAT_EQ(g_CreatureInfo[eCrKamen].Speed, 33.0f); // kept from tykva
    EXPECT_EQ(g_CreatureInfo[eCrKamen].Price, 80);
    EXPECT_EQ(g_CreatureInfo.count(eCrChesnok), 0u);
    EXPECT_EQ(GetCreaturePrice(eCrHelper), 10); // no price: 10
    EXPECT_FLOAT_EQ(g_HelperSpeeds.SpeedIdle, 90.0f);
    // No entry at all differs from an entry without a price: the protector is not in the table and
    // costs 0, the helper is and costs 10.
    EXPECT_EQ(GetCreaturePrice(eCrProtector), 0);
    EXPECT_TRUE(Logged(L"no price for creature!", qelcore::ELogLevel::Warning));
    EXPECT_FLOAT_EQ(g_ZombieInfo[eZombieZdorov].HP, 9.0f);
    EXPECT_FLOAT_EQ(g_ZombieInfo[eZombieZdorov].WalkAwayT, 60.0f);
    EXPECT_FLOAT_EQ(g_DohlHP[1], 4.0f);
    EXPECT_FLOAT_EQ(g_DohlHP[0], 500.0f);
    EXPECT_TRUE(Logged(L"no info for dohl1", qelcore::ELogLevel::Warning));
    EXPECT_TRUE(Logged(L"no zombie tag slug in Creatures.xml", qelcore::ELogLevel::Error));
    EXPECT_EQ(GetCreatureAnimInfo(eCrTykva).WorkLoopFirst, 25);
    EXPECT_EQ(GetCreatureAnimInfo(eCrHelper).SpawnOffset, GetCreatureAnimInfo(eCrNoCreature).SpawnOffset);
    EXPECT_EQ(CreatureKindByName(L"Protector"), eCrNoCreature);
    EXPECT_EQ(CreatureKindByName(L"chesnok"), eCrChesnok);
    EXPECT_STREQ(CreatureNameByKind(3), L"noCreature");
}

TEST_F(Creatures, GrowersWorkAndDropTheirGoodsOnTheirCycle)
{
    CBaseLevel& level = Running();
    struct Case {
        int kind;
        int product;
        float growth;
    };
    for (const Case& c : {Case{eCrTykva, ePrTykva, 12.0f}, Case{eCrChesnok, ePrChesnok, 16.0f}, Case{eCrKamen, ePrKamen, 9.0f}}) {
        g_CreatureInfo[c.kind].GrowthTime = c.growth;
        CCrGeneric* g = Grower(level, c.kind);
        // Work starts its own duration ahead of the drop, so that the harvest falls at the full
        // growth time.
        const float workFrom = c.growth - g->mWorkDuration;
        std::vector<float> drops;
        float workedAt = -1.0f;
        int before = Made(level, c.product);
        // Two cycles and half a second: with growth 12 that is 24.5 s, enough for drops near 12
        // and 24 but not for a third at 36.
        for (float t = 0.0f; t < 2.0f * c.growth + 0.5f; t += 0.02f) {
            g->Update(0.02f, nullptr);
            if (g->mWorking && workedAt < 0.0f) workedAt = t;
            // One entry per step in which the count rose: two goods made in the same step would be
            // recorded as a single drop.
            if (Made(level, c.product) > before) {
                drops.push_back(t);
                before = Made(level, c.product);
            }
        }
        ASSERT_EQ(drops.size(), 2u) << c.kind;
        EXPECT_NEAR(drops[0], c.growth, 0.05f) << c.kind;
        EXPECT_NEAR(drops[1] - drops[0], c.growth, 0.1f) << c.kind;
        EXPECT_NEAR(workedAt, workFrom, 0.05f) << c.kind;
        EXPECT_EQ(g->mProductKind, c.product);
        // The body is drawn where the grower walks (placed before this frame's step).
        const auto& at = g->mAnim->GetLocationMatrix3D();
        // Row 3 of the matrix holds the translation; one unit of slack covers the step walked
        // after it was set.
        EXPECT_NEAR(at(3, 0), g->mRoam.mPos.x, 1.0f);
        EXPECT_NEAR(at(3, 2), g->mRoam.mPos.z, 1.0f);
        EXPECT_GT(std::abs(at(3, 0)) + std::abs(at(3, 2)), 1.0f); // not left at the origin
        // Removal only marks the grower. No Frame runs in this loop, so it stays in the level's
        // list while the next kind is appended.
        g->Remove();
    }
}

TEST_F(Creatures, TheBottleDoublesTheNextHarvestAndTheBonusDropsAtOnce)
{
    CBaseLevel& level = Running();
    CCrGeneric* g = Grower(level, eCrTykva);
    CWellGribnik well; // the blood bottle dropped on it
    well.ApplyTo(g);
    EXPECT_TRUE(g->mBoosted);
    float t = 0.0f;
    // Stops in the step that makes the first goods, so a second product found right after it must
    // come from the same step.
    for (; t < 30.0f && Made(level, ePrTykva) == 0; t += 0.02f) g->Update(0.02f, nullptr);
    ASSERT_EQ(Made(level, ePrTykva), 2); // two at once
    EXPECT_FLOAT_EQ(level.mProducts[0]->mPosition.x - level.mProducts[1]->mPosition.x, 10.0f);
    for (int i = 0; i < 500 && g->mWorking; ++i) g->Update(0.02f, nullptr);
    g->Update(0.02f, nullptr);
    EXPECT_FALSE(g->mBoosted); // ended after that work

    // The drop-products bonus starts the work at once; the growth timer then resumes.
    for (int i = 0; i < 500 && (g->mWorking || g->mTurning); ++i) g->Update(0.02f, nullptr);
    // A known mid-growth value, set once the grower is idle, so that the last check can tell a
    // resumed timer from one restarted at 0.
    g->mGrowthTimer = 3.0f;
    level.DropProductsAll();
    for (int i = 0; i < 50 * 10 && Made(level, ePrTykva) < 3; ++i) g->Update(0.02f, nullptr);
    EXPECT_EQ(Made(level, ePrTykva), 3);
    for (int i = 0; i < 500 && g->mWorking; ++i) g->Update(0.02f, nullptr);
    EXPECT_NEAR(g->mGrowthTimer, 3.0f, 0.05f);
}

TEST_F(Creatures, DamageRegenerationKnockDownAndTheExplosion)
{
    CBaseLevel& level = Running();
    CCrGeneric* g = Grower(level, eCrChesnok);
    const CCreature::Vec3 none{};
    // One point lost: the shown health slides over a second, and 10 s later the point is back.
    EXPECT_TRUE(g->TakeDamage(1));
    EXPECT_EQ(g->mHealth, 2);
    g->Update(0.5f, nullptr);
    // The shown value moves one point per second: from 3 towards 2, half a second gives 2.5.
    EXPECT_FLOAT_EQ(g->mShownHealth, 2.5f);
    // With the first 0.5 s, 475 steps bring the clock to about 10 s, just short of the healing;
    // the next 50 steps add a second and cover it.
    for (int i = 0; i < 475; ++i) g->Update(0.02f, nullptr);
    EXPECT_EQ(g->mHealth, 2);
    for (int i = 0; i < 50; ++i) g->Update(0.02f, nullptr);
    EXPECT_EQ(g->mHealth, 3);

    // A knock-down throws it and leaves it immune for 5 s.
    EXPECT_TRUE(g->KnockDown({200, 0, 0}));
    EXPECT_EQ(g->GetState(), eCsKnockedDown);
    EXPECT_EQ(g->mHealth, 2);
    EXPECT_FALSE(g->KnockDown(none));
    for (int i = 0; i < 30; ++i) g->Update(0.02f, nullptr);
    EXPECT_EQ(g->GetState(), eCsIdle); // landed after 0.5 s
    EXPECT_TRUE(IsInsideField(g->mRoam.mPos.x, 0, g->mRoam.mPos.z));
    EXPECT_FALSE(g->KnockDown(none)); // still immune
    // 0.6 s plus 200 steps is 4.6 s, so the immunity still holds; 30 more steps reach 5.2 s and it
    // has ended.
    for (int i = 0; i < 200; ++i) g->Update(0.02f, nullptr);
    EXPECT_TRUE(g->mHurt);
    for (int i = 0; i < 30; ++i) g->Update(0.02f, nullptr);
    EXPECT_FALSE(g->mHurt);

    // Health never goes below 0: a heavy blow explodes it once the pips have slid down.
    g->mHealth = 1;
    // Set along with the real health: left higher, the shown value would need more than a second
    // to reach 0 and delay the explosion.
    g->mShownHealth = 1.0f;
    EXPECT_TRUE(g->TakeDamage(5));
    EXPECT_EQ(g->mHealth, 0);
    EXPECT_FALSE(g->KnockDown(none)); // no health left
    // 49 steps are 0.98 s and the 0.03 s step makes 1.01 s: the explosion waits for the shown
    // health to go from 1 to 0.
    for (int i = 0; i < 49; ++i) g->Update(0.02f, nullptr);
    EXPECT_NE(g->GetState(), eCsExploding);
    g->Update(0.03f, nullptr);
    EXPECT_EQ(g->GetState(), eCsExploding);
    EXPECT_FALSE(g->TakeDamage(1));
    EXPECT_EQ(g->mHealth, 0);
    // The explosion lasts 4 s: 199 steps give 3.98 s, and the last 0.03 s crosses the limit.
    for (int i = 0; i < 199; ++i) g->Update(0.02f, nullptr);
    EXPECT_FALSE(g->IsRemoved());
    g->Update(0.03f, nullptr);
    EXPECT_TRUE(g->IsRemoved());
    // Read before the frame, because the worker returns only when the level deletes the creature.
    // After Frame the pointer g is dead.
    const int workers = level.mFreeWorkers;
    Frame(); // the level deletes it and gives its worker back
    EXPECT_EQ(level.mFreeWorkers, workers + 1);
}

TEST_F(Creatures, TurningTakesTheShorterWayOneStepAtATime)
{
    struct Case {
        int from, wanted, next;
    };
    SProbe g;
    // Sectors form a ring of eight. 7 to 1 wraps upwards through 0, two steps instead of six; at
    // exactly four apart, as 0 to 4, the way down wins.
    for (const Case& c : {Case{0, 4, 7}, Case{0, 3, 1}, Case{7, 1, 0}, Case{2, 6, 1}, Case{5, 6, 6}}) {
        g.mSector = c.from;
        g.mWantedSector = c.wanted;
        EXPECT_EQ(g.NextDirection(), c.next) << c.from << " -> " << c.wanted;
    }
    // 0 to 4 goes 0, 7, 6, 5, 4: one step each 0.06 s.
    g.mSector = 0;
    g.mWantedSector = 4;
    g.mTurning = true;
    g.mTurnTimer = 0.0f;
    std::vector<int> steps;
    for (int i = 0; i < 40 && g.mTurning; ++i) {
        g.Turn(0.02f, 1.0f);
        // Recorded after Turn, so the leading 0 in the expected list shows that the first call,
        // with the timer at 0, does not move the sector yet.
        if (steps.empty() || steps.back() != g.mSector) steps.push_back(g.mSector);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 7, 6, 5, 4}));
    EXPECT_FALSE(g.mTurning);
}

TEST_F(Creatures, TheStoneBreakerStandsStillWhileItSwingsIdle)
{
    // Its frames, so that a swing lasts (16 frames of 0.08 s).
    for (const char* name : {"dhw_pers_vamp_kamen_01.QELM", "dhw_pers_vamp_kamen_01.mtl"}) {
        std::ifstream in(std::string(DUSK_SOURCE_DIR) + "/GameData/Data/Models/" + name, std::ios::binary);
        mData.Write(std::string("Data/Models/") + name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    mFs->InsertPath(L"Data\\Models", qelfile::eFileModel); // as the game's settings give it
    CBaseLevel& level = Running();
    // Long enough to keep the harvest away: the steps below take under 5 s in all.
    g_CreatureInfo[eCrKamen].GrowthTime = 30.0f;
    CCrGeneric* g = Grower(level, eCrKamen);
    auto* stone = dynamic_cast<CCrStone*>(g);
    ASSERT_NE(stone, nullptr);
    EXPECT_FLOAT_EQ(g->mWorkStart->GetDuration(), 0.0f);
    EXPECT_NEAR(g->mWorkDuration, 0.64f, 1e-4f); // half a swing
    EXPECT_FLOAT_EQ(g->mHitHeight, 80.0f);

    for (int i = 0; i < 50 && g->mTurning; ++i) g->Update(0.02f, nullptr);
    stone->mSwingTimer = 0.001f;
    g->Update(0.02f, nullptr);
    ASSERT_EQ(g->mAnim->GetCurrentAnim(), g->mWorkLoop);
    EXPECT_GT(stone->mSwingTimer, 0.0f); // the next swing is drawn
    const auto at = g->mRoam.mPos;
    // 50 steps are 1 s of the 1.28 s swing; 30 more make 1.6 s, after its end.
    for (int i = 0; i < 50; ++i) g->Update(0.02f, nullptr);
    EXPECT_EQ(g->mRoam.mPos, at); // 1 s into the swing: still standing
    for (int i = 0; i < 30; ++i) g->Update(0.02f, nullptr);
    EXPECT_NE(g->mRoam.mPos, at); // the swing is over: walking again

    // A drawn moment in the past: no swing before the next harvest.
    for (unsigned seed = 1; seed < 20; ++seed) {
        GameSrand(seed);
        EXPECT_FLOAT_EQ(RandomDelay(11.0f, 10.0f), 110.0f);
        const float d = RandomDelay(0.0f, 10.0f);
        // The seed decides which case comes up, so both are accepted: a moment within the 10 s, or
        // 110 s, which outlasts the 30 s growth set above.
        EXPECT_TRUE((d > 0.0f && d <= 10.0f) || d == 110.0f);
    }
}

TEST_F(Creatures, ACaughtGrowerIsBittenEveryFiveSecondsUntilLetGo)
{
    struct SEater : IZombieEater {
        int released = 0;
        void ReleaseVictim() override { ++released; }
    } eater;
    CBaseLevel& level = Running();
    CCrGeneric* g = Grower(level, eCrTykva);
    g->DropProduct(); // the bonus on an idle grower starts its work at once
    // The timer jumps to the point where work begins, so the goods still come only after the full
    // work time.
    EXPECT_EQ(g->mGrowthTimer, g->mGrowthTime - g->mWorkDuration);
    g->Update(0.02f, nullptr);
    ASSERT_TRUE(g->mWorking);
    const float growth = g->mGrowthTimer;
    g->DropProduct(); // working: nothing
    EXPECT_EQ(g->mGrowthTimer, growth);

    ASSERT_TRUE(g->SetEater(&eater));
    EXPECT_EQ(g->GetState(), eCsCaught);
    EXPECT_FALSE(g->mWorking); // the work waits until it is free again
    EXPECT_FALSE(g->SetHarasser(nullptr));
    g->DropProduct();
    EXPECT_EQ(g->mGrowthTimer, growth);
    // 249 steps are 4.98 s, just before the first bite; three more make 5.04 s.
    for (int i = 0; i < 249; ++i) g->Update(0.02f, nullptr);
    EXPECT_EQ(g->mHealth, 3);
    for (int i = 0; i < 3; ++i) g->Update(0.02f, nullptr);
    EXPECT_EQ(g->mHealth, 2); // one bite after 5 s
    // Letting go through ReleaseEater frees the grower without calling ReleaseVictim back; Remove
    // further down does call it, once.
    g->ReleaseEater();
    EXPECT_EQ(g->GetState(), eCsIdle);
    EXPECT_EQ(eater.released, 0);

    ASSERT_TRUE(g->SetEater(&eater));
    g->Remove(); // sold or cleared: the zombie lets go
    EXPECT_EQ(eater.released, 1);
    EXPECT_EQ(g->mEater, nullptr);
}

TEST_F(Creatures, WorkSoundsTakeTheirFlagsAndAKnockDownSilencesThePumpkinWork)
{
    CBaseLevel& level = Running();
    // The flag of each sound as it was last asked for (-1: never).
    const auto flagOf = [](const std::wstring& prefix) {
        // Walks the whole journal and keeps the last match. Prefixes ending in an underscore match
        // whatever suffix follows.
        int flag = -1;
        for (const auto& e : g_SoundSystem->Journal())
            if (e.action == qelgame::SSoundJournalEntry::Play && e.name.starts_with(prefix)) flag = e.flag;
        return flag;
    };
    struct SCase {
        int kind;
        std::vector<std::wstring> sounds; // all played with flag 0 as the work starts
    };
    for (const SCase& c : {SCase{eCrTykva, {L"tykva_vyraschivaet_tykvu", L"Voice_tykva_Posadka_"}},
                           SCase{eCrChesnok, {L"chesnok_vykapyvaet_chesnok", L"Voice_chesnok_Kopaet_"}},
                           SCase{eCrKamen, {L"Voice_kamen_Udar_", L"kamen_stuchit_kirkoi_yes"}}}) {
        SCOPED_TRACE(c.kind);
        g_CreatureInfo[c.kind].GrowthTime = 12.0f;
        CCrGeneric* g = Grower(level, c.kind);
        // Drops what was played while the grower appeared, so a match must come from the time
        // after its landing.
        g_SoundSystem->ClearJournal();
        for (int i = 0; i < 50 * 15 && !g->mWorking; ++i) g->Update(0.02f, nullptr);
        ASSERT_TRUE(g->mWorking);
        for (const std::wstring& s : c.sounds) EXPECT_EQ(flagOf(s), 0) << std::string(s.begin(), s.end());
        if (c.kind == eCrTykva) {
            g_SoundSystem->ClearJournal();
            ASSERT_TRUE(g->KnockDown({50, 0, 0}));
            EXPECT_TRUE(std::ranges::any_of(g_SoundSystem->Journal(), [](const qelgame::SSoundJournalEntry& e) {
                return e.action == qelgame::SSoundJournalEntry::Stop && e.name == L"tykva_vyraschivaet_tykvu";
            }));
        }
        g->Remove();
        Frame();
    }
    // The stone breaker's idle swing is a field sound: flag 1.
    g_CreatureInfo[eCrKamen].GrowthTime = 30.0f;
    auto* stone = dynamic_cast<CCrStone*>(Grower(level, eCrKamen));
    ASSERT_NE(stone, nullptr);
    for (int i = 0; i < 50 && stone->mTurning; ++i) stone->Update(0.02f, nullptr);
    g_SoundSystem->ClearJournal();
    stone->mSwingTimer = 0.001f;
    stone->Update(0.02f, nullptr);
    EXPECT_EQ(flagOf(L"kamen_stuchit_kirkoi_no"), 1);
}

TEST_F(Creatures, TheShadowStaysUnderAnExplodingGrower)
{
    CopyModels({"dhw_pers_shadow_01.QELM", "dhw_pers_shadow_01.mtl"});
    CBaseLevel& level = Running();
    CCrGeneric* g = Grower(level, eCrChesnok);
    ASSERT_NE(g->mShadow, nullptr);
    const auto shadows = [this] {
        int n = 0;
        for (const auto& r : mCore->GetRender()->FrameJournal()) n += r.name == L"all_pers_shadow_01";
        return n;
    };
    g->mHealth = 1;
    g->mShownHealth = 1.0f;
    g->TakeDamage(5);
    for (int i = 0; i < 100 && g->GetState() != eCsExploding; ++i) g->Update(0.02f, nullptr);
    ASSERT_EQ(g->GetState(), eCsExploding);
    // Only the grower draws in this frame, so the count is its own shadow: one, neither missing
    // nor doubled.
    mCore->GetRender()->Begin();
    g->Render();
    EXPECT_EQ(shadows(), 1);
    mCore->GetRender()->End();
}
