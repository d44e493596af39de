/*
 * Shows a notice naming a file, with one button to dismiss it. OpenWindow makes the form visible
 * and starts the opening animation, Update advances it and then polls the button, and a press
 * starts the closing. AnimateWindow hides the form when AnimateForm reports the end, which stops
 * both input and drawing.
 */
#include "Interface/UserDestroyMenu.h"

#include "Interface/WindowCommon.h"
#include "Utils.h"

#include <vector>

using namespace WindowCommon;

namespace {
const WindowAnim::SWindowPlaces& Places() { return WindowAnim::GetWindowPlaces(WindowAnim::eKindProfile); }
} // namespace

CUserDestroyMenu::CUserDestroyMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent)
    : qelgame::CGUIForm(core, parent)
{
}

CUserDestroyMenu::~CUserDestroyMenu() { Release(0); }

long CUserDestroyMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    if (r < 0) return r;
    // Update polls this button directly, so without it the notice ignores input.
    mOk = GetChild(L"BOk");
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    mAnimState = WindowAnim::eAnimIdle;
    SetVisible(false);
    return r;
}

void CUserDestroyMenu::AnimateWindow(float seconds)
{
    if (AnimateForm(*this, mAnimState, mAnimPhase, seconds, Places())) SetVisible(false);
}

void CUserDestroyMenu::OpenWindow(const wchar_t* fileName)
{
    ClearState();
    SetPosition2D(Places().openPosition, 1);
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimOpening);
    PlayWindowSound(*this, L"Otkrytie_okna");
    SetVisible(true);
    // The first drawn frame is already in its animated place.
    AnimateWindow(0.0f);
    std::vector<std::wstring> parts;
    // A name such as "Anna.v2.dat" splits into "Anna", "v2" and "dat", and the label gets "Anna".
    // A null name is split as empty text, and the check for no parts guards the access to
    // parts[0].
    SplitString(fileName ? fileName : L"", L".", parts);
    if (qelgame::CGUIBaseObject* label = GetChild(L"Name")) label->SetText(parts.empty() ? L"" : parts[0].c_str());
}

void CUserDestroyMenu::CloseWindow()
{
    ClearState();
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
    PlayWindowSound(*this, L"Zakrytie_okna");
}

long CUserDestroyMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mAnimState != WindowAnim::eAnimIdle) {
        AnimateWindow(seconds);
        return 0;
    }
    // Idle does not mean open: the state is also idle after loading, when the form is hidden, so
    // visibility is tested before the button may react.
    if (!GetVisible() || !mOk) return 0;
    // Only its button takes input; a press on it closes the notice.
    mOk->Update(seconds, cursor);
    if (mOk->GetEvent() & qelgame::eGUIPressed) CloseWindow();
    return 0;
}

long CUserDestroyMenu::Render()
{
    // Hidden while closed: neither the notice nor the dimmer under it.
    if (!GetVisible()) return 0;
    RenderDimmer();
    return qelgame::CGUIForm::Render();
}
