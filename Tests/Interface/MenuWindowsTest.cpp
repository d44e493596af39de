/*
 * Opens, answers and closes the pause, quit, notice and leave-the-level windows, checking what
 * they leave in the screen globals. The first three are forms: a command writes g_PendingScreen
 * and starts the closing, and g_NextScreen follows only when the closing has ended, so tests look
 * before and after Settle. The notice asks for no screen. The leave-the-level question runs on a
 * small state machine of its own and keeps its answer in a member. Sounds are counted as
 * differences to prove that one frame runs one command.
 */
#include "Interface/EscMenu.h"
#include "Interface/ExitMenu.h"
#include "Interface/InfoMenu.h"
#include "Interface/MenusFixture.h"
#include "Interface/YesNoMenu.h"
#include "qelcore/QelString.h"

namespace {

using V3 = qelmath::Vec3<float>;

// Where the buttons are once a window has opened: the form is authored
// around the screen's centre and rests 8 units higher (its anchor is
// (516, 388), its resting place (516, 380)).
constexpr float kRestLift = 8.0f;

// Uses EXPECT because the fatal ASSERT macros of gtest need a function that returns void; a failed
// load is therefore reported while the test goes on with the window.
template <class T>
std::unique_ptr<T> LoadWindow(qelgame::CGameCore* core, const wchar_t* file)
{
    auto window = std::make_unique<T>(core);
    EXPECT_GE(window->Load(file, 11), 0);
    return window;
}

// --- pause window --------------------------------------------------------------

class MenusEscMenu : public MenusFixture {
protected:
    void SetUp() override
    {
        MenusFixture::SetUp();
        mMenu = LoadWindow<CEscMenu>(mCore.get(), L"Data\\Interface\\EscMenu.xml");
        g_CurrentScreen = eScreenPause;
        g_NextScreen = eScreenPause;
    }
    void TearDown() override
    {
        mMenu.reset();
        MenusFixture::TearDown();
    }
    // Settles the window too, so that commands meet it at rest and not halfway through its
    // opening.
    void Open()
    {
        mMenu->OpenWindow();
        Settle(*mMenu);
    }
    std::unique_ptr<CEscMenu> mMenu;
};

TEST_F(MenusEscMenu, CommandsCloseTheWindowTowardsTheirScreens)
{
    // pending is g_PendingScreen right after the command, and next is g_NextScreen once the
    // closing has ended. They differ only for the restart. An origin of -1 means that the command
    // left g_OptionsOrigin alone.
    struct SCase {
        const wchar_t* command;
        int pending, next, origin;
    } cases[] = {
        {L"EscBCContinue", eScreenResume, eScreenResume, -1},
        {L"EscBCHelp", eScreenResume, eScreenResume, -1},
        {L"EscBCOptions", eScreenOptions, eScreenOptions, eScreenPause},
        {L"EscBCExit", eScreenQuit, eScreenQuit, -1},
        {L"EscBCMap", eScreenResume, eScreenResume, -1},
        // A restart keeps the game screen running: current and next both 8.
        {L"EscBCRestart", eScreenRestartLevel, eScreenGame, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(qelcore::WideToUtf8(c.command));
        // The row before has changed these, so each row starts over from the pause screen.
        g_CurrentScreen = g_NextScreen = eScreenPause;
        g_OptionsOrigin = -1;
        Open();
        EXPECT_EQ(Errors(), L"");
        const int closings = CountSounds(L"Zakrytie_okna");
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(g_PendingScreen, c.pending);
        EXPECT_EQ(g_NextScreen, eScreenPause); // only when the closing has ended
        // -1 is the closing and 0 the window at rest.
        EXPECT_EQ(mMenu->mAnimState, -1);
        Settle(*mMenu);
        EXPECT_EQ(g_NextScreen, c.next);
        EXPECT_EQ(g_OptionsOrigin, c.origin);
        EXPECT_EQ(CountSounds(L"Zakrytie_okna"), closings + 1);
        if (c.pending == eScreenRestartLevel) {
            EXPECT_EQ(g_CurrentScreen, eScreenGame);
        }
    }
}

TEST_F(MenusEscMenu, EscapeResumesAndTheDimmerFollowsTheWindow)
{
    mMenu->OpenWindow();
    EXPECT_EQ(CountSounds(L"Otkrytie_okna"), 1);
    // The curve runs at 5 radians a second, so 0.3 s gives 1.5 and p = (sin(-0.071) + 1) / 2,
    // about 0.465. That is why the alpha has to lie between 0.4 and 0.5.
    Frame(*mMenu, 0.3f); // p = (sin(1.5 - pi/2) + 1) / 2
    // The dimmer gets its alpha while the window is drawn, so Render comes before each look at it.
    // Here it is 0.6 * 0.465, about 0.28.
    mMenu->Render();
    EXPECT_NEAR(g_Dimmer->GetAlpha(), 0.6f * mMenu->mAnimAlpha, 1e-6f);
    EXPECT_GT(mMenu->mAnimAlpha, 0.4f);
    EXPECT_LT(mMenu->mAnimAlpha, 0.5f);
    Settle(*mMenu);
    mMenu->Render();
    EXPECT_FLOAT_EQ(g_Dimmer->GetAlpha(), 0.6f);
    EXPECT_EQ(mMenu->GetPosition2D(), V3(516, 380, 0));

    Frame(*mMenu, 1.0f / 60.0f, 0.0f, 0.0f, false, true);
    EXPECT_EQ(g_PendingScreen, eScreenResume);
    Settle(*mMenu);
    EXPECT_EQ(g_NextScreen, eScreenResume);
    // A closed window ends at x = 0 and keeps its height of 380, so opening and closing move it
    // sideways only.
    EXPECT_EQ(mMenu->GetPosition2D(), V3(0, 380, 0));
}

TEST_F(MenusEscMenu, PlacingShowsTheWholeWindowAtOnce)
{
    Open();
    Run(L"EscBCContinue");
    Settle(*mMenu); // faded out and shrunk to half
    // Must undo all that the closing left behind, the alpha, the scale and the position, without
    // running any animation.
    mMenu->PlaceWindow();
    EXPECT_EQ(mMenu->mAnimState, 0);
    EXPECT_EQ(mMenu->GetAlpha(), 1.0f);
    EXPECT_EQ(mMenu->GetScale().x, 1.0f);
    EXPECT_EQ(mMenu->GetPosition2D(), V3(516, 380, 0));
}

// --- quit confirmation ---------------------------------------------------------

class MenusExitMenu : public MenusFixture {
protected:
    void SetUp() override
    {
        MenusFixture::SetUp();
        mMenu = LoadWindow<CExitMenu>(mCore.get(), L"Data\\Interface\\ExitMenu.xml");
    }
    void TearDown() override
    {
        mMenu.reset();
        MenusFixture::TearDown();
    }
    // Raises g_ExitMenuShown itself, as the window's part is only to lower it when its closing has
    // ended. The overlay has to start from 0 on each opening.
    void Open(int screenUnder)
    {
        g_CurrentScreen = g_NextScreen = screenUnder;
        g_ExitMenuShown = 1;
        mMenu->OpenWindow();
        EXPECT_EQ(mMenu->mOverlay->GetAlpha(), 0.0f);
        Settle(*mMenu);
    }
    std::unique_ptr<CExitMenu> mMenu;
};

TEST_F(MenusExitMenu, YesQuitsAndNoReturnsToTheScreenUnderIt)
{
    ASSERT_NE(mMenu->mOverlay, nullptr);
    EXPECT_EQ(Errors(), L"");
    struct SCase {
        const wchar_t* command;
        bool escape;
        int under, next;
    } cases[] = {
        {L"ExitBCYes", false, eScreenProfiles, eScreenQuit},
        {L"ExitBCNo", false, eScreenProfiles, eScreenProfiles},
        {L"ExitBCNo", false, eScreenGame, eScreenGame},
        {nullptr, true, eScreenCredits, eScreenCredits}, // Escape answers no
    };
    for (const SCase& c : cases) {
        Open(c.under);
        EXPECT_FLOAT_EQ(mMenu->mOverlay->GetAlpha(), 0.7f);
        // The Escape row has no command text, so it must take this branch and never reach Run.
        if (c.escape) {
            Frame(*mMenu, 1.0f / 60.0f, 0.0f, 300.0f, false, true);
        } else {
            Run(c.command);
        }
        // The flag stays up through the whole closing, so the window still counts as shown while
        // it fades.
        EXPECT_EQ(g_ExitMenuShown, 1);
        Settle(*mMenu);
        EXPECT_EQ(g_NextScreen, c.next);
        EXPECT_EQ(g_ExitMenuShown, 0);
        EXPECT_EQ(mMenu->mOverlay->GetAlpha(), 0.0f);
    }
}

// The fault this guards against: the clicked button closed the window and
// wrote its screen, then Escape in the same frame ran "no" and overwrote it.
TEST_F(MenusExitMenu, AClickedButtonAndEscapeInOneFrameRunOneCommand)
{
    Open(eScreenMainMenu);
    const int closings = CountSounds(L"Zakrytie_okna");
    // The form puts the button at z = -78 and the open window rests 8 higher, so the click goes to
    // -70. The last argument presses Escape in the same frame.
    Click(*mMenu, -120.0f, -78.0f + kRestLift, true); // "BYes"
    EXPECT_EQ(g_PendingScreen, eScreenQuit);
    // A second command would close the window again and sound twice, so one more sound means that
    // one command ran.
    EXPECT_EQ(CountSounds(L"Zakrytie_okna"), closings + 1);
    Settle(*mMenu);
    EXPECT_EQ(g_NextScreen, eScreenQuit);
}

TEST_F(MenusEscMenu, EscapeAndAClickedButtonInOneFrameRunOneCommand)
{
    Open();
    const int closings = CountSounds(L"Zakrytie_okna");
    // The order is the reverse of the quit window's: Escape is looked at before the buttons here,
    // so resuming wins over the click at z = -170.
    Click(*mMenu, 0.0f, -178.0f + kRestLift, true); // Escape first, then "BExit" would quit
    EXPECT_EQ(g_PendingScreen, eScreenResume);
    EXPECT_EQ(CountSounds(L"Zakrytie_okna"), closings + 1);
    Settle(*mMenu);
    EXPECT_EQ(g_NextScreen, eScreenResume);

    // The same button alone does quit.
    g_NextScreen = eScreenPause;
    Open();
    Click(*mMenu, 0.0f, -178.0f + kRestLift);
    Settle(*mMenu);
    EXPECT_EQ(g_NextScreen, eScreenQuit);
}

// --- notice --------------------------------------------------------------------

TEST_F(MenusFixture, MenusInfoMenuShowsItsTextsUntilItsClosingEnds)
{
    auto menu = LoadWindow<CInfoMenu>(mCore.get(), L"Data\\Interface\\InfoMenu.xml");
    EXPECT_EQ(Errors(), L"");
    // Both globals get a known screen first, so that any write by the notice would show at the
    // end.
    g_PendingScreen = eScreenProfiles;
    g_NextScreen = eScreenProfiles;
    EXPECT_FALSE(menu->IsShown());
    menu->OpenWindow(L"No room", L"Nine players already");
    EXPECT_STREQ(menu->GetChild(L"LCaption")->GetText(), L"No room");
    EXPECT_STREQ(menu->GetChild(L"LText")->GetText(), L"Nine players already");
    EXPECT_TRUE(menu->IsShown());
    Settle(*menu);
    EXPECT_FLOAT_EQ(g_Dimmer->GetAlpha(), 0.7f);

    Frame(*menu, 1.0f / 60.0f, 0.0f, 300.0f, false, true); // Escape is OK
    EXPECT_EQ(menu->mAnimState, -1);
    // The notice counts as shown until its fade has ended, so its owner has to go on updating it
    // after the OK.
    EXPECT_TRUE(menu->IsShown());
    Settle(*menu);
    EXPECT_FALSE(menu->IsShown());
    EXPECT_EQ(g_NextScreen, eScreenProfiles); // no screen request
    EXPECT_EQ(g_PendingScreen, eScreenProfiles);
}

// --- data ----------------------------------------------------------------------

TEST_F(MenusFixture, MenusSoundListAndTextsLoadWithEverySoundTheGamePlaysByName)
{
    // The errors are those kept from the fixture's own set-up, where the sound list and the texts
    // are loaded.
    EXPECT_EQ(mSetupErrors, L"");
    for (const wchar_t* name : {L"Music_Menu", L"Rolik_Gloamrise_XVID", L"dhw_R02", L"AS_Vhod_na_chertej", L"I_Trophy",
                                L"Otkrytie_okna", L"Zakrytie_okna", L"AS_Glavnoe_menyu", L"AS_Dojd"})
        EXPECT_TRUE(g_SoundSystem->IsKnown(name)) << qelcore::WideToUtf8(name);
    EXPECT_STREQ(g_TextManager->GetText(L"k_exit_menu", L"t_yes"), L"Yes");
}

// --- leave-the-level question --------------------------------------------------

class MenusYesNoMenu : public MenusFixture {
protected:
    // Feeds the input and then updates the question directly, since it is not a form that Frame
    // could drive. The default cursor at z = 300 is clear of both buttons.
    void Step(CYesNoMenu& menu, float dt, float x = 0.0f, float z = 300.0f, bool down = false)
    {
        Input(x, z, down, false);
        menu.Update(dt, mCursor.get());
    }
    // A click is a press and a release in two updates of 0.01 s each. That 0.02 s also moves the
    // fade on and has to be counted in the sums below.
    void ClickOn(CYesNoMenu& menu, float x, float z)
    {
        Step(menu, 0.01f, x, z, true);
        Step(menu, 0.01f, x, z, false);
    }
    // The form's own positions, without kRestLift: this question does not rest higher than it was
    // authored.
    static constexpr float kYesX = -120.0f, kNoX = 120.0f, kButtonZ = -78.0f;
};

TEST_F(MenusYesNoMenu, FadesInAndOutInAThirdOfASecondAndAnswersOnlyWhenShown)
{
    CYesNoMenu menu;
    ASSERT_TRUE(menu.Load(11));
    EXPECT_EQ(Errors(), L"");
    ASSERT_NE(menu.mYes, nullptr);
    ASSERT_NE(menu.mNo, nullptr);

    menu.Open();
    EXPECT_EQ(menu.mState, CYesNoMenu::eFadingIn);
    EXPECT_EQ(menu.mForm->GetAlpha(), 0.0f);
    menu.Open(); // ignored while visible
    EXPECT_EQ(CountSounds(L"Otkrytie_okna"), 1);

    ClickOn(menu, kYesX, kButtonZ); // during the fade: nothing
    EXPECT_EQ(menu.mState, CYesNoMenu::eFadingIn);
    // With the click this makes 0.32 s, just short of the third of a second the fade takes.
    Step(menu, 0.3f);
    EXPECT_EQ(menu.mState, CYesNoMenu::eFadingIn);
    Step(menu, 0.02f); // 0.34 s in all
    EXPECT_EQ(menu.mState, CYesNoMenu::eShown);
    EXPECT_EQ(menu.mForm->GetAlpha(), 1.0f);
    EXPECT_FALSE(menu.mAnswer);

    ClickOn(menu, kYesX, kButtonZ);
    // The answer can be read as soon as the fade-out begins, before the question is hidden.
    EXPECT_TRUE(menu.mAnswer);
    EXPECT_EQ(menu.mState, CYesNoMenu::eFadingOut);
    EXPECT_EQ(CountSounds(L"Zakrytie_okna"), 1);
    Step(menu, 0.3f);
    EXPECT_EQ(menu.mState, CYesNoMenu::eFadingOut);
    // The fade has now run for at least 0.34 s, whichever half of the click started it.
    Step(menu, 0.04f);
    EXPECT_EQ(menu.mState, CYesNoMenu::eHidden);
    EXPECT_EQ(menu.mForm->GetAlpha(), 0.0f);

    // Opened again, "BNo" answers no.
    menu.Open();
    // One step longer than the whole fade must end in the shown state, or the next click would be
    // ignored.
    Step(menu, 0.4f);
    ClickOn(menu, kNoX, kButtonZ);
    // The last answer was yes, so this also shows that the old answer does not survive.
    EXPECT_FALSE(menu.mAnswer);
    EXPECT_EQ(menu.mState, CYesNoMenu::eFadingOut);
}

} // namespace
