// The field windows over a running level: they pause it while open, show
// what was found, give a completed collection's stars, and resume the level
// once they have faded out.
#include "HintMenu.h"
#include "Interface/FieldMenu.h"
#include "Interface/GunsMenu.h"
#include "Left/CollectionsCommon.h"
#include "Levels/LevelFixture.h"
#include "Logic.h"
#include "UserProfile.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/TextManager.h"


class FieldWindows : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        CopyModels({"dhw_kol_l.QELM", "dhw_kol_l.mtl", "dhw_menu_01.qelm", "dhw_menu_01.mtl",
                    "dhw_player_windows_01.qelm", "dhw_player_windows_01.mtl",
                    "Collection_pushki_window.QELM", "Collection_pushki_window.mtl",
                    "Collection_bonus_window.QELT", "dhw_shop_01.QELM", "dhw_shop_01.mtl",
                    "dhw_pole_ico_01.QELM", "dhw_pole_ico_01.mtl"});
        for (const char* form : {"CollectionsIconsWindow.xml", "CollectionsStarsWindow.xml", "FieldKeysWindow.xml",
                                 "GunsIconsWindow.xml"})
            CopyGameFile(std::string("Data/Interface/") + form);
        CopyGameFile("DataLoc/Texts/Shop.xml");
        g_TextManager->Load(L"DataLoc\\Texts\\Shop.xml");
        InitCollections();
        WriteLevel("L.xml", "<Level StartMoney='10'/>");
        EXPECT_NE(Enter(L"L.xml"), nullptr);
        RunUntilRunning();
    }
    void TearDown() override
    {
        // A CLogic made by a test is a local and gone by now; the global is cleared before the
        // base teardown so that nothing there can follow it.
        g_LogicInstance = nullptr;
        LevelFixture::TearDown();
    }
    // Frames of the window until it has closed again (at most 2 s).
    template <class W>
    void RunWindow(W& w)
    {
        // Show leaves mState at 1; once it is 2, closing is requested, and 0 means closed. The
        // loop gives up silently after 120 frames, so callers check mState where it matters.
        for (int i = 0; i < 120 && w.mState != 0; ++i) {
            UpdateFieldWindow(&w, 1.0f / 60.0f, mCursor.get());
            if (w.mState == 2) w.CloseFieldWindow();
        }
    }
};

TEST_F(FieldWindows, ACollectionItemPausesTheLevelAndTitlesItsGroupByItsTitleGroup)
{
    CCollectionsFieldMenu w;
    w.Load();
    w.Show(mLevel.get(), 4, 2);
    EXPECT_TRUE(mLevel->IsPaused());
    EXPECT_EQ(w.mState, 1);
    ASSERT_NE(w.mModels[0], nullptr);
    // Item indices start at 0 while the names count from 1, so item 2 shows model 3. The group
    // title is numbered separately: 05 here, although the item's own name text says 01.
    EXPECT_EQ(w.mModels[0]->GetName(), L"kol_zomb_01_L_3");
    EXPECT_EQ(std::wstring(w.mForm->GetChild(L"LGroup")->GetText()),
              g_TextManager->GetText(L"k_collections", L"t_group_zomb_05"));
    EXPECT_EQ(std::wstring(w.mForm->GetChild(L"LName")->GetText()),
              g_TextManager->GetText(L"k_collections", L"t_zomb_01_3"));

    w.Show(mLevel.get(), 7, 0); // while open: nothing
    EXPECT_EQ(w.mGroup, 4);
    RunWindow(w);
    EXPECT_EQ(w.mState, 0);
    EXPECT_EQ(w.mModels[0], nullptr);
    EXPECT_FALSE(mLevel->IsPaused());
}

TEST_F(FieldWindows, GroupsOutsideTheCollectionsAreRefused)
{
    // -1 and 10 sit just outside the valid range 0 to 9, 1000 far beyond it.
    for (int group : {-1, 10, 1000}) {
        CCollectionsFieldMenu item;
        item.Load();
        item.Show(mLevel.get(), group, 0);
        EXPECT_EQ(item.mState, 0) << group;
        CCollectionsStarsMenu stars;
        stars.Load();
        stars.Show(mLevel.get(), group);
        EXPECT_EQ(stars.mState, 0) << group;
    }
    // A refused window never goes through closing, so had it paused the level, nothing would
    // resume it.
    EXPECT_FALSE(mLevel->IsPaused());
}

TEST_F(FieldWindows, TheStarWindowGivesItsStarsWhenItOpens)
{
    CLogic logic; // the star balance
    struct SCase {
        int group, stars;
    };
    for (const SCase c : {SCase{7, 60}, SCase{5, 40}, SCase{9, 80}}) {
        SCOPED_TRACE(c.group);
        // Reset for each group, so that sums do not build up across the cases: group 7 must end at
        // 100 + 60 = 160.
        logic.mStars = 100;
        CCollectionsStarsMenu w;
        w.Load();
        w.Show(mLevel.get(), c.group);
        // Checked before a single frame has run: Show itself pays the stars, and the label names
        // the same amount.
        EXPECT_EQ(logic.mStars, 100 + c.stars);
        EXPECT_EQ(std::wstring(w.mForm->GetChild(L"LStars")->GetText()), std::to_wstring(c.stars));
        RunWindow(w);
        EXPECT_EQ(logic.mStars, 100 + c.stars); // closing gives nothing more
    }
}

TEST_F(FieldWindows, TheWeaponWindowShowsTheNewestWeaponOnlyWithAChest)
{
    // No CGunsMenu has been made in this test yet, and without one Show leaves the window closed.
    CGunsFieldMenu none;
    none.Load();
    none.Show(mLevel.get());
    EXPECT_EQ(none.mState, 0);

    CGunsMenu chest;
    // Static, so it outlives the chest; the end of the test puts it back to 0 for the tests that
    // follow.
    CGunsMenu::s_LiveCount = 2;
    CGunsFieldMenu w;
    w.Load();
    w.Show(mLevel.get());
    EXPECT_EQ(w.mState, 1);
    EXPECT_EQ(w.mValue, 2);
    ASSERT_NE(w.mModels[0], nullptr);
    EXPECT_EQ(w.mModels[0]->GetName(), L"bulava");
    EXPECT_EQ(std::wstring(w.mForm->GetChild(L"LName")->GetText()),
              g_TextManager->GetText(L"k_guns_menu", L"t_name_bulava"));
    RunWindow(w);
    CGunsMenu::s_LiveCount = 0;
}

TEST_F(FieldWindows, TheKeysHintFollowsTheFirstKeyWindowOnce)
{
    CopyGameFile("Data/Interface/HintMenu.xml");
    CHintMenu hints(mCore.get());
    ASSERT_TRUE(hints.Load(L"Data\\Interface\\HintMenu.xml"));
    g_HintMenu = &hints;
    g_CurrentProfile.HintDone[38] = 0;
    // Each key gets a new window object, so what keeps the hint from being queued twice has to
    // live outside the window.
    for (int key : {1, 2}) {
        auto* w = new CFieldKeysMenu();
        w->Load();
        w->Show(mLevel.get(), key);
        EXPECT_TRUE(w->mForm->GetChild(L"Key2")->GetVisible() == (key == 1));
        RunWindow(*w);
        delete w;
    }
    ASSERT_EQ(hints.GetQueue().size(), 1u);
    EXPECT_EQ(hints.GetQueue()[0].name, L"hint_key_05");
    // hints is a local, so the global must be cleared before it is destroyed; the profile is
    // global too, and its flag is set back.
    g_HintMenu = nullptr;
    g_CurrentProfile.HintDone[38] = 0;
}
