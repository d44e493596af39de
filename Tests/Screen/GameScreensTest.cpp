// The screen controller on the whole started game: which screen a request
// makes current and what entering and leaving run, the exit confirmation laid
// over a frozen screen, the dropped quit requests, the developer speed keys,
// the display-change handshake with the main loop, and whose progress a quit
// stores.
#include "IniFile.h"
#include "Interface/CreditsMenu.h"
#include "qelgame/MouseCursor.h"
#include "Interface/EscMenu.h"
#include "Interface/ExitMenu.h"
#include "Interface/MainMenu.h"
#include "Interface/OptionsMenu.h"
#include "Interface/SaveOptionsMenu.h"
#include "Interface/UserDeleteMenu.h"
#include "Interface/UserExistMenu.h"
#include "Interface/UserMenu.h"
#include "Interface/UserNameMenu.h"
#include "Interface/ShopMenu.h"
#include "qelgame/GUI.h"
#include "qelgame/ScriptFunctions.h"
#include "EngineGlobals.h"
#include "Logic.h"
#include "ProfileStore.h"
#include "Screen/ScreenFixture.h"
#include "UserProfile.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"

#include <functional>

namespace {

// Every form's animation back to idle, so a case sees only its own opening.
void IdleForms()
{
    g_OptionsMenu->mAnimState = 0;
    g_CreditsMenu->mAnimState = 0;
    g_UserMenu->mAnimState = 0;
    g_UserNameMenu->mAnimState = 0;
    g_UserDeleteMenu->mAnimState = 0;
    g_UserExistMenu->mAnimState = 0;
    g_SaveOptionsMenu->mAnimState = 0;
    g_EscMenu->mAnimState = 0;
    g_EscMenu->mAnimAlpha = 0.0f;
}

SUserProfile Player(const wchar_t* name)
{
    SUserProfile p;
    p.Name = name;
    p.Width = g_VideoSettings.Width;
    p.Height = g_VideoSettings.Height;
    p.FullScreen = g_VideoSettings.FullScreen;
    p.Wide = g_VideoSettings.Wide;
    return p;
}

} // namespace

class ScreenTable : public ScreenFixture {};

TEST_F(ScreenTable, RequestsBecomeCurrentThroughTheirEnteringActions)
{
    CGame& game = StartGame();
    g_CurrentProfile = Player(L"Mirela");
    auto opened = [this](int state) {
        return [this, state](int anim) { return anim == state && Sound().WasPlayed(L"Otkrytie_okna"); };
    };
    auto menuShown = [this] { return Sound().WasPlayed(L"AS_Glavnoe_menyu"); };
    auto nothing = [this] { return Sound().Journal().empty() && g_ReInitRequest == 0; };

    struct SCase {
        int from, request, current;
        const char* action;
        std::function<bool()> entered;
    };
    const SCase cases[] = {
        {0, 2, 2, "options over the menu", [&] { return opened(1)(g_OptionsMenu->mAnimState); }},
        {10, 2, 2, "options over the level", [&] { return opened(2)(g_OptionsMenu->mAnimState); }},
        {0, 4, 4, "credits", [&] { return opened(1)(g_CreditsMenu->mAnimState); }},
        {0, 5, 5, "profile list", [&] { return opened(1)(g_UserMenu->mAnimState); }},
        {5, 6, 6, "name entry", [&] { return opened(1)(g_UserNameMenu->mAnimState); }},
        {0, 7, 7, "name entry", [&] { return opened(1)(g_UserNameMenu->mAnimState); }},
        {0, 28, 28, "name entry", [&] { return opened(1)(g_UserNameMenu->mAnimState); }},
        {0, 29, 29, "name entry", [&] { return opened(1)(g_UserNameMenu->mAnimState); }},
        {0, 30, 30, "name entry", [&] { return opened(1)(g_UserNameMenu->mAnimState); }},
        {0, 8, 8, "the game starts", [&] { return g_Logic->mCountdown == 1.0f && g_Logic->mNextState != eStateMainMenu; }},
        {8, 10, 10, "pause form", [&] { return opened(1)(g_EscMenu->mAnimState); }},
        {5, 13, 13, "delete confirmation", [&] { return opened(1)(g_UserDeleteMenu->mAnimState); }},
        {6, 14, 14, "name exists", [&] { return opened(1)(g_UserExistMenu->mAnimState); }},
        {100, 16, 16, "menu comes in", [&] { return menuShown() && g_MainMenu->GetElapsed() == 0.0f; }},
        {8, 20, 10, "pause placed", [&] { return g_EscMenu->mAnimState == 0 && g_EscMenu->mAnimAlpha == 1.0f; }},
        {2, 21, 12, "wide change", [&] { return g_ReInitRequest == 2; }},
        {2, 22, 11, "mode change", [&] { return g_ReInitRequest == 1; }},
        {11, 23, 23, "video confirmation", [&] { return opened(1)(g_SaveOptionsMenu->mAnimState); }},
        {23, 24, 25, "previous mode", [&] {
             return g_ReInitRequest == 3 && g_PendingVideoSettings.Width == g_VideoSettings.Width;
         }},
        {10, 96, 8, "the level resumes", nothing},
        {16, 99, 0, "video into the profile, then the menu", [&] {
             SUserProfile stored;
             return menuShown() && g_ProfileStore->FindProfile(L"Mirela", stored) >= 0 &&
                    stored.Width == g_VideoSettings.Width;
         }},
        {0, 0, 0, "no change", nothing},
        {0, 9, 9, "quit", nothing},
        {0, 100, 100, "loading screen", nothing},
    };
    for (const SCase& c : cases) {
        IdleForms();
        g_ReInitRequest = 0;
        g_PendingVideoSettings.Width = -1;
        g_Logic->mCountdown = 0.0f;
        g_Logic->mNextState = eStateMainMenu;
        g_CurrentScreen = c.from;
        g_NextScreen = c.request;
        Sound().ClearJournal();
        game.SwitchScreen();
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.request << " (" << c.action << ")");
        EXPECT_EQ(g_CurrentScreen, c.current);
        EXPECT_EQ(g_NextScreen, c.current);
        EXPECT_TRUE(c.entered());
    }
}

TEST_F(ScreenTable, LeavingTheProfileListOrTheNameEntryTakesThePlayersSettings)
{
    CGame& game = StartGame();
    g_VideoSettings.FullScreen = 1;
    g_VideoSettings.Wide = 0;
    struct SCase {
        const char* what;
        int width, height, fullScreen, wide;
        int current, reInit;
    };
    const SCase cases[] = {
        {"same size, other full-screen choice", 1024, 768, 0, 0, 11, 1},
        {"same size, other wide choice", 1024, 768, 1, 1, 12, 2},
        {"a size the display has", 1280, 1024, 1, 0, 11, 1},
        {"a size the display lacks", 1000, 700, 0, 1, 0, 0},
        {"the running mode", 1024, 768, 1, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_CurrentProfile = Player(L"Ilinca");
        g_CurrentProfile.Width = c.width;
        g_CurrentProfile.Height = c.height;
        g_CurrentProfile.FullScreen = c.fullScreen;
        g_CurrentProfile.Wide = c.wide;
        g_CurrentProfile.MusicVolume = 0.25f;
        g_ReInitRequest = 0;
        g_OptionsOrigin = 10;
        g_CurrentScreen = eScreenProfiles;
        g_NextScreen = eScreenMainMenu;
        game.SwitchScreen();
        EXPECT_EQ(g_CurrentScreen, c.current);
        EXPECT_EQ(g_ReInitRequest, c.reInit);
        EXPECT_FLOAT_EQ(g_MusicVolume, 0.25f);
        EXPECT_FLOAT_EQ(Sound().GetVolume(1), 0.25f);
        if (c.reInit) {
            EXPECT_EQ(g_OptionsOrigin, 0);
            EXPECT_EQ(g_PendingVideoSettings.Width, c.width);
            EXPECT_EQ(g_PendingVideoSettings.FullScreen, c.fullScreen);
            EXPECT_EQ(g_PendingVideoSettings.Wide, c.wide);
        } else {
            // The display keeps its mode and the profile learns it.
            SUserProfile stored;
            ASSERT_GE(g_ProfileStore->FindProfile(L"Ilinca", stored), 0);
            EXPECT_EQ(stored.Width, 1024);
            EXPECT_EQ(stored.FullScreen, 1);
            EXPECT_EQ(stored.Wide, 0);
        }
    }
    EXPECT_EQ(g_OptionsModeIndex, 3); // 1280 x 1024 in the display's list

    // A new player leaves the name entry with the running volumes and mode.
    g_CurrentProfile = SUserProfile();
    g_CurrentProfile.Name = L"Radu";
    g_EffectVolume = 0.5f;
    g_CurrentScreen = eScreenNameBeforePlay;
    g_NextScreen = eScreenMainMenu;
    game.SwitchScreen();
    SUserProfile stored;
    ASSERT_GE(g_ProfileStore->FindProfile(L"Radu", stored), 0);
    EXPECT_FLOAT_EQ(stored.EffectVolume, 0.5f);
    EXPECT_EQ(stored.Width, g_VideoSettings.Width);
}

TEST_F(ScreenTable, TheExitConfirmationFreezesTheScreenBelowIt)
{
    StartGame();
    ASSERT_TRUE(RunUntilScreen(eScreenMainMenu));
    Run(2.0f);
    g_QuitRequested = 1;
    ASSERT_TRUE(Frame());
    EXPECT_EQ(g_ExitMenuShown, 1);
    EXPECT_EQ(g_QuitRequested, 0);
    EXPECT_EQ(g_ExitMenu->mAnimState, 1);

    // Nothing below moves and no request is applied, but the menu is drawn.
    const float menuTime = g_MainMenu->GetElapsed();
    g_NextScreen = eScreenCredits;
    Run(1.0f);
    EXPECT_EQ(g_CurrentScreen, eScreenMainMenu);
    EXPECT_EQ(g_MainMenu->GetElapsed(), menuTime);
    EXPECT_EQ(g_ExitMenu->mAnimState, 0); // opened
    bool menuDrawn = false;
    for (const auto& r : mApp->GetCore()->GetRender()->LastFrameJournal()) menuDrawn |= r.name == L"Fon";
    EXPECT_TRUE(menuDrawn);

    // "No" (Escape) asks for the screen below again: the menu goes on.
    Input().InjectKey(1, 27, true);
    Frame();
    Input().InjectKey(1, 27, false);
    Run(1.0f);
    EXPECT_EQ(g_ExitMenuShown, 0);
    EXPECT_EQ(g_CurrentScreen, eScreenMainMenu);
    EXPECT_GT(g_MainMenu->GetElapsed(), menuTime);
}

TEST_F(ScreenTable, QuitRequestsAreDroppedOnlyWhileTheMenuComesInOrAModeIsConfirmed)
{
    CGame& game = StartGame();
    const struct {
        int screen;
        bool opens;
    } cases[] = {{eScreenMainMenuComesIn, false}, {eScreenConfirmMode, false}, {eScreenQuit, false},
                 {eScreenModeRecreated, true},    {eScreenWideChanged, true}, {eScreenPreviousModeRecreated, true},
                 {eScreenMainMenu, true},         {eScreenGame, true},        {eScreenLoading, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        g_ExitMenuShown = 0;
        g_ReInitResult = 2; // a re-creation screen finds its old mode back
        g_CurrentScreen = g_NextScreen = c.screen;
        g_QuitRequested = 1;
        game.Update(0.0f);
        EXPECT_EQ(g_QuitRequested, 0);
        EXPECT_EQ(g_ExitMenuShown, c.opens ? 1 : 0);
    }
}

TEST_F(ScreenTable, DeveloperKeysChangeTheGameSpeed)
{
    CGame& game = StartGame();
    g_CurrentScreen = g_NextScreen = eScreenMainMenu;
    const int kPgUp = 201, kPgDn = 209, kHome = 199;
    const struct {
        bool cheat, f1;
        float speed;
        int key;
        float expected;
    } cases[] = {
        {true, true, 1.0f, kPgUp, 1.33f},  {true, true, 1.0f, kPgDn, 0.67f}, {true, true, 0.2f, kPgDn, 0.0f},
        {true, true, 2.5f, kHome, 1.0f},   {true, false, 1.0f, kPgUp, 1.0f}, {false, true, 1.0f, kPgUp, 1.0f},
    };
    for (const auto& c : cases) {
        g_ConfigApp.mCheatOn = c.cheat ? 1 : 0;
        g_GameSpeed = c.speed;
        Input().ClearAllState();
        if (c.f1) Input().InjectKey(59, 112, true);
        Input().InjectKey(c.key, 0, true);
        Input().Update();
        game.Update(1.0f / 60.0f);
        EXPECT_NEAR(g_GameSpeed, c.expected, 1e-5f) << c.speed << " key " << c.key;
    }
    // The scaled time is what the screens get: at speed 0 the menu stands still.
    g_ConfigApp.mCheatOn = 0;
    g_GameSpeed = 0.0f;
    const float before = g_MainMenu->GetElapsed();
    game.Update(0.5f);
    EXPECT_EQ(g_MainMenu->GetElapsed(), before);
}

TEST_F(ScreenTable, EveryUpdateSetsTheClickFlagAndTheCursor)
{
    CGame& game = StartGame();
    g_CurrentProfile.SystemCursor = 1;
    g_ClickPending = 0;
    g_MouseCursor->SetCursor(L"other");
    game.Update(0.0f);
    EXPECT_EQ(g_ClickPending, 1);
    EXPECT_EQ(g_MouseCursor->GetCursorName(), L"cur_def");
    EXPECT_TRUE(g_MouseCursor->GetWindowsCursor());
    EXPECT_TRUE(g_MouseCursor->GetVisible());
}

class ScreenVideo : public ScreenFixture {};

// The results the main loop leaves in g_ReInitResult, as the next update
// on screens 11, 12 and 25 reads them.
TEST_F(ScreenVideo, TheReInitialisationScreensFollowTheMainLoopsResult)
{
    CGame& game = StartGame();
    qelcore::CRenderSystem& render = *mApp->GetCore()->GetRender();
    struct SCase {
        const char* what;
        int screen, result, origin;
        int wideWanted;   // the pending wide choice
        int wideRunning;  // what the render system runs after the main loop's turn
        int next, reInit;
        bool recorded;    // the pending settings became the current ones and were saved
    };
    const SCase cases[] = {
        {"new mode works: confirm it", 11, 0, 0, 0, 0, 23, 0, false},
        {"new mode failed: the old one is made again", 11, 1, 0, 0, 0, 11, 3, false},
        {"old mode is back: to the origin", 11, 2, 10, 0, 0, 10, 0, true},
        {"wide change applied", 12, 0, 0, 1, 1, 0, 0, true},
        {"wide change refused", 12, 0, 10, 1, 0, 10, 0, false},
        {"previous mode is back", 25, 2, 0, 0, 0, 0, 0, false},
        {"previous mode failed", 25, 0, 0, 0, 0, 9, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_CurrentProfile = Player(L"Mirela");
        g_CurrentProfile.Wide = 0;
        g_ProfileStore->SaveProfile(g_CurrentProfile);
        CIniFile().WriteInt(L"Video", L"Wide", 0);
        g_VideoSettings.Wide = 0;
        g_PendingVideoSettings = g_VideoSettings;
        g_PendingVideoSettings.Wide = c.wideWanted;
        render.GetParams().Wide = c.wideRunning;
        g_OptionsOrigin = c.origin;
        g_ReInitRequest = 0;
        g_ReInitResult = c.result;
        g_CurrentScreen = g_NextScreen = c.screen;
        ASSERT_EQ(game.Update(0.0f), 1);
        EXPECT_EQ(g_NextScreen, c.next);
        EXPECT_EQ(g_ReInitRequest, c.reInit);
        SUserProfile stored;
        ASSERT_GE(g_ProfileStore->FindProfile(L"Mirela", stored), 0);
        EXPECT_EQ(g_VideoSettings.Wide, c.recorded ? c.wideWanted : 0);
        EXPECT_EQ(stored.Wide, c.recorded ? c.wideWanted : 0);
        EXPECT_EQ(CIniFile().ReadInt(L"Video", L"Wide", -1), c.recorded ? c.wideWanted : 0);
    }
    render.GetParams().Wide = 0;
}

class ScreenQuit : public ScreenFixture {};

// The progress the campaign controller holds belongs to the player who last
// entered the game screen: a quit stores it only into that player's profile.
TEST_F(ScreenQuit, AQuitStoresTheProgressOnlyIntoItsOwnersProfile)
{
    CGame& game = StartGame();
    // Ana has a silver second level (a fresh controller holds it closed).
    auto ana = [] {
        SUserProfile p = Player(L"Ana");
        p.Levels[1].CellState = 4;
        p.IntroSeen = 1;
        return p;
    };

    // Never in the game this run: the profile keeps its progress.
    g_CurrentProfile = ana();
    game.RequestQuit();
    EXPECT_EQ(g_QuitRequested, 1);
    EXPECT_EQ(g_CurrentProfile.Levels[1].CellState, 4);

    // Ana plays (her progress goes into the controller), then Bogdan is chosen.
    g_CurrentScreen = eScreenMainMenu;
    g_NextScreen = eScreenGame;
    game.SwitchScreen();
    g_Logic->mStars = 77;
    g_CurrentProfile = Player(L"Bogdan");
    game.RequestQuit();
    EXPECT_EQ(g_CurrentProfile.Stars, 0);

    // Ana again: her own progress is stored.
    g_CurrentProfile = ana();
    game.RequestQuit();
    EXPECT_EQ(g_CurrentProfile.Stars, 77);
    EXPECT_EQ(g_CurrentProfile.Levels[1].CellState, 4);
}

// The main menu's Exit and the pause window's go to the quit screen without
// the window's quit request: entering it stores what the player won since the
// last save (stars of the hub or the catapult game), for its owner only.
TEST_F(ScreenQuit, EnteringTheQuitScreenStoresTheOwnersProgress)
{
    CGame& game = StartGame();
    g_CurrentProfile = Player(L"Ana");
    g_CurrentScreen = eScreenMainMenu;
    g_NextScreen = eScreenGame;
    game.SwitchScreen();
    g_Logic->mStars = 77;

    g_CurrentProfile = Player(L"Bogdan"); // another player chosen: none of Ana's progress
    g_CurrentScreen = eScreenMainMenu;
    g_NextScreen = eScreenQuit;
    game.SwitchScreen();
    EXPECT_EQ(g_CurrentProfile.Stars, 0);

    g_CurrentProfile = Player(L"Ana");
    g_CurrentScreen = eScreenMainMenu;
    g_NextScreen = eScreenQuit;
    game.SwitchScreen();
    EXPECT_EQ(g_CurrentScreen, eScreenQuit);
    EXPECT_EQ(g_CurrentProfile.Stars, 77);
}

TEST_F(ScreenQuit, ReleaseSavesThePlayerAndWritesTheGameSection)
{
    CGame& game = StartGame();
    g_CurrentProfile = Player(L"Sorin");
    g_SoundVolume = 0.5f;
    EXPECT_EQ(game.Release(), 1);
    EXPECT_EQ(g_MainMenu, nullptr);
    EXPECT_EQ(g_Logic, nullptr);
    EXPECT_EQ(g_ProfileStore, nullptr);
    EXPECT_EQ(g_MouseCursor, nullptr);
    const std::string ini = ReadFileText(mUser.Path() / "game.ini");
    EXPECT_NE(ini.find("SoundVolume=0.500000"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PlayerName=Sorin"), std::string::npos) << ini;
    EXPECT_TRUE(std::filesystem::exists(mUser.Path() / "Users" / "Sorin.dat"));
    EXPECT_EQ(game.Release(), 1); // nothing left
}

class ScreenForms : public ScreenFixture {};

// The forms load in a fixed order; the first that fails is named and ends
// the loading (nothing after it is made).
TEST_F(ScreenForms, AFormThatFailsToLoadIsNamedAndEndsTheLoading)
{
    StartApp();
    CTempDir data;
    qelfile::CFileSystem* shipped = qelfile::GetFileSystem();
    const struct {
        std::vector<std::string> files; // of the data set's Data\Interface
        const wchar_t* failure;
    } cases[] = {
        {{}, L"Load UserDestroyMenu."},
        {{"UserDestroyMenu.xml"}, L"Load main menu."}, // its scene is missing too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qelcore::WideToUtf8(c.failure));
        for (const std::string& f : c.files)
            data.Write("Data/Interface/" + f, ReadFileText(GameDataFolder() / "Data" / "Interface" / f));
        qelfile::CFileSystem only(data.WPath());
        qelfile::SetFileSystem(&only);
        qelcore::ClearDebugJournal();
        g_UserMenu = nullptr; // made by no earlier load here
        EXPECT_EQ(Game().LoadMenus(), 0);
        qelfile::SetFileSystem(shipped);
        EXPECT_TRUE(qelcore::JournalContains(c.failure, qelcore::ELogLevel::Error));
        EXPECT_EQ(g_UserMenu, nullptr);
    }
}

// Choosing another player in the list, or making a new one, keeps what the
// player before did since the last save: a purchase in the shop (stars spent,
// an item's level) and the hints already seen are his when he comes back.
TEST_F(ScreenQuit, SwitchingPlayersKeepsTheProgressOfThePlayerBefore)
{
    CGame& game = StartGame();
    for (const wchar_t* name : {L"Ana", L"Bogdan"}) {
        SUserProfile p = Player(name);
        p.Stars = 2540;
        p.IntroSeen = 1;
        g_ProfileStore->SaveProfile(p);
    }
    qelgame::CScriptFunctions* script = mApp->GetCore()->GetScript();
    auto choose = [&](const wchar_t* name, const wchar_t* command) {
        g_CurrentScreen = g_NextScreen = eScreenProfiles;
        g_UserMenu->OpenWindow();
        g_UserMenu->mAnimState = 0;
        qelgame::CGUIList* list = g_UserMenu->GetList();
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetRowText(row) == std::wstring(name)) list->SetSelect(row);
        ASSERT_TRUE(script->Execute(command, g_UserMenu, 0));
    };
    // Ana plays and buys: 500 stars for one level of the fourth item, and a hint seen.
    int stars = 2540, level = 0;
    auto playAsAnaAndBuy = [&](std::size_t hint) {
        choose(L"Ana", L"UserBCOk");
        ASSERT_EQ(g_CurrentProfile.Name, L"Ana");
        g_CurrentScreen = eScreenMainMenu;
        g_NextScreen = eScreenGame;
        game.SwitchScreen();
        ASSERT_EQ(g_Logic->mStars, stars);
        int levels[CShopMenu::kItemCount];
        g_Logic->mShop->GetLevels(levels);
        ASSERT_EQ(levels[3], level);
        g_Logic->mStars = stars -= 500;
        levels[3] = level += 1;
        g_Logic->mShop->SetLevels(levels);
        g_CurrentProfile.HintDone[hint] = 1;
        g_CurrentScreen = g_NextScreen = eScreenMainMenu;
    };
    auto expectAnaKept = [&](std::size_t hint) {
        SUserProfile ana;
        ASSERT_GE(g_ProfileStore->FindProfile(L"Ana", ana), 0);
        EXPECT_EQ(ana.Stars, stars);
        EXPECT_EQ(ana.HintDone[hint], 1);
        EXPECT_EQ(ana.ShopLevels[3 * 4], level);
        SUserProfile other;
        ASSERT_GE(g_ProfileStore->FindProfile(L"Bogdan", other), 0);
        EXPECT_EQ(other.Stars, 2540) << "nothing of Ana's goes to another player";
        EXPECT_EQ(other.HintDone[hint], 0);
    };

    {
        SCOPED_TRACE("OK on another player, and back");
        playAsAnaAndBuy(7);
        choose(L"Bogdan", L"UserBCOk");
        EXPECT_EQ(g_CurrentProfile.Name, L"Bogdan");
        expectAnaKept(7);
        playAsAnaAndBuy(8); // the controller reloads her: it sees her purchase
    }
    {
        SCOPED_TRACE("OK on the same player");
        choose(L"Ana", L"UserBCOk");
        EXPECT_EQ(g_CurrentProfile.Stars, stars);
        EXPECT_EQ(g_CurrentProfile.HintDone[8], 1);
        expectAnaKept(8);
    }
    {
        SCOPED_TRACE("a new player made from the name entry");
        playAsAnaAndBuy(9);
        g_CurrentScreen = g_NextScreen = eScreenNewProfileName;
        g_UserNameMenu->OpenWindow();
        g_UserNameMenu->mAnimState = 0;
        g_UserNameMenu->GetEdit()->SetText(L"Ciprian");
        ASSERT_TRUE(script->Execute(L"UserNBCOk", g_UserNameMenu, 0));
        EXPECT_EQ(g_CurrentProfile.Name, L"Ciprian");
        EXPECT_EQ(g_CurrentProfile.HintDone[9], 0);
        expectAnaKept(9);
    }
}
