// The tutorial levels' scripts and the level's static hints, on the game's
// own level files over the null devices.
#include "Game.h"
#include "GamePanel.h"
#include "LevelObjects/WareMenu.h"
#include "LevelObjects/Well.h"
#include "HintMenu.h"
#include "Hints.h"
#include "LevelObjects/Creature.h"
#include "LevelObjects/Zombie.h"
#include "LevelObjects/ZombieDohl.h"
#include "Levels/TutorialLevels.h"
#include "Logic/LogicFixture.h"

#include <algorithm>
#include <memory>

namespace {

class TutorialLevels : public LogicFixture {
protected:
    void SetUp() override
    {
        LogicFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Hints.xml");
        g_TextManager->Load(L"DataLoc\\Texts\\Level.xml");
        g_HintMenu = new CHintMenu(mCore.get());
        ASSERT_TRUE(g_HintMenu->Load(L"Data\\Interface\\HintMenu.xml"));
        g_Hints = new CHintManager();
        g_HintDone.fill(1); // every other hint seen: each test opens its own steps
        Logic(); // the kind tables, forms and prototypes a level needs
    }
    void TearDown() override
    {
        mLevel.reset();
        delete g_Hints;
        g_Hints = nullptr;
        delete g_HintMenu;
        g_HintMenu = nullptr;
        LogicFixture::TearDown();
    }
    template <typename T>
    T& Enter(const wchar_t* file)
    {
        auto* level = new T(file);
        mLevel.reset(level);
        EXPECT_TRUE(level->Init(8));
        level->Load(11);
        level->Restart();
        return *level;
    }
    // A frame of the level alone, as the screen controller runs it.
    void Step(float dt = 1.0f / 60.0f)
    {
        g_ClickPending = 1;
        mCore->GetInput()->Update();
        mLevel->Update(dt, mCursor.get());
    }
    void Running()
    {
        mLevel->mWin->mState = 3; // the goals window has let go
        mLevel->Resume();
    }
    std::unique_ptr<CBaseLevel> mLevel;
};

} // namespace

TEST_F(TutorialLevels, ALevelTakesItsStaticHintsWithItSinceTheyBorrowItsBuildingsTriggers)
{
    CBaseLevel& level = Enter<CBaseLevel>(L"Level2.xml");
    ASSERT_FALSE(level.mBuildings.empty());
    EXPECT_GE(g_Hints->Count(), 1u); // the building's recipe card
    mLevel.reset();
    EXPECT_EQ(g_Hints->Count(), 0u);
    g_Hints->UpdateAll(0.1f, mCursor.get()); // nothing left that points at the deleted building
}

TEST_F(TutorialLevels, TheZombieHintHoldsTheLevelUntilItsZombieIsClickedAndEndsWithoutASplittingZombie)
{
    g_HintDone[10] = g_HintDone[11] = 0;
    CLevel3& level = Enter<CLevel3>(L"Level4.xml");
    Running();
    CZombie* dohl = level.AddZombie(0, 1);
    ASSERT_NE(dynamic_cast<CZombieDohl*>(dohl), nullptr);
    dohl->mState = eZsWalking;
    Step();
    ASSERT_TRUE(g_HintMenu->IsShown());
    EXPECT_EQ(g_HintMenu->GetQueue().front().name, L"hint_zombie_01");
    EXPECT_EQ(g_HintDone[10], 1);
    ASSERT_TRUE(level.mZombieStep);
    // The level does not run meanwhile.
    const float time = level.mWin->mLevelTime;
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(level.mWin->mLevelTime, time);
    EXPECT_TRUE(g_HintMenu->IsShown());

    // The first zombie is no splitting zombie any more: the step ends and the level goes on.
    CZombie* big = level.AddZombie(1, 0);
    ASSERT_NE(big, nullptr);
    std::rotate(level.mZombies.begin(), level.mZombies.end() - 1, level.mZombies.end());
    ASSERT_EQ(level.mZombies.front(), big);
    Step();
    EXPECT_FALSE(level.mZombieStep);
    EXPECT_FALSE(g_HintMenu->IsShown());
    Step();
    EXPECT_GT(level.mWin->mLevelTime, time);
}

TEST_F(TutorialLevels, TheFirstNightWaitsForAnIdleVampireAndSkipsTheBuyingHintWithoutMoney)
{
    for (int step = 1; step <= 5; ++step) g_HintDone[step] = 0;
    CLevel1& level = Enter<CLevel1>(L"Level1.xml");
    Running();
    ASSERT_FALSE(level.mCreatures.empty());
    // Never idle: no first hint, so none of the later ones.
    for (int i = 0; i < 240; ++i) {
        level.mCreatures.front()->mState = eCsAppearing;
        Step();
    }
    EXPECT_FALSE(g_HintMenu->IsShown());
    EXPECT_EQ(g_HintDone[1], 0);

    // Steps 1 to 4 seen: with less than 100 coins the buying step is skipped for good.
    for (int step = 1; step <= 4; ++step) g_HintDone[step] = 1;
    level.SetMoney(90);
    Step();
    EXPECT_EQ(g_HintDone[5], 1);
    EXPECT_FALSE(g_HintMenu->IsShown());
    EXPECT_FALSE(level.mBuyingStep);
}

TEST_F(TutorialLevels, TheGarlicHintNeedsItsTextAndNoStepShowsTwice)
{
    g_HintDone[49] = 0;
    CLevel46& level = Enter<CLevel46>(L"Level46.xml");
    Running();
    level.mWin->mLevelTime = 1.3f;
    Step();
    ASSERT_TRUE(g_HintMenu->IsShown());
    EXPECT_EQ(g_HintMenu->GetQueue().front().name, L"hint_garlic");
    EXPECT_EQ(g_HintDone[49], 1);
    g_HintMenu->Close(1, 0.0f);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_FALSE(g_HintMenu->IsShown()); // replayed or not, once is all

    // Without its text the step is marked done and nothing shows.
    g_HintDone[49] = 0;
    g_TextManager->Release();
    Step();
    EXPECT_FALSE(g_HintMenu->IsShown());
    EXPECT_EQ(g_HintDone[49], 1);
}

TEST_F(TutorialLevels, TheWarehouseHintIsSkippedWhenThePlayerOpensTheWindowFirst)
{
    g_HintDone[6] = g_HintDone[7] = 0;
    CLevel2& level = Enter<CLevel2>(L"Level2.xml");
    Running();
    // The goals hint after 7 s, pointing at the HUD's task lines.
    for (int i = 0; i < 60 * 7 + 10 && !g_HintMenu->IsShown(); ++i) Step();
    ASSERT_TRUE(g_HintMenu->IsShown());
    EXPECT_EQ(g_HintMenu->GetQueue().front().name, L"hint_goals_01");
    EXPECT_EQ(g_HintMenu->GetQueue().front().anchor.x, level.mPanel->mTaskPos[0].x);
    g_HintMenu->Close(1, 0.0f);

    ASSERT_NE(level.mWareMenu, nullptr);
    level.mWareMenu->Open();
    for (int i = 0; i < 60 * 16; ++i) Step();
    EXPECT_EQ(g_HintDone[7], 1);
    EXPECT_FALSE(g_HintMenu->IsShown());
    EXPECT_FALSE(level.mWareStep);
}

TEST_F(TutorialLevels, TheMushroomWellHintsShowTheBottleThenTheVampireAndEndWithWhatThePlayerDid)
{
    g_HintDone[24] = g_HintDone[25] = 0;
    CLevel6& level = Enter<CLevel6>(L"Level7.xml");
    Running();
    level.mWin->mLevelTime = 1.5f;
    ASSERT_FALSE(level.mCreatures.empty());
    auto* well = dynamic_cast<CWellGribnik*>(level.mWells.empty() ? nullptr : level.mWells.front());
    ASSERT_NE(well, nullptr);
    level.mCreatures.front()->mState = eCsIdle;
    Step();
    ASSERT_TRUE(g_HintMenu->IsShown());
    EXPECT_EQ(g_HintMenu->GetQueue().front().name, L"hint_gribnik_01");
    qelmath::Vec3<float> bucket{};
    well->GetBucketPosition(&bucket);
    EXPECT_EQ(g_HintMenu->GetQueue().front().anchor.x, bucket.x);
    EXPECT_EQ(level.mWell, well);

    // The player takes the bottle: the hint goes, and the next one points at the vampire.
    level.mBucketKind = 1;
    Step();
    EXPECT_FALSE(level.mWellStep);
    Step();
    ASSERT_TRUE(g_HintMenu->IsShown());
    EXPECT_EQ(g_HintMenu->GetQueue().front().name, L"hint_gribnik_02");
    EXPECT_TRUE(level.mCreatureStep);
    // The bottle given (or taken back): the hint goes.
    level.mBucketKind = 0;
    Step();
    EXPECT_FALSE(level.mCreatureStep);
    EXPECT_FALSE(g_HintMenu->IsShown());
    EXPECT_EQ(g_HintDone[24], 1);
    EXPECT_EQ(g_HintDone[25], 1);
}
