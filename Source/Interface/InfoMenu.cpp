/*
 * Shows a notice that slides in, waits for OK or Escape and slides out again. OpenWindow fills the
 * labels and starts the opening, Update advances the animation and passes input on only while it
 * is idle, and the script command InfoDBCOk starts the closing. The owner learns of the end
 * through mShown, which AnimateWindow clears when the closing has run out.
 */
#include "Interface/InfoMenu.h"

#include "EngineGlobals.h"
#include "Interface/WindowAnim.h"
#include "Logic.h"
#include "qelcore/InputSystem.h"
#include "qelgame/Models.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"

CInfoMenu* CInfoMenu::sInstance = nullptr;

namespace {

constexpr int kVkEscape = 27;

void InfoOk(qelgame::CGUIBaseObject* sender, int)
{
    CInfoMenu* menu = WindowAnim::FindOwnerForm(sender, CInfoMenu::Instance());
    // A second OK during the closing is dropped, so the animation does not start over.
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow();
}

void PlayWindowSound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

} // namespace

CInfoMenu::CInfoMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent) : qelgame::CGUIForm(core, parent)
{
    sInstance = this;
    if (qelgame::CScriptFunctions* script = core ? core->GetScript() : nullptr)
        script->AddCommand(L"InfoDBCOk", &InfoOk);
}

CInfoMenu::~CInfoMenu()
{
    Release(0);
    // Leaves the pointer alone if a newer notice has replaced this one.
    if (sInstance == this) sInstance = nullptr;
}

long CInfoMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    mAnimState = WindowAnim::eAnimIdle;
    return r;
}

long CInfoMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mAnimState != WindowAnim::eAnimIdle) {
        // The controls get no update while the window moves, so neither the button nor Escape acts
        // before the opening has ended.
        AnimateWindow(seconds);
        return 0;
    }
    long r = qelgame::CGUIBaseObject::Update(seconds, cursor);
    if (WindowAnim::IsClosing(mAnimState)) return r; // the button has closed it already
    qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr;
    if (input && input->IsVKey(kVkEscape, qelcore::eKeyPressed)) {
        // Escape runs the command instead of calling CloseWindow, so the closing test in InfoOk
        // covers the key as well.
        if (qelgame::CScriptFunctions* script = mCore->GetScript()) script->Execute(L"InfoDBCOk", this, 0);
    }
    return r;
}

long CInfoMenu::Render()
{
    if (g_Dimmer) g_Dimmer->Render();
    return qelgame::CGUIBaseObject::Render();
}

void CInfoMenu::AnimateWindow(float seconds)
{
    const WindowAnim::SAnimStep step = WindowAnim::StepWindowAnim(
        mAnimState, mAnimPhase, seconds, WindowAnim::GetWindowPlaces(WindowAnim::eKindProfile));
    if (!step.running) return;
    WindowAnim::ApplyWindowAnim(*this, step);
    if (g_Dimmer) g_Dimmer->SetAlpha(step.dimmerAlpha);
    // The end of the opening leaves the flag at 1; only the end of the closing clears it.
    if (step.ended && !step.opening) mShown = 0;
}

int CInfoMenu::OpenWindow(const wchar_t* caption, const wchar_t* text)
{
    ClearState();
    SetPosition2D(WindowAnim::GetWindowPlaces(WindowAnim::eKindProfile).openPosition, 1);
    if (qelgame::CGUIBaseObject* label = GetChild(L"LCaption")) label->SetText(caption);
    if (qelgame::CGUIBaseObject* label = GetChild(L"LText")) label->SetText(text);
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimOpening);
    // Set at once, so an owner that watches IsShown sees the notice as up from the first frame of
    // the opening.
    mShown = 1;
    PlayWindowSound(L"Otkrytie_okna");
    return 1;
}

void CInfoMenu::CloseWindow()
{
    ClearState();
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
    PlayWindowSound(L"Zakrytie_okna");
}
