// The trophy room and its award pop-up on the null devices over the game's data set.
#include "AwardsTracker.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/AwardsMenu.h"
#include "Logic/LogicFixture.h"
#include "qelcore/InputSystem.h"

#include <array>

class AwardsRoomTest : public LogicFixture {
protected:
    // Builds the hint menu before the tracker, since awards that are loaded or granted put their
    // texts and hints into it through g_HintMenu.
    void SetUp() override
    {
        LogicFixture::SetUp();
        g_HintMenu = new CHintMenu(mCore.get());
        ASSERT_TRUE(g_HintMenu->Load(L"Data\\Interface\\HintMenu.xml"));
        mTracker = std::make_unique<CAwardsTracker>();
    }
    // Undoes the set-up in reverse; the global is cleared so that the base tear-down cannot reach
    // the deleted hint menu through it.
    void TearDown() override
    {
        mTracker.reset();
        delete g_HintMenu;
        g_HintMenu = nullptr;
        LogicFixture::TearDown();
    }
    // Injects the button only when its state changes, so several steps with down set make one
    // press. The input is updated first so that the menu sees the new state in the same step.
    void Step(float dt, bool down = false)
    {
        if (down != mDown) mCore->GetInput()->InjectButton(0, down);
        mDown = down;
        mCore->GetInput()->Update();
        g_AwardsMenu->Update(dt, mCursor.get());
    }
    std::unique_ptr<CAwardsTracker> mTracker;
};

TEST_F(AwardsRoomTest, TheRoomShowsExactlyTheAwardsTheTrackerHolds)
{
    ASSERT_EQ(g_AwardsMenu, mTracker->mMenu);
    for (const auto& a : g_AwardsMenu->mAwards) {
        ASSERT_NE(a.object, nullptr);
        EXPECT_NE(a.pick, nullptr);
    }
    std::array<std::uint8_t, kAwardCount> flags{};
    flags[0] = flags[5] = flags[17] = 1;
    mTracker->LoadFromProfile(flags, 0, {});
    for (int i = 0; i < kAwardCount; ++i)
        EXPECT_EQ(g_AwardsMenu->mAwards[i].object->visible, i == 0 || i == 5 || i == 17 ? 1 : 0) << i;
    // Names in the data count from one, so index 5 is award_06; its hint is the award's name, a
    // blank line and its description.
    ASSERT_NE(g_HintMenu->FindHint(L"award_06"), nullptr);
    EXPECT_EQ(g_HintMenu->FindHint(L"award_06")->text, std::wstring(g_TextManager->GetText(L"k_awards", L"t_award_n_06")) +
                                                   L"\n\n" + g_TextManager->GetText(L"k_awards", L"t_award_06"));
}

TEST_F(AwardsRoomTest, APopUpFadesInTakesAClickOnlyWhenShownAndHandsOverToTheNext)
{
    // Only the first grant opens the pop-up; the second waits in the tracker's queue until the
    // first has closed.
    mTracker->Grant(3);
    mTracker->Grant(9);
    CAwardsMenu& menu = *g_AwardsMenu;
    EXPECT_TRUE(menu.IsShowingAward());
    EXPECT_EQ(menu.mCurrentAward, 3);
    ASSERT_FALSE(g_HintMenu->GetQueue().empty());
    EXPECT_EQ(g_HintMenu->GetQueue().back().name, L"foo_hint");

    Step(0.1f, true); // a click during the fade-in does nothing
    Step(0.1f, false);
    EXPECT_EQ(menu.mState, CAwardsMenu::eOpening);
    menu.ShowAward(1, 9); // while one is up, another is not shown
    EXPECT_EQ(menu.mCurrentAward, 3);
    // With the two steps above this makes 0.7 s, enough for the fade-in to end.
    for (int i = 0; i < 5; ++i) Step(0.1f);
    ASSERT_EQ(menu.mState, CAwardsMenu::eShown);
    EXPECT_EQ(menu.mAwards[3].object->visible, 1);

    Step(0.1f, true); // the click closes it
    EXPECT_EQ(menu.mState, CAwardsMenu::eClosing);
    Step(0.1f, false);
    for (int i = 0; i < 5; ++i) Step(0.1f);
    EXPECT_EQ(menu.mCurrentAward, 9); // the tracker's next award
    EXPECT_EQ(mTracker->mQueue, std::vector<int>{9});
}

TEST_F(AwardsRoomTest, AnAwardMissingFromTheSceneIsWarnedAboutAndHasNoModel)
{
    CAwardsMenu menu; // becomes g_AwardsMenu for now
    // This backdrop has no award models, so each lookup leaves its object null.
    menu.LoadBack(L"Data\\Backs\\back_main_menu.xml");
    EXPECT_TRUE(Logged(L"can't find award model!", qelcore::ELogLevel::Warning));
    for (const auto& a : menu.mAwards) EXPECT_EQ(a.object, nullptr);
    menu.mTracker = mTracker.get();
    menu.RefreshAwards(); // nothing to show, nothing to crash
    // The local menu dies at the end of this scope, so the global must point at the tracker's menu
    // again before the tear-down.
    g_AwardsMenu = mTracker->mMenu;
}
