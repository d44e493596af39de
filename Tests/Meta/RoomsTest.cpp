// The rooms: the enter and leave fades, stars picked up, remarks, the
// cabinet's talks by the map's cell, the secretary's and laboratory's
// talks, the laboratory's machine under the cursor, and where the
// cabinet's hints point.
#include "Game.h"
#include "HintMenu.h"
#include "Interface/NewMap.h"
#include "Meta/HubFixture.h"
#include "Meta/Meta_Cabinet.h"
#include "Meta/Meta_Secretary.h"
#include "Meta/Meta_SpecialLevel.h"
#include "Objects/MaxAnim.h"
#include "qelgame/DialogManager.h"
#include "qelgame/Models.h"

#include <memory>

namespace {
using A = qelgame::SSoundJournalEntry;
}

// Only a path in the Backs folder is rewritten; one from elsewhere comes back as it was. The
// phrase counts from 1 up to its limit of 4, and the fifth call starts again at 1.
TEST(MetaScreen, TheFormFileSitsInTheInterfaceFolderAndPhrasesGoRound)
{
    EXPECT_EQ(MetaFormFile(L"Data\\Backs\\back_cabinet.xml"), L"Data\\Interface\\Form_back_cabinet.xml");
    EXPECT_EQ(MetaFormFile(L"Data\\Backs\\back_balcony.xml"), L"Data\\Interface\\Form_back_balcony.xml");
    EXPECT_EQ(MetaFormFile(L"Rooms\\back_cabinet.xml"), L"Rooms\\back_cabinet.xml");
    SMetaPhrase p(4, L"t_knigi_%.2d");
    for (const wchar_t* key : {L"t_knigi_01", L"t_knigi_02", L"t_knigi_03", L"t_knigi_04", L"t_knigi_01"})
        EXPECT_EQ(p.NextKey(), key);
}

// The room is made and updated by hand, outside the hub's frame, so the request it leaves in the
// manager can be read before the hub acts on it.
TEST_F(HubFixture, ARoomFadesInRefusesToLeaveUntilIdleAndFadesOutIntoTheRoomAskedFor)
{
    std::unique_ptr<CMetaScreen> room(CreateMetaRoom(7, &Hub()));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->mState, CMetaScreen::eBuilt);
    EXPECT_FALSE(room->RequestTransition(5));
    room->OnEnter();
    room->Update(0.1f, mCursor.get());
    EXPECT_EQ(room->mState, CMetaScreen::eEntering);
    // The fade gains 3 per second: 0.1 s gives 0.3. The next 0.25 s would bring it to 1.05, so it
    // is held at 1 and the room becomes idle.
    EXPECT_NEAR(room->mFade, 0.3f, 1e-5f);
    EXPECT_FALSE(room->RequestTransition(5));
    room->Update(0.25f, mCursor.get());
    EXPECT_EQ(room->mState, CMetaScreen::eIdle);
    EXPECT_EQ(room->mFade, 1.0f);

    g_NewTalker->mActive = true; // no leaving during a story talk
    EXPECT_FALSE(room->RequestTransition(5));
    g_NewTalker->mActive = false;
    ASSERT_TRUE(room->RequestTransition(5));
    room->Update(0.2f, mCursor.get());
    EXPECT_EQ(room->mState, CMetaScreen::eLeaving);
    // After 0.2 s of leaving the fade is still about 0.4, and the manager must not hear of the
    // target yet. It is told only when the fade has reached 0.
    EXPECT_EQ(Hub().mRequestedRoom, CMetaManager::kNoRoom);
    room->Update(0.2f, mCursor.get());
    EXPECT_EQ(room->mState, CMetaScreen::eBuilt);
    EXPECT_EQ(room->mFade, 0.0f);
    EXPECT_EQ(Hub().mRequestedRoom, 5);
}

// The click does the lasting work at once: it counts the star and empties its slot. The animation
// that follows is only for show, so leaving the room halfway could not bring the star back.
TEST_F(HubFixture, AStarPickedUpCountsOnceSpinsGrowsAndFadesInASecondAndDoesNotComeBack)
{
    SMetaStarSlots* slots = FindMetaStarSlots(9);
    // The slot has to be set before Enter, because the room takes its stars from the table when it
    // is set up. mFree is lowered along with it to keep the two in step.
    slots->mPresent[0] = 1; // drawn above the fireplace at (-380, 60)
    slots->mFree = slots->mUsable - 1;
    CMetaScreen& room = Enter(9);
    ASSERT_EQ(room.mStars.size(), 1u);
    const int before = Logic().mStars;

    Click(-380.0f, 60.0f);
    EXPECT_EQ(Logic().mStars, before + 1);
    EXPECT_EQ(slots->mPresent[0], 0);
    Run(0.5f);
    const SMetaStar& s = room.mStars[0];
    // Alpha falls as 1 - t while the scale grows as 1 + 2t, so at t = 0.5 the star is half
    // transparent and twice its size.
    EXPECT_NEAR(s.mModel->GetAlpha(), 1.0f - s.mTimer, 1e-5f);
    EXPECT_NEAR(s.mModel->GetScale().x, 1.0f + 2.0f * s.mTimer, 1e-5f);
    EXPECT_NEAR(s.mTimer, 0.5f, 0.05f);
    Click(-380.0f, 60.0f); // a star on its way counts no more
    EXPECT_EQ(Logic().mStars, before + 1);
    Run(0.6f);
    EXPECT_GE(s.mTimer, 1.0f);

    // The references room and s belong to the visit that ends here and are not used afterwards.
    // The new visit reads the emptied slot and makes no star.
    Hub().Release();
    EXPECT_TRUE(Enter(9).mStars.empty());
}

// Three things decide whether a talk plays: the selected cell has one, it has not been seen, and
// the talk is armed. The last three rows each lack one of them.
TEST_F(HubFixture, TheCabinetPlaysTheTalkOfTheSelectedCellWithItsSpeakerOnlyWhenArmed)
{
    struct SRow {
        int cell;
        bool armed;
        int seen;          // dialogue already seen, -1 none
        int story;         // story started, -1 none
        const wchar_t* speaker; // shown while entering, null none
    };
    const SRow rows[] = {
        {0, true, -1, 1, L"general"}, {10, true, -1, 9, L"torgovec"}, {42, true, -1, 22, L"syltan"},
        {1, true, -1, -1, nullptr},   {3, true, 2, -1, nullptr},      {0, false, -1, -1, nullptr},
    };
    for (const SRow& r : rows) {
        SCOPED_TRACE(r.cell);
        g_TalkSeen.fill(0);
        if (r.seen >= 0) g_TalkSeen[static_cast<std::size_t>(r.seen)] = 1;
        g_NewMap->mSelected = r.cell;
        // Pending looks at the cell and the seen marks, not at the arming. That is why the unarmed
        // row with cell 0 still expects true although no story will start.
        EXPECT_EQ(IsCabinetTalkPending(), r.story > 0 || !r.armed);
        Hub().Release(); // a cabinet that goes disarms the talk
        // Cleared so that a story left from the row before cannot pass for one started in this
        // row.
        g_NewTalker->mStory = -1;
        // Arming has to follow Release, which would clear the flag again.
        g_CabinetTalkArmed = r.armed;
        // No frames are run yet: the speaker must already stand in the room while it fades in,
        // before the talk begins.
        Logic().GoToHubRoom(9);
        auto& cabinet = dynamic_cast<CMeta_Cabinet&>(*Hub().mRoom);
        for (const wchar_t* who : {L"general", L"torgovec", L"syltan"})
            EXPECT_EQ(cabinet.GetBackObject(cabinet.GetObjectIndex(who))->visible != 0,
                      r.speaker && std::wstring(r.speaker) == who)
                << who;
        Run(0.5f);
        EXPECT_EQ(g_NewTalker->mStory, r.story);
        EndTalk();
        if (r.story > 0) {
            // Stories count from 1 and the seen marks from 0, so story 22 is marked at index 21.
            EXPECT_EQ(g_TalkSeen[static_cast<std::size_t>(r.story - 1)], 1);
        }
        EXPECT_FALSE(g_CabinetTalkArmed);
        EXPECT_TRUE(cabinet.GetForm()->GetChild(L"BMap")->GetEnable()); // given back when the talk ended
    }
}

// Cells count from 0: cell 9 is the tenth level and gives file (9 + 1) / 10 = 1, cell 69 gives 7.
// Cell 74 does not fit that division, which would give 7 again, and has file 8 to itself.
TEST_F(HubFixture, TheTalksBeforeEveryTenthLevelAndAfterTheLastOpenTheCatapultGame)
{
    for (auto [cell, file] : {std::pair{9, L"Level_01"}, std::pair{69, L"Level_07"}, std::pair{74, L"Level_08"}}) {
        SCOPED_TRACE(cell);
        g_TalkSeen.fill(0);
        g_NewMap->mSelected = cell;
        Hub().Release();
        g_CabinetTalkArmed = true;
        Enter(9);
        EndTalk();
        // Half a second covers the cabinet's fade out, which takes a third of a second, and the
        // change to room 12.
        Run(0.5f);
        EXPECT_EQ(Hub().mCurrentRoom, 12);
        EXPECT_EQ(g_SpecialLevelPath, std::wstring(L"Data\\Levels\\SpecialLevels\\") + file + L".xml");
    }
}

TEST_F(HubFixture, TheSecretaryAndTheLaboratoryPlayTheirTalksAndTheLaboratorysFirstNeverOpensIt)
{
    g_NewMap->mSelected = 5;
    EXPECT_TRUE(IsSecretaryTalkPending());
    EXPECT_FALSE(IsLabTalkPending());
    Enter(8);
    EXPECT_EQ(g_NewTalker->mStory, 5);
    // The talk must end before Leave below, since a room refuses to be left while a talk runs.
    EndTalk();
    EXPECT_FALSE(IsSecretaryTalkPending());
    EXPECT_TRUE(RoomButton(L"BBack")->GetEnable());

    g_NewMap->mSelected = 2;
    // With cell 2 selected the laboratory reports nothing pending, yet entering it plays story 2.
    // Only the later talk, at cell 4, is reported as pending.
    EXPECT_FALSE(IsLabTalkPending());
    Leave(6);
    EXPECT_EQ(g_NewTalker->mStory, 2);
    // Checked without EndTalk: the mark is already set while the talk is still open.
    EXPECT_EQ(g_TalkSeen[1], 1);
    g_NewMap->mSelected = 4;
    EXPECT_TRUE(IsLabTalkPending());
}

// The hover time decides what the machine does. Below 0.7 s it keeps running, even after the
// cursor has left; from 0.7 s on it is paused for as long as the cursor stays.
TEST_F(HubFixture, TheMachineRunsWhileTheDrawingIsHoveredAndHoldsAfterSevenTenths)
{
    auto& lab = dynamic_cast<CMeta_ShopLab&>(Enter(6));
    for (CMaxAnimChild* p : lab.mParts) ASSERT_NE(p, nullptr);
    const float drawingX = -230.0f, drawingZ = 55.0f;

    // Half a second on the drawing and away: both sounds, the machine finishes by itself.
    g_SoundSystem->ClearJournal();
    // 30 frames are 0.5 s, short of the 0.7 s at which the machine is held.
    for (int i = 0; i < 30; ++i) Frame(1.0f / 60.0f, drawingX, drawingZ);
    EXPECT_TRUE(Requested(A::Play, L"AS_Navedenie_na_chertej"));
    EXPECT_EQ(lab.mParts[0]->GetPlayMode(), CMaxAnim::ePlayOnce);
    EXPECT_FALSE(lab.mParts[0]->IsPaused());
    Frame(1.0f / 60.0f, 400.0f, 300.0f);
    EXPECT_TRUE(Requested(A::Play, L"AS_Otvedenie_s_cherteja"));
    EXPECT_FALSE(lab.mHover);

    // Two seconds on it: held from 0.7 s on.
    for (int i = 0; i < 120; ++i) Frame(1.0f / 60.0f, drawingX, drawingZ);
    EXPECT_TRUE(lab.mParts[0]->IsPaused());
    // 120 frames make 2 s; the bound leaves a little room for the first frame. The time goes on
    // counting while the machine is paused.
    EXPECT_GE(lab.mHoverTime, 1.9f);

    // Into the shop through the drawing and back: the machine starts afresh, no stray hover-off sound.
    Click(drawingX, drawingZ);
    Run(0.5f);
    EXPECT_EQ(Hub().mCurrentRoom, 14);
    Logic().GoToHubRoom(6);
    Run(0.5f);
    // Emptied so that the hover-off sound of the first visit is not found by the check below. The
    // cursor was last on the drawing, and the new visit must not take that for a hover that has
    // just ended.
    g_SoundSystem->ClearJournal();
    Frame(1.0f / 60.0f, 400.0f, 300.0f);
    EXPECT_FALSE(Requested(A::Play, L"AS_Otvedenie_s_cherteja"));
    for (int i = 0; i < 5; ++i) Frame(1.0f / 60.0f, drawingX, drawingZ);
    EXPECT_TRUE(Requested(A::Play, L"AS_Navedenie_na_chertej"));
}

// What the talker's panel shows.
std::wstring TalkerText()
{
    // A missing talker, text control or string gives an empty text, so the comparison fails
    // instead of building a wstring from null.
    if (!g_NewTalker || !g_NewTalker->mText || !g_NewTalker->mText->GetText()) return {};
    return g_NewTalker->mText->GetText();
}

// The turn is kept in the global g_LabRemarkCount, not in the room, so it outlives Release. The
// fixture sets it to 0 before each test.
TEST_F(HubFixture, TheScientistsSixRemarksGoOnInTurnFromVisitToVisit)
{
    Enter(6);
    const float x = 220.0f, z = -50.0f; // the scientist
    Click(x, z);
    EXPECT_EQ(TalkerText(), std::wstring(g_TextManager->GetText(L"k_talks", L"t_lab_talk_01")));
    // Ended before the next click, as the room does not react while a talk is open.
    EndTalk();
    Click(x, z);
    EXPECT_EQ(TalkerText(), std::wstring(g_TextManager->GetText(L"k_talks", L"t_lab_talk_02")));
    EndTalk();
    Hub().Release();
    Enter(6);
    Click(x, z);
    EXPECT_EQ(TalkerText(), std::wstring(g_TextManager->GetText(L"k_talks", L"t_lab_talk_03")));
    EXPECT_EQ(g_LabRemarkCount, 3);
}

// Each flame is a pair of objects: fire_NN carries the looping motion and A_fire_NN is moved to
// the position that track has in the current frame.
TEST_F(HubFixture, TheCabinetsFlamesFollowTheirFlickerTracks)
{
    CMetaScreen& cabinet = Enter(9);
    for (const wchar_t* pair : {L"01", L"02", L"03"}) {
        SCOPED_TRACE(pair);
        auto* track = dynamic_cast<CMaxAnim*>(cabinet.GetObject(std::wstring(L"fire_") + pair));
        qelgame::CBaseGeometryObject* flame = cabinet.GetObject(std::wstring(L"A_fire_") + pair);
        ASSERT_NE(track, nullptr);
        ASSERT_NE(flame, nullptr);
        EXPECT_EQ(track->GetPlayMode(), CMaxAnim::eLoop);
        qelmath::Vec3<float> at;
        track->GetAnimPosition(&at);
        EXPECT_LT(at.x, -300.0f); // in the fireplace
        EXPECT_FLOAT_EQ(flame->GetPosition3D().x, at.x);
        EXPECT_FLOAT_EQ(flame->GetPosition3D().z, at.z);
    }
    EXPECT_FALSE(Logged(L"MaxAnim"));
}

TEST_F(HubFixture, ARoomWithoutItsSceneOrFormIsLoggedAndStillComesAndGoes)
{
    // Every room of the hub has its files now: a bare room on a scene that is not there.
    CMetaScreen room(mCore.get());
    // The room does not come from CreateMetaRoom, so the manager is set by hand. Without it the
    // request at the end would have nowhere to go.
    room.mManager = &Hub();
    room.Init(L"Data\\Backs\\back_nowhere.xml", 11);
    EXPECT_TRUE(Logged(L"Load GUIForm file Data\\Interface\\Form_back_nowhere.xml"));
    // A form object exists even when its file could not be loaded, so code that asks for the form
    // need not expect null here.
    EXPECT_NE(room.GetForm(), nullptr);
    room.OnEnter();
    for (int i = 0; i < 30; ++i) room.Update(1.0f / 60.0f, mCursor.get());
    EXPECT_TRUE(room.IsIdle());
    ASSERT_TRUE(room.RequestTransition(9));
    for (int i = 0; i < 30; ++i) room.Update(1.0f / 60.0f, mCursor.get());
    // Only the room's own Update has run since the request, so this shows that the end of its fade
    // hands code 9 to the hub.
    EXPECT_EQ(Hub().mCurrentRoom, 9);
}

TEST_F(HubFixture, TheCabinetsHintsPointAtTheMapOnTheDeskAndAtTheDoor)
{
    g_TextManager->Load(L"DataLoc\\Texts\\Hints.xml");
    CHintMenu hints(mCore.get());
    ASSERT_TRUE(hints.Load(L"Data\\Interface\\HintMenu.xml"));
    g_HintMenu = &hints;
    // After the first talk: the map; once the shop's hint is due: the door to the fork hall.
    const struct { std::size_t byte; const wchar_t* hint; const wchar_t* target; } rows[] = {
        {33, L"cab_hint_01", L"BMap"}, {15, L"hint_shop_02", L"BDoor"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.byte);
        // Every hint is marked as done except the one under test, so no other can get to the front
        // of the queue.
        g_HintDone.fill(1);
        g_HintDone[r.byte] = 0;
        // Takes away the hint of the row before; otherwise it could still be at the front.
        hints.Close(1, 0.0f);
        Hub().Release();
        g_TalkSeen.fill(0);
        g_NewMap->mSelected = 0;
        g_CabinetTalkArmed = r.byte == 33; // the first hint follows the first talk
        Logic().GoToHubRoom(9);
        Run(0.5f);
        EndTalk();
        Run(0.1f);
        ASSERT_FALSE(hints.GetQueue().empty());
        EXPECT_EQ(hints.GetQueue().front().name, r.hint);
        const qelgame::CGUIBaseObject* target = Hub().mRoom->GetForm()->GetChild(r.target);
        ASSERT_NE(target, nullptr);
        const qelmath::Vec3<float> anchor = hints.GetQueue().front().anchor;
        // The anchor may lie beside the control's centre, by up to 70 units across and 30 up or
        // down.
        EXPECT_NEAR(anchor.x, target->GetPosition3D().x, 70.0f);
        EXPECT_NEAR(anchor.z, target->GetPosition3D().z, 30.0f);
    }
    hints.Close(1, 0.0f);
    // The global points at the local hints, so it is cleared before hints is destroyed.
    g_HintMenu = nullptr;
}

// The same spot is clicked twice, first with the hint up and then without it. The second click
// proves that a remark does lie there, so the silence of the first is due to the hint.
TEST_F(HubFixture, APressOnAHintIsNotARemarkOfWhatLiesUnderIt)
{
    g_TextManager->Load(L"DataLoc\\Texts\\Hints.xml");
    CHintMenu hints(mCore.get());
    ASSERT_TRUE(hints.Load(L"Data\\Interface\\HintMenu.xml"));
    g_HintMenu = &hints;
    // All hints count as done, so the cabinet shows none of its own and the one placed below is
    // alone.
    g_HintDone.fill(1);
    Enter(9);
    ASSERT_NE(g_DialogManager, nullptr);
    // at() throws if the name is missing, where operator[] would quietly add an empty phrase.
    const SMetaPhrase& cup = Hub().mRoom->mPhrases.at(L"kybok_01_T");
    ASSERT_NE(cup.mPickModel, nullptr);
    const qelmath::Vec3<float> at = cup.mPickModel->GetPosition3D();
    MetaShowHint(L"cab_hint_01", at.x, 0.0f, at.z, 1, 0, 0, 0, 2, 0, 0, 0);
    Run(0.1f);
    ASSERT_TRUE(hints.IsShown());
    Click(at.x, at.z);
    EXPECT_FALSE(g_DialogManager->IsActive());
    hints.Close(1, 0.0f);
    Run(0.1f);
    Click(at.x, at.z);
    EXPECT_TRUE(g_DialogManager->IsActive());
    g_HintMenu = nullptr;
}

// A hint holding the door's button shut does not stop the arrow over the door.
TEST_F(HubFixture, TheCabinetsDoorShowsItsArrowAlsoWhileItsButtonIsHeldShut)
{
    // The arrow goes by its own pick object, not by the button's enabled state. The cursor leaves
    // the door in each round, so the arrow has to appear anew in the next one.
    Enter(9);
    auto& cabinet = dynamic_cast<CMeta_Cabinet&>(*Hub().mRoom);
    ASSERT_NE(cabinet.mDoorArrow.mPick, nullptr);
    const qelmath::Vec3<float> door = cabinet.mDoorArrow.mPick->GetPosition3D();
    qelgame::CGUIBaseObject* button = cabinet.GetForm()->GetChild(L"BDoor");
    ASSERT_NE(button, nullptr);
    for (bool enabled : {true, false, true}) {
        SCOPED_TRACE(enabled);
        button->SetEnable(enabled);
        Frame(1.0f / 60.0f, door.x, door.z);
        EXPECT_TRUE(cabinet.mDoorArrow.IsShown());
        Frame(1.0f / 60.0f, door.x - 600.0f, door.z); // off the door: gone
        EXPECT_FALSE(cabinet.mDoorArrow.IsShown());
    }
}
