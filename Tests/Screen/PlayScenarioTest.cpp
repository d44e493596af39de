// The main menu's play button starts the campaign: without a player the name
// entry comes first, then the intro plays, its skip button ends it, and the
// campaign goes on to its next state (the hub's cabinet, where the first
// talk waits). The whole game on the null devices and the shipped data set.
#include "HintMenu.h"
#include "Interface/MainMenu.h"
#include "Interface/UserNameMenu.h"
#include "Logic.h"
#include "Interface/NewTalker.h"
#include "Meta/MetaManager.h"
#include "Meta/MetaScreen.h"
#include "Screen/ScreenFixture.h"
#include "UserProfile.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GUI.h"
#include "qelgame/ScriptFunctions.h"
#include "Left/StartRolik.h"
#include "qelvideo/QelVideo.h"

namespace {

class PlayScenario : public ScreenFixture {
protected:
    // A point of the interface seen from above (x right, z up, centre 0) in window pixels.
    void ClickAt(float x, float z)
    {
        const qelmath::Rect2<float> vp = mApp->GetCore()->GetRender()->InterfaceViewport();
        Input().InjectMouse(static_cast<int>(vp.left + (x + 512.0f) * vp.width / 1024.0f),
                            static_cast<int>(vp.top + (384.0f - z) * vp.height / 768.0f));
        Turn();
        Input().InjectButton(0, true);
        Turn();
        Input().InjectButton(0, false);
        Turn();
    }
    // One turn as the main loop takes it while a clip plays: the video player
    // moves the clips on before the game's update.
    void Turn(float dt = 1.0f / 60.0f)
    {
        mApp->GetCore()->GetVideoPlayer()->Update(dt);
        Frame(dt);
    }
    void Play(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) Turn();
    }
};

} // namespace

TEST_F(PlayScenario, PlayNamesThePlayerPlaysTheIntroAndSkippingItLeadsIntoTheCampaign)
{
    StartGame();
    ASSERT_TRUE(RunUntilScreen(eScreenMainMenu));
    ASSERT_TRUE(g_CurrentProfile.Name.empty());

    // Play without a player: the name entry first.
    ASSERT_TRUE(mApp->GetCore()->GetScript()->Execute(L"MainBCPlay", g_MainMenu));
    ASSERT_TRUE(RunUntilScreen(eScreenNameBeforePlay));
    Run(1.0f); // the window opens
    for (wchar_t c : std::wstring(L"Vlad")) Input().InjectChar(c);
    Frame();
    ASSERT_EQ(g_UserNameMenu->GetTypedName(), L"Vlad");
    ASSERT_TRUE(mApp->GetCore()->GetScript()->Execute(L"UserNBCOk", g_UserNameMenu->GetChild(L"BOk")));

    // ... then the game screen, where the campaign plays its intro.
    ASSERT_TRUE(RunUntilScreen(eScreenGame));
    EXPECT_EQ(g_CurrentProfile.Name, L"Vlad");
    ASSERT_NE(g_LogicInstance, nullptr);
    for (int i = 0; i < 600 && g_LogicInstance->mState != eStateIntro; ++i) Frame();
    ASSERT_EQ(g_LogicInstance->mState, eStateIntro);
    EXPECT_TRUE(Sound().WasPlayed(L"Rolik_Gloamrise_XVID"));
    Play(1.0f); // past the moment the skip button answers
    EXPECT_GT(g_IntroTime, 0.9f);

    ClickAt(450.0f, -335.0f); // the skip button
    Play(1.0f);
    EXPECT_EQ(g_LogicInstance->mIntro, nullptr);
    EXPECT_EQ(g_LogicInstance->mState, eStateHub);
    ASSERT_NE(g_LogicInstance->mMetaManager, nullptr);
    EXPECT_EQ(g_LogicInstance->mMetaManager->mCurrentRoom, 9);
    EXPECT_EQ(g_CurrentProfile.IntroSeen, 1);
    EXPECT_EQ(g_CurrentScreen, eScreenGame);
}

TEST_F(PlayScenario, ANewPlayerMeetsTheGeneralInTheCabinetAndLeavesForTheMapByTheHubsButton)
{
    StartGame();
    ASSERT_TRUE(RunUntilScreen(eScreenMainMenu));
    ASSERT_TRUE(mApp->GetCore()->GetScript()->Execute(L"MainBCPlay", g_MainMenu));
    ASSERT_TRUE(RunUntilScreen(eScreenNameBeforePlay));
    Run(1.0f);
    for (wchar_t c : std::wstring(L"Ilona")) Input().InjectChar(c);
    Frame();
    ASSERT_TRUE(mApp->GetCore()->GetScript()->Execute(L"UserNBCOk", g_UserNameMenu->GetChild(L"BOk")));
    ASSERT_TRUE(RunUntilScreen(eScreenGame));
    for (int i = 0; i < 600 && g_LogicInstance->mState != eStateIntro; ++i) Frame();
    Play(1.0f);
    ClickAt(450.0f, -335.0f); // skip the intro

    // The cabinet: the general behind the desk, the first talk, the hub music.
    Play(1.0f);
    ASSERT_EQ(g_LogicInstance->mState, eStateHub);
    CMetaManager* hub = g_LogicInstance->mMetaManager;
    ASSERT_NE(hub->mRoom, nullptr);
    EXPECT_EQ(hub->mCurrentRoom, 9);
    EXPECT_TRUE(hub->mRoom->IsIdle());
    SBackObject* general = hub->mRoom->GetBackObject(hub->mRoom->GetObjectIndex(L"general"));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->visible, 1);
    EXPECT_EQ(g_NewTalker->mStory, 1);
    EXPECT_EQ(g_CurrentProfile.StoryFlags[0], 1);
    EXPECT_TRUE(Sound().WasPlayed(L"AS_Metagameplay"));
    EXPECT_TRUE(Sound().IsPlaying(L"Music_Menu"));

    // The player reads the talk page by page, clicking on to the next.
    ASSERT_TRUE(g_NewTalker->IsActive());
    for (int page = 0; page < 20 && g_NewTalker->IsActive(); ++page) {
        Play(1.0f);
        ClickAt(0.0f, -250.0f);
    }
    Play(1.0f);
    EXPECT_FALSE(g_NewTalker->IsActive());

    // After the talk the cabinet's hint points at the map; its OK button closes it.
    ASSERT_TRUE(g_HintMenu->IsShown());
    EXPECT_EQ(g_HintMenu->GetQueue().front().name, L"cab_hint_01");
    // Its arrow points at the map on the desk, the room's own map button.
    const qelgame::CGUIBaseObject* deskMap = hub->mRoom->GetForm()->GetChild(L"BMap");
    ASSERT_NE(deskMap, nullptr);
    const qelmath::Vec3<float> anchor = g_HintMenu->GetQueue().front().anchor;
    EXPECT_NEAR(anchor.x, deskMap->GetPosition3D().x, 70.0f);
    EXPECT_NEAR(anchor.z, deskMap->GetPosition3D().z, 30.0f);
    const qelmath::Vec3<float> ok =
        g_HintMenu->GetBox()->Button(qelgame::CGUIMessageBox::eBoxOk)->GetGlobalMatrix().TransformPoint({});
    ClickAt(ok.x, ok.z);
    Play(1.0f);
    EXPECT_FALSE(g_HintMenu->IsShown());

    // The hub's map button, bottom right: the cabinet fades out and the map opens.
    ASSERT_NE(g_MetaButtonsForm, nullptr);
    const qelmath::Vec3<float> map = g_MetaButtonsForm->GetChild(L"BMap")->GetPosition3D();
    ClickAt(map.x, map.z);
    Play(1.0f);
    EXPECT_EQ(g_LogicInstance->mState, eStateMap);
    EXPECT_EQ(hub->mRoom, nullptr);
    EXPECT_TRUE(Sound().IsPlaying(L"Music_Menu"));
    EXPECT_FALSE(Sound().IsPlaying(L"AS_Metagameplay"));
    EXPECT_EQ(g_CurrentScreen, eScreenGame);
}
