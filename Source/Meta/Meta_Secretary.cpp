/*
 * Runs a room in which a story talk takes priority over the remarks of its objects and the way
 * out. Init binds the lights, the phrase table and the portal arrow to the scene. Update then lets
 * the base screen move the state on, starts a pending talk in the frame the room turns idle, and
 * reaches clicks and the arrow only in frames without a talk.
 */
#include "Meta/Meta_Secretary.h"

#include "EngineGlobals.h"
#include "Interface/NewTalker.h"
#include "Meta/Meta_Cabinet.h"
#include "qelcore/InputSystem.h"
#include "qelgame/DialogManager.h"
#include "qelgame/MouseCursor.h"
#include "Logic.h"

namespace {
const SMetaTalk kSecretaryTalks[] = {{5, 4, 0}, {21, 15, 0}, {34, 19, 0}};
constexpr int kRows = 3;
} // namespace

bool IsSecretaryTalkPending() { return IsTalkPending(kSecretaryTalks, kRows, 0); }

CMeta_Secretary::~CMeta_Secretary()
{
    // Update shows the cursor only in idle frames without a talk, so a room destroyed at another
    // moment restores it here.
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
    mPhrases.clear();
}

bool CMeta_Secretary::Init(const wchar_t* backFile, int)
{
    mStarModelFile = L"dhw_back_sekretar.QELM";
    mStarPickFile = L"dhw_back_sekretar.QELT";
    CMetaScreen::Init(backFile, 8);
    AddLightPairs(L"A_svechi_%.2d", L"svechi_%.2d", 8);
    mPhrases[L"sekretar_T"] = SMetaPhrase(3, L"t_secretary_%.2d");
    mPhrases[L"telik_T"] = SMetaPhrase(4, L"t_inet_%.2d");
    mPhrases[L"kartina_01_T"] = SMetaPhrase(4, L"t_picture1_%.2d");
    mPhrases[L"kartina_03_T"] = SMetaPhrase(4, L"t_picture2_%.2d");
    mPhrases[L"kartina_02_T"] = SMetaPhrase(3, L"t_picture3_%.2d");
    mPhrases[L"styl_T"] = SMetaPhrase(2, L"t_chair_%.2d");
    mPhrases[L"cvetok_T"] = SMetaPhrase(3, L"t_flower_%.2d");
    mPhrases[L"doska_T"] = SMetaPhrase(3, L"t_desk_%.2d");
    mPhrases[L"yashik_T"] = SMetaPhrase(3, L"t_box_%.2d");
    BindPhrases();
    mDoorArrow.Init(this, GetTriangleObject(L"portal_T"), L"go_arrow_back", 0, 0, 1);
    mDoorArrow.mOffset = qelmath::Vec3<float>(0, 0, -10);
    return true;
}

void CMeta_Secretary::OnEnter()
{
    // The state is read before the base class handles the entry; in any state but eBuilt the three
    // objects stay as they are.
    if (mState == eBuilt) {
        SetObjectVisible(L"general", 0);
        SetObjectVisible(L"syltan", 0);
        SetObjectVisible(L"torgovec", 0);
    }
    CMetaScreen::OnEnter();
}

void CMeta_Secretary::StartTalk()
{
    const SMetaTalk* talk = FindPendingTalk(kSecretaryTalks, kRows, 0);
    if (talk && mForm) StartRoomTalk(talk->dialogue);
}

long CMeta_Secretary::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // Kept from before the base update, so that the step into eIdle is seen in exactly one frame
    // and StartTalk is not called again on later idle frames.
    const int before = mState;
    CMetaScreen::Update(seconds, cursor);
    UpdateLightPairs();
    if (mState != eIdle) return 0;
    if (before != eIdle) StartTalk();
    if (UpdateRoomTalk(seconds, cursor)) return 0;
    if (mForm) UpdatePhraseClicks(cursor, qelcore::eKeyPressed);
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
    mDoorArrow.Update(seconds, cursor);
    if (mDoorArrow.mPressed) RequestTransition(2);
    return 0;
}

long CMeta_Secretary::Render()
{
    CMetaScreen::Render();
    if (g_DialogManager) g_DialogManager->Render();
    if (g_NewTalker) g_NewTalker->Render();
    return 0;
}
