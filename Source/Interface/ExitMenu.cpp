/*
 * Asks whether to quit, in a window with its own darkening overlay. Each answer puts a screen into
 * g_PendingScreen and starts the closing; when that animation ends, AnimateWindow publishes the
 * screen and clears g_ExitMenuShown. The overlay is made in LoadProperty, follows the window
 * through loading, reinitialising and release, and takes its alpha from the animation steps.
 */
#include "Interface/ExitMenu.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "Interface/WindowAnim.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelgame/Models.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"

CExitMenu* CExitMenu::sInstance = nullptr;

namespace {

constexpr int kVkEscape = 27;

// The first answer stands: once the window is closing, neither yes nor no can change the pending
// screen.
void ExitYes(qelgame::CGUIBaseObject* sender, int)
{
    CExitMenu* menu = WindowAnim::FindOwnerForm(sender, CExitMenu::Instance());
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    menu->CloseWindow();
    g_PendingScreen = eScreenQuit;
}

void ExitNo(qelgame::CGUIBaseObject* sender, int)
{
    CExitMenu* menu = WindowAnim::FindOwnerForm(sender, CExitMenu::Instance());
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return;
    // Back to exactly the screen under the window: nothing is entered again.
    g_PendingScreen = g_CurrentScreen;
    menu->CloseWindow();
}

void PlayWindowSound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

} // namespace

CExitMenu::CExitMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent) : qelgame::CGUIForm(core, parent)
{
    sInstance = this;
    if (qelgame::CScriptFunctions* script = core ? core->GetScript() : nullptr) {
        script->AddCommand(L"ExitBCYes", &ExitYes);
        script->AddCommand(L"ExitBCNo", &ExitNo);
    }
}

CExitMenu::~CExitMenu()
{
    Release(0);
    // Leaves the pointer alone if a later window has replaced this one.
    if (sInstance == this) sInstance = nullptr;
}

long CExitMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    mAnimState = WindowAnim::eAnimIdle;
    // LoadProperty may run again on the same window, so the overlay of the previous load is freed
    // first.
    delete mOverlay;
    mOverlay = new qelgame::CStaticObject3D(mCore);
    // After a failed load the object is kept, so mOverlay is not null and the later calls still
    // reach it.
    if (!mOverlay->LoadModel(L"island2_game_panel.qelm", L"Alpha_ekran", 11, 2)) {
        LOG_ERROR(L"Load game panel Alpha_ekran");
    } else {
        mOverlay->SetRender2D(1);
    }
    return r;
}

long CExitMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mAnimState != WindowAnim::eAnimIdle) {
        AnimateWindow(seconds);
        return 0;
    }
    long r = qelgame::CGUIBaseObject::Update(seconds, cursor);
    // A button that closed the window in this update has answered; Escape
    // must not answer a second time.
    if (WindowAnim::IsClosing(mAnimState)) return r;
    qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr;
    if (input && input->IsVKey(kVkEscape, qelcore::eKeyPressed)) {
        if (qelgame::CScriptFunctions* script = mCore->GetScript()) script->Execute(L"ExitBCNo", this, 0);
    }
    return r;
}

long CExitMenu::Render()
{
    // The overlay is drawn first so that the window lies on top of it.
    if (mOverlay) mOverlay->Render();
    return qelgame::CGUIBaseObject::Render();
}

long CExitMenu::Release(int flags)
{
    // The pointer is cleared because the destructor calls Release again, and a second delete must
    // find null.
    delete mOverlay;
    mOverlay = nullptr;
    return qelgame::CGUIForm::Release(flags);
}

// The overlay is loaded even if the form failed; the result is 0 when either of them fails.
int CExitMenu::Load(qelgame::DWORD flags)
{
    int ok = qelgame::CGUIForm::Load(flags);
    if (mOverlay && !mOverlay->Load(flags)) ok = 0;
    return ok;
}

int CExitMenu::UnLoad(qelgame::DWORD flags)
{
    int ok = qelgame::CGUIForm::UnLoad(flags);
    if (mOverlay && !mOverlay->UnLoad(flags)) ok = 0;
    return ok;
}

long CExitMenu::ReInit()
{
    long r = qelgame::CGUIForm::ReInit();
    // A failing overlay replaces the form's result, even a successful one, with kE_FAIL.
    if (mOverlay && mOverlay->ReInit() < 0) r = qelgame::kE_FAIL;
    return r;
}

void CExitMenu::AnimateWindow(float seconds)
{
    const WindowAnim::SAnimStep step = WindowAnim::StepWindowAnim(
        mAnimState, mAnimPhase, seconds, WindowAnim::GetWindowPlaces(WindowAnim::eKindExit));
    if (!step.running) return;
    WindowAnim::ApplyWindowAnim(*this, step);
    // The overlay uses the step's separate dimmer alpha, not the alpha of the window.
    if (mOverlay) mOverlay->SetAlpha(step.dimmerAlpha);
    // The end of an opening stops here, so g_ExitMenuShown stays set while the question is on
    // screen.
    if (!step.ended || step.opening) return;
    g_NextScreen = g_PendingScreen;
    g_ExitMenuShown = 0;
}

int CExitMenu::OpenWindow()
{
    ClearState();
    SetPosition2D(WindowAnim::GetWindowPlaces(WindowAnim::eKindExit).openPosition, 1);
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimOpening);
    // The overlay starts fully transparent, so a Render before the first animation step does not
    // flash the darkness of the last showing.
    if (mOverlay) mOverlay->SetAlpha(0.0f);
    PlayWindowSound(L"Otkrytie_okna");
    return 1;
}

void CExitMenu::CloseWindow()
{
    ClearState();
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
    PlayWindowSound(L"Zakrytie_okna");
}
