#include "Interface/UserNameMenu.h"

#include "Game.h"
#include "IniFile.h"
#include "Interface/MainMenu.h"
#include "Interface/WindowCommon.h"
#include "Logic.h"
#include "ProfileStore.h"

using namespace WindowCommon;

namespace {

const WindowAnim::SWindowPlaces& Places() { return WindowAnim::GetWindowPlaces(WindowAnim::eKindProfile); }

} // namespace

CUserNameMenu::CUserNameMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent)
    : qelgame::CGUIForm(core, parent)
{
    AddCommand(core, L"UserNBCOk", &CmdOk);
    AddCommand(core, L"UserNBCCancel", &CmdCancel);
}

CUserNameMenu::~CUserNameMenu() { Release(0); }

long CUserNameMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    if (r < 0) return r;
    mCancel = GetChild(L"BCancel");
    mOk = GetChild(L"BOk");
    mEdit = dynamic_cast<qelgame::CGUIEdit*>(GetChild(L"EditName"));
    // The profile file keeps 30 UTF-16 units of a name; a longer one would
    // be cut on disk and could land on another player's file. The field
    // counts characters, so this is only an upper bound: FitTypedName keeps
    // the text to what the file holds.
    if (mEdit && (mEdit->GetMaxLength() == 0 || mEdit->GetMaxLength() > kMaxNameLength))
        mEdit->SetMaxLength(kMaxNameLength);
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    mAnimState = WindowAnim::eAnimIdle;
    return r;
}

void CUserNameMenu::FitTypedName()
{
    if (!mEdit) return;
    const std::wstring typed = mEdit->GetText();
    if (CProfileStore::NameUnits(typed) > CProfileStore::kNameUnits)
        mEdit->SetText(CProfileStore::FitName(typed).c_str());
}

std::wstring CUserNameMenu::GetTypedName() const { return mEdit ? std::wstring(mEdit->GetText()) : std::wstring(); }

bool CUserNameMenu::IsNameAcceptable() const { return HasNonBlank(GetTypedName()); }

void CUserNameMenu::UpdateButtons()
{
    if (mCancel) mCancel->SetEnable(true);
    if (mOk) mOk->SetEnable(IsNameAcceptable());
}

void CUserNameMenu::AnimateWindow(float seconds)
{
    if (AnimateForm(*this, mAnimState, mAnimPhase, seconds, Places())) g_NextScreen = g_PendingScreen;
}

void CUserNameMenu::OpenWindow()
{
    ClearState();
    if (mEdit) {
        mEdit->SetText(L"");
        mEdit->SetFocus(true);
        mEdit->IgnoreTypedThisFrame();
    }
    // An empty name cannot be confirmed from the first frame on.
    UpdateButtons();
    SetPosition2D(Places().openPosition, 1);
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimOpening);
    PlayWindowSound(*this, L"Otkrytie_okna");
}

void CUserNameMenu::CloseWindow()
{
    ClearState();
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
    PlayWindowSound(*this, L"Zakrytie_okna");
}

long CUserNameMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mAnimState != WindowAnim::eAnimIdle) {
        // The player may start typing the moment the window comes: what he
        // types while it slides in goes into the name.
        if (mAnimState == WindowAnim::eAnimOpening && mEdit) {
            mEdit->TakeTyped();
            FitTypedName();
            UpdateButtons();
        }
        AnimateWindow(seconds);
        return 0;
    }
    if (mEdit) mEdit->SetFocus(true);
    // Before the controls see the frame, so that OK never runs on a text
    // that cannot be accepted; again after, for the characters just typed.
    UpdateButtons();
    long r = qelgame::CGUIForm::Update(seconds, cursor);
    FitTypedName();
    UpdateButtons();
    if (mAnimState == WindowAnim::eAnimIdle && g_CurrentScreen == eScreenNewProfileName && EscapePressed(*this))
        RunFormCommand(*this, L"UserNBCCancel");
    return r;
}

long CUserNameMenu::Render()
{
    RenderDimmer();
    return qelgame::CGUIForm::Render();
}

void CUserNameMenu::CmdOk(qelgame::CGUIBaseObject* sender, int)
{
    CUserNameMenu* menu = FormOf(sender, g_UserNameMenu);
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    // The name as the file will keep it, so that the taken-name test sees
    // what the file would hold.
    const std::wstring name = CProfileStore::FitName(menu->GetTypedName());
    if (!HasNonBlank(name)) return;

    // A taken name: the notice, on every entry screen (not only from the
    // list), and nothing is created.
    if (g_ProfileStore && g_ProfileStore->NameExists(name)) {
        menu->CloseWindow();
        g_PendingScreen = eScreenNameExists;
        return;
    }

    HandOverCurrentPlayer();
    g_CurrentProfile = SUserProfile();
    g_CurrentProfile.Name = name;
    g_CurrentProfile.ResetProgress();
    if (g_ProfileStore) g_ProfileStore->SaveProfile(g_CurrentProfile);
    CIniFile().WriteString(L"Game", L"PlayerName", name);

    menu->CloseWindow();
    switch (g_CurrentScreen) {
    case eScreenNewProfileName: g_PendingScreen = eScreenProfiles; break;
    case eScreenNameFromChange: g_PendingScreen = eScreenMainMenu; break;
    case eScreenNameBeforeOptions: g_PendingScreen = eScreenOptions; break;
    case eScreenNameBeforeRewards:
        if (g_LogicInstance) g_LogicInstance->mRewardsMode = 1;
        g_PendingScreen = eScreenGame;
        break;
    default: g_PendingScreen = eScreenGame; break;
    }
    if (g_MainMenu) g_MainMenu->RefreshPlayerName();
}

void CUserNameMenu::CmdCancel(qelgame::CGUIBaseObject* sender, int)
{
    CUserNameMenu* menu = FormOf(sender, g_UserNameMenu);
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow();
    g_PendingScreen = g_CurrentScreen == eScreenNewProfileName ? eScreenProfiles : eScreenMainMenu;
}
