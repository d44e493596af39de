/*
 * Checks what a level load leaves behind and how awards and collection drops are decided, using
 * small XML levels and hand-filled globals. The level tests write one temp file, load it through
 * CLevelInfo, then read the record, the map cell of the given index and the debug journal, where
 * rejected input shows up. The award and collection tests work on process-wide state, so their
 * fixtures start from a new profile. For collections that reset has to come before
 * InitCollections, which takes the collected items from the profile.
 */
#include "AwardsTracker.h"
#include "GameRandom.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/AwardsMenu.h"
#include "Interface/NewMap.h"
#include "Left/CollectionsCommon.h"
#include "Left/Contracts.h"
#include "LevelObjects/Building.h"
#include "LevelObjects/Product.h"
#include "LevelObjects/ZombieDohl.h"
#include "Levels/BaseLevel.h"
#include "Levels/LevelInfo.h"
#include "Support/TempDir.h"
#include "UserProfile.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Level files in a temp folder, a campaign map and the word tables.
class LogicLevelRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFs = std::make_unique<qelfile::CFileSystem>(mDir.WPath());
        qelfile::SetFileSystem(mFs.get());
        InitProducts();
        InitBuildings();
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        for (auto& [name, c] : g_Contracts) delete c;
        g_Contracts.clear();
        // Members are destroyed after TearDown, so the global pointer is dropped here; otherwise
        // it would point to a freed mFs.
        qelfile::SetFileSystem(nullptr);
    }
    // Overwrites the same L.xml at each call and loads it into a new record, so one test can go
    // through several levels. The index picks the map cell that receives goals and times, and the
    // dohl variant is worked out from it too. A failed load is reported, but the record is still
    // returned.
    std::unique_ptr<CLevelInfo> LoadLevel(const std::string& xml, int index = 0)
    {
        mDir.Write("Data/Levels/L.xml", xml);
        auto info = std::make_unique<CLevelInfo>();
        EXPECT_TRUE(info->Load(L"L.xml", index));
        return info;
    }

    CTempDir mDir;
    std::unique_ptr<qelfile::CFileSystem> mFs;
    CNewMap mMap;
};

} // namespace

// The order comes out as money, crHelper, tykva, bomby, whatever the file's order. metall is the
// fifth positive goal and falls off the end; crKamen is 0 and takes no place.
TEST_F(LogicLevelRecords, GoalsGoToTheMapInKeyOrderAtMostFour)
{
    // Five positive goals in file order products-first, one zero goal.
    auto info = LoadLevel("<Level><Win GoldT='100' SilverT='150' metall='2' bomby='4' crKamen='0' "
                          "crHelper='1' MONEY='300' tykva='5'/></Level>", 4);
    EXPECT_EQ(info->mGoldTime, 100);
    EXPECT_EQ(info->mSilverTime, 150);
    EXPECT_EQ(mMap.GetCell(4)->goldTime, 100);
    EXPECT_EQ(mMap.GetCell(4)->silverTime, 150);
    ASSERT_EQ(info->mGoalLabels.size(), 4u);
    const std::wstring texts[4] = {L"t_money", L"t_cr_helper", L"t_tykva", L"t_bomby"};
    const std::wstring labels[4] = {L"t_gather_money", L"", L"t_gather_tykva", L"t_gather_bomby"};
    const int counts[4] = {300, 1, 5, 4};
    const int kinds[4] = {-1, 5, 6, 1};
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(info->mGoalTexts[g], texts[g]);
        EXPECT_EQ(info->mGoalLabels[static_cast<std::size_t>(g)], labels[g]);
        EXPECT_EQ(mMap.GetCell(4)->goals[g].textKey, texts[g]);
        EXPECT_EQ(mMap.GetCell(4)->goals[g].value, counts[g]);
        EXPECT_EQ(mMap.GetCell(4)->goals[g].need, counts[g]); // the amount the map's panel shows
        EXPECT_EQ(mMap.GetCell(4)->goals[g].kind, kinds[g]);
    }
}

TEST_F(LogicLevelRecords, BonusesWellsWavesAndMinigame)
{
    // BonusesLevel is held within 0 to 3: 7 comes down to 3, -2 comes up to 0 and 2 passes
    // unchanged.
    struct { const char* value; int expected; } bonuses[] = {{"7", 3}, {"-2", 0}, {"2", 2}};
    for (const auto& b : bonuses) {
        auto info = LoadLevel(std::string("<Level BonusesLevel='") + b.value + "'/>");
        EXPECT_EQ(info->mBonusesLevel, b.expected) << b.value;
    }

    mDir.Write("Data/Levels/SpecialLevels/Level_03.xml", "<Level TimeForLevel='90' StarsForLevel='12'/>");
    auto info = LoadLevel("<Level Minigame='Level_03'>"
                          "<Wells><Well Type='gribnik'/><Well Type='pond'/><Well/></Wells>"
                          "<Buildings><Building maxUpLevel='2'/><Building Type='sok' maxUpLevel='2'/></Buildings>"
                          "<ZombieWaves><Wave Dohl2='1' Dohl5='3' Let='1'/><Wave Zdorov='2'/></ZombieWaves>"
                          "</Level>");
    EXPECT_TRUE(info->mIsMinigame);
    EXPECT_EQ(info->mMinigameName, L"Level_03");
    EXPECT_EQ(info->mMinigameTime, 90);
    EXPECT_EQ(info->mMinigameStars, 12);
    // Unusable wells and buildings only cause warnings; the load still succeeds, as LoadLevel
    // checks.
    EXPECT_TRUE(qelcore::JournalContains(L"wrong well type", qelcore::ELogLevel::Warning));
    EXPECT_TRUE(qelcore::JournalContains(L"no well type", qelcore::ELogLevel::Warning));
    EXPECT_TRUE(qelcore::JournalContains(L"no Type tag in level building", qelcore::ELogLevel::Warning));
    // One entry per attribute, not per zombie: Dohl5='3' gives a single entry. The variant is the
    // digit in the name minus 1, so Dohl2 gives 1 and Dohl5 gives 4, while Let and Zdorov have no
    // digit and give -1. Entries follow the order of the waves, not of the kind numbers.
    ASSERT_EQ(info->mWaveKinds.size(), 4u);
    const int expected[4][2] = {{0, 1}, {0, 4}, {2, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(info->mWaveKinds[static_cast<std::size_t>(i)].kind, expected[i][0]) << i;
        EXPECT_EQ(info->mWaveKinds[static_cast<std::size_t>(i)].variant, expected[i][1]) << i;
    }

    // A minigame file that can't be loaded costs only the minigame: the level itself still loads
    // and mIsMinigame stays false.
    auto plain = LoadLevel("<Level Minigame='Nowhere'/>");
    EXPECT_FALSE(plain->mIsMinigame);
    EXPECT_TRUE(qelcore::JournalContains(L"CLevelInfo::Load failed minigame Data\\Levels\\SpecialLevels\\Nowhere.xml!",
                                         qelcore::ELogLevel::Error));
}

// The digits in Dohl2 and Dohl5 don't choose the variant here; the level index does, through the
// integer division of index * 6 by 76. Index 12 gives 72 / 76 = 0 and index 13 gives 78 / 76 = 1,
// so the two lie on either side of the first step.
TEST_F(LogicLevelRecords, WaveZombiesUseTheLevelsOwnDohlVariant)
{
    struct { int index; std::vector<int> variants; } cases[] = {
        // mVariant is the variant number minus 1 (0 and 1 both give the first look).
        {12, {0, 0}},       // (72 / 76) mod 6 = 0: one dohl per entry
        {13, {0, 1, 0, 1}}, // (78 / 76) mod 6 = 1: two dohls per entry, variants 1 and 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto info = LoadLevel("<Level><ZombieWaves><Wave Dohl2='1' Dohl5='1' Let='1'/></ZombieWaves></Level>", c.index);
        ASSERT_TRUE(info->CreateWaveZombies());
        std::vector<int> variants;
        int others = 0;
        for (CZombie* z : info->mWaveZombies) {
            if (auto* d = dynamic_cast<CZombieDohl*>(z))
                variants.push_back(d->mVariant);
            else
                ++others;
        }
        EXPECT_EQ(variants, c.variants);
        EXPECT_EQ(others, 1);
        info->FreeWaveZombies();
        EXPECT_TRUE(info->mWaveZombies.empty());
    }
}

TEST_F(LogicLevelRecords, ContractsTheCatalogueDoesNotKnowAreSkipped)
{
    g_Contracts[L"k_bombs"] = new SContract{L"k_bombs", {{1, 3}}, 50};
    g_Contracts[L"k_juice"] = new SContract{L"k_juice", {{3, 2}}, 40};
    // Set beforehand, so that the later check for 0 proves the load resets it.
    g_Contracts[L"k_juice"]->shown = 1;
    auto info = LoadLevel("<Level><Ware><Contracts>"
                          "<Contract Name='k_bombs' Start='12.5'/><Contract Name='k_nothing'/><Contract/>"
                          "<Contract Name='k_juice'/>"
                          "</Contracts></Ware></Level>");
    ASSERT_EQ(info->mContracts.size(), 2u);
    // The record holds the catalogue's own pointers, so startTime and shown are written into the
    // shared SContract. TearDown deletes the contracts through g_Contracts.
    EXPECT_EQ(info->mContracts[0], g_Contracts[L"k_bombs"]);
    EXPECT_FLOAT_EQ(info->mContracts[0]->startTime, 12.5f);
    EXPECT_EQ(info->mContracts[1], g_Contracts[L"k_juice"]);
    EXPECT_FLOAT_EQ(info->mContracts[1]->startTime, 0.0f);
    EXPECT_EQ(info->mContracts[1]->shown, 0);
    EXPECT_TRUE(qelcore::JournalContains(L"no contract k_nothing", qelcore::ELogLevel::Error));
    EXPECT_TRUE(qelcore::JournalContains(L"no Name tag in level contracts!", qelcore::ELogLevel::Warning));
}

// Load is called directly because LoadLevel expects success. A missing file and a file whose root
// is Levels instead of Level fail with different messages.
TEST_F(LogicLevelRecords, MissingFileOrRootFails)
{
    mDir.Write("Data/Levels/Other.xml", "<Levels/>");
    CLevelInfo info;
    EXPECT_FALSE(info.Load(L"None.xml", 0));
    EXPECT_TRUE(qelcore::JournalContains(L"CLevelInfo::Load failed load Data\\Levels\\None.xml!", qelcore::ELogLevel::Error));
    EXPECT_FALSE(info.Load(L"Other.xml", 0));
    EXPECT_TRUE(qelcore::JournalContains(L"CBaseLevel can't find Level tag!", qelcore::ELogLevel::Error));
}

// --- awards ------------------------------------------------------------------

namespace {

class LogicAwards : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_CurrentProfile = SUserProfile();
        qelcore::ClearDebugJournal();
    }
    void TearDown() override { g_CurrentProfile = SUserProfile(); }
    CAwardsTracker mTracker;
};

} // namespace

// Each row goes to one below its threshold, onto it and beyond. For award 0 that is 199, not
// granted; 200, granted; 205, still counted but not queued again. The totals rely on
// g_AwardCounters starting at zero.
TEST_F(LogicAwards, CountersGrantAtTheirThresholdOnceAndKeepCounting)
{
    struct { int award, index, threshold; } rows[] = {
        {0, 5, 200}, {8, 0, 100}, {10, 1, 20}, {13, 2, 50}, {14, 3, 50}, {16, 4, 15}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.award);
        mTracker.AddCount(r.award, r.threshold - 1);
        EXPECT_FALSE(mTracker.HasAward(r.award));
        mTracker.AddCount(r.award, 1);
        EXPECT_TRUE(mTracker.HasAward(r.award));
        const std::size_t queued = mTracker.mQueue.size();
        mTracker.AddCount(r.award, 5);
        EXPECT_EQ(g_AwardCounters[r.index], r.threshold + 5);
        EXPECT_EQ(mTracker.mQueue.size(), queued);
        EXPECT_EQ(g_CurrentProfile.AwardFlags[static_cast<std::size_t>(r.award)], 1);
    }
    EXPECT_EQ(mTracker.mQueue.size(), 6u);
}

TEST_F(LogicAwards, AnAwardWithoutACounterAdvancesNoOtherCounter)
{
    // 100 is also award 8's threshold, so if award 3 fell back to counter 0, award 8 would be
    // granted and the checks below would fail.
    mTracker.AddCount(3, 100);
    for (int c : g_AwardCounters) EXPECT_EQ(c, 0);
    EXPECT_FALSE(mTracker.HasAward(3));
    EXPECT_FALSE(mTracker.HasAward(8)); // counter 0 belongs to award 8
    EXPECT_TRUE(qelcore::JournalContains(L"no counter for award 3", qelcore::ELogLevel::Warning));
}

TEST_F(LogicAwards, TheSeventeenthAwardBringsAwardFourAndPopUpsComeOneByOne)
{
    CHintMenu hints(nullptr); // the pop-ups name their award in a hint box
    g_HintMenu = &hints;
    // Awards 4 and 17 are held back, which leaves sixteen. Award 17 is then the seventeenth, and
    // Grant adds award 4 right behind it in the queue.
    for (int a = 0; a < kAwardCount; ++a)
        if (a != 4 && a != 17) mTracker.Grant(a);
    EXPECT_FALSE(mTracker.HasAward(4));
    mTracker.Grant(17);
    EXPECT_TRUE(mTracker.HasAward(4));
    ASSERT_EQ(mTracker.mQueue.size(), 18u);
    EXPECT_EQ(mTracker.mQueue[16], 17);
    EXPECT_EQ(mTracker.mQueue[17], 4);
    mTracker.Grant(17); // held: nothing
    EXPECT_EQ(mTracker.mQueue.size(), 18u);

    EXPECT_EQ(g_AwardsMenu->mCurrentAward, 0); // the first one is on screen
    g_AwardsMenu->HideAward();                 // clicked away: once faded out, the next one
    g_AwardsMenu->Update(1.0f, nullptr);
    EXPECT_EQ(g_AwardsMenu->mCurrentAward, 1);
    // An award keeps its place at the head of the queue while it is on screen and leaves once its
    // pop-up has faded, so 18 entries become 17 only now.
    EXPECT_EQ(mTracker.mQueue.size(), 17u);
    g_HintMenu = nullptr;
}

TEST_F(LogicAwards, TimeReserveCountsOnlyBestTimesUnderGold)
{
    CNewMap map;
    // Only the first and last cells count: 400 - 100 = 300 and 400 - 150 = 250. -1 and 0 are not
    // taken as times, and a best equal to or above gold adds nothing rather than a negative
    // amount.
    struct { int best, gold; } cells[] = {{100, 400}, {-1, 400}, {0, 400}, {400, 400}, {500, 400}, {150, 400}};
    for (int i = 0; i < 6; ++i) {
        map.RegisterLevel(i, L"L.xml");
        map.SetCellBest(i, cells[i].best, true);
        map.SetCellData(i, 0, cells[i].gold);
    }
    EXPECT_EQ(mTracker.CheckTimeReserve(), 300 + 250);
    EXPECT_FALSE(mTracker.HasAward(17));
    // Another 100 - 40 = 60 lifts the sum from 550 to 610, which is enough for award 17.
    // CheckTimeReserve grants it as well as returning the sum.
    map.SetCellData(6, 0, 100);
    map.SetCellBest(6, 40, true);
    EXPECT_EQ(mTracker.CheckTimeReserve(), 610);
    EXPECT_TRUE(mTracker.HasAward(17));
}

// --- collections -------------------------------------------------------------

namespace {

class LogicCollections : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_CurrentProfile = SUserProfile();
        InitCollections();
        GameSrand(7);
        qelcore::ClearDebugJournal();
    }
    void TearDown() override { InitCollections(); }
    // Items lie in one flat array, five to a collection: Collect(2, 3) sets 10, 11 and 12. A count
    // above 5 would run into the next collection.
    static void Collect(int c, int count)
    {
        for (int i = 0; i < count; ++i) g_CollectionItems[c * 5 + i] = 1;
    }
    // The collections items were chosen from over many draws.
    static std::vector<int> DrawnCollections(int level)
    {
        std::vector<int> seen;
        for (int k = 0; k < 200; ++k) {
            // A draw that finds nothing leaves its outputs alone, so -1 marks it and it is left
            // out. Drawing doesn't mark an item as taken, so all 200 draws see the same state.
            int c = -1, i = -1;
            ChooseCollectionDrop(level, &c, &i);
            if (c >= 0 && std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
        std::sort(seen.begin(), seen.end());
        return seen;
    }
};

} // namespace

TEST_F(LogicCollections, OlderOpenCollectionsDropFirst)
{
    EXPECT_EQ(g_CollectionNames[4], L"zomb_01");
    for (int level : {0, 6}) EXPECT_FALSE(HasMissingCollectionItem(level)) << level;
    EXPECT_TRUE(HasMissingCollectionItem(7));

    // Level 13 opens collection 1: collection 0 gives its items first.
    EXPECT_EQ(DrawnCollections(13), std::vector<int>{0});
    Collect(0, 4);
    g_CollectionOnField[4] = 1; // the last item of collection 0 lies on the field
    EXPECT_EQ(DrawnCollections(13), std::vector<int>{1});
    // Level 30 (collections 0..3 open): everything free among 0..2 before 3.
    EXPECT_EQ(DrawnCollections(30), (std::vector<int>{1, 2}));

    // Nothing left to choose: logged, the outputs untouched.
    for (int c = 0; c < 10; ++c) Collect(c, 5);
    int c = 42, i = 42;
    ChooseCollectionDrop(70, &c, &i);
    EXPECT_EQ(c, 42);
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(qelcore::JournalContains(L"can't choose collection drop", qelcore::ELogLevel::Error));
    EXPECT_FALSE(HasMissingCollectionItem(70));
    EXPECT_TRUE(IsCollectionComplete(9));
}

TEST_F(LogicCollections, ZombiesDropAnItemOnlyOnLaterLevelsAndBySomeChance)
{
    CBaseLevel level(L"L.xml");
    // Each call changes one condition: level 6 with chance 1 gives nothing, level 7 with chance 0
    // gives nothing, and level 7 with chance 1 gives one product.
    level.mLevelNumber = 6;
    DropCollectionItem(&level, {10, 100, 20}, 1.0f);
    EXPECT_TRUE(level.mProducts.empty());
    level.mLevelNumber = 7;
    DropCollectionItem(&level, {10, 100, 20}, 0.0f);
    EXPECT_TRUE(level.mProducts.empty());
    DropCollectionItem(&level, {10, 100, 20}, 1.0f);
    ASSERT_EQ(level.mProducts.size(), 1u);
    EXPECT_EQ(level.mProducts[0]->mKind, ePrCollection);
    EXPECT_EQ(level.mProducts[0]->mState, 3); // launched
    EXPECT_EQ(level.mProducts[0]->mLaunchMode, 0);
}

TEST_F(LogicCollections, CollectedItemsGoToAndComeFromTheProfile)
{
    Collect(2, 3);
    SaveCollectionsToProfile();
    EXPECT_EQ(g_CurrentProfile.Collections[12], 1);
    EXPECT_EQ(g_CurrentProfile.Collections[13], 0);
    // Marks for items on the field are not kept in the profile: InitCollections clears them while
    // the collected items stay.
    g_CollectionOnField[0] = 1;
    InitCollections();
    EXPECT_EQ(g_CollectionItems[12], 1);
    EXPECT_EQ(g_CollectionOnField[0], 0);
}
