/*
 * Runs a room whose machine parts react to the cursor resting on a drawing, and whose exits,
 * remarks and tutorial hints depend on one another. Init loads the parts and finds the two
 * pickable objects. Update moves the hints, the base screen, the lights and the machine in every
 * state, but handles talks, clicks and transitions only when idle with a form. The flag mKeyHintUp
 * holds back the figure, the portal and the drawing while a key hint is up, and mShopHintUp
 * remembers that BBack must be enabled again on leaving.
 */
#include "Meta/Meta_ShopLab.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/NewTalker.h"
#include "Logic.h"
#include "Meta/MetaManager.h"
#include "Meta/Meta_Cabinet.h"
#include "Objects/MaxAnim.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/DialogManager.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <cwchar>

int g_LabRemarkCount = 0;

namespace {

const SMetaTalk kLabTalks[] = {{2, 1, 0},   {4, 3, 0},   {6, 5, 0},   {8, 6, 0},   {12, 9, 0},  {13, 10, 0},
                               {16, 11, 0}, {17, 12, 0}, {18, 13, 0}, {31, 18, 0}, {46, 22, 0}, {47, 23, 0},
                               {48, 24, 0}, {51, 26, 0}, {56, 27, 0}, {64, 30, 0}};
constexpr int kRows = static_cast<int>(sizeof(kLabTalks) / sizeof(kLabTalks[0]));

// Each name serves twice in Init, as the model in the laboratory file and as the name looked up in
// the animation file, so both files must know it.
const wchar_t* const kPartNames[CMeta_ShopLab::kPartCount] = {
    L"sharnir_sh_02", L"sharnir_sh_03", L"Layer3",     L"lenc_sh_01", L"lenc_sh_02", L"lenc_sh_03", L"sharnir_01",
    L"sharnir_02",    L"sharnir_03",    L"sharnir_04", L"lenc_01",    L"lenc_02",    L"lenc_03"};

const wchar_t* const kLabModels = L"dhw_back_labaratory.QELM";

} // namespace

// The first row (cell 2) is played by the room but never opens it.
bool IsLabTalkPending() { return IsTalkPending(kLabTalks, kRows, 1); }

CMeta_ShopLab::~CMeta_ShopLab()
{
    for (CMaxAnimChild*& p : mParts) {
        delete p;
        p = nullptr;
    }
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
    mPhrases.clear();
}

bool CMeta_ShopLab::Init(const wchar_t* backFile, int)
{
    mStarModelFile = L"dhw_back_labaratory.QELM";
    mStarPickFile = L"dhw_back_labaratory.QELT";
    CMetaScreen::Init(backFile, 6);
    // The side panel is a global scene, so the one there is deleted before its replacement is
    // loaded.
    delete g_SidePanelScene;
    g_SidePanelScene = LoadModel(L"dhw_wide_side_panel_01.QELM", L"wide_side_panel_02", 11);
    AddLightPairs(L"A_svehka_%.2d", L"svehka_%.2d", 4);
    // When the scene has no such object mShopPick stays null, and UpdateBlueprints then leaves the
    // machine alone.
    if (SBackObject* shop = GetBackObject(GetTriangleIndex(L"magaz_T"))) mShopPick = shop->pick.get();
    mFigurePick = GetTriangleObject(L"telo_T");
    mPhrases[L"styl_T"] = SMetaPhrase(2, L"t_armchair_%.2d");
    mPhrases[L"ryka_T"] = SMetaPhrase(2, L"t_arm_%.2d");
    mPhrases[L"kykla_T"] = SMetaPhrase(3, L"t_doll_%.2d");
    mPhrases[L"cherep_T"] = SMetaPhrase(3, L"t_skull_%.2d");
    mPhrases[L"kaktys_T"] = SMetaPhrase(3, L"t_cactus_%.2d");
    mPhrases[L"bytilki_T"] = SMetaPhrase(3, L"t_bottle_%.2d");
    mPhrases[L"kletka_T"] = SMetaPhrase(3, L"t_cell_%.2d");
    BindPhrases();
    mDoorArrow.Init(this, GetTriangleObject(L"portal_T"), L"go_arrow_back", 0, 0, 1);
    mDoorArrow.mOffset = qelmath::Vec3<float>(0, 0, -10);
    for (int i = 0; i < kPartCount; ++i) {
        auto* part = new CMaxAnimChild(g_GameCore);
        if (!part->Init(kLabModels, kPartNames[i], L"Data\\Animation\\back_laboratory_meh.xaf", kPartNames[i], 11)) {
            // A part that fails to load leaves a null in its slot, so the loops over mParts test
            // for it and the rest of the machine still works.
            delete part;
            part = nullptr;
            LOG_ERROR(L"Load %ls", kPartNames[i]);
        }
        mParts[static_cast<std::size_t>(i)] = part;
    }
    for (CMaxAnimChild* p : mParts) {
        if (!p) continue;
        p->SetRender2D(1);
        p->SetShowWhenStopped(true);
        p->StopAnim();
    }
    return true;
}

void CMeta_ShopLab::StartTalk()
{
    const SMetaTalk* talk = FindPendingTalk(kLabTalks, kRows, 0);
    if (talk && mForm) StartRoomTalk(talk->dialogue);
}

// Works on the edges of the hover: mHover tells whether the cursor was on the drawing in the last
// call, so the sounds and the start or release of the parts happen once per change and not every
// frame.
void CMeta_ShopLab::UpdateBlueprints(float seconds, qelgame::CMouseCursor* cursor)
{
    if (!cursor || !mShopPick) return;
    if (MetaPicked(mShopPick, cursor)) {
        if (!mHover) {
            if (g_SoundSystem) g_SoundSystem->Play(L"AS_Navedenie_na_chertej", 0.0f, 1);
            // Parts still finishing an earlier run are in neither of these modes and are not
            // started over.
            for (CMaxAnimChild* p : mParts)
                if (p && (p->GetPlayMode() == CMaxAnim::eHeld || p->GetPlayMode() == CMaxAnim::eStopped)) p->Play();
            mHover = true;
        }
        // With frames of 0.25 s the time goes 0.25, 0.5, 0.75, so the third frame passes
        // kHoldAfter and pauses the parts; Pause is then repeated for as long as the cursor stays.
        mHoverTime += seconds;
        if (mHoverTime >= kHoldAfter)
            for (CMaxAnimChild* p : mParts)
                if (p) p->Pause();
        return;
    }
    // Cleared on every frame off the drawing, so the next hover gets its full run before the hold.
    mHoverTime = 0.0f;
    if (!mHover) return;
    if (g_SoundSystem) g_SoundSystem->Play(L"AS_Otvedenie_s_cherteja", 0.0f, 1);
    mHover = false;
    for (CMaxAnimChild* p : mParts)
        if (p) p->Resume();
}

long CMeta_ShopLab::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (g_HintMenu) g_HintMenu->Update(seconds, cursor);
    const int before = mState;
    CMetaScreen::Update(seconds, cursor);
    // Tested after the hint menu has been updated; once the hint is gone the figure, the portal
    // and the drawing react again.
    if (g_HintMenu && !g_HintMenu->IsShown()) mKeyHintUp = false;
    UpdateLightPairs();
    for (CMaxAnimChild* p : mParts)
        if (p) p->Update(seconds, cursor);
    UpdateBlueprints(seconds, cursor);

    if (mState == eIdle && mForm) {
        if (before != eIdle) StartTalk();
        // A running talk ends the frame here, so no new hint, remark or transition can start
        // during it.
        if (UpdateRoomTalk(seconds, cursor)) return 0;
        UpdatePhraseClicks(cursor, qelcore::eKeyPressed);
        if (g_HintDone[17] && !g_HintDone[18] && !MetaHintShown()) {
            g_HintDone[18] = 1;
            MetaShowHint(L"hint_shop_05", -260, 0, -10, 1, 1, 0, 0, 2, 0, 0, 1);
            mShopHintUp = true;
            // BBack stays disabled until the block for eLeaving below turns it on again.
            EnableFormChild(L"BBack", false);
        }
        // The two key hints form a chain: the first needs an owned key, and the second can come
        // only in a later frame, once the first is marked done and no hint is shown.
        if (!g_HintDone[34] && g_CurrentProfile.KeyOwned[0] && !MetaHintShown()) {
            g_HintDone[34] = 1;
            MetaShowHint(L"hint_key_01", -450, 0, 330, 1, 1, 1, 0, 2, 0, 0, 1);
            mKeyHintUp = true;
        } else if (g_HintDone[34] && !g_HintDone[35] && !MetaHintShown()) {
            g_HintDone[35] = 1;
            MetaShowHint(L"hint_key_02", 0, 0, 90, 1, 0, 0, 0, 2, 1, 1, 1);
            mKeyHintUp = true;
        }
        const bool press = MetaButton(qelcore::eKeyPressed);
        if (press && !MetaHintShown() && !mKeyHintUp && MetaPicked(mFigurePick, cursor)) {
            wchar_t key[32];
            // The remainder makes the six texts go round: a count of 0 gives t_lab_talk_01, 5
            // gives t_lab_talk_06, and 6 starts again at 01.
            std::swprintf(key, 32, L"t_lab_talk_%.2d", g_LabRemarkCount % 6 + 1);
            if (g_NewTalker && g_TextManager) g_NewTalker->ShowText(g_TextManager->GetText(L"k_talks", key));
            ++g_LabRemarkCount;
        }
        if (g_MouseCursor) g_MouseCursor->SetVisible(true);
        mDoorArrow.Update(seconds, cursor);
        if (mDoorArrow.mPressed && !mKeyHintUp) RequestTransition(2);
        if (press && !mKeyHintUp && MetaPicked(mShopPick, cursor)) RequestTransition(14);
    }
    if (mState == eLeaving && mShopHintUp) {
        MetaCloseHints();
        mShopHintUp = false;
        EnableFormChild(L"BBack", true);
    }
    return 0;
}

long CMeta_ShopLab::Render()
{
    // Draws the scene through CInterfaceBack instead of CMetaScreen, so that the machine parts can
    // go between the scene and the form. The later layers must therefore be drawn here, with the
    // dimmer last to cover them.
    CInterfaceBack::Render();
    for (CMaxAnimChild* p : mParts)
        if (p) p->Render();
    if (mForm) mForm->Render();
    if (g_MetaButtonsForm && MetaButtonsShown()) g_MetaButtonsForm->Render();
    RenderStars();
    if (g_NewTalker) g_NewTalker->Render();
    if (g_DialogManager) g_DialogManager->Render();
    if (g_HintMenu) g_HintMenu->Render();
    RenderDimmer();
    return 0;
}
