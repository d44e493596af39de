/*
 * Runs a one-command notice window whose opening and closing are animations driven from Update.
 * Confirming does not change screens at once: the command starts the closing and writes the target
 * to g_PendingScreen, and the frame in which that closing ends copies it to g_NextScreen. While
 * the animation state is not idle, the form's own Update is skipped, so its controls see no input.
 */
#include "Interface/UserExistMenu.h"

#include "Game.h"
#include "Interface/WindowCommon.h"

using namespace WindowCommon;

namespace {
const WindowAnim::SWindowPlaces& Places() { return WindowAnim::GetWindowPlaces(WindowAnim::eKindProfile); }
} // namespace

CUserExistMenu::CUserExistMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent)
    : qelgame::CGUIForm(core, parent)
{
    AddCommand(core, L"UserEBCOk", &CmdOk);
}

CUserExistMenu::~CUserExistMenu() { Release(0); }

long CUserExistMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    if (r < 0) return r;
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    mAnimState = WindowAnim::eAnimIdle;
    return r;
}

void CUserExistMenu::AnimateWindow(float seconds)
{
    if (AnimateForm(*this, mAnimState, mAnimPhase, seconds, Places())) g_NextScreen = g_PendingScreen;
}

void CUserExistMenu::OpenWindow()
{
    ClearState();
    // Holds (616, 450) until the first step, which slides from openStart, (636, 420).
    SetPosition2D(Places().openPosition, 1);
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimOpening);
    PlayWindowSound(*this, L"Otkrytie_okna");
}

void CUserExistMenu::CloseWindow()
{
    ClearState();
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
    PlayWindowSound(*this, L"Zakrytie_okna");
}

long CUserExistMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mAnimState != WindowAnim::eAnimIdle) {
        AnimateWindow(seconds);
        return 0;
    }
    long r = qelgame::CGUIForm::Update(seconds, cursor);
    // Tested again because the form's Update may have run CmdOk and started the closing.
    if (mAnimState == WindowAnim::eAnimIdle && EscapePressed(*this)) RunFormCommand(*this, L"UserEBCOk");
    return r;
}

long CUserExistMenu::Render()
{
    RenderDimmer();
    return qelgame::CGUIForm::Render();
}

void CUserExistMenu::CmdOk(qelgame::CGUIBaseObject* sender, int)
{
    CUserExistMenu* menu = FormOf(sender, g_UserExistMenu);
    // A repeated OK during the closing would restart its phase at 0.
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow();
    g_PendingScreen = eScreenProfiles;
}
