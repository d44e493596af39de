/*
 * Runs three halls of the same shape: Init loads the scene, its light pairs and four door arrows,
 * Update handles hints and arrows, and Render draws the layers. The hints form a chain through the
 * shared g_HintDone flags, each waiting for the one before it, which keeps their order across
 * rooms. The left hall adds three locks whose state lives in g_CurrentProfile.LockOpened: Init and
 * OnLockClick set the door and lock buttons to match it, and Update runs the arrows of opened
 * doors only. The portal arrow is the one whose press is acted on here.
 */
#include "Meta/Meta_Forks.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Meta/MetaManager.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/DialogManager.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "Logic.h"

#include <cwchar>

// The row number is both the key number and the index in LockOpened, while the button number is
// separate: key 0 opens the centre lock, shown by "BDoor2" and "BLock2". Reordering the rows would
// change which lock a profile's flag stands for.
const SMetaLock kMetaLocks[3] = {{L"center_zamok_T", 2}, {L"right_zamok_T", 3}, {L"left_zamok_T", 1}};

namespace {

// The portal must stay first, as the halls handle it alone and some then loop over 1 to 3 for the
// doors.
enum { kPortal = 0, kLeft = 1, kRight = 2, kUp = 3 };

// The four arrows every hall has; the fourth door is "exit_T" in the fork hall, "c_door_T" in the corridors.
void InitHallArrows(CInterfaceBack* scene, std::array<CMetaDoorArrow, 4>& arrows, const wchar_t* upDoor)
{
    // The pick models are looked up in the scene, so each hall calls this after CMetaScreen::Init.
    arrows[kPortal].Init(scene, scene->GetTriangleObject(L"portal_T"), L"go_arrow_back", 0, 0, 1);
    arrows[kPortal].mOffset = qelmath::Vec3<float>(0, 0, -10);
    arrows[kLeft].Init(scene, scene->GetTriangleObject(L"l_door_T"), L"go_arrow_left", 1, 0, 0);
    arrows[kLeft].mOffset = qelmath::Vec3<float>(0, 20, 0);
    arrows[kRight].Init(scene, scene->GetTriangleObject(L"r_door_T"), L"go_arrow_right", 1, 0, 0);
    arrows[kRight].mOffset = qelmath::Vec3<float>(0, 20, 0);
    arrows[kUp].Init(scene, scene->GetTriangleObject(upDoor), L"go_arrow_up", 0, 0, 1);
    arrows[kUp].mOffset = qelmath::Vec3<float>(0, 20, 0);
}

// Called on every idle update and from the destructors, so a cursor hidden elsewhere comes back
// both in the hall and on leaving it.
void ShowCursor()
{
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
}

std::wstring Numbered(const wchar_t* format, int n)
{
    // Holds 31 characters and the terminator, so formats must stay short; "BDoor%i" with 2 gives
    // "BDoor2".
    wchar_t buf[32];
    std::swprintf(buf, 32, format, n);
    return buf;
}

} // namespace

// --- fork hall -----------------------------------------------------------------

CMeta_BaseFork::~CMeta_BaseFork() { ShowCursor(); }

bool CMeta_BaseFork::Init(const wchar_t* backFile, int)
{
    // The star files are named before CMetaScreen::Init runs, as in the other halls; keep that
    // order so the base finds them set.
    mStarModelFile = L"dhw_back_razvilka.QELM";
    mStarPickFile = L"dhw_back_razvilka.QELT";
    CMetaScreen::Init(backFile, 0);
    AddLightPairs(L"A_svechi_%.2d", L"svechi_%.2d", 8);
    InitHallArrows(this, mArrows, L"exit_T");
    return true;
}

long CMeta_BaseFork::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    CMetaScreen::Update(seconds, cursor);
    UpdateLightPairs();
    if (qelgame::CBaseGeometryObject* chandelier = GetObject(L"lystra")) chandelier->SetRender2D(0);
    // Waits for hint 15 and sets its own flag at once, so the hint comes up a single time. The
    // three buttons stay disabled until the hall is being left.
    if (mState == eIdle && mForm && g_HintDone[15] && !g_HintDone[16]) {
        g_HintDone[16] = 1;
        MetaShowHint(L"hint_shop_03", -400, 0, 0, 1, 1, 1, 0, 2, 0, 8, 1);
        mHintUp = true;
        EnableFormChild(L"BBack", false);
        EnableFormChild(L"BDoorR", false);
        EnableFormChild(L"BExit", false);
    }
    // Undoes the hint's effects when leaving begins. Clearing mHintUp makes this run once and not
    // on every leaving frame.
    if (mState == eLeaving && mHintUp) {
        MetaCloseHints();
        mHintUp = false;
        EnableFormChild(L"BBack", true);
        EnableFormChild(L"BDoorR", true);
        EnableFormChild(L"BExit", true);
    }
    if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
    // The arrows run only while the hall is idle, so they cannot ask for another room once leaving
    // has begun.
    if (mState == eIdle) {
        ShowCursor();
        mArrows[kPortal].Update(seconds, cursor);
        // Leads to the cabinet. The other three arrows are updated below, but their presses are
        // not read here.
        if (mArrows[kPortal].mPressed) RequestTransition(9);
        for (int i = 1; i < 4; ++i) mArrows[static_cast<std::size_t>(i)].Update(seconds, cursor);
    }
    return 0;
}

long CMeta_BaseFork::Render()
{
    RenderBase();
    mArrows[kLeft].RenderArrow();
    mArrows[kRight].RenderArrow();
    if (g_HintMenu) g_HintMenu->Render();
    RenderDimmer();
    return 0;
}

// --- right hall ----------------------------------------------------------------

CMeta_ForkRight::~CMeta_ForkRight() { ShowCursor(); }

bool CMeta_ForkRight::Init(const wchar_t* backFile, int)
{
    mStarModelFile = L"dhw_back_coridor.QELM";
    mStarPickFile = L"dhw_back_coridor.QELT";
    CMetaScreen::Init(backFile, 2);
    AddLightPairs(L"A_svecha_%.2d", L"svecha_%.2d", 8);
    InitHallArrows(this, mArrows, L"c_door_T");
    return true;
}

long CMeta_ForkRight::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    CMetaScreen::Update(seconds, cursor);
    UpdateLightPairs();
    if (mState == eIdle && mForm) {
        // The next link of the chain: it needs hint 16, which the fork hall shows, so entering
        // this hall earlier shows nothing.
        if (g_HintDone[16] && !g_HintDone[17]) {
            g_HintDone[17] = 1;
            MetaShowHint(L"hint_shop_04", 0, 0, -50, 1, 1, 0, 0, 2, 1, 0, 1);
            mHintUp = true;
            EnableFormChild(L"BBack", false);
            EnableFormChild(L"BLeft", false);
            EnableFormChild(L"BRight", false);
        }
        ShowCursor();
        mArrows[kPortal].Update(seconds, cursor);
        // Leads back to the fork hall.
        if (mArrows[kPortal].mPressed) RequestTransition(0);
        for (int i = 1; i < 4; ++i) mArrows[static_cast<std::size_t>(i)].Update(seconds, cursor);
    }
    if (mState == eLeaving && mHintUp) {
        MetaCloseHints();
        mHintUp = false;
        EnableFormChild(L"BBack", true);
        EnableFormChild(L"BLeft", true);
        EnableFormChild(L"BRight", true);
    }
    if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
    return 0;
}

long CMeta_ForkRight::Render()
{
    // The form is drawn between two ranges of scene objects: those below 21 lie behind it, those
    // from 21 on in front. The split goes by object index, so adding or removing an object before
    // 21 in the scene moves it.
    RenderObjectsRange(0, 21);
    if (mForm) mForm->Render();
    RenderObjectsRange(21, -1);
    if (g_HintMenu) g_HintMenu->Render();
    if (g_MetaButtonsForm && MetaButtonsShown()) g_MetaButtonsForm->Render();
    RenderStars();
    RenderDimmer();
    return 0;
}

// --- left hall -----------------------------------------------------------------

CMeta_ForkLeft::~CMeta_ForkLeft()
{
    ShowCursor();
    mPhrases.clear();
}

bool CMeta_ForkLeft::Init(const wchar_t* backFile, int)
{
    mStarModelFile = L"dhw_back_coridor_2.QELM";
    mStarPickFile = L"dhw_back_coridor_2.QELT";
    CMetaScreen::Init(backFile, 1);
    AddLightPairs(L"A_svecha_%.2d", L"svecha_%.2d", 8);
    InitHallArrows(this, mArrows, L"c_door_T");
    for (int k = 0; k < 3; ++k) {
        // The profile decides what each doorway shows: the door button once its lock is opened,
        // the lock button until then, never both.
        const bool used = g_CurrentProfile.LockOpened[static_cast<std::size_t>(k)] != 0;
        if (mForm) {
            if (auto* door = mForm->GetChild(Numbered(L"BDoor%i", kMetaLocks[k].button).c_str())) door->SetVisible(used);
            if (auto* lock = mForm->GetChild(Numbered(L"BLock%i", kMetaLocks[k].button).c_str())) lock->SetVisible(!used);
        }
        // Only a lock that is still closed gets its phrases. BindPhrases follows the loop, when
        // the map is complete.
        if (!used) mPhrases[kMetaLocks[k].pick] = SMetaPhrase(4, L"t_keys_%.2d");
    }
    BindPhrases();
    return true;
}

long CMeta_ForkLeft::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    CMetaScreen::Update(seconds, cursor);
    if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
    UpdateLightPairs();
    if (mState != eIdle) return 0;
    ShowCursor();
    // At most one hint starts per update, and hint 37 also waits until hint 36 is off the screen;
    // otherwise it would replace it on the next frame.
    if (g_HintDone[35] && !g_HintDone[36] && !MetaHintShown()) {
        g_HintDone[36] = 1;
        MetaShowHint(L"hint_key_03", -450, 0, 330, 1, 1, 1, 0, 2, 0, 0, 1);
    } else if (g_HintDone[36] && !g_HintDone[37] && !MetaHintShown()) {
        g_HintDone[37] = 1;
        MetaShowHint(L"hint_key_04", 0, 0, -100, 1, 1, 0, 0, 2, 1, 0, 1);
    }
    mArrows[kPortal].Update(seconds, cursor);
    // A press on the portal is not acted on while a hint is up, so the player cannot leave in the
    // middle of one.
    if (mArrows[kPortal].mPressed && !MetaHintShown()) RequestTransition(0);
    const auto& used = g_CurrentProfile.LockOpened;
    // The locks are numbered centre, right, left and the arrows left, right, up, hence the crossed
    // indexes. A door that is still locked gets no arrow update.
    if (used[2]) mArrows[kLeft].Update(seconds, cursor);
    if (used[1]) mArrows[kRight].Update(seconds, cursor);
    if (used[0]) mArrows[kUp].Update(seconds, cursor);
    // While a hint is up, clicks on the locks make neither a sound nor a remark.
    if (MetaHintShown()) return 0;
    if (mForm) {
        for (const SMetaLock& l : kMetaLocks) {
            auto* lock = mForm->GetChild(Numbered(L"BLock%i", l.button).c_str());
            if (lock && (lock->GetEvent() & qelgame::eGUIClick) && g_SoundSystem)
                g_SoundSystem->Play(L"AS_Derganie_za_ruchku", 0.0f, 1);
        }
        // Phrases react to the release of the button, which is also how a key is dropped. The test
        // keeps a drag from being taken for a click on a lock.
        if (!g_KeyDragActive) UpdatePhraseClicks(cursor, qelcore::eKeyReleased);
    }
    return 0;
}

// Tests the point against each lock. Key 1 let go over "right_zamok_T" matches row 1:
// LockOpened[1] is set, "BDoor3" appears, "BLock3" goes, and Update starts running the right
// arrow. Key 0 at the same point brings the wrong-key talk and false. A point on no lock returns
// false without a word.
bool CMeta_ForkLeft::OnLockClick(const qelmath::Vec3<float>& point, int key)
{
    int found = -1;
    for (int j = 0; j < 3 && found < 0; ++j) {
        qelgame::CTriangleObject3D* pick = GetTriangleObject(kMetaLocks[j].pick);
        if (!pick || !pick->PickOrthoPointY(point)) continue;
        if (j == key) {
            found = j;
        } else if (g_DialogManager && g_TextManager) {
            g_DialogManager->StartDialog(L"tips2_gp", g_TextManager->GetText(L"k_talks", L"t_key_wrong_01"));
        }
    }
    if (found < 0) return false;
    // Update reads this flag on its next run, so the door's arrow works without entering the hall
    // again.
    g_CurrentProfile.LockOpened[static_cast<std::size_t>(found)] = 1;
    if (mForm) {
        if (auto* door = mForm->GetChild(Numbered(L"BDoor%i", kMetaLocks[found].button).c_str())) door->SetVisible(true);
        if (auto* lock = mForm->GetChild(Numbered(L"BLock%i", kMetaLocks[found].button).c_str())) lock->SetVisible(false);
    }
    auto it = mPhrases.find(kMetaLocks[found].pick);
    // The entry stays in the map but loses its pick model, as the lock it spoke for is gone. On
    // the next Init an opened lock gets no entry at all.
    if (it != mPhrases.end()) it->second.mPickModel = nullptr;
    // Update holds back the portal and the lock clicks while a hint shows, so closing it here lets
    // them work again.
    MetaCloseHints();
    if (g_SoundSystem) g_SoundSystem->Play(L"AS_Otkrytie_zamka", 0.0f, 1);
    return true;
}

long CMeta_ForkLeft::Render()
{
    RenderObjectsRange(0, 21);
    if (mForm) mForm->Render();
    RenderObjectsRange(21, -1);
    if (g_MetaButtonsForm && MetaButtonsShown()) g_MetaButtonsForm->Render();
    RenderStars();
    // Talks are drawn over the room and its buttons, hints over the talks, and the dimmer over
    // everything.
    if (g_DialogManager) g_DialogManager->Render();
    if (g_HintMenu) g_HintMenu->Render();
    RenderDimmer();
    return 0;
}
