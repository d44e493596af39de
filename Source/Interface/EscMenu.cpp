/*
 * Runs the pause window: its script commands choose a screen, start the closing animation and
 * leave the choice in g_PendingScreen. AnimateWindow hands that choice to g_NextScreen when the
 * closing ends, so the screen changes only after the window has gone. Update advances the
 * animation or takes input, never both in one call. The alpha of the latest step is kept for
 * Render, which fades the shared dimmer with it.
 */
#include "Interface/EscMenu.h"

#include "EngineGlobals.h"
#include "Game.h"
#include "Interface/WindowAnim.h"
#include "Logic.h"
#include "qelcore/InputSystem.h"
#include "qelgame/Models.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"

CEscMenu* CEscMenu::sInstance = nullptr;

namespace {

constexpr int kVkEscape = 27;
constexpr float kDimmerShare = 0.6f;

// Closes the pause window towards a screen. A window already closing takes
// no second command: the first one's screen stands.
CEscMenu* CloseTowards(qelgame::CGUIBaseObject* sender, int screen)
{
    CEscMenu* menu = WindowAnim::FindOwnerForm(sender, CEscMenu::Instance());
    if (!menu || WindowAnim::IsClosing(menu->mAnimState)) return nullptr;
    menu->CloseWindow();
    g_PendingScreen = screen;
    return menu;
}

// Commands with effects of their own ask this first, because the same test in CloseTowards would
// come after those effects. It is also true when no window is found.
bool IsBusyClosing(qelgame::CGUIBaseObject* sender)
{
    CEscMenu* menu = WindowAnim::FindOwnerForm(sender, CEscMenu::Instance());
    return !menu || WindowAnim::IsClosing(menu->mAnimState);
}

void EscContinue(qelgame::CGUIBaseObject* sender, int) { CloseTowards(sender, eScreenResume); }

void EscOptions(qelgame::CGUIBaseObject* sender, int)
{
    if (IsBusyClosing(sender)) return;
    // Records that the options were opened from the pause window.
    g_OptionsOrigin = eScreenPause;
    CloseTowards(sender, eScreenOptions);
}

void EscExit(qelgame::CGUIBaseObject* sender, int) { CloseTowards(sender, eScreenQuit); }

void EscMap(qelgame::CGUIBaseObject* sender, int)
{
    if (IsBusyClosing(sender)) return;
    // The request goes to the level logic, while the window itself closes as it does for continue.
    if (g_LogicInstance) g_LogicInstance->AskLeaveLevel();
    CloseTowards(sender, eScreenResume);
}

void EscRestart(qelgame::CGUIBaseObject* sender, int)
{
    if (IsBusyClosing(sender)) return;
    if (g_LogicInstance) g_LogicInstance->RestartLevel();
    // This value is a marker for AnimateWindow, which turns it into the game screen.
    CloseTowards(sender, eScreenRestartLevel);
}

void PlayWindowSound(const wchar_t* name)
{
    if (g_SoundSystem) g_SoundSystem->Play(name, 0.0f, 1);
}

} // namespace

CEscMenu::CEscMenu(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent) : qelgame::CGUIForm(core, parent)
{
    sInstance = this;
    if (qelgame::CScriptFunctions* script = core ? core->GetScript() : nullptr) {
        script->AddCommand(L"EscBCContinue", &EscContinue);
        // Help shares the handler of continue, so it closes the window and resumes.
        script->AddCommand(L"EscBCHelp", &EscContinue);
        script->AddCommand(L"EscBCOptions", &EscOptions);
        script->AddCommand(L"EscBCExit", &EscExit);
        script->AddCommand(L"EscBCMap", &EscMap);
        script->AddCommand(L"EscBCRestart", &EscRestart);
    }
}

CEscMenu::~CEscMenu()
{
    Release(0);
    // A window made later has taken over the pointer, and destroying an older one must not clear
    // it.
    if (sInstance == this) sInstance = nullptr;
}

long CEscMenu::LoadProperty(TiXmlElement* element)
{
    long r = qelgame::CGUIForm::LoadProperty(element);
    KorectOpornPoint2D(WindowAnim::WindowAnchor(), 1, 1);
    mAnimState = WindowAnim::eAnimIdle;
    return r;
}

long CEscMenu::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mAnimState != WindowAnim::eAnimIdle) {
        AnimateWindow(seconds);
        return 0;
    }
    qelcore::CInputSystem* input = mCore ? mCore->GetInput() : nullptr;
    if (input && input->IsVKey(kVkEscape, qelcore::eKeyPressed)) {
        // Escape goes through the command by name, so it takes the same path as the continue
        // button.
        if (qelgame::CScriptFunctions* script = mCore->GetScript()) script->Execute(L"EscBCContinue", this, 0);
    }
    // Escape has closed the window: its buttons take nothing more this frame.
    if (WindowAnim::IsClosing(mAnimState)) return 0;
    return qelgame::CGUIBaseObject::Update(seconds, cursor);
}

long CEscMenu::Render()
{
    if (g_Dimmer) {
        // A window at half alpha gives a dimmer of 0.6 x 0.5 = 0.3.
        g_Dimmer->SetAlpha(kDimmerShare * mAnimAlpha);
        g_Dimmer->Render();
    }
    return qelgame::CGUIBaseObject::Render();
}

void CEscMenu::AnimateWindow(float seconds)
{
    const WindowAnim::SAnimStep step = WindowAnim::StepWindowAnim(
        mAnimState, mAnimPhase, seconds, WindowAnim::GetWindowPlaces(WindowAnim::eKindPause));
    if (!step.running) return;
    WindowAnim::ApplyWindowAnim(*this, step);
    mAnimAlpha = step.alpha;
    // Only the end of a closing changes the screen; a finished opening leaves the screen variables
    // alone.
    if (!step.ended || step.opening) return;
    if (g_PendingScreen == eScreenRestartLevel) {
        // The level was restarted in place: the game screen goes on without
        // being entered again.
        g_NextScreen = eScreenGame;
        g_CurrentScreen = eScreenGame;
    } else {
        g_NextScreen = g_PendingScreen;
    }
}

int CEscMenu::OpenWindow()
{
    SetPosition2D(WindowAnim::GetWindowPlaces(WindowAnim::eKindPause).openPosition, 1);
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimOpening);
    PlayWindowSound(L"Otkrytie_okna");
    return 1;
}

// The state is set straight to idle, so the window takes input from the next Update on.
void CEscMenu::PlaceWindow()
{
    ClearState();
    SetPosition2D(WindowAnim::WindowCentre(), 1);
    mAnimState = WindowAnim::eAnimIdle;
    // A window last seen closing is faded and shrunk: show it whole.
    SetAlpha(1.0f);
    SetScaleX(1.0f);
    SetScaleY(1.0f);
    mAnimAlpha = 1.0f;
}

// Does not choose a screen: CloseTowards sets g_PendingScreen right after this call.
void CEscMenu::CloseWindow()
{
    ClearState();
    WindowAnim::BeginWindowAnim(mAnimState, mAnimPhase, WindowAnim::eAnimClosing);
    PlayWindowSound(L"Zakrytie_okna");
}
