// The campaign map on the null devices over the game's data set: cells and
// their rules, the level panel, the mini-game button, the clouds and the
// progress bar, and the map in the campaign's frames.
#include "Game.h"
#include "Container.h"
#include "HintMenu.h"
#include "Interface/MapClouds.h"
#include "Interface/MapInfo.h"
#include "Interface/MapMinigameMenu.h"
#include "Interface/MapProgress.h"
#include "Interface/ShopMenu.h"
#include "Levels/BaseLevel.h"
#include "Levels/LevelInfo.h"
#include "Left/Win.h"
#include "qelcore/QelString.h"
#include "Logic/LogicFixture.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"

// Each test here gets a fresh campaign from LogicFixture, plus the map's texts and a hint menu.
// Most tests call MapShown() to start that campaign and then drive the map through its setters,
// clicks and frames. They read the outcome from the cells, the child panels, the render and sound
// journals and the globals that the map shares with the profile. A few tests work on a bare
// CNewMap or CMapClouds, with no campaign started.
class MapTest : public LogicFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the lines below already use mCore and the text
        // manager.
        LogicFixture::SetUp();
        g_TextManager->Load(L"DataLoc\\Texts\\Map.xml");
        g_HintMenu = new CHintMenu(mCore.get());
        // A fatal failure here makes gtest skip the test body, but TearDown still runs and frees
        // the menu.
        ASSERT_TRUE(g_HintMenu->Load(L"Data\\Interface\\HintMenu.xml"));
    }
    void TearDown() override
    {
        // The hint menu was built on mCore, so it goes before the base tear-down, and the global
        // is nulled so that it does not dangle.
        delete g_HintMenu;
        g_HintMenu = nullptr;
        // The map reads this global to decide whether a need is new. Entries left from one test
        // would turn another test's first need into one already met.
        g_RequiredItemLevels.clear();
        LogicFixture::TearDown();
    }
    // A loaded campaign on the map, with every cell registered.
    CNewMap& MapShown()
    {
        CLogic& logic = Logic();
        // Cells 0 to 2 have levels of their own. The rest share one level file, because a cell
        // without a level refuses a state change and the tests open cells as far as 74.
        for (int i = 3; i < CNewMap::kCellCount; ++i) logic.mMap->RegisterLevel(i, L"Level3.xml");
        g_CurrentProfile.IntroSeen = 1;
        logic.StartGame(0.0f);
        // Half a second of frames is enough for the slide-in to end, so callers get the map in
        // eShown and ready for clicks.
        Run(0.5f);
        return *logic.mMap;
    }
    // Gives one digit for each cell: 0 no level, 1 closed, 2 open, 4 silver, 5 gold. Keep first +
    // n within the map, since GetCell answers an index outside it with the selected cell.
    static std::string States(CNewMap& map, int first, int n)
    {
        std::string s;
        for (int i = first; i < first + n; ++i) s += static_cast<char>('0' + map.GetCell(i)->state);
        return s;
    }
    // Searches the render journal by name. Callers run Begin() and then Render() beforehand, so
    // that there is a frame to search.
    bool Drawn(const std::wstring& name) const
    {
        for (const auto& r : mCore->GetRender()->FrameJournal())
            if (r.name == name) return true;
        return false;
    }
};

TEST_F(MapTest, TheMapSlidesInOverItsSceneWithTheFirstCellSelected)
{
    CNewMap& map = MapShown();
    EXPECT_EQ(mLogic->mState, eStateMap);
    EXPECT_EQ(map.mState, CNewMap::eShown);
    EXPECT_EQ(map.mShownLocation, 0);
    EXPECT_EQ(map.GetSelectedCell(), 0);
    mCore->GetRender()->Begin();
    mLogic->Render();
    EXPECT_TRUE(Drawn(L"Fon"));
    EXPECT_TRUE(Drawn(L"cell_open"));
    EXPECT_TRUE(Drawn(L"cell_closed"));
}

// The rows build on one another: each starts from the cells, clouds and furthest cell that the row
// before it left. A change is reported only when the state rises.
TEST_F(MapTest, CellStatesOnlyRiseAndEachPassMovesTheCloudsAndTheProgress)
{
    CNewMap& map = MapShown();
    ASSERT_NE(map.mClouds, nullptr);
    ASSERT_NE(map.mProgress, nullptr);
    // The arrow is measured from its start point, so the expected positions below are offsets and
    // do not depend on the layout.
    const float arrow0 = map.mProgress->mArrowStart.x;
    struct Step {
        int cell, state;
        bool instant, changed;
        int cleared, target; // clouds right after the call
        int furthest;
    };
    // Fifteen cells make a location, so cell 15 opens location 1 and cell 30 location 2. Without
    // the instant flag only the target moves, and the cloud counts as cleared after its fade. With
    // it both numbers jump: one swamp cloud and two graveyard clouds make 3.
    const Step steps[] = {
        {1, 2, false, true, 0, 0, 1},    // the next cell opens
        {1, 4, false, true, 0, 0, 1},    // silver
        {1, 3, false, false, 0, 0, 1},   // a pass after silver keeps silver
        {1, 4, false, false, 0, 0, 1},   // the same state is no change
        {15, 2, false, true, 0, 1, 15},  // the swamp's first cell fades its cloud
        {30, 2, true, true, 3, 3, 30},   // the graveyard at once: both of its clouds go
        {-1, 2, false, false, 3, 3, 30}, // outside the map
        {75, 2, false, false, 3, 3, 30},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "cell " << s.cell << " state " << s.state);
        EXPECT_EQ(map.SetCellState(s.cell, s.state, s.instant), s.changed);
        EXPECT_EQ(map.mClouds->mCleared, s.cleared);
        EXPECT_EQ(map.mClouds->mTarget, s.target);
        EXPECT_EQ(map.mFurthestOpened, s.furthest);
        // Dividing by 76, one more than the 75 cells, keeps the share below 1 even for cell 74.
        // With cell 30 furthest the share is 31/76, about 0.408: the arrow moves about 240.7 and
        // the mask shrinks to about 0.592.
        const float share = static_cast<float>(s.furthest + 1) / 76.0f;
        EXPECT_FLOAT_EQ(map.mProgress->mArrow->GetPosition3D().x, arrow0 + 590.0f * share);
        EXPECT_FLOAT_EQ(map.mProgress->mMask->GetScale().x, 1.0f - share);
    }
    // Cell 0 is open, cell 1 kept its silver through the weaker pass, and cell 2 is still closed.
    EXPECT_EQ(States(map, 0, 3), "241");
    EXPECT_FALSE(map.IsCellUsed(75));
    EXPECT_FALSE(map.IsCellUsed(-1));

    // A cell without a level never changes.
    CNewMap bare;
    // No level was registered on this map, so the call is refused although cell 3 lies within
    // range.
    EXPECT_FALSE(bare.SetCellState(3, 2, false));
    EXPECT_EQ(bare.GetCell(3)->state, eCellNone);
}

TEST_F(MapTest, CloudsClearOnePerSecondAndTheGraveyardsTwoInARow)
{
    CMapClouds clouds;
    clouds.Load(11);
    for (const auto& c : clouds.mClouds) ASSERT_NE(c.model, nullptr);
    const qelgame::CStaticObject3D* first = clouds.mClouds[0].model;
    clouds.Load(11); // the map's device reload keeps the clouds it has
    // The same pointer shows that the second Load did not replace the model.
    EXPECT_EQ(clouds.mClouds[0].model, first);
    clouds.SetOpenLocations(1);
    EXPECT_EQ(clouds.mCleared, 1);
    clouds.ClearNextCloud(); // the graveyard's first cloud
    // A fade lasts one second. After 0.5 nothing is cleared; after 0.6 more, 1.1 in total, cloud 2
    // is gone and the target moves on to 3 by itself, because the graveyard has two. One more
    // second clears that one, and then the clouds rest.
    const struct { float after; int cleared; int target; } timeline[] = {
        {0.5f, 1, 2}, {0.6f, 2, 3}, {1.0f, 3, 3}, {1.0f, 3, 3}};
    for (const auto& t : timeline) {
        clouds.Update(t.after, nullptr);
        EXPECT_EQ(clouds.mCleared, t.cleared);
        EXPECT_EQ(clouds.mTarget, t.target);
    }
    // The next location's cloud is still opaque, so the automatic second fade stops at the
    // graveyard's pair.
    EXPECT_FLOAT_EQ(clouds.mClouds[3].model->GetAlpha(), 1.0f);
    clouds.SetOpenLocations(4);
    // Four open locations mean five cleared clouds, since the graveyard counts twice.
    EXPECT_EQ(clouds.mCleared, 5);
    clouds.ClearNextCloud(); // nothing left: only the fade is reset
    EXPECT_EQ(clouds.mTarget, 5);
    EXPECT_FLOAT_EQ(clouds.mFade, 1.0f);
}

TEST_F(MapTest, SelectionStaysOnTheMapAndFollowsTheProfile)
{
    CNewMap& map = MapShown();
    struct Case {
        int asked, selected;
    };
    // An index outside the map is clamped to the nearest end: 80 becomes 74 and -7 becomes 0.
    for (const Case& c : {Case{80, 74}, Case{-7, 0}, Case{16, 16}}) {
        SCOPED_TRACE(c.asked);
        map.SelectCell(c.asked);
        EXPECT_EQ(map.GetSelectedCell(), c.selected);
        EXPECT_EQ(g_MapSelectedCell, c.selected);
        // GetCell falls back to the selected cell for an index outside the map, so its result here
        // is a real cell and not null.
        EXPECT_EQ(map.GetCell(-3), map.GetCell(c.selected));
        EXPECT_EQ(map.GetCell(c.selected)->selected, 1);
    }
    // Selecting cell 16 took the mark off cell 74, which an earlier case had selected.
    EXPECT_EQ(map.GetCell(74)->selected, 0);
    g_CurrentProfile.SelectedCell = 1000; // a damaged profile
    map.ReselectCell();
    // The profile's value goes through the same clamp, so 1000 ends on the last cell.
    EXPECT_EQ(map.GetSelectedCell(), 74);
    EXPECT_STREQ(map.GetSelectedLevelFile(), L"Level3.xml");
}

// A requirement is stored on a cell only if it asks for more than g_RequiredItemLevels already
// holds for that item. The order of the calls therefore decides which cell gets it.
TEST_F(MapTest, RequirementsGoToTheFirstLevelThatNeedsMore)
{
    CNewMap map;
    g_RequiredItemLevels.clear();
    map.SetLevelRequirement(0, 1, 0);  // item 0 at level index 0
    map.SetLevelRequirement(1, 1, 0);  // already required: nothing
    map.SetLevelRequirement(2, 1, 2);  // more of it
    map.SetLevelRequirement(3, 4, 1);  // the catapult: item 10
    map.SetLevelRequirement(4, 12, 1); // no such building
    map.SetSwampRequirement(5);
    map.SetMushroomRequirement(6);
    map.SetSwampRequirement(7);
    map.SetBonusRequirement(8, 0);
    map.SetBonusRequirement(9, 3);
    map.SetLevelRequirement(99, 2, 0); // outside the map: ignored, nothing recorded
    // Item 22 with level -1 means that the cell needs nothing. Cells 1 and 7 repeat a need already
    // recorded, cell 4 names no building and cell 8 has bonus 0. Cell 2 raises item 0 from level
    // index 0 to 2, so it gets a requirement of its own.
    const struct { int cell, item, level; } expected[] = {
        {0, 0, 0}, {1, 22, -1}, {2, 0, 2}, {3, 10, 1}, {4, 22, -1}, {5, 17, 0},
        {6, 18, 0}, {7, 22, -1}, {8, 22, -1}, {9, 21, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.cell);
        EXPECT_EQ(map.GetCell(e.cell)->requiredItem, e.item);
        EXPECT_EQ(map.GetCell(e.cell)->requiredLevel, e.level);
    }
    // The global keeps the highest level asked for, so item 0 ends at 2. Refused calls leave no
    // entry.
    EXPECT_EQ(g_RequiredItemLevels, (std::map<int, int>{{0, 2}, {10, 1}, {17, 0}, {18, 0}, {21, 0}}));
    map.SelectCell(2);
    EXPECT_EQ(map.GetRequiredItem(), 0);
    // The stored level is an index from 0 while this getter counts from 1, so index 2 reads as
    // level 3.
    EXPECT_EQ(map.GetRequiredItemLevel(), 3);
}

TEST_F(MapTest, BestValuesAreKeptUnlessBetterNegativeOrForced)
{
    CNewMap map;
    map.SetCellBest(4, 45, true);
    // Each row starts from the value left by the one before. 30 loses to 45, 50 beats it, -1 is
    // stored although it is lower, and 7 is forced in.
    const struct { int value; bool force, stored; int after; } cases[] = {
        {30, false, false, 45}, {50, false, true, 50}, {-1, false, true, -1}, {7, true, true, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(map.SetCellBest(4, c.value, c.force), c.stored);
        EXPECT_EQ(map.GetCellBest(4), c.after);
    }
    // Force does not override the range check, and reading a cell outside the map gives 0.
    EXPECT_FALSE(map.SetCellBest(75, 1, true));
    EXPECT_EQ(map.GetCellBest(75), 0);
}

TEST_F(MapTest, PanelOpensItsTabOutwardsAndCentresTheGoalsByCount)
{
    CNewMap& map = MapShown();
    ASSERT_NE(map.mInfo, nullptr);
    CMapInfo& info = *map.mInfo;
    const float step = info.mGoalBases[1].x - info.mGoalBases[0].x;
    // With no distance between the slots the shift checks below would pass whatever the panel did.
    ASSERT_GT(step, 0.0f);
    // The side depends on the column, cell % 15: columns 0 to 7 open to the right, 8 to 14 to the
    // left. Cells 22 and 23 are columns 7 and 8 of the second location.
    const struct { int cell; float dir; } sides[] = {{0, 1}, {7, 1}, {8, -1}, {14, -1}, {22, 1}, {23, -1}};
    for (const auto& s : sides) {
        SCOPED_TRACE(s.cell);
        map.SelectCell(s.cell);
        const float dx = 40.0f * static_cast<float>(s.cell % 15);
        EXPECT_FLOAT_EQ(info.mSlideVector.x, 208.0f * s.dir);
        // A tab that opens to the left starts 38 further left. For cell 23, column 8, dx is 320
        // and the tab stands at its base plus 282.
        EXPECT_FLOAT_EQ(info.mTabPos.x, info.mTabBase.x + dx - (s.dir < 0 ? 38.0f : 0.0f));
        EXPECT_FLOAT_EQ(info.GetPosition3D().x, info.mPanelBase.x + dx);
    }

    // Goals up to the first empty one, centred on the four slots.
    const struct { int amounts[4]; int taken; float shift; } goals[] = {
        {{5, 0, 3, 0}, 1, 1.5f}, {{5, 2, 0, 0}, 2, 1.0f}, {{5, 2, 1, 0}, 3, 0.5f}, {{5, 2, 1, 9}, 4, 0.0f}};
    for (const auto& g : goals) {
        SCOPED_TRACE(g.taken);
        for (int k = 0; k < 4; ++k) map.SetCellGoal(3, k, 0, 0, g.amounts[k], nullptr, L"t_wood");
        map.SelectCell(3);
        // Cell 3 is in column 3, so the panel's offset is 3 * 40.
        const float dx = 120.0f;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(info.mGoals[k].amount, k < g.taken ? g.amounts[k] : 0);
            const float moved = k < g.taken ? g.shift * step : 0.0f;
            EXPECT_FLOAT_EQ(info.mGoalPoints[k].x, info.mGoalBases[k].x + dx + moved);
            ASSERT_NE(info.mGoalLabels[k], nullptr);
            // The labels move with the centring shift only; unlike the goal points, their expected
            // x does not include dx.
            EXPECT_FLOAT_EQ(info.mGoalLabels[k]->GetPosition3D().x, CMapInfo::s_LabelBases[k].x + moved);
            EXPECT_EQ(std::wstring(info.mGoalLabels[k]->GetText()),
                      k < g.taken ? std::to_wstring(g.amounts[k]) : std::wstring());
        }
    }
    // A level without a requirement: no tab, no tab sound, and nothing is missing.
    g_SoundSystem->ClearJournal();
    map.SelectCell(3);
    // A progress of -1 means that no tab is sliding, while 0 is the start of a slide and 1 its
    // end.
    EXPECT_FLOAT_EQ(info.mSlideProgress, -1.0f);
    EXPECT_FALSE(Played(L"Vyezjaet_tablichka"));
    EXPECT_TRUE(info.mHasItem);
    EXPECT_FALSE(info.mRightParts[3]->GetVisible());

    // One that needs the tombstone's first level: the tab slides out with its icon, framed red.
    map.GetCell(4)->requiredItem = 3;
    // Levels count from 0 here, so this asks for the item's first level, which the new campaign
    // does not own.
    map.GetCell(4)->requiredLevel = 0;
    map.SelectCell(4);
    ASSERT_NE(info.mItemIcon, nullptr);
    EXPECT_FLOAT_EQ(info.mSlideProgress, 0.0f);
    EXPECT_TRUE(Played(L"Vyezjaet_tablichka"));
    EXPECT_TRUE(Played(L"Otricatelnyi_zvuk"));
    EXPECT_FALSE(info.mHasItem);
    info.Update(1.0f, mCursor.get());
    EXPECT_FLOAT_EQ(info.mSlideProgress, 1.0f);
    // Cell 4 gives an offset of 160, and the finished slide adds the full 208.
    EXPECT_FLOAT_EQ(info.mSlide->GetPosition3D().x, info.mTabBase.x + 160.0f + 208.0f);
    EXPECT_GT(info.mRed[0]->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(info.mGreen[0]->GetAlpha(), 0.0f);
    map.SelectCell(4); // showing it again starts the slide again
    EXPECT_FLOAT_EQ(info.mSlideProgress, 0.0f);
}

// The format comes from the text table, so it is used only when it holds exactly one integer
// conversion; %% does not count as one. Otherwise the text comes back unchanged. In a real printf
// call a stray %s would read an argument that was not passed, and %n would write to memory.
TEST_F(MapTest, TheLevelTitleTakesItsNumberOnlyThroughOneIntegerConversion)
{
    const struct { const wchar_t* format; const wchar_t* shown; } cases[] = {
        {L"Level %i", L"Level 7"}, {L"%.2d. level", L"07. level"}, {L"100%% level %d", L"100% level 7"},
        {L"Level %s", L"Level %s"}, {L"%i of %i", L"%i of %i"}, {L"Level %n", L"Level %n"},
        {L"Level", L"Level"}, {L"Level %", L"Level %"}};
    for (const auto& c : cases) EXPECT_EQ(FormatTextWithInt(c.format, 7), c.shown) << qelcore::WideToUtf8(c.format);
}

TEST_F(MapTest, TheMinigameButtonShowsForMinigameLevelsAndOnlyOnTheLastCellAfterItsTalk)
{
    CNewMap& map = MapShown();
    ASSERT_NE(map.mMinigame, nullptr);
    CLevelInfo* info = mLogic->FindLevelInfo(L"Level3.xml");
    ASSERT_NE(info, nullptr);
    // The level info is changed before the cell is selected, because SelectCell is what passes
    // these values to the button.
    info->mIsMinigame = true;
    info->mMinigameName = L"Catapult_01";
    info->mMinigameTime = 95;
    info->mMinigameStars = 12;
    map.SelectCell(2); // "Level3.xml"
    EXPECT_TRUE(map.mMinigame->mShown);
    EXPECT_EQ(map.mMinigame->mFile, L"Catapult_01");
    // 95 seconds are shown as one minute and 35 seconds.
    EXPECT_STREQ(map.mMinigame->mTime->GetText(), L"01:35");
    EXPECT_STREQ(map.mMinigame->mStars->GetText(), L"12");
    EXPECT_FLOAT_EQ(map.mMinigame->GetPosition3D().x, -240.0f - 512.0f);
    map.SelectCell(1);
    EXPECT_FALSE(map.mMinigame->mShown);

    // The map drives the button only for cell 74 with talk 32 seen.
    const struct { int cell; int talk; bool drawn; } cases[] = {{2, 1, false}, {74, 0, false}, {74, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        map.SelectCell(c.cell);
        // The flag is forced on for each case, so that only the map's own rule about the cell and
        // the talk can keep the plate from being drawn.
        map.mMinigame->mShown = true;
        g_CurrentProfile.StoryFlags[32] = static_cast<std::uint8_t>(c.talk);
        mCore->GetRender()->Begin();
        map.Render();
        EXPECT_EQ(Drawn(L"minigame_plate"), c.drawn);
    }
}

TEST_F(MapTest, PlayRefusesAMissingItemAndOtherwiseStartsTheSelectedLevel)
{
    g_CurrentProfile.HintDone[14] = 1; // the shop's first hint, which holds the play button, was seen
    CNewMap& map = MapShown();
    map.SetCellState(1, 2, false);
    // The cell is open but needs item 3, so a refusal can come only from the missing item.
    map.GetCell(1)->requiredItem = 3;
    map.GetCell(1)->requiredLevel = 0;
    map.SelectCell(1);
    // This point lies on the play button.
    Click(420.0f, -340.0f);
    EXPECT_EQ(map.mState, CNewMap::eShown);
    // Calling back() on an empty queue is undefined, so the test has to stop here if no hint came.
    ASSERT_FALSE(g_HintMenu->GetQueue().empty());
    EXPECT_EQ(g_HintMenu->GetQueue().back().name, L"hint_shop_08_2");

    // Shop levels count from 1 and requiredLevel from 0, so an owned level of 1 just meets the
    // need.
    mLogic->mShop->mLevels[3] = 1;
    Click(420.0f, -340.0f);
    EXPECT_EQ(map.mState, CNewMap::eSlidingOut);
    // The level starts only after the map has slid out, which these frames allow for.
    Run(0.5f);
    EXPECT_TRUE(map.IsClosed());
    EXPECT_EQ(mLogic->mState, eStateLevel);
    ASSERT_NE(mLogic->mLevel, nullptr);
    EXPECT_EQ(mLogic->mLevel->mLevelNumber, 1);
}

TEST_F(MapTest, ClickingACellSelectsItOnlyWhenItIsOpen)
{
    g_CurrentProfile.HintDone[0] = 1; // the map's first hint, which holds the clicks, was seen
    CNewMap& map = MapShown();
    map.SetCellState(1, 2, false);
    const qelmath::Vec3<float> closed = map.GetCell(2)->position, open = map.GetCell(1)->position;
    Click(closed.x, closed.z);
    EXPECT_EQ(map.GetSelectedCell(), 0);
    Click(open.x, open.z);
    EXPECT_EQ(map.GetSelectedCell(), 1);
    // A location whose first cell is closed is not shown.
    map.SelectLocation(3, true);
    // Location 3 begins at cell 45, which is still closed, so the request leaves the first
    // location on show.
    EXPECT_EQ(map.mShownLocation, 0);
}

TEST_F(MapTest, AfterAGoldPassTheCellShowsGoldAndTheNextCellOpensSelected)
{
    g_CurrentProfile.HintDone[14] = 1;
    CNewMap& map = MapShown();
    map.GetCell(0)->requiredItem = CNewMap::kNoItem; // our first level's building need is the shop's business
    map.SelectCell(0);
    Click(420.0f, -340.0f);
    Run(0.5f);
    ASSERT_NE(mLogic->mLevel, nullptr);
    // The result is forced, so the test depends on how the campaign handles a win and not on
    // playing the level.
    ForceResult(*mLogic->mLevel, eResultGold);
    Run(0.5f);
    EXPECT_EQ(mLogic->mState, eStateMap);
    EXPECT_EQ(States(map, 0, 3), "521");
    EXPECT_EQ(map.GetSelectedCell(), 1);
    SMapCell& gold = *map.GetCell(0);
    SMapCell& next = *map.GetCell(1);
    EXPECT_TRUE(gold.images[SMapCell::eGold]->GetVisible());
    EXPECT_FALSE(gold.images[SMapCell::eOpen]->GetVisible());
    // The selection mark is a separate image over the state image, so the selected cell shows
    // both.
    EXPECT_EQ(next.shown, next.images[SMapCell::eOpen]);
    EXPECT_TRUE(next.images[SMapCell::eSelect]->GetVisible());
    EXPECT_FALSE(gold.images[SMapCell::eSelect]->GetVisible());
    // The gold state must reach the profile as well, not just the cell on the map.
    EXPECT_EQ(g_CurrentProfile.Levels[0].CellState, 5);
}

TEST_F(MapTest, ResettingKeepsCellsWithoutALevelOutOfPlay)
{
    CLogic& logic = Logic();
    CNewMap& map = *logic.mMap;
    // As a level list of three levels leaves the map: no level behind cells 3..74.
    for (int i = 3; i < CNewMap::kCellCount; ++i) map.GetCell(i)->state = eCellNone;
    // The states were set to none before this call, because the reset must keep that value and
    // close only the cells that have a level.
    map.Reset();
    map.ResetCells();
    EXPECT_EQ(States(map, 0, 5), "11100");
    EXPECT_TRUE(map.GetCell(2)->images[SMapCell::eClosed]->GetVisible());
    EXPECT_FALSE(map.GetCell(3)->images[SMapCell::eClosed]->GetVisible()); // no level, no cell
    EXPECT_STREQ(map.GetCell(3)->images[SMapCell::eNum]->GetText(), L"");
    // Gold is offered to the whole map, but only cells 0 to 2 accept it. The furthest cell
    // therefore stays 2 and the mask stays near 1 - 3/76, about 0.96.
    for (int i = 0; i < CNewMap::kCellCount; ++i) map.SetCellState(i, eCellGold, true);
    EXPECT_EQ(States(map, 0, 5), "55500");
    EXPECT_FALSE(map.IsCellUsed(3));
    EXPECT_EQ(map.mFurthestOpened, 2);
    EXPECT_LE(map.mProgress->mMask->GetScale().x, 1.0f);
    EXPECT_GE(map.mProgress->mMask->GetScale().x, 0.0f);
}

TEST_F(MapTest, TheGoalIconsAreSquaresCentredOnTheirPoints)
{
    // The panel, the goals and the results windows draw a goal's icon at its
    // point: an icon whose drawing lies off its centre stands over the title.
    MapShown();
    for (int j = 0; j < kGoalKeyCount; ++j) {
        SCOPED_TRACE(j);
        ASSERT_NE(g_GoalIcons[j], nullptr);
        const auto box = g_GoalIcons[j]->GetAABBox();
        const float w = box.max.x - box.min.x;
        const float h = box.max.z - box.min.z;
        // A minimum width rules out an empty box, which would pass the three checks below.
        EXPECT_GT(w, 10.0f);
        EXPECT_NEAR(h, w, 1.0f);
        // Max plus min is twice the centre's offset, so a tolerance of 1 lets the centre lie half
        // a unit off.
        EXPECT_NEAR(box.max.x + box.min.x, 0.0f, 1.0f);
        EXPECT_NEAR(box.max.z + box.min.z, 0.0f, 1.0f);
    }
}
