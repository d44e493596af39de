// The catapult game as a player meets it: started from the cabinet's talk,
// played with the mouse to its results, paid by its cup into the profile;
// and started again from the map's mini-game button.
#include "Interface/MapMinigameMenu.h"
#include "Meta/HubFixture.h"
#include "Meta/Meta_SpecialLevel.h"
#include "Meta/SpecialLevelAmmo.h"
#include "Meta/SpecialLevelCatapult.h"
#include "Meta/SpecialLevelEnemy.h"

namespace {

// The x of the zombie nearest the catapult, or 0 with none on the field.
float NearestZombieX()
{
    float x = 0.0f, z = 1e9f;
    qelmath::Vec3<float> at;
    for (CMeta_SpecialLevel::CEnemy* e : g_ActiveEnemies)
        if (!e->IsDying() && e->GetPosition(&at)->z < z) {
            z = at.z;
            x = at.x;
        }
    for (CMeta_SpecialLevel::CEnemy2* e : g_ActiveEnemies2)
        if (!e->IsDying() && e->GetPosition(&at)->z < z) {
            z = at.z;
            x = at.x;
        }
    return x;
}

} // namespace

TEST_F(HubFixture, ACatapultRoundFromTheCabinetIsPlayedWithTheMouseAndItsCupPaysOnce)
{
    g_TalkSeen.fill(0);
    g_NewMap->mSelected = 9;
    g_CabinetTalkArmed = true;
    Enter(9);
    EndTalk();
    Run(0.5f);
    ASSERT_EQ(Hub().mCurrentRoom, 12);
    auto* room = dynamic_cast<CMeta_SpecialLevel*>(Hub().mRoom);
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->GetForm(), nullptr);
    ASSERT_NE(room->mResultsForm, nullptr);
    ASSERT_NE(room->mBOk, nullptr);
    ASSERT_NE(room->mBackground, nullptr) << "the level file's field";
    ASSERT_NE(g_Catapult, nullptr);
    EXPECT_EQ(g_WeaponAmmo[0].mCount, 999);
    EXPECT_EQ(g_WeaponAmmo[1].mCount, 3);
    EXPECT_FALSE(g_ShellPools[0].empty());
    EXPECT_TRUE(Requested(qelgame::SSoundJournalEntry::PlayLoop, L"AS_Ogorod"));
    const int starsBefore = Logic().mStars;

    // The player aims at the nearest zombie and clicks whenever a shell is in the cup.
    const float dt = 1.0f / 30.0f;
    int frames = 0;
    bool press = false;
    while (g_ResultsFade < 1.0f && frames < 30 * 200) {
        press = !press && g_Catapult && g_Catapult->GetLoaded() && g_ShotAllowed;
        Frame(dt, NearestZombieX(), -300.0f, press);
        ++frames;
    }
    ASSERT_EQ(g_ResultsFade, 1.0f) << "the round ended and its results came up";
    EXPECT_TRUE(room->IsRoundOver());
    EXPECT_GT(g_Catapult->mShotsFired, 10);
    EXPECT_GT(g_KilledCount, 5) << "the shots hit";
    EXPECT_GE(room->mCup, 0);
    EXPECT_FALSE(room->mBBack->GetEnable()) << "no pause button once the field is clear";

    Run(8.0f, dt); // the kills, the misses, then the prize are counted up
    const int balance = room->GetStarBalance();
    EXPECT_EQ(room->mShownTotal, balance);
    EXPECT_STREQ(room->mTextPrizeName->GetText(), g_TextManager->GetText(L"k_win_menu", CupTextKey(room->mCup)));
    EXPECT_EQ(room->mFireworkCount, 5);

    ClickOn(room->mBOk);
    EXPECT_EQ(Logic().mStars, starsBefore + balance);
    ClickOn(room->mBOk); // clicked again while the room fades out
    EXPECT_EQ(Logic().mStars, starsBefore + balance) << "paid once";
    Run(1.0f);
    EXPECT_EQ(Logic().mState, eStateMap) << "a round without drum machines leads back to the map";
    Logic().StoreProgress();
    EXPECT_EQ(g_CurrentProfile.Stars, starsBefore + balance);
    EXPECT_TRUE(g_ShellPools[0].empty()) << "the pools went with the room";

    // The map's mini-game button of the last level leads to the drum machines' round.
    g_TalkSeen[32] = 1;
    for (int cell = 60; cell <= 74; ++cell) g_NewMap->SetCellState(cell, eCellPassed, true); // the ruins played
    g_NewMap->SelectCell(74);
    for (int i = 0; i < 600 && g_NewMap->mState != CNewMap::eShown; ++i) Frame();
    ASSERT_TRUE(g_NewMap->mMinigame->mShown);
    ASSERT_NE(g_NewMap->mMinigame->mPlay, nullptr);
    EXPECT_EQ(g_NewMap->mMinigame->mFile, L"Level_08");
    const qelmath::Mat4<float> play = g_NewMap->mMinigame->mPlay->GetGlobalMatrix(); // the form was moved beside the cell
    Click(play(3, 0), play(3, 2));
    Run(2.0f);
    ASSERT_EQ(Hub().mCurrentRoom, 12);
    room = dynamic_cast<CMeta_SpecialLevel*>(Hub().mRoom);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(g_SpecialLevelPath, L"Data\\Levels\\SpecialLevels\\Level_08.xml");
    EXPECT_TRUE(room->HasColliders());
    EXPECT_EQ(g_Colliders.size(), 3u);
}
