// The hub manager: which room each code builds, the music and ambient loops
// of a room change, the hub buttons, the exits and the key drag.
#include "Meta/HubFixture.h"
#include "Meta/Meta_Cabinet.h"
#include "Meta/Meta_Forks.h"
#include "Meta/Meta_Balcony.h"
#include "Meta/Meta_Collections.h"
#include "Meta/Meta_Movies.h"
#include "Meta/Meta_Secretary.h"
#include "Meta/Meta_SpecialLevel.h"
#include "Meta/Meta_Trophies.h"
#include "qelgame/DialogManager.h"

#include <typeinfo>

namespace {

using A = qelgame::SSoundJournalEntry;

struct SCodeRow {
    int code;
    const std::type_info* room; // null: nothing is built
    bool hub;
    const wchar_t* ambient;
};

} // namespace

TEST_F(HubFixture, EachCodeBuildsItsRoomOrNothingAndHasItsMusicAndAmbience)
{
    const SCodeRow rows[] = {
        {0, &typeid(CMeta_BaseFork), true, nullptr},   {1, &typeid(CMeta_ForkLeft), true, nullptr},
        {2, &typeid(CMeta_ForkRight), true, nullptr},  {3, &typeid(CMeta_Collections), true, nullptr},
        {4, &typeid(CMeta_Movies), true, L"AS_Kinozal"}, {5, &typeid(CMeta_Balcony), true, L"AS_Glavnoe_menyu"},
        {6, &typeid(CMeta_ShopLab), true, L"AS_Laboratoriya"}, {7, &typeid(CMeta_Trophies), true, nullptr},
        {8, &typeid(CMeta_Secretary), true, L"AS_Kabinet_sekretarya"}, {9, &typeid(CMeta_Cabinet), true, nullptr},
        {10, nullptr, false, nullptr}, {11, nullptr, true, nullptr}, {12, &typeid(CMeta_SpecialLevel), false, nullptr},
        {13, nullptr, false, nullptr}, {14, nullptr, false, L"AS_Laboratoriya"}, {15, nullptr, false, nullptr},
        {16, nullptr, false, nullptr}, {17, nullptr, true, nullptr}, {-1, nullptr, true, nullptr},
        {18, nullptr, true, nullptr},
    };
    for (const SCodeRow& r : rows) {
        SCOPED_TRACE(r.code);
        CMetaScreen* room = CreateMetaRoom(r.code, &Hub());
        if (r.room) {
            ASSERT_NE(room, nullptr);
            EXPECT_EQ(typeid(*room), *r.room);
            EXPECT_EQ(room->mRoomCode, r.code);
            EXPECT_EQ(room->mManager, &Hub());
            EXPECT_EQ(room->mState, CMetaScreen::eBuilt);
        } else {
            EXPECT_EQ(room, nullptr);
        }
        delete room;
        EXPECT_EQ(IsHubRoom(r.code), r.hub);
        const wchar_t* ambient = MetaAmbientSound(r.code);
        EXPECT_EQ(std::wstring(ambient ? ambient : L""), std::wstring(r.ambient ? r.ambient : L""));
    }
}

TEST_F(HubFixture, MusicStartsWithTheFirstRoomAmbienceFollowsEveryRoomAndTheMapKeepsTheMenuMusic)
{
    Enter(9);
    EXPECT_TRUE(Requested(A::PlayLoop, L"Music_Menu"));
    EXPECT_TRUE(Requested(A::PlayLoop, L"AS_Metagameplay", 0.5f));
    EXPECT_TRUE(g_HubMusicOn);

    // Room to room: the music is not started again, the ambient loops change.
    g_SoundSystem->ClearJournal();
    Leave(8);
    EXPECT_EQ(Hub().mCurrentRoom, 8);
    EXPECT_FALSE(Requested(A::PlayLoop, L"AS_Metagameplay"));
    EXPECT_TRUE(Requested(A::PlayLoop, L"AS_Kabinet_sekretarya", 1.0f));
    Leave(5);
    EXPECT_TRUE(Requested(A::Stop, L"AS_Kabinet_sekretarya", 1.0f));
    EXPECT_TRUE(Requested(A::PlayLoop, L"AS_Dojd", 1.0f));
    EXPECT_TRUE(Requested(A::PlayLoop, L"AS_Glavnoe_menyu", 1.0f));

    // Out to the map: the room fades out first, the hub loop stops, the menu music goes on.
    g_SoundSystem->ClearJournal();
    ASSERT_TRUE(Hub().mRoom->RequestTransition(10));
    Frame();
    EXPECT_EQ(Logic().mState, eStateHub); // still fading out
    Run(0.5f);
    EXPECT_EQ(Logic().mState, eStateMap);
    EXPECT_EQ(Hub().mRoom, nullptr);
    EXPECT_TRUE(Requested(A::Stop, L"AS_Metagameplay", 0.5f));
    EXPECT_TRUE(Requested(A::Stop, L"AS_Dojd", 0.5f));
    EXPECT_FALSE(Requested(A::Stop, L"Music_Menu"));
    EXPECT_FALSE(g_HubMusicOn);
    EXPECT_NE(g_MetaButtonsForm, nullptr); // kept for the next visit
}

TEST_F(HubFixture, TheLaboratoryLoopGoesOnIntoTheShopAndStopsTwiceWhenTheShopLeadsElsewhere)
{
    Enter(6);
    g_SoundSystem->ClearJournal();
    Hub().GoTo(14);
    EXPECT_TRUE(Requested(A::Stop, L"AS_Laboratoriya", 1.0f));
    EXPECT_TRUE(Requested(A::PlayLoop, L"AS_Laboratoriya", 1.0f));
    EXPECT_TRUE(Requested(A::Stop, L"Music_Menu"));
    Frame();
    EXPECT_EQ(Hub().mCurrentRoom, 14);
    EXPECT_EQ(g_MetaAmbientSound, L"AS_Laboratoriya");

    g_SoundSystem->ClearJournal();
    Hub().GoTo(9);
    EXPECT_EQ(Count(A::Stop, L"AS_Laboratoriya"), 2);
    EXPECT_FALSE(Requested(A::PlayLoop, L"AS_Laboratoriya"));
    EXPECT_TRUE(g_MetaAmbientSound.empty());
}

TEST_F(HubFixture, TheButtonsFollowTheRoomAndAskForTheLeftHallTheLaboratoryAndTheMap)
{
    struct SRow {
        int code;
        bool back, map, lab;
    };
    for (const SRow& r : {SRow{3, true, true, false}, SRow{6, false, true, false}, SRow{9, false, true, true},
                          SRow{0, false, true, true}}) {
        SCOPED_TRACE(r.code);
        Hub().GoTo(r.code);
        Frame();
        ASSERT_NE(g_MetaButtonsForm, nullptr);
        EXPECT_EQ(HubButton(L"BBack")->GetVisible(), r.back);
        EXPECT_EQ(HubButton(L"BMap")->GetVisible(), r.map);
        EXPECT_EQ(HubButton(L"BLab")->GetVisible(), r.lab);
        EXPECT_EQ(HubButton(L"Back1")->GetVisible(), r.back || r.lab);
        EXPECT_EQ(HubButton(L"Back2")->GetVisible(), r.map);
    }

    // "BBack" asks for the left hall whatever room is open, "BLab" for the laboratory.
    Enter(3);
    ClickOn(HubButton(L"BBack"));
    EXPECT_EQ(Hub().mRoom->mTargetRoom, 1);
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 1);
    ClickOn(HubButton(L"BLab"));
    Run(0.8f);
    EXPECT_EQ(Hub().mCurrentRoom, 6);

    // While a story talk runs nothing of the hub reacts.
    g_NewTalker->mActive = true;
    ClickOn(HubButton(L"BMap"));
    Run(0.5f);
    EXPECT_EQ(Hub().mCurrentRoom, 6);
    g_NewTalker->mActive = false;
    ClickOn(HubButton(L"BMap"));
    Run(0.5f);
    EXPECT_EQ(Logic().mState, eStateMap);
}

TEST_F(HubFixture, AKeyFliesHomeUnlessItsOwnLockTakesIt)
{
    g_CurrentProfile.KeyOwned = {1, 1, 0};
    g_CurrentProfile.LockOpened = {0, 0, 0};
    Enter(9);
    qelgame::CGUIBaseObject* key = HubButton(L"Key1");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->GetVisible());
    EXPECT_TRUE(HubButton(L"Key2")->GetVisible());
    EXPECT_FALSE(HubButton(L"Key3")->GetVisible()); // not owned
    const qelmath::Vec3<float> home = At(key);

    // Dragged and dropped in a room without locks: back home in 1/3 s, bulging up on the way.
    Frame(1.0f / 60.0f, home.x, home.z, true);
    EXPECT_EQ(Hub().mDragKey, 0);
    // Pressed on its centre: the key follows the cursor, held just above it.
    Frame(1.0f / 60.0f, 100.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(At(key).x, 100.0f);
    EXPECT_FLOAT_EQ(At(key).z, 9.0f);
    Frame(1.0f / 60.0f, 100.0f, 0.0f, false);
    EXPECT_EQ(Hub().mDragPhase, 1);
    Run(0.15f);
    EXPECT_GT(At(key).z, home.z * (1.0f - Hub().mDragTimer) + 9.0f * Hub().mDragTimer);
    Run(0.25f);
    EXPECT_EQ(Hub().mDragKey, -1);
    EXPECT_FLOAT_EQ(At(key).x, home.x);
    EXPECT_FLOAT_EQ(At(key).z, home.z);

    // In the left hall: the first key on the left lock is refused with a remark...
    Leave(1);
    auto* hall = dynamic_cast<CMeta_ForkLeft*>(Hub().mRoom);
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(RoomButton(L"BLock2")->GetVisible());
    EXPECT_FALSE(RoomButton(L"BDoor2")->GetVisible());
    qelgame::CTriangleObject3D* left = hall->GetTriangleObject(L"left_zamok_T");
    qelgame::CTriangleObject3D* centre = hall->GetTriangleObject(L"center_zamok_T");
    ASSERT_TRUE(left && centre);
    auto drop = [&](qelgame::CTriangleObject3D* lock) {
        const qelmath::Vec3<float> to = lock->GetPosition3D();
        Frame(1.0f / 60.0f, home.x, home.z, true);
        Frame(1.0f / 60.0f, to.x, to.z, true);
        Frame(1.0f / 60.0f, to.x, to.z, false);
    };
    drop(left);
    EXPECT_EQ(g_DialogManager->GetDialogText(), g_TextManager->GetText(L"k_talks", L"t_key_wrong_01"));
    EXPECT_EQ(Hub().mDragPhase, 1);
    EXPECT_EQ(g_CurrentProfile.LockOpened[0], 0);
    Run(0.5f);

    // ... and opened by it on the centre lock: the door shows, the key spins out for good.
    g_SoundSystem->ClearJournal();
    drop(centre);
    EXPECT_EQ(Hub().mDragPhase, 2);
    EXPECT_EQ(g_CurrentProfile.LockOpened[0], 1);
    EXPECT_TRUE(RoomButton(L"BDoor2")->GetVisible());
    EXPECT_FALSE(RoomButton(L"BLock2")->GetVisible());
    EXPECT_TRUE(Requested(A::Play, L"AS_Otkrytie_zamka"));
    Run(0.5f);
    EXPECT_FALSE(key->GetVisible());
    EXPECT_EQ(Hub().mDragKey, -1);

    // A used key stays hidden in the next room, though it is still owned.
    Leave(0);
    EXPECT_FALSE(HubButton(L"Key1")->GetVisible());
    EXPECT_TRUE(HubButton(L"Key2")->GetVisible());
}
