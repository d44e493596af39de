/*
 * Runs the main menu over the game's data set and checks its intro, button bursts, commands and
 * broken profile notices. The fixture loads a fresh menu for each test, which then moves time by
 * hand through Update or Frame. An intro needs Show and then ResetAnimation before the first
 * update; Show alone leaves the slides where they are. Commands leave their results in globals
 * such as g_NextScreen and g_QuitRequested, and the name in g_CurrentProfile decides where most of
 * them lead.
 */
#include "Interface/InterfaceBack.h"
#include "Interface/MainMenu.h"
#include "Interface/UserDestroyMenu.h"
#include "ProfileStore.h"
#include "Interface/MenusFixture.h"
#include "Support/TempDir.h"
#include "qelcore/QelString.h"
#include "sparvex/ParticleEffect.h"

namespace {

using V3 = qelmath::Vec3<float>;

class MenusMainMenu : public MenusFixture {
protected:
    // A failed load is fatal here, so gtest skips the test body instead of running it on a menu
    // without slides or bursts.
    void SetUp() override
    {
        MenusFixture::SetUp();
        mMenu = std::make_unique<CMainMenu>(mCore.get());
        ASSERT_GE(mMenu->Load(L"Data\\Interface\\MainMenu.xml", 11), 0) << Errors();
    }
    void TearDown() override
    {
        // The menu was built on the core, so it goes before the base fixture takes the core down.
        mMenu.reset();
        MenusFixture::TearDown();
    }
    // The intro played to its end (slides in place, rain falling).
    void PlayIntro()
    {
        mMenu->Show();
        mMenu->ResetAnimation();
        // 150 frames of 1/50 s make 3 s, well past the intro. The cursor rests at z = 100, away
        // from the buttons, so no burst is started on the way.
        for (int i = 0; i < 150; ++i) Frame(*mMenu, 1.0f / 50.0f, 0.0f, 100.0f);
    }
    // Counts over the whole journal, so a caller has to compare with a count taken beforehand.
    int CountStops(const wchar_t* name) const
    {
        const auto& j = g_SoundSystem->Journal();
        return static_cast<int>(std::count_if(j.begin(), j.end(), [&](const qelgame::SSoundJournalEntry& e) {
            return e.name == name && e.action == qelgame::SSoundJournalEntry::Stop;
        }));
    }
    qelgame::CGUIBaseObject* Child(const wchar_t* name) const { return mMenu->GetChild(name); }

    std::unique_ptr<CMainMenu> mMenu;
};

TEST_F(MenusMainMenu, LoadsItsSceneBurstsAndSlidesFromTheDataSet)
{
    EXPECT_EQ(Errors(), L"");
    ASSERT_NE(mMenu->GetBack(), nullptr);
    auto* rain = dynamic_cast<Sparvex::CParticleEffect*>(mMenu->GetBack()->GetObject(L"A_particleKapli"));
    ASSERT_NE(rain, nullptr);
    // Loading makes the bursts but leaves them at rest; they start only when the mouse reaches
    // their buttons.
    for (int i = 0; i < CMainMenu::eEffectCount; ++i) {
        ASSERT_NE(mMenu->GetEffect(i), nullptr) << i;
        EXPECT_FALSE(mMenu->GetEffect(i)->IsEmitting()) << i;
        EXPECT_FALSE(mMenu->IsEffectStarted(i));
    }
    EXPECT_EQ(mMenu->GetEffect(CMainMenu::eEffectPlay)->GetPosition3D(), V3(0, 100, -309));

    const auto& slides = mMenu->GetSlides();
    ASSERT_EQ(slides.size(), 17u);
    for (const SMenuButtonAnim& s : slides) EXPECT_NE(s.object, nullptr);
    // The play button comes up from below into its place.
    EXPECT_EQ(slides[3].object, Child(L"B_Play"));
    // The end of an ordinary slide is the place the form gives the button, and the start is worked
    // out from it, 400 units lower.
    EXPECT_EQ(slides[3].end, Child(L"B_Play")->GetPosition3D());
    EXPECT_EQ(slides[3].start, slides[3].end + V3(0, 0, -400));
    // The loading bar is reversed: it leaves its place downwards.
    EXPECT_EQ(slides[16].object, mMenu->GetBack()->GetObject(L"Loader"));
    EXPECT_EQ(slides[16].end, slides[16].start + V3(0, 0, -400));
}

TEST_F(MenusMainMenu, AMissingSceneFailsAfterTheFormLoaded)
{
    CTempDir dir;
    // The folder holds the form but no scene, so Load gets through its first half and fails in the
    // second. The children made by then stay in the menu.
    dir.Write("Data/Interface/MainMenu.xml",
              "<Form Name=\"MainMenu\"><Label Name=\"NameUser\" X=\"0\" Y=\"0\" Width=\"10\" Height=\"10\"/></Form>");
    qelfile::CFileSystem fs(dir.WPath());
    qelfile::SetFileSystem(&fs);
    CMainMenu menu(mCore.get());
    EXPECT_EQ(menu.Load(L"Data\\Interface\\MainMenu.xml", 11), qelgame::kE_FAIL);
    EXPECT_NE(menu.GetChild(L"NameUser"), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"MainMenu. Load back.", qelcore::ELogLevel::Error));
    // The file system is global and the temporary one ends with this scope, so the fixture's own
    // must be back before the tear-down.
    qelfile::SetFileSystem(mFs.get());
}

TEST_F(MenusMainMenu, CommandsAskForTheirScreenAtOnceByWhetherThereIsAPlayer)
{
    struct SCase {
        const wchar_t* command;
        bool player;
        int next;         // g_NextScreen right after the command
        int rewardsMode;  // -1: left alone
        int origin;       // -1: left alone
        int quit;
    } cases[] = {
        {L"MainBCPlay", false, eScreenNameBeforePlay, -1, -1, 0},
        {L"MainBCPlay", true, eScreenGame, 0, -1, 0},
        {L"MainBCRewards", false, eScreenNameBeforeRewards, -1, -1, 0},
        {L"MainBCRewards", true, eScreenGame, 1, -1, 0},
        {L"MainBCChange", false, eScreenNameFromChange, -1, -1, 0},
        {L"MainBCChange", true, eScreenProfiles, -1, -1, 0},
        {L"MainBCOptions", false, eScreenNameBeforeOptions, -1, eScreenMainMenu, 0},
        {L"MainBCOptions", true, eScreenOptions, -1, eScreenMainMenu, 0},
        {L"MainBCCredits", false, eScreenCredits, -1, -1, 0},
        {L"MainBCCredits", true, eScreenCredits, -1, -1, 0},
        {L"MainBCExit", true, eScreenMainMenu, -1, -1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << qelcore::WideToUtf8(c.command) << (c.player ? " with" : " without"));
        // An empty name stands for no player.
        g_CurrentProfile.Name = c.player ? L"Mirela" : L"";
        mMenu->Show();
        // Every result is reset for each row, to -1 where a command may leave it alone, so a value
        // from the row before cannot pass for this one's.
        g_NextScreen = eScreenMainMenu;
        g_OptionsOrigin = -1;
        g_QuitRequested = 0;
        mLogic->mRewardsMode = -1;
        // Taken after Show, so only the stop caused by the command is counted.
        const int stops = CountStops(L"AS_Dojd");
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(g_NextScreen, c.next);
        EXPECT_EQ(mLogic->mRewardsMode, c.rewardsMode);
        EXPECT_EQ(g_OptionsOrigin, c.origin);
        EXPECT_EQ(g_QuitRequested, c.quit);
        // Every command hides the menu first: its ambience stops.
        EXPECT_EQ(CountStops(L"AS_Dojd"), stops + 1);
    }
}

TEST_F(MenusMainMenu, TheGreetingShowsOnlyWithAPlayer)
{
    mMenu->Show();
    EXPECT_FALSE(Child(L"Privet")->GetVisible());
    EXPECT_STREQ(Child(L"NameUser")->GetText(), L"");

    // Show reads the profile again on each call, so the same menu picks up the new name without
    // being reloaded.
    g_CurrentProfile.Name = L"Mirela";
    EXPECT_EQ(mMenu->Show(), 1);
    EXPECT_TRUE(Child(L"Privet")->GetVisible());
    EXPECT_STREQ(Child(L"NameUser")->GetText(), L"Mirela");
    EXPECT_TRUE(g_SoundSystem->WasPlayed(L"Music_Menu"));
    EXPECT_TRUE(g_SoundSystem->IsPlaying(L"AS_Glavnoe_menyu"));
    EXPECT_TRUE(g_SoundSystem->IsPlaying(L"AS_Dojd"));
}

TEST_F(MenusMainMenu, TheIntroSlidesInAndTheRainBeginsAfterOnePointEightSeconds)
{
    mMenu->Show();
    mMenu->ResetAnimation();
    const auto& slides = mMenu->GetSlides();
    auto* rain = dynamic_cast<Sparvex::CParticleEffect*>(mMenu->GetBack()->GetObject(L"A_particleKapli"));
    ASSERT_NE(rain, nullptr);

    mMenu->Update(0.5f, nullptr);
    // Delay 1: still at its start. Delay 0 at half a second: e = 1 - 0.5^2 = 0.75.
    EXPECT_EQ(slides[3].object->GetPosition3D(), slides[3].start);
    // At e = 0.75 the slide has covered three quarters of its way: 0.75 of the end plus 0.25 of
    // the start.
    const V3 dracula = slides[9].end * 0.75f + slides[9].start * 0.25f;
    EXPECT_NEAR(slides[9].object->GetPosition3D().x, dracula.x, 1e-3f);
    // The alpha runs along the same curve as the position, so it is 0.75 here too.
    EXPECT_NEAR(slides[16].object->GetAlpha(), 0.75f, 1e-5f);

    mMenu->Update(1.29f, nullptr); // 1.79 s
    EXPECT_FALSE(rain->IsEmitting());
    mMenu->Update(0.02f, nullptr); // past 1.8 s
    EXPECT_TRUE(rain->IsEmitting());

    // This brings the total to 2.31 s. A slide that waits 1 s and then moves for 1 s is done by 2
    // s, so all must rest exactly on their ends.
    mMenu->Update(0.5f, nullptr);
    for (const SMenuButtonAnim& s : slides) EXPECT_EQ(s.object->GetPosition3D(), s.end);
    EXPECT_EQ(slides[15].object->GetAlpha(), 1.0f);
    EXPECT_FALSE(mMenu->IsBusy(0.0f, nullptr));
    EXPECT_TRUE(mMenu->IsIdle());

    // Shown again later, the rain falls at once and the slides stay put.
    mMenu->Hide();
    // The rain is stopped by hand so that the emitting seen below can only come from Show.
    rain->Stop(0);
    // Without ResetAnimation the intro counts as played, so the rain has no 1.8 s to wait for.
    mMenu->Show();
    EXPECT_TRUE(rain->IsEmitting());
    EXPECT_EQ(slides[3].object->GetPosition3D(), slides[3].end);
}

TEST_F(MenusMainMenu, ABurstRunsWhileTheMouseIsOverItsButton)
{
    PlayIntro();
    Sparvex::CParticleEffect* play = mMenu->GetEffect(CMainMenu::eEffectPlay);
    // The bursts follow what the buttons saw in the frame before.
    Frame(*mMenu, 1.0f / 60.0f, 0.0f, -309.0f);
    EXPECT_FALSE(mMenu->IsEffectStarted(CMainMenu::eEffectPlay));
    Frame(*mMenu, 1.0f / 60.0f, 0.0f, -309.0f);
    EXPECT_TRUE(mMenu->IsEffectStarted(CMainMenu::eEffectPlay));
    EXPECT_TRUE(play->IsEmitting());
    EXPECT_FALSE(mMenu->IsEffectStarted(CMainMenu::eEffectExit));

    // Leaving the button has the same delay of one frame, so two frames are needed before the
    // burst stops.
    Frame(*mMenu, 1.0f / 60.0f, 0.0f, 100.0f);
    Frame(*mMenu, 1.0f / 60.0f, 0.0f, 100.0f);
    EXPECT_FALSE(mMenu->IsEffectStarted(CMainMenu::eEffectPlay));
    EXPECT_FALSE(play->IsEmitting());

    Frame(*mMenu, 1.0f / 60.0f, 380.0f, -330.0f); // over exit
    Frame(*mMenu, 1.0f / 60.0f, 380.0f, -330.0f);
    EXPECT_TRUE(mMenu->IsEffectStarted(CMainMenu::eEffectExit));
    EXPECT_TRUE(mMenu->GetEffect(CMainMenu::eEffectExit)->IsEmitting());
}

TEST_F(MenusMainMenu, AClickedButtonAndEscapeInOneFrameRunOneCommand)
{
    g_CurrentProfile.Name = L"Mirela";
    PlayIntro();
    g_NextScreen = eScreenMainMenu;
    // The last argument presses Escape along with the click. The play button wins and the quit
    // request stays 0; if both ran, the game would open and be asked to quit at once.
    Click(*mMenu, 0.0f, -309.0f, true);
    EXPECT_EQ(g_NextScreen, eScreenGame);
    EXPECT_EQ(g_QuitRequested, 0);

    // Escape alone asks to quit (once the first tap's release has passed).
    Frame(*mMenu, 1.0f / 60.0f, 0.0f, 100.0f);
    EXPECT_EQ(g_QuitRequested, 0);
    Frame(*mMenu, 1.0f / 60.0f, 0.0f, 100.0f, false, true);
    EXPECT_EQ(g_QuitRequested, 1);
}

TEST_F(MenusMainMenu, EachBrokenProfileFileGetsANoticeAndIsRemovedAfterIt)
{
    // Both files are too short to be profiles, so the store lists them as broken and leaves them
    // on disk until their notices have been closed.
    CTempDir users;
    users.Write("Users/a_first.dat", "short");
    users.Write("Users/b_second.dat", "also short");
    CProfileStore store(users.WPath());
    store.LoadAll();
    ASSERT_TRUE(store.HasBrokenProfiles());
    g_ProfileStore = &store;
    CUserDestroyMenu notice(mCore.get());
    ASSERT_GE(notice.Load(L"Data\\Interface\\UserDestroyMenu.xml", 11), 0);
    g_UserDestroyMenu = &notice;

    mMenu->Show();
    mMenu->ResetAnimation();
    for (int i = 0; i < 99; ++i) mMenu->Update(0.02f, nullptr); // 1.98 s: the intro is not over
    EXPECT_FALSE(notice.GetVisible());
    // One more step of 0.02 s should reach 2 s, but a float sum of ninety-nine steps need not be
    // exactly 1.98, so three are allowed.
    for (int i = 0; i < 3; ++i) mMenu->Update(0.02f, nullptr); // the first update from 2 s opens it
    ASSERT_TRUE(notice.GetVisible());

    for (const char* file : {"a_first.dat", "b_second.dat"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(notice.GetVisible());
        const float elapsed = mMenu->GetElapsed();
        // The limit of 60 steps, 1.2 s, turns an animation that never ends into a failed check
        // instead of an endless loop.
        for (int i = 0; i < 60 && notice.mAnimState != 0; ++i) mMenu->Update(0.02f, nullptr);
        // While the notice is up the menu behind it stands still.
        EXPECT_EQ(mMenu->GetElapsed(), elapsed);
        EXPECT_TRUE(std::filesystem::exists(users.Path() / "Users" / file));
        // This only starts the closing. The file is checked once the notice has gone from view,
        // because the removal belongs to the end of the closing.
        notice.CloseWindow();
        for (int i = 0; i < 60 && notice.GetVisible(); ++i) mMenu->Update(0.02f, nullptr);
        EXPECT_FALSE(std::filesystem::exists(users.Path() / "Users" / file));
        // The next notice is opened by an update of the menu and not by the closing of the last
        // one. After the second file this step finds nothing to open.
        mMenu->Update(0.02f, nullptr); // the next one, if any
    }
    EXPECT_FALSE(store.HasBrokenProfiles());
    EXPECT_FALSE(notice.GetVisible());
    // The notice and the store are locals, so the globals that point at them are cleared before
    // they go.
    g_UserDestroyMenu = nullptr;
    g_ProfileStore = nullptr;
}

} // namespace
