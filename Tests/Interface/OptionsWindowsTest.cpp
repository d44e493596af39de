// The options window and the video-mode confirmation: what apply asks of the
// screen controller, the full-screen box, the volumes, and the countdown.
#include "Interface/OptionsMenu.h"
#include "Interface/SaveOptionsMenu.h"
#include "Interface/WindowsFixture.h"
#include "qelgame/SoundSystem.h"

namespace {

// Builds one entry for the mode list. The order of the rates matters: applying a mode takes the
// last one, so {60, 85} gives 85.
qelcore::SDisplayMode Mode(int w, int h, std::vector<std::int32_t> rates)
{
    qelcore::SDisplayMode m;
    m.Width = w;
    m.Height = h;
    m.RefreshRates = std::move(rates);
    return m;
}

// Puts the options window on a known mode list, active mode and profile. Tests open it with
// Open(), press its buttons by command name and read what it asks for in g_PendingScreen and
// g_PendingVideoSettings. The video globals are saved before they are replaced and put back
// afterwards, so that no test passes its modes on to the next.
class WindowsOptions : public WindowsFixture {
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        mSavedModes = g_DisplayModes;
        mSavedVideo = g_VideoSettings;
        mSavedIndex = g_ModeIndex;
        // The null window runs anything below 1920 x 1080 in a window.
        g_DisplayModes.Modes = {Mode(800, 600, {60, 75}), Mode(1024, 768, {60, 85}), Mode(1920, 1080, {50, 60})};
        g_VideoSettings = qelcore::SDevInitParams();
        g_VideoSettings.FullScreen = 0;
        g_VideoSettings.Width = 1024;
        g_VideoSettings.Height = 768;
        g_VideoSettings.RefreshRate = 60;
        g_VideoSettings.Wide = 0;
        // The index has to match the 1024 x 768 set above, since the window starts from the index
        // and apply compares with the settings.
        g_ModeIndex = 1;
        SUserProfile p;
        p.Name = L"Ann";
        p.SoundVolume = 0.5f;
        p.EffectVolume = 0.25f;
        p.MusicVolume = 0.75f;
        // The stored profile, the current one and the live volumes start out equal, so a later
        // difference comes from the window.
        store->SaveProfile(p);
        g_CurrentProfile = p;
        g_SoundVolume = 0.5f;
        g_EffectVolume = 0.25f;
        g_MusicVolume = 0.75f;
        // The window is loaded after the mode list and the profile are in place, so it never sees
        // the values of the machine running the test.
        options = LoadWindow<COptionsMenu>(L"Data\\Interface\\OptionsMenu.xml");
        g_OptionsMenu = options.get();
    }
    void TearDown() override
    {
        g_DisplayModes = mSavedModes;
        g_VideoSettings = mSavedVideo;
        g_ModeIndex = mSavedIndex;
        WindowsFixture::TearDown();
    }

    // Opens the window as if from the given screen and waits for its animation to end. The origin
    // is set first because it decides where apply and cancel lead.
    void Open(int origin)
    {
        g_OptionsOrigin = origin;
        g_CurrentScreen = g_NextScreen = eScreenOptions;
        options->OpenWindow(origin == eScreenPause ? 1 : 0);
        Settle(*options);
        // Confirms that the waiting ended because the window is at rest.
        ASSERT_EQ(options->mAnimState, 0);
    }

    std::unique_ptr<COptionsMenu> options;

private:
    qelcore::SDisplayModeI mSavedModes;
    qelcore::SDevInitParams mSavedVideo;
    int mSavedIndex = 0;
};

TEST_F(WindowsOptions, ModeNamesFollowTheDisplayModes)
{
    ASSERT_EQ(g_ModeNames.size(), 3u);
    EXPECT_EQ(g_ModeNames[0], L"800 x 600");
    EXPECT_EQ(g_ModeNames[2], L"1920 x 1080");
    Open(0);
    // The window works on its own index, copied from g_ModeIndex on opening, so browsing modes
    // does not touch the active one.
    EXPECT_EQ(g_OptionsModeIndex, 1);
    EXPECT_EQ(std::wstring(options->GetModeLabel()->GetText()), L"1024 x 768");
    // An active mode outside the list shows the first one.
    g_ModeIndex = 7;
    Open(0);
    EXPECT_EQ(g_OptionsModeIndex, 0);
}

// One press of apply: where the window was opened from, the boxes and mode steps chosen, then the
// expected next screen and pending video settings.
struct SApplyCase {
    const char* what;
    int origin;
    bool full, wide;
    int steps; // OptionsBCRight (+) or OptionsBCLeft (-) presses
    int pending;
    int width, height, rate;
};

TEST_F(WindowsOptions, ApplyOutcomes)
{
    // An unchanged mode goes straight back to the origin, 0 or 10. A change of size or full screen
    // asks for 22, the wide mode alone for 21. The active rate is 60 while the pending one is 85,
    // and the mode still counts as the same: the rate alone is no change.
    const SApplyCase cases[] = {
        {"same mode", 0, false, false, 0, 0, 1024, 768, 85},
        {"same mode over the level", 10, false, false, 0, 10, 1024, 768, 85},
        {"full screen changed", 0, true, false, 0, 22, 1024, 768, 85},
        {"only the wide mode changed", 10, false, true, 0, 21, 1024, 768, 85},
        {"another size", 0, false, false, -1, 22, 800, 600, 75},
    };
    for (const SApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.origin);
        // Only one of these two loops runs, depending on the sign of steps; -1 goes from index 1
        // to 0, the 800 x 600 mode.
        for (int i = 0; i < c.steps; ++i) Command(*options, L"OptionsBCRight");
        for (int i = 0; i > c.steps; --i) Command(*options, L"OptionsBCLeft");
        // The boxes are set after the mode steps, which can change the full-screen box, and with
        // no Update before apply, since an Update without full screen clears the wide box.
        options->GetCheckFull()->SetCheck(c.full);
        options->GetCheckWide()->SetCheck(c.wide);
        options->GetCheckTips()->SetCheck(false);
        options->GetCheckCursor()->SetCheck(true);
        // Cleared so that an answer left from the previous case cannot pass for this one.
        g_PendingScreen = -1;
        Command(*options, L"OptionsBCApply");

        EXPECT_EQ(g_PendingScreen, c.pending);
        // The closing state differs by origin: -2 when apply was pressed over the level, -1 from
        // the main menu.
        EXPECT_EQ(options->mAnimState, c.origin == 10 ? -2 : -1);
        EXPECT_EQ(g_PendingVideoSettings.FullScreen, c.full ? 1 : 0);
        EXPECT_EQ(g_PendingVideoSettings.Wide, c.wide ? 1 : 0);
        EXPECT_EQ(g_PendingVideoSettings.Width, c.width);
        EXPECT_EQ(g_PendingVideoSettings.Height, c.height);
        EXPECT_EQ(g_PendingVideoSettings.RefreshRate, c.rate) << "the mode's last rate";
        EXPECT_EQ(g_VideoSettings.Width, 1024) << "the active settings wait for the controller";
        SUserProfile saved;
        // FindProfile returns a negative index when the name is unknown; the tips and cursor boxes
        // are checked in the stored copy, not only in memory.
        ASSERT_GE(store->FindProfile(L"Ann", saved), 0);
        EXPECT_EQ(saved.ShowHints, 0);
        EXPECT_EQ(saved.SystemCursor, 1);
        Settle(*options);
        // The request becomes the next screen only after the closing animation has ended.
        EXPECT_EQ(g_NextScreen, c.pending);
    }
}

TEST_F(WindowsOptions, AFullScreenOnlyModeForcesTheBoxAndGoingBackRestoresIt)
{
    Open(0);
    qelgame::CGUICheckBox* full = options->GetCheckFull();
    ASSERT_TRUE(full->GetEnable());
    EXPECT_FALSE(full->GetCheck());
    Command(*options, L"OptionsBCRight"); // 1920 x 1080: full screen only
    EXPECT_FALSE(full->GetEnable());
    EXPECT_TRUE(full->GetCheck());
    // The box's alpha follows its enabled state in Update, so a frame is needed before it can be
    // checked.
    options->Update(0.016f, cursor.get());
    EXPECT_FLOAT_EQ(full->GetAlpha(), 0.5f);
    Command(*options, L"OptionsBCRight");
    EXPECT_EQ(g_OptionsModeIndex, 2) << "the last mode stays";
    Command(*options, L"OptionsBCLeft");
    EXPECT_TRUE(full->GetEnable());
    // The forced tick must not overwrite the choice made before it, or stepping through a large
    // mode would leave full screen on.
    EXPECT_FALSE(full->GetCheck()) << "the player's choice is back";
    options->Update(0.016f, cursor.get());
    EXPECT_FLOAT_EQ(full->GetAlpha(), 1.0f);
    Command(*options, L"OptionsBCLeft");
    Command(*options, L"OptionsBCLeft");
    EXPECT_EQ(g_OptionsModeIndex, 0) << "the first mode stays";

    // Without full screen (and here without a wide mode) the wide box is greyed and clear.
    options->GetCheckWide()->SetCheck(true);
    options->Update(0.016f, cursor.get());
    EXPECT_FALSE(options->GetCheckWide()->GetEnable());
    EXPECT_FALSE(options->GetCheckWide()->GetCheck());
}

TEST_F(WindowsOptions, SlidersActAtOnceAndCancelRestoresTheProfile)
{
    Open(0);
    qelgame::CGameSoundSystem* sound = core->GetSound();
    // The slider and sound-group numbers are crossed: slider 1 sets the effects, group 0, and
    // slider 0 the music, group 1.
    options->GetSlider(1)->SetValue(0.125f); // sounds
    options->GetSlider(0)->SetValue(0.375f); // music
    // The sliders are read in Update; SetValue alone changes no volume.
    options->Update(0.016f, cursor.get());
    EXPECT_FLOAT_EQ(g_SoundVolume, 0.125f);
    EXPECT_FLOAT_EQ(sound->GetVolume(0), 0.125f);
    EXPECT_FLOAT_EQ(g_MusicVolume, 0.375f);
    EXPECT_FLOAT_EQ(sound->GetVolume(1), 0.375f);

    options->GetCheckCursor()->SetCheck(true);
    options->Update(0.016f, cursor.get());
    EXPECT_EQ(g_CurrentProfile.SystemCursor, 1) << "the cursor follows its box at once";

    Command(*options, L"OptionsBCCancel");
    EXPECT_EQ(g_PendingScreen, 0);
    // Cancel takes the volumes from the profile, 0.5 and 0.75, and puts them into both the globals
    // and the sound system.
    EXPECT_FLOAT_EQ(g_SoundVolume, 0.5f);
    EXPECT_FLOAT_EQ(sound->GetVolume(0), 0.5f);
    EXPECT_FLOAT_EQ(g_MusicVolume, 0.75f);
    EXPECT_FLOAT_EQ(sound->GetVolume(1), 0.75f);
    EXPECT_EQ(g_CurrentProfile.SystemCursor, 0);
    // "game.ini" got the slider values when the window closed.
    EXPECT_EQ(IniString(L"Game", L"SoundVolume"), L"0.125000");
    EXPECT_EQ(IniString(L"Game", L"MusikVolume"), L"0.375000");
}

TEST_F(WindowsOptions, CreditsFromTheLevelLeaveTheMainMenuWay)
{
    Open(eScreenPause);
    Command(*options, L"OptionsBCCredits");
    EXPECT_EQ(g_PendingScreen, eScreenCredits);
    // Apply over the level closes with -2, but credits close with -1 even when the window was
    // opened from the pause screen.
    EXPECT_EQ(options->mAnimState, -1);
}

// ---------------------------------------------------------------------------
// Video-mode confirmation

class WindowsSaveOptions : public WindowsOptions {
protected:
    // Sets up the moment after apply: the 800 x 600 mode is pending while 1024 x 768 is still held
    // as the active one. The base set-up has to come first, because the pending settings are
    // copied from the active ones and then changed.
    void SetUp() override
    {
        WindowsOptions::SetUp();
        confirm = LoadWindow<CSaveOptionsMenu>(L"Data\\Interface\\SaveOptionsMenu.xml");
        g_SaveOptionsMenu = confirm.get();
        g_PendingVideoSettings = g_VideoSettings;
        g_PendingVideoSettings.Width = 800;
        g_PendingVideoSettings.Height = 600;
        g_PendingVideoSettings.RefreshRate = 75;
        g_OptionsModeIndex = 0;
        g_CurrentScreen = g_NextScreen = eScreenConfirmMode;
    }
    std::wstring Shown() const { return confirm->GetTextLabel()->GetText(); }

    std::unique_ptr<CSaveOptionsMenu> confirm;
};

TEST_F(WindowsSaveOptions, NoAnswerBringsTheOldModeBack)
{
    confirm->OpenWindow();
    EXPECT_EQ(Shown(), L"The old display mode comes back in 15 seconds.");
    Settle(*confirm);
    EXPECT_FLOAT_EQ(confirm->GetCountdown(), 15.0f) << "the countdown waits for the opening";
    // Whole-second updates make the count exact: 14 of them lead from 15 to 1 with the window
    // still open. The running text has a line break that the opening text lacks.
    for (int left = 14; left >= 1; --left) {
        confirm->Update(1.0f, cursor.get());
        ASSERT_EQ(confirm->mAnimState, 0) << left;
        EXPECT_EQ(Shown(), L"The old display mode comes back in\n " + std::to_wstring(left) + L" seconds.");
    }
    // The fifteenth second reaches 0, and the window closes by itself with the same request as a
    // "no".
    confirm->Update(1.0f, cursor.get());
    EXPECT_EQ(Shown(), L"The old display mode comes back in\n 0 seconds.");
    EXPECT_EQ(confirm->mAnimState, -1);
    EXPECT_EQ(g_PendingScreen, eScreenReturnToMode);
    Settle(*confirm);
    EXPECT_EQ(g_NextScreen, eScreenReturnToMode);
    // The window only asks for the return; the active settings were never replaced, so there is
    // nothing to undo here.
    EXPECT_EQ(g_VideoSettings.Width, 1024);
    EXPECT_EQ(IniString(L"Video", L"Width"), L"<none>") << "no answer writes nothing";
}

TEST_F(WindowsSaveOptions, EscapeIsNoAndYesKeepsTheNewMode)
{
    confirm->OpenWindow();
    Settle(*confirm);
    PressEscape();
    confirm->Update(0.016f, cursor.get());
    // The key is let go before the window opens again, so that the second round does not start
    // with Escape held.
    ReleaseKeys();
    EXPECT_EQ(g_PendingScreen, eScreenReturnToMode);

    // "Yes" leads back to where the options were opened from, so the origin is set to tell it
    // apart from the main menu.
    g_OptionsOrigin = eScreenPause;
    confirm->OpenWindow();
    Settle(*confirm);
    Command(*confirm, L"SaveOptionsBCYes");
    EXPECT_EQ(g_PendingScreen, eScreenPause);
    // Only "yes" makes the pending mode the active one. It then has to reach four places that must
    // agree: the settings with their index, the current profile, the stored profile and the ini
    // file.
    EXPECT_EQ(g_VideoSettings.Width, 800);
    EXPECT_EQ(g_ModeIndex, 0);
    EXPECT_EQ(g_CurrentProfile.Width, 800);
    SUserProfile saved;
    ASSERT_GE(store->FindProfile(L"Ann", saved), 0);
    EXPECT_EQ(saved.Height, 600);
    EXPECT_EQ(IniString(L"Video", L"Width"), L"800");
    EXPECT_EQ(IniString(L"Video", L"Height"), L"600");
    EXPECT_EQ(IniString(L"Video", L"RefreshRate"), L"75");
    EXPECT_EQ(IniString(L"Video", L"FullScreen"), L"0");
    EXPECT_EQ(IniString(L"Video", L"Wide"), L"0");
}

// A translation's "%" is text, never a format.
TEST_F(WindowsSaveOptions, TextsAreNeverFormats)
{
    // The texts are replaced before the second window is loaded, so that it picks them up.
    core->GetTextManager()->LoadFromText("<Texts><Section Name=\"k_save_options_menu\">"
                                         "<Text Key=\"t_text1\" Value=\"100% %ls %n in\"/>"
                                         "<Text Key=\"t_text2\" Value=\"%d s\"/></Section></Texts>");
    auto other = LoadWindow<CSaveOptionsMenu>(L"Data\\Interface\\SaveOptionsMenu.xml");
    other->OpenWindow();
    // The parts are joined as plain strings with the number between them: first text, 15, second
    // text. The %d stays as it is, where a format call would have used it up.
    EXPECT_EQ(std::wstring(other->GetTextLabel()->GetText()), L"100% %ls %n in 15 %d s");
}

} // namespace
