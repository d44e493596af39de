/*
 * Stages a room where one of three speakers appears if the map's selected cell has an unseen
 * dialogue, then lets the talk, the hints and a possible special level follow one another. Init
 * binds the speakers, OnEnter shows the one who will talk, and the first idle Update starts the
 * talk. While the talker is active, Update returns early; when it ends, the form's buttons come
 * back, and only then can a special level be requested. The armed flag, the seen flags and the
 * hint flags are globals, so they outlive the room object.
 */
#include "Meta/Meta_Cabinet.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/NewMap.h"
#include "Interface/NewTalker.h"
#include "Logic.h"
#include "Meta/MetaManager.h"
#include "Meta/Meta_SpecialLevel.h"
#include "UserProfile.h"
#include "qelcore/InputSystem.h"
#include "qelgame/DialogManager.h"
#include "qelgame/GUI.h"
#include "qelgame/MouseCursor.h"

// While this is false, StartTalk only hides the speakers. The first idle Update uses it up, so one
// arming serves one entry.
bool g_CabinetTalkArmed = false;

namespace {

// Each row holds cell, zero-based dialogue and speaker: {42, 21, 2} brings on speaker 2 at cell 42
// with dialogue 21. The cells CabinetSpecialLevel knows (9, 19 and so on to 69, and 74) need a row
// here, because their level is requested only after a talk has ended.
const SMetaTalk kCabinetTalks[] = {{0, 0, 0},   {3, 2, 0},   {9, 7, 0},   {10, 8, 1},  {19, 14, 0},
                                   {25, 16, 1}, {29, 17, 0}, {39, 20, 0}, {42, 21, 2}, {49, 25, 0},
                                   {59, 28, 0}, {62, 29, 2}, {69, 31, 0}, {74, 32, 0}};
constexpr int kCabinetRows = static_cast<int>(sizeof(kCabinetTalks) / sizeof(kCabinetTalks[0]));

// Scene names of the speakers, by speaker number.
const wchar_t* const kSpeakerNames[3] = {L"general", L"torgovec", L"syltan"};

} // namespace

// Returns the first row from firstCounted on that matches the selected cell and is still unseen,
// as a pointer into the caller's table. A dialogue number outside g_TalkSeen counts as not
// pending, and without a map nothing is.
const SMetaTalk* FindPendingTalk(const SMetaTalk* table, int rows, int firstCounted)
{
    if (!g_NewMap) return nullptr;
    const int cell = g_NewMap->GetSelectedCell();
    for (int i = firstCounted; i < rows; ++i) {
        const int d = table[i].dialogue;
        if (table[i].cell == cell && d >= 0 && d < static_cast<int>(g_TalkSeen.size()) &&
            g_TalkSeen[static_cast<std::size_t>(d)] == 0)
            return &table[i];
    }
    return nullptr;
}

bool IsTalkPending(const SMetaTalk* table, int rows, int firstCounted)
{
    return FindPendingTalk(table, rows, firstCounted) != nullptr;
}

// Ignores g_CabinetTalkArmed, so this can be true while StartTalk would show nobody.
bool IsCabinetTalkPending() { return IsTalkPending(kCabinetTalks, kCabinetRows, 0); }

const wchar_t* CabinetSpecialLevel(int cell)
{
    static const wchar_t* const kFiles[] = {L"Level_01", L"Level_02", L"Level_03", L"Level_04",
                                            L"Level_05", L"Level_06", L"Level_07"};
    if (cell == 74) return L"Level_08";
    // Cell 39 gives (39 + 1) / 10 - 1 = 3, thus Level_04. The limit of 7 keeps the index inside
    // kFiles: cell 79 would give 8 and is refused.
    if (cell > 5 && cell % 10 == 9 && (cell + 1) / 10 <= 7) return kFiles[(cell + 1) / 10 - 1];
    return nullptr;
}

CMeta_Cabinet::~CMeta_Cabinet()
{
    g_CabinetTalkArmed = false;
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
    mPhrases.clear();
}

bool CMeta_Cabinet::Init(const wchar_t* backFile, int)
{
    mStarModelFile = L"dhw_back_cabinet.QELM";
    mStarPickFile = L"dhw_back_cabinet.QELT";
    CMetaScreen::Init(backFile, 9);
    AddLightPairs(L"A_fire_%.2d", L"fire_%.2d", 6);
    for (int i = 0; i < 3; ++i) mSpeakers[static_cast<std::size_t>(i)] = GetBackObject(GetObjectIndex(kSpeakerNames[i]));
    if (mSpeakers[2]) mSpeakers[2]->visible = 0;
    if (mSpeakers[1]) mSpeakers[1]->visible = 0;
    if (mSpeakers[0]) mSpeakers[0]->visible = 1;
    mPhrases[L"telefon_T"] = SMetaPhrase(4, L"t_phone_%.2d");
    mPhrases[L"knigi_01_T"] = SMetaPhrase(4, L"t_knigi_%.2d");
    mPhrases[L"knigi_02_T"] = SMetaPhrase(4, L"t_knigi_%.2d");
    mPhrases[L"knigi_03_T"] = SMetaPhrase(4, L"t_knigi_%.2d");
    mPhrases[L"pero_T"] = SMetaPhrase(4, L"t_ink_%.2d");
    mPhrases[L"kybok_01_T"] = SMetaPhrase(4, L"t_cup_%.2d");
    BindPhrases();
    mDoorArrow.Init(this, GetTriangleObject(L"door_T"), L"go_arrow_up", 0, 0, 1);
    return true;
}

void CMeta_Cabinet::OnEnter()
{
    // A repeated call does nothing, since the state has already left eBuilt.
    if (mState != eBuilt) return;
    StartTalk(false);
    mState = eEntering;
}

// With start false it only shows the speaker, leaving the dialogue unseen so that the later call
// with true finds the same row.
void CMeta_Cabinet::StartTalk(bool start)
{
    for (SBackObject* s : mSpeakers)
        if (s) s->visible = 0;
    if (!g_CabinetTalkArmed) return;
    const SMetaTalk* talk = FindPendingTalk(kCabinetTalks, kCabinetRows, 0);
    if (!talk) return;
    if (start && mForm) {
        // Stories count from one: dialogue 21 starts story 22.
        if (g_NewTalker) g_NewTalker->StartStory(talk->dialogue + 1);
        EnableFormChild(L"BMap", false);
        EnableFormChild(L"BDoor", false);
        g_TalkSeen[static_cast<std::size_t>(talk->dialogue)] = 1;
        mTalkStarted = true;
    }
    if (SBackObject* s = mSpeakers[static_cast<std::size_t>(talk->speaker)]) s->visible = 1;
}

long CMeta_Cabinet::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // Taken before the base update, which may change the state; comparing the two finds the frame
    // in which the room becomes idle.
    const int before = mState;
    CMetaScreen::Update(seconds, cursor);
    UpdateLightPairs();
    if (mState == eIdle) {
        if (before != eIdle) {
            StartTalk(true);
            g_CabinetTalkArmed = false;
        }
        if (g_NewTalker) g_NewTalker->Update(seconds, cursor);
        if (g_NewTalker && g_NewTalker->IsActive()) {
            if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
            return 0;
        }
        // The talk started here is over (also one that had no page to show,
        // so the buttons it disabled always come back).
        const bool ended = mTalkStarted;
        // Cleared at once, so the steps after a talk run for a single frame.
        mTalkStarted = false;
        if (ended) {
            EnableFormChild(L"BMap", true);
            EnableFormChild(L"BDoor", true);
            if (!g_HintDone[33]) {
                g_HintDone[33] = 1;
                // The arrow points at the map on the desk (the form's "BMap").
                MetaShowHint(L"cab_hint_01", -60, 0, -160, 1, 1, 1, 0, 2, 0, 8, 1);
                mFirstKindHint = true;
                EnableFormChild(L"BDoor", false);
            }
        }
        bool keyHint = false;
        if (!g_HintDone[34] && g_CurrentProfile.KeyOwned[0] && !MetaHintShown()) {
            g_HintDone[34] = 1;
            MetaShowHint(L"hint_key_01", -450, 0, 330, 1, 1, 1, 0, 2, 0, 0, 1);
            keyHint = true;
        } else if (g_HintDone[34] && !g_HintDone[35] && !MetaHintShown()) {
            // Being the else branch, the second key hint never opens in the same frame as the
            // first and waits until no hint is shown.
            g_HintDone[35] = 1;
            MetaShowHint(L"hint_key_02", 0, 0, 90, 1, 0, 0, 0, 2, 1, 1, 1);
            keyHint = true;
        }
        if (keyHint) {
            mSecondKindHint = true;
            EnableFormChild(L"BDoor", false);
            EnableFormChild(L"BMap", false);
        }
        if (!MetaHintShown() && mSecondKindHint) {
            mSecondKindHint = false;
            EnableFormChild(L"BDoor", true);
            EnableFormChild(L"BMap", true);
        }
        if (ended && g_NewMap) {
            // A talk ending at cell 19 leads to Level_02. The early return skips phrase clicks and
            // the door arrow, so the hint menu is updated here as well.
            if (const wchar_t* level = CabinetSpecialLevel(g_NewMap->GetSelectedCell())) {
                SetSpecialLevelPath(level);
                RequestTransition(12);
                if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
                return 0;
            }
        }
        if (mForm) UpdatePhraseClicks(cursor, qelcore::eKeyPressed);
        if (g_HintDone[14] && !g_HintDone[15]) {
            g_HintDone[15] = 1;
            // The arrow points at the door to the fork hall (the form's "BDoor").
            MetaShowHint(L"hint_shop_02", 450, 0, -40, 1, 1, 1, 0, 2, 0, 8, 1);
            mFirstKindHint = true;
            EnableFormChild(L"BMap", false);
        }
        if (g_MouseCursor) g_MouseCursor->SetVisible(true);
        // The arrow follows the door also while a hint holds "BDoor" shut; its
        // press leads nowhere, the room is left through the form's buttons.
        mDoorArrow.Update(seconds, cursor);
    } else {
        // Leaving the idle state closes open hints and gives back the map button that a hint may
        // have disabled.
        MetaCloseHints();
        if (mFirstKindHint) {
            EnableFormChild(L"BMap", true);
            mFirstKindHint = false;
        }
    }
    if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
    return 0;
}

long CMeta_Cabinet::Render()
{
    CMetaScreen::Render();
    mDoorArrow.RenderArrow();
    if (g_DialogManager) g_DialogManager->Render();
    if (g_NewTalker) g_NewTalker->Render();
    if (g_HintMenu) g_HintMenu->Render();
    return 0;
}

long CMeta_Cabinet::ReInit()
{
    CMetaScreen::ReInit();
    return 0;
}
