#include "AppConfig.h"
#include "AwardsTracker.h"
#include "EndGame.h"
#include "Game.h"
#include "Interface/AwardsMenu.h"
#include "Interface/ShopMenu.h"
#include "Interface/YesNoMenu.h"
#include "Left/Win.h"
#include "Left/StartRolik.h"
#include "Levels/BaseLevel.h"
#include "Levels/LevelInfo.h"
#include "Levels/TutorialLevels.h"
#include "Logic/LogicFixture.h"
#include "Meta/MetaManager.h"
#include "Meta/Meta_Cabinet.h"
#include "qelcore/QelString.h"
#include "qelgame/DialogManager.h"

#include <tinyxml.h>

namespace {

// The cell states of the map, as a string of digits (cells 0..n-1).
std::string States(CNewMap& map, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + map.GetCell(i)->state);
    return s;
}

// A number of the shipped level file, read straight from the data set: the
// level's root element, or its child of that name.
int ShippedLevelValue(const char* file, const char* element, const char* attribute)
{
    TiXmlDocument doc((std::string(DUSK_SOURCE_DIR) + "/GameData/Data/Levels/" + file).c_str());
    if (!doc.LoadFile()) return -1;
    TiXmlElement* e = doc.RootElement();
    if (e && element) e = e->FirstChildElement(element);
    int value = -1;
    if (e) e->QueryIntAttribute(attribute, &value);
    return value;
}

} // namespace

class LogicStates : public LogicFixture {};

TEST_F(LogicStates, LoadReadsTheLevelListIntoRecordsAndCells)
{
    CLogic& logic = Logic();
    EXPECT_EQ(logic.mState, eStateMainMenu);
    EXPECT_EQ(logic.mNextState, eStateMainMenu);
    ASSERT_EQ(logic.mLevelInfos.size(), 75u);
    ASSERT_NE(logic.FindLevelInfo(L"Level2.xml"), nullptr);
    EXPECT_EQ(logic.FindLevelInfo(L"Level2.xml")->mIndex, 1);
    EXPECT_EQ(logic.FindLevelInfo(L"level2.xml"), nullptr); // records are found by their exact name
    EXPECT_EQ(States(*logic.mMap, 4), "2111");
    EXPECT_EQ(logic.mMap->GetCell(1)->goldTime, ShippedLevelValue("Level2.xml", "Win", "GoldT"));
    EXPECT_TRUE(logic.mMap->IsCellUsed(74));
    EXPECT_NE(g_Dimmer, nullptr);
    EXPECT_NE(g_DialogManager, nullptr);
    EXPECT_TRUE(g_DialogManager->HasDialog(L"tips2_gp"));
    EXPECT_NE(g_AwardsTracker, nullptr);
    for (const auto& e : qelcore::DebugJournal())
        EXPECT_NE(e.level, qelcore::ELogLevel::Error) << qelcore::WideToUtf8(e.message);
}

TEST_F(LogicStates, EnteringTheGameScreenGoesToIntroMapOrTrophyRoom)
{
    struct Case {
        const char* name;
        int introSeen, rewards;
        int stateAtOnce, stateAfter, room;
    } cases[] = {
        {"fresh profile: the intro at once", 0, 0, eStateIntro, eStateIntro, 17},
        {"intro seen: the map after a second", 1, 0, eStateMainMenu, eStateMap, 17},
        {"rewards visit: the trophy room after a second", 1, 1, eStateMainMenu, eStateHub, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mLogic.reset();
        g_CurrentProfile.IntroSeen = static_cast<std::uint8_t>(c.introSeen);
        CLogic& logic = Logic();
        logic.mRewardsMode = c.rewards;
        logic.StartGame(1.0f);
        EXPECT_EQ(logic.mState, c.stateAtOnce);
        Run(0.9f);
        EXPECT_EQ(logic.mState, c.stateAtOnce);
        Run(0.2f);
        EXPECT_EQ(logic.mState, c.stateAfter);
        EXPECT_EQ(logic.mMetaManager->mCurrentRoom, c.room);
        EXPECT_EQ(!logic.mMap->IsClosed(), c.stateAfter == eStateMap);
        EXPECT_EQ(g_CurrentProfile.IntroSeen, 1);
    }
}

TEST_F(LogicStates, MapShopHubAndMainMenuSwitches)
{
    g_CurrentProfile.IntroSeen = 1;
    CLogic& logic = Logic();
    logic.StartGame(0.0f);
    Frame();
    ASSERT_EQ(logic.mState, eStateMap);

    // The shop opens only when no switch is pending.
    logic.mNextState = eStateLevel;
    logic.OpenShop();
    EXPECT_EQ(logic.mState, eStateMap);
    logic.mNextState = eStateMap;
    logic.OpenShop();
    EXPECT_EQ(logic.mState, eStateShop);
    EXPECT_TRUE(Played(L"AS_Vhod_na_chertej"));
    // Closed without its play button: the laboratory room.
    logic.mShop->mState = 0;
    Frame();
    EXPECT_EQ(logic.mState, eStateHub);
    EXPECT_EQ(logic.mMetaManager->mCurrentRoom, 6);

    // The map from the hub: the manager is asked first and hands back in its update.
    logic.GoToMap();
    EXPECT_EQ(logic.mState, eStateHub);
    EXPECT_EQ(logic.mMetaManager->mRequestedRoom, 10);
    Frame();
    EXPECT_EQ(logic.mNextState, eStateMap);
    Frame();
    EXPECT_EQ(logic.mState, eStateMap);

    // The map closed by its play action: the selected level on the next frame.
    logic.mMap->SelectCell(0);
    logic.mMap->mState = CNewMap::eClosedState;
    Frame();
    EXPECT_EQ(logic.mNextState, eStateLevel);
    EXPECT_EQ(logic.mLevel, nullptr);
    Frame();
    ASSERT_NE(logic.mLevel, nullptr);
    EXPECT_EQ(logic.mState, eStateLevel);
    EXPECT_NE(dynamic_cast<CLevel1*>(logic.mLevel), nullptr);
    EXPECT_EQ(logic.mLevel->mLevelInfo, logic.FindLevelInfo(L"Level1.xml"));
    EXPECT_EQ(logic.mLevel->mMoney, ShippedLevelValue("Level1.xml", nullptr, "StartMoney"));
    EXPECT_TRUE(logic.mLevel->IsPaused());

    // The pause menu's map command asks first; a yes leaves the level.
    logic.AskLeaveLevel();
    ASSERT_NE(logic.mLevel->mYesNo, nullptr);
    logic.mLevel->mYesNo->mAnswer = true;
    logic.mLevel->mYesNo->mState = 0;
    Frame();
    EXPECT_EQ(logic.mLevel->mYesNo, nullptr);
    EXPECT_EQ(logic.mNextState, eStateLevel); // the level fades out for a quarter second
    Run(0.25f);
    EXPECT_EQ(logic.mNextState, eStateMap); // left: the map, the cell unrated
    Frame();
    EXPECT_EQ(logic.mState, eStateMap);
    EXPECT_EQ(logic.mLevel, nullptr);
    EXPECT_EQ(logic.mMap->GetCell(0)->state, 2);

    g_NextScreen = eScreenGame;
    logic.GoToMainMenu();
    EXPECT_EQ(logic.mState, eStateMainMenu);
    EXPECT_EQ(g_NextScreen, eScreenMainMenu);
}

TEST_F(LogicStates, TheEndingGrantsItsAwardResetsTheCampaignAndEndsInTheMainMenu)
{
    g_CurrentProfile.IntroSeen = 1;
    g_CurrentProfile.Levels[2].CellState = 5;
    CLogic& logic = Logic();
    logic.StartGame(0.0f);
    Frame();
    logic.GoToHub();
    logic.mMetaManager->GoTo(15); // the hub's ending exit
    Frame();
    ASSERT_EQ(logic.mState, eStateEnding);
    ASSERT_NE(logic.mEndGame, nullptr);
    EXPECT_TRUE(g_AwardsTracker->HasAward(1));
    EXPECT_EQ(g_CurrentProfile.IntroSeen, 0);
    EXPECT_EQ(g_CurrentProfile.Levels[2].CellState, 1);
    g_AwardsMenu->mState = CAwardsMenu::eClosed; // the award pop-up would hold the frame
    logic.mEndGame->mDone = true;
    Frame();
    EXPECT_EQ(logic.mState, eStateMainMenu);
}

TEST_F(LogicStates, DeveloperKeysOnTheMapOpenOrGildCellsButNeverTheLast)
{
    g_CurrentProfile.IntroSeen = 1;
    CLogic& logic = Logic();
    for (int i = 3; i < 75; ++i) logic.mMap->RegisterLevel(i, L"Level3.xml");
    logic.StartGame(0.0f);
    Frame();
    logic.mMap->SetCellState(1, 4, true);
    g_CurrentProfile.Levels[1].CellState = 4;
    g_ConfigApp.mCheatOn = 1;
    qelcore::CInputSystem* in = mCore->GetInput();
    auto press = [&](int scan) {
        in->InjectKey(0, 112, true);
        in->InjectKey(scan, 0, true);
        Frame();
        in->InjectKey(scan, 0, false);
        in->InjectKey(0, 112, false);
        Frame();
    };
    press(24); // O
    EXPECT_EQ(logic.mMap->GetCell(1)->state, 4);
    EXPECT_EQ(logic.mMap->GetCell(73)->state, 2);
    EXPECT_EQ(logic.mMap->GetCell(74)->state, 1);
    press(25); // P
    EXPECT_EQ(logic.mMap->GetCell(73)->state, 5);
    EXPECT_EQ(logic.mMap->GetCell(74)->state, 1);
    g_ConfigApp.mCheatOn = 0;
}

// --- level results -----------------------------------------------------------

class LogicResults : public LogicFixture {
protected:
    // The campaign in level 1 (cell 0) with the given stored best time.
    CLogic& InLevel(int storedBest, int stars = 0)
    {
        g_CurrentProfile.IntroSeen = 1;
        g_CurrentProfile.Levels[0].BestTime = storedBest;
        g_CurrentProfile.Stars = stars;
        CLogic& logic = Logic();
        logic.StartGame(0.0f);
        Frame();
        logic.mMap->SelectCell(0);
        logic.RequestLevel();
        Frame();
        EXPECT_NE(logic.mLevel, nullptr);
        return logic;
    }
};

TEST_F(LogicResults, ResultsBecomeCellStatesBestTimesStarsAndAwardsInTheSavedProfile)
{
    struct Case {
        const char* name;
        int result, storedBest, levelBest, starsBefore, awarded;
        const char* states; // cells 0..2 afterwards
        int best, stars;
        bool handled, award7;
    } cases[] = {
        {"running", eResultRunning, 50, 200, 0, 9, "211", 50, 0, false, false},
        {"left", eResultLeft, 50, 200, 0, 9, "211", 50, 0, true, false},
        {"passed, first time", eResultPassed, -1, 200, 0, 9, "321", 200, 9, true, false},
        {"silver, above the stored value", eResultSilver, 100, 200, 10, 9, "421", 200, 19, true, false},
        {"gold, below the stored value", eResultGold, 300, 200, 10, 9, "521", 300, 19, true, false},
        {"passed, reaching 2000 stars", eResultPassed, -1, 200, 1995, 5, "321", 200, 2000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mLogic.reset();
        g_CurrentProfile = SUserProfile();
        g_CurrentProfile.Name = L"Mirela";
        CLogic& logic = InLevel(c.storedBest, c.starsBefore);
        ASSERT_NE(logic.mLevel, nullptr);
        EXPECT_EQ(logic.mLevel->mBestTime, c.storedBest); // handed to the level before it loads
        ForceResult(*logic.mLevel, c.result);
        logic.mLevel->mBestTime = c.levelBest;
        logic.mLevel->mStarsAwarded = c.awarded;
        logic.mLevel->mMoneyTotal = 777;
        Frame();

        EXPECT_EQ(logic.mNextState, c.handled ? eStateMap : eStateLevel);
        EXPECT_EQ(States(*logic.mMap, 3), c.states);
        EXPECT_EQ(logic.mMap->GetCellBest(0), c.best);
        EXPECT_EQ(logic.mStars, c.stars);
        EXPECT_EQ(g_AwardsTracker->HasAward(7), c.award7);
        if (c.result >= 0) {
            EXPECT_EQ(logic.mMap->GetSelectedCell(), 1); // the next level is selected
        }
        if (!c.handled) continue;
        // Stored into the profile and written to its file.
        SUserProfile saved;
        CProfileStore reread(mUsers.WPath());
        reread.LoadAll();
        ASSERT_GE(reread.FindProfile(L"Mirela", saved), 0);
        EXPECT_EQ(saved.Levels[0].CellState, c.states[0] - '0');
        EXPECT_EQ(saved.Levels[1].CellState, c.states[1] - '0');
        EXPECT_EQ(saved.Levels[0].BestTime, c.best);
        EXPECT_EQ(saved.Stars, c.stars);
        EXPECT_EQ(saved.MoneyTotal, c.result == eResultLeft ? 0 : 777);
        EXPECT_EQ(saved.AwardFlags[7], c.award7 ? 1 : 0);
        Frame();
        EXPECT_EQ(logic.mState, eStateMap);
        EXPECT_EQ(logic.mLevel, nullptr);
    }
}

TEST_F(LogicResults, APassWithAPendingCabinetTalkOpensTheCabinetExceptAfterLevel74)
{
    for (int levelNumber : {2, 73}) {
        SCOPED_TRACE(levelNumber);
        mLogic.reset();
        g_CurrentProfile = SUserProfile();
        g_CurrentProfile.Name = L"Mirela";
        g_CabinetTalkArmed = false;
        CLogic& logic = InLevel(0);
        // Cell 3 carries a cabinet talk; make the played level the one before it.
        logic.mMap->RegisterLevel(levelNumber + 1, L"Level3.xml");
        logic.mLevel->mLevelNumber = levelNumber;
        if (levelNumber == 73) g_CurrentProfile.StoryFlags[32] = 0; // cell 74's talk pending too
        ForceResult(*logic.mLevel, eResultPassed);
        Frame();
        if (levelNumber == 2) {
            EXPECT_EQ(logic.mState, eStateHub);
            EXPECT_EQ(logic.mMetaManager->mCurrentRoom, 9);
            EXPECT_TRUE(g_CabinetTalkArmed);
        } else {
            EXPECT_EQ(logic.mState, eStateLevel);
            EXPECT_EQ(logic.mNextState, eStateMap);
            EXPECT_FALSE(g_CabinetTalkArmed);
        }
    }
}

TEST_F(LogicResults, ProgressSurvivesARestart)
{
    {
        CLogic& logic = InLevel(-1, 40);
        ForceResult(*logic.mLevel, eResultGold);
        logic.mLevel->mBestTime = 180;
        logic.mLevel->mStarsAwarded = 12;
        g_AwardsTracker->Grant(11);
        g_AwardsMenu->mState = CAwardsMenu::eClosed; // the pop-up would hold the frame
        Frame();
        Frame();
        ASSERT_EQ(logic.mState, eStateMap);
    }
    // A new run: the store reads the files again and the campaign restores them.
    mLogic.reset();
    g_CurrentProfile = SUserProfile();
    CProfileStore store(mUsers.WPath());
    store.LoadAll();
    ASSERT_GE(store.FindProfile(L"Mirela", g_CurrentProfile), 0);
    CLogic& logic = Logic();
    logic.StartGame(0.0f);
    EXPECT_EQ(States(*logic.mMap, 3), "521");
    EXPECT_EQ(logic.mMap->GetCellBest(0), 180);
    EXPECT_EQ(logic.mStars, 52);
    EXPECT_EQ(logic.mMap->GetSelectedCell(), 1);
    EXPECT_TRUE(g_AwardsTracker->HasAward(11));
    Frame();
    EXPECT_EQ(logic.mState, eStateMap); // the intro was seen
}

// --- mended faults -----------------------------------------------------------

class LogicMends : public LogicFixture {};

TEST_F(LogicMends, ShuttingDownInsideALevelDeletesTheLevelBeforeItsRecord)
{
    g_CurrentProfile.IntroSeen = 1;
    CLogic& logic = Logic();
    logic.StartGame(0.0f);
    Frame();
    logic.mMap->SelectCell(3); // the first level with zombie waves
    logic.RequestLevel();
    Frame();
    ASSERT_NE(logic.mLevel, nullptr);
    ASSERT_FALSE(logic.mLevel->mLevelInfo->mWaveZombies.empty());
    // The level frees its record's wave zombies as it goes; the sanitizer
    // build catches a record deleted first.
    logic.Release();
    EXPECT_EQ(logic.mLevel, nullptr);
    EXPECT_EQ(logic.FindLevelInfo(L"Level4.xml"), nullptr);
}

TEST_F(LogicMends, ALevelThatCannotBeMadeLeadsBackToTheMap)
{
    // The level file goes missing after the records were read, or the cell has no level.
    CTempDir data;
    data.Write("Data/Levels/Levels.xml", "<Levels><Level Num='1' Name='Gone.xml'/></Levels>");
    data.Write("Data/Levels/Gone.xml", "<Level><Win GoldT='10'/></Level>");
    data.Write("Data/Dialogi/GPDialogs.xml", "<Dialogs/>");
    TearDown();
    StartEngine(data.WPath());
    g_CurrentProfile.IntroSeen = 1;
    CLogic& logic = Logic();
    logic.StartGame(0.0f);
    Frame();
    std::filesystem::remove(data.Path() / "Data/Levels/Gone.xml");

    for (int cell : {0, 5}) {
        SCOPED_TRACE(cell);
        qelcore::ClearDebugJournal();
        logic.mMap->SelectCell(cell);
        logic.RequestLevel();
        Frame();
        EXPECT_EQ(logic.mLevel, nullptr);
        EXPECT_EQ(logic.mState, eStateMap);
        EXPECT_EQ(logic.mNextState, eStateMap);
        EXPECT_FALSE(logic.mMap->IsClosed());
        EXPECT_TRUE(Logged(L"back to the map"));
        if (cell == 0) {
            EXPECT_TRUE(Logged(L"newLevel->Init failed for \"Gone.xml\""));
        }
    }
}

TEST_F(LogicMends, BadLevelListEntriesAreLoggedAndSkipped)
{
    CTempDir data;
    data.Write("Data/Levels/Levels.xml",
               "<Levels>"
               "<Level Num='1' Name='A.xml'/>"
               "<Level Num='0' Name='B.xml'/>"
               "<Level Num='76' Name='B.xml'/>"
               "<Level Name='B.xml'/>"
               "<Level Num='2'/>"
               "<Level Num='2' Name='A.xml'/>"
               "<Level Num='3' Name='Missing.xml'/>"
               "<Level Num='75' Name='B.xml'/>"
               "</Levels>");
    data.Write("Data/Levels/A.xml", "<Level/>");
    data.Write("Data/Levels/B.xml", "<Level/>");
    data.Write("Data/Dialogi/GPDialogs.xml", "<Dialogs/>");
    TearDown();
    StartEngine(data.WPath());
    CLogic& logic = Logic();
    EXPECT_EQ(logic.mLevelInfos.size(), 2u);
    EXPECT_EQ(logic.FindLevelInfo(L"B.xml")->mIndex, 74);
    EXPECT_EQ(logic.mMap->mHighestRegistered, 74);
    EXPECT_FALSE(logic.mMap->IsCellUsed(1));
    EXPECT_FALSE(logic.mMap->IsCellUsed(2));
    EXPECT_TRUE(Logged(L"level \"B.xml\" has Num 0 outside 1..75"));
    EXPECT_TRUE(Logged(L"level \"B.xml\" has Num 76 outside 1..75"));
    EXPECT_TRUE(Logged(L"CLogic: can't find Num attrib"));
    EXPECT_TRUE(Logged(L"no Name attrib in Levels.xml"));
    EXPECT_TRUE(Logged(L"duplicate level name -A.xml-"));
    EXPECT_TRUE(Logged(L"newLevel->Init failed for \"Missing.xml\""));
}

TEST_F(LogicMends, MissingListOrDialoguesFailTheLoad)
{
    CTempDir data;
    data.Write("Data/Dialogi/GPDialogs.xml", "<Dialogs/>");
    TearDown();
    StartEngine(data.WPath());
    CLogic logic;
    EXPECT_FALSE(logic.Load());
    EXPECT_TRUE(Logged(L"CLogic::Load failed load Levels.xml!"));
    logic.Release();
    std::filesystem::remove(data.Path() / "Data/Dialogi/GPDialogs.xml");
    CLogic second;
    EXPECT_FALSE(second.Load());
    EXPECT_TRUE(Logged(L"No load dialog for gamepanel personages."));
}

// --- scenario ----------------------------------------------------------------

// From the main menu's play command into the intro, which is skipped, and on
// into the campaign's next state: the hub's cabinet room with its talk asked for.
// (The main menu form itself does not exist yet: the play command's effect on
// the campaign, entering the game screen, is CLogic::StartGame as the screen
// controller calls it.)
TEST_F(LogicStates, ScenarioPlayFromTheMainMenuIntoTheIntroSkipItAndReachTheCabinet)
{
    CLogic& logic = Logic();
    ASSERT_EQ(logic.mState, eStateMainMenu);
    g_MenuMusicOn = true; // the main menu plays its music
    logic.mRewardsMode = 0; // "MainBCPlay"
    logic.StartGame(1.0f);  // screen 8 entered
    ASSERT_EQ(logic.mState, eStateIntro);
    ASSERT_NE(logic.mIntro, nullptr);
    EXPECT_FALSE(g_MenuMusicOn);
    EXPECT_TRUE(Played(L"Rolik_Gloamrise_XVID"));

    Run(1.0f);
    EXPECT_GT(g_IntroTime, 0.9f);
    EXPECT_TRUE(g_CabinetTalkArmed);
    Click(450, -335); // the skip button
    Frame();
    EXPECT_EQ(logic.mIntro, nullptr);
    EXPECT_EQ(logic.mState, eStateHub);
    EXPECT_EQ(logic.mNextState, eStateHub);
    EXPECT_EQ(logic.mMetaManager->mCurrentRoom, 9);
    EXPECT_TRUE(g_MenuMusicOn);
    EXPECT_EQ(g_CurrentProfile.IntroSeen, 1);
    Run(2.0f);
    EXPECT_EQ(logic.mState, eStateHub); // and it stays there
}
