/*
 * Carries a hub room from construction to its fade-out. Init loads the scene, the stars recorded
 * for the room and the form; OnEnter then starts the fade, and Update moves the state machine on,
 * takes stars while idle and calls the manager's GoTo once the fade is back at zero. The free
 * functions wrap the global hint menu and input with their null checks. The remark, light and talk
 * helpers are there for derived rooms, which fill the phrase table and star file names themselves.
 */
#include "Meta/MetaScreen.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "HintMenu.h"
#include "Interface/NewTalker.h"
#include "Logic.h"
#include "Meta/MetaManager.h"
#include "Meta/MetaStars.h"
#include "Objects/MaxAnim.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/DialogManager.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/TextManager.h"

#include <cwchar>

std::array<std::uint8_t, 50>& g_TalkSeen = g_CurrentProfile.StoryFlags;

CMetaScreen* g_MetaScreen = nullptr;

namespace {

constexpr std::size_t kMaxPath = 260;

std::wstring Formatted(const wchar_t* format, int n)
{
    wchar_t buf[128];
    std::swprintf(buf, sizeof(buf) / sizeof(buf[0]), format, n);
    return buf;
}

} // namespace

// --- shared helpers ----------------------------------------------------------

std::wstring SMetaPhrase::NextKey()
{
    // mNext counts from 0 and the keys from 1: three variants give 1, 2, 3, 1. With no variants
    // the index stays 0, which avoids a modulo by zero.
    std::wstring key = Formatted(mKeyFormat.c_str(), mNext + 1);
    mNext = mVariants > 0 ? (mNext + 1) % mVariants : 0;
    return key;
}

std::wstring MetaFormFile(const wchar_t* backFile)
{
    std::wstring path = backFile ? backFile : L"";
    // The cut comes before the replacement, which adds nine characters, so the result can be
    // longer than 260. For example Data\Backs\Hall.xml becomes Data\Interface\Form_Hall.xml; the
    // search is case-sensitive.
    if (path.size() > kMaxPath) path.resize(kMaxPath);
    static const std::wstring kFrom = L"Data\\Backs\\";
    const std::size_t at = path.find(kFrom);
    if (at != std::wstring::npos) path.replace(at, kFrom.size(), L"Data\\Interface\\Form_");
    return path;
}

bool MetaHintShown() { return g_HintMenu && g_HintMenu->IsShown(); }

void MetaCloseHints()
{
    if (g_HintMenu) g_HintMenu->Close(1, 0.0f);
}

void MetaShowHint(const wchar_t* name, float x, float y, float z, int clear, int a, int b, float c, float d, int e,
                  int f, int sound)
{
    if (!g_HintMenu) return;
    g_HintMenu->SelectHint(name);
    g_HintMenu->Show(qelmath::Vec3<float>(x, y, z), clear, a, b, c, d, e, f, sound);
}

bool MetaButton(int mode)
{
    qelcore::CInputSystem* in = g_GameCore ? g_GameCore->GetInput() : nullptr;
    return in && in->IsButton(0, mode);
}

bool MetaPicked(const qelgame::CTriangleObject3D* pick, qelgame::CMouseCursor* cursor)
{
    return pick && cursor && pick->PickOrthoPointY(cursor->GetPosition3D(1)) != 0;
}

// --- the room ----------------------------------------------------------------

CMetaScreen::CMetaScreen(qelgame::CGameCore* core) : CInterfaceBack(core)
{
    g_MetaScreen = this;
    RegisterMetaCommands();
}

CMetaScreen::~CMetaScreen()
{
    // A newer room may already have registered itself; clearing the pointer only when it is this
    // room's keeps that one reachable.
    if (g_MetaScreen == this) g_MetaScreen = nullptr;
    delete mForm;
    mForm = nullptr;
    for (SMetaStar& s : mStars) {
        delete s.mModel;
        delete s.mPick;
    }
    mStars.clear();
}

bool CMetaScreen::Init(const wchar_t* backFile, int code)
{
    // Must be set before CreateStars, which finds the star record by this code.
    mRoomCode = code;
    CreateStars();
    LoadBack(backFile ? backFile : L"");
    Load(11);
    delete mForm;
    mForm = new qelgame::CGUIForm(g_GameCore, nullptr);
    const std::wstring formFile = MetaFormFile(backFile);
    if (mForm->Load(formFile.c_str(), 11) < 0) LOG_ERROR(L"Load GUIForm file %ls", formFile.c_str());
    return true;
}

void CMetaScreen::CreateStars()
{
    if (!mStarModelFile || !mStarPickFile) return;
    SMetaStarSlots* slots = FindMetaStarSlots(mRoomCode);
    // mFree equals mUsable when the last scattering put nothing here. Picking a star up does not
    // raise mFree, so a room already emptied passes this test and the loop finds no slot set.
    if (!slots || slots->mFree >= slots->mUsable) return;
    for (int i = 0; i < slots->mCount; ++i) {
        if (!slots->mPresent[static_cast<std::size_t>(i)]) continue;
        // Slot 0 is zvezda_01 with the pick model zvezda_01_T. A star needs both; if one fails to
        // load, the other is deleted and the slot stays set in the record.
        qelgame::CStaticObject3D* model = LoadModel(mStarModelFile, Formatted(L"zvezda_%.2d", i + 1).c_str(), 11);
        qelgame::CTriangleObject3D* pick = LoadTModel(mStarPickFile, Formatted(L"zvezda_%.2d_T", i + 1).c_str(), 11);
        if (model && pick) {
            model->SetRender2D(1);
            mStars.push_back(SMetaStar{model, pick, -1.0f, i});
        } else {
            delete model;
            delete pick;
        }
    }
}

void CMetaScreen::OnEnter()
{
    if (mState == eBuilt) mState = eEntering;
}

bool CMetaScreen::RequestTransition(int code)
{
    if (mState != eIdle || (g_NewTalker && g_NewTalker->IsActive())) return false;
    mTargetRoom = code;
    mState = eLeaving;
    // The click that sends the player on is not taken by the room as it fades.
    EndPressInProgress();
    LOG_INFO(L"Hub room %i leaves for %i", mRoomCode, code);
    return true;
}

long CMetaScreen::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    CInterfaceBack::Update(seconds, cursor);
    if (mForm) mForm->Update(seconds, cursor);

    switch (mState) {
    case eEntering:
        // At 3 a second the fade takes a third of a second, about 20 frames at 60 a second; the
        // clamp makes idle start at exactly 1, from where leaving counts down.
        mFade += kFadeSpeed * seconds;
        if (mFade >= 1.0f) {
            mFade = 1.0f;
            mState = eIdle;
        }
        break;
    case eIdle:
        if (MetaButton(qelcore::eKeyPressed)) {
            // Overlapping stars are all taken by one press.
            for (SMetaStar& s : mStars) {
                if (s.mTimer >= 0.0f || !MetaPicked(s.mPick, cursor)) continue;
                s.mTimer = 0.0f;
                if (SMetaStarSlots* slots = FindMetaStarSlots(mRoomCode))
                    if (s.mSlot >= 0 && s.mSlot < slots->mCount) slots->mPresent[static_cast<std::size_t>(s.mSlot)] = 0;
                if (g_LogicInstance) g_LogicInstance->AddStars(1);
            }
        }
        for (SMetaStar& s : mStars) {
            if (s.mTimer < 0.0f || s.mTimer >= 1.0f) continue;
            // At half a second the alpha is 0.5, the angle 3 and the scale 2. This runs only while
            // idle, so a star taken just before leaving stops moving, though it is already
            // credited.
            s.mTimer += seconds;
            // Spins, grows to three times its size and fades out in one second.
            s.mModel->SetAlpha(1.0f - s.mTimer);
            s.mModel->SetAngleAxisY(6.0f * s.mTimer);
            s.mModel->SetScale(1.0f + 2.0f * s.mTimer);
        }
        break;
    case eLeaving:
        mFade -= kFadeSpeed * seconds;
        if (mFade <= 0.0f) {
            mFade = 0.0f;
            mState = eBuilt;
            if (mManager) mManager->GoTo(mTargetRoom);
        }
        break;
    default:
        break;
    }
    return 0;
}

void CMetaScreen::RenderStars()
{
    for (SMetaStar& s : mStars)
        if (s.mTimer < 1.0f && s.mModel) s.mModel->Render();
}

void CMetaScreen::RenderDimmer()
{
    if (mState == eIdle || !g_Dimmer) return;
    g_Dimmer->SetAlpha(1.0f - mFade);
    g_Dimmer->Render();
}

void CMetaScreen::RenderBase()
{
    CInterfaceBack::Render();
    if (mForm) mForm->Render();
    if (g_MetaButtonsForm && MetaButtonsShown()) g_MetaButtonsForm->Render();
    RenderStars();
}

long CMetaScreen::Render()
{
    RenderBase();
    RenderDimmer();
    return 0;
}

long CMetaScreen::ReInit()
{
    CInterfaceBack::ReInit();
    if (mForm) mForm->ReInit();
    return 0;
}

void CMetaScreen::AddLightPairs(const wchar_t* modelFormat, const wchar_t* animFormat, int count)
{
    for (int i = 1; i <= count; ++i) {
        SLightPair p;
        p.model = GetObject(Formatted(modelFormat, i));
        p.anim = dynamic_cast<CMaxAnim*>(GetObject(Formatted(animFormat, i)));
        // Incomplete pairs are dropped here, which is why UpdateLightPairs can use both pointers
        // unchecked.
        if (p.model && p.anim) mLights.push_back(p);
    }
}

void CMetaScreen::UpdateLightPairs()
{
    for (SLightPair& p : mLights) {
        qelmath::Vec3<float> at;
        p.anim->GetAnimPosition(&at);
        p.model->SetPosition3D(at);
    }
}

void CMetaScreen::BindPhrases()
{
    if (!mForm) return;
    // The map's key doubles as the pick model's name, so mPhrases must be filled and the scene
    // loaded before this runs.
    for (auto& [name, phrase] : mPhrases) phrase.mPickModel = GetTriangleObject(name);
}

void CMetaScreen::UpdatePhraseClicks(qelgame::CMouseCursor* cursor, int mode)
{
    // A press on a hint's box (its OK button above all) is the hint's, not
    // a remark of what lies under it.
    if (!MetaButton(mode) || MetaHintShown()) return;
    for (auto& [name, phrase] : mPhrases) {
        if (!phrase.mPickModel || !MetaPicked(phrase.mPickModel, cursor)) continue;
        // The line advances even when there is no dialogue or text manager to say it. Overlapping
        // objects all answer one click, in name order.
        const std::wstring key = phrase.NextKey();
        if (g_DialogManager && g_TextManager)
            g_DialogManager->StartDialog(L"tips2_gp", g_TextManager->GetText(L"k_talks", key.c_str()));
    }
}

void CMetaScreen::EnableFormChild(const wchar_t* name, bool enable)
{
    if (!mForm) return;
    if (qelgame::CGUIBaseObject* c = mForm->GetChild(name)) c->SetEnable(enable);
}

void CMetaScreen::StartRoomTalk(int dialogue)
{
    // The index counts from 0 and must stay below 50, the size of the seen array: dialogue 4 tells
    // story 5 and marks byte 4.
    if (g_NewTalker) g_NewTalker->StartStory(dialogue + 1);
    EnableFormChild(L"BBack", false);
    g_TalkSeen[static_cast<std::size_t>(dialogue)] = 1;
    mRoomTalkStarted = true;
}

bool CMetaScreen::UpdateRoomTalk(float seconds, qelgame::CMouseCursor* cursor)
{
    // The talker is advanced before it is asked, so a talk that ends in this frame gives the back
    // button back in the same call. The flag limits that to talks started through StartRoomTalk.
    if (g_NewTalker) g_NewTalker->Update(seconds, cursor);
    if (g_NewTalker && g_NewTalker->IsActive()) return true;
    if (mRoomTalkStarted) {
        mRoomTalkStarted = false;
        EnableFormChild(L"BBack", true);
    }
    return false;
}
