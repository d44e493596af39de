/*
 * Asks the player to confirm deleting a profile and carries out the answer. Update drives the
 * opening and closing animation and passes input to the form only while that animation is idle.
 * Both button commands start the closing and store the profile screen in g_PendingScreen;
 * AnimateWindow copies it to g_NextScreen once AnimateForm reports the end, so the screen changes
 * only after the window has gone.
 */
#include "Interface/UserDeleteMenu.h"

#include "Game.h"
#include "Interface/MainMenu.h"
#include "Interface/WindowCommon.h"
#include "ProfileStore.h"

using namespace WindowCommon;

namespace {
const WindowAnim::SWindowPlaces& Places() { return WindowAnim::GetWindowPlaces(WindowAnim::eKindProfile); }
} // namespace

CUserDeleteMenu::CUserDeleteMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent)
    : qelgame::CGUIForm(core, parent)
{
    AddCommand(core, L"UserDBCOk", &CmdOk);
    AddCommand(core, L"UserDBCCancel", &CmdCancel);
}

CUserDeleteMenu::~CUserDeleteMenu() { Release(0); }

long CUserDeleteMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    if (r < 0) return r;
    mName = GetChild(L"Name");
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    mAnimState = WindowAnim::eAnimIdle;
    return r;
}

void CUserDeleteMenu::AnimateWindow(float seconds)
{
    if (AnimateForm(*this, mAnimState, mAnimPhase, seconds, Places())) g_NextScreen = g_PendingScreen;
}

void CUserDeleteMenu::OpenWindow()
{
    ClearState();
    SetPosition2D(Places().openPosition, 1);
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimOpening);
    PlayWindowSound(*this, L"Otkrytie_okna");
}

void CUserDeleteMenu::CloseWindow()
{
    ClearState();
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
    PlayWindowSound(*this, L"Zakrytie_okna");
}

long CUserDeleteMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // Returning here keeps the buttons and Escape dead while the window moves.
    if (mAnimState != WindowAnim::eAnimIdle) {
        AnimateWindow(seconds);
        return 0;
    }
    long r = qelgame::CGUIForm::Update(seconds, cursor);
    // The state is tested again because a button handled by the form's update may just have
    // started the closing; Escape must not then run the cancel command as well.
    if (mAnimState == WindowAnim::eAnimIdle && EscapePressed(*this)) RunFormCommand(*this, L"UserDBCCancel");
    return r;
}

long CUserDeleteMenu::Render()
{
    RenderDimmer();
    return qelgame::CGUIForm::Render();
}

void CUserDeleteMenu::CmdOk(qelgame::CGUIBaseObject* sender, int)
{
    CUserDeleteMenu* menu = FormOf(sender, g_UserDeleteMenu);
    // A second press during the closing is ignored, so the deletion runs once.
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    std::wstring name = menu->mName ? menu->mName->GetText() : L"";
    if (g_ProfileStore && !name.empty()) g_ProfileStore->DeleteProfile(name);
    // Deleting the current player also clears the progress held in memory and refreshes the name
    // in the main menu. An empty label skips both this and the deletion, yet the window still
    // closes.
    if (!name.empty() && SameName(name, g_CurrentProfile.Name)) {
        ForgetProgressOwner();
        g_CurrentProfile.Name.clear();
        g_CurrentProfile.ResetProgress();
        if (g_MainMenu) g_MainMenu->RefreshPlayerName();
    }
    menu->CloseWindow();
    g_PendingScreen = eScreenProfiles;
}

void CUserDeleteMenu::CmdCancel(qelgame::CGUIBaseObject* sender, int)
{
    CUserDeleteMenu* menu = FormOf(sender, g_UserDeleteMenu);
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow();
    g_PendingScreen = eScreenProfiles;
}
