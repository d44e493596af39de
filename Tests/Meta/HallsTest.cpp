// The halls: door arrows under the cursor, the portal back, the left hall's
// locks, and the cabinet's key hints in their order.
#include "Meta/HubFixture.h"
#include "Meta/Meta_Forks.h"
#include "qelgame/DialogManager.h"

#include <cmath>

namespace {
using A = qelgame::SSoundJournalEntry;
}

TEST_F(HubFixture, ADoorArrowBobsAtTheCursorOverItsDoorAndThePortalLeadsBack)
{
    auto& fork = dynamic_cast<CMeta_BaseFork&>(Enter(0));
    CMetaDoorArrow& left = fork.mArrows[1];
    ASSERT_NE(left.mPick, nullptr);
    ASSERT_TRUE(left.mEntry >= 0);
    EXPECT_FALSE(left.IsShown());

    const float x = -340.0f, z = 0.0f; // on the left door
    for (int i = 0; i < 6; ++i) Frame(1.0f / 60.0f, x, z);
    EXPECT_TRUE(left.IsShown());
    EXPECT_FALSE(mCursor->GetVisible());
    const qelmath::Vec3<float> at = fork.GetBackObject(left.mEntry)->object->GetPosition3D();
    const qelmath::Vec3<float> cursor = mCursor->GetPosition3D(1);
    EXPECT_NEAR(at.x, cursor.x + std::sin(left.mPhase) * 10.0f, 1e-3f); // swings across the door
    EXPECT_NEAR(at.z, cursor.z, 1e-3f);
    EXPECT_NEAR(left.mPhase, 6 * 8.0f / 60.0f, 1e-4f);

    Frame(1.0f / 60.0f, 0.0f, -340.0f); // off every door but onto the portal
    EXPECT_FALSE(left.IsShown());
    EXPECT_TRUE(fork.mArrows[0].IsShown());

    g_SoundSystem->ClearJournal();
    Frame(1.0f / 60.0f, 0.0f, -340.0f, true);
    EXPECT_TRUE(Requested(A::Play, L"AS_Otkryvayutsya_dveri"));
    EXPECT_TRUE(mCursor->GetVisible());
    EXPECT_EQ(fork.mState, CMetaScreen::eLeaving);
    EXPECT_EQ(fork.mTargetRoom, 9);
}

TEST_F(HubFixture, TheLeftHallRattlesLockedDoorsAndItsLocksTalkOnReleaseButNotUnderADraggedKey)
{
    g_CurrentProfile.KeyOwned = {1, 0, 0};
    g_CurrentProfile.LockOpened = {0, 1, 0}; // the right door is open already
    auto& hall = dynamic_cast<CMeta_ForkLeft&>(Enter(1));
    EXPECT_TRUE(RoomButton(L"BDoor3")->GetVisible());
    EXPECT_FALSE(RoomButton(L"BLock3")->GetVisible());
    EXPECT_EQ(hall.mPhrases.count(L"right_zamok_T"), 0u); // an open lock has nothing to say

    g_SoundSystem->ClearJournal();
    ClickOn(RoomButton(L"BLock1"));
    EXPECT_TRUE(Requested(A::Play, L"AS_Derganie_za_ruchku"));
    EXPECT_EQ(g_DialogManager->GetDialogText(), g_TextManager->GetText(L"k_talks", L"t_keys_01"));
    ClickOn(RoomButton(L"BLock1"));
    EXPECT_EQ(g_DialogManager->GetDialogText(), g_TextManager->GetText(L"k_talks", L"t_keys_02"));

    // A key let go over the lock: the lock's line is not said.
    g_DialogManager->Close();
    const qelmath::Vec3<float> home = At(HubButton(L"Key1"));
    const qelmath::Vec3<float> lock = hall.GetTriangleObject(L"left_zamok_T")->GetPosition3D();
    Frame(1.0f / 60.0f, home.x, home.z, true);
    Frame(1.0f / 60.0f, lock.x, lock.z, true);
    Frame(1.0f / 60.0f, lock.x, lock.z, false);
    EXPECT_EQ(g_DialogManager->GetDialogText(), g_TextManager->GetText(L"k_talks", L"t_key_wrong_01"));
    EXPECT_EQ(hall.mPhrases[L"left_zamok_T"].mNext, 2);
}

TEST_F(HubFixture, TheCabinetsKeyHintsComeOneAfterTheOtherOncePerPlayer)
{
    g_CurrentProfile.KeyOwned = {1, 0, 0};
    g_HintDone[33] = 1; // the first visit's hint is behind us
    Enter(9);
    EXPECT_EQ(g_HintDone[34], 1);
    EXPECT_EQ(g_HintDone[35], 1);
    EXPECT_TRUE(RoomButton(L"BMap")->GetEnable()); // nothing is up, so nothing stays disabled
    EXPECT_TRUE(RoomButton(L"BDoor")->GetEnable());
}

TEST_F(HubFixture, TheRoomsButtonsRunTheHubsCommandsAndTheFirstTalkKeepsTheCabinetDoorShut)
{
    g_NewMap->mSelected = 0;
    g_CabinetTalkArmed = true;
    Enter(9);
    EndTalk();
    EXPECT_EQ(g_HintDone[33], 1); // the map hint after the first talk
    EXPECT_FALSE(RoomButton(L"BDoor")->GetEnable());
    EXPECT_TRUE(RoomButton(L"BMap")->GetEnable());

    Hub().Release(); // a later visit: the door opens
    Enter(9);
    ClickOn(RoomButton(L"BDoor"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 0);
    ClickOn(RoomButton(L"BDoorR"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 2);
    ClickOn(RoomButton(L"BLeft"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 8);
    ClickOn(RoomButton(L"BBack"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 2);
    ClickOn(RoomButton(L"BRight"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 6);
}

// The trophy room lies off the right hall's centre door and leads back there;
// the left hall's centre door, once its lock is open, leads to the balcony.
TEST_F(HubFixture, TheRightHallsCentreDoorLeadsToTheTrophiesAndBack)
{
    Enter(2);
    ClickOn(RoomButton(L"BCentre"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 7);
    ClickOn(RoomButton(L"BBack"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 2);

    Hub().Release();
    g_CurrentProfile.LockOpened[0] = 1;
    Enter(1);
    ASSERT_TRUE(RoomButton(L"BDoor2")->GetVisible());
    ClickOn(RoomButton(L"BDoor2"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 5);
    g_CurrentProfile.LockOpened[0] = 0;
}
