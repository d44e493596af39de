#pragma once
// Small pieces the player, options and credits windows share: finding the
// window a command came from, the window sounds, the Escape key, running a
// command by name, and the dimmer under a window.
#include "Interface/WindowAnim.h"
#include "Logic.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/ScriptFunctions.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"

#include <string>

namespace WindowCommon {

// The window of type T that holds the control a command came from (the
// control itself, or one of its parents), else the fallback. Commands are
// plain callbacks; this way each finds the window whose button ran it.
template <class T>
T* FormOf(qelgame::CGUIBaseObject* sender, T* fallback)
{
    for (qelgame::CGUIBaseObject* o = sender; o; o = o->GetParent())
        if (T* form = dynamic_cast<T*>(o)) return form;
    return fallback;
}

// The window sounds ("Otkrytie_okna", "Zakrytie_okna"): played once, no fade.
inline void PlayWindowSound(const qelgame::CGUIBaseObject& form, const wchar_t* name)
{
    qelgame::CGameCore* core = form.GetCore();
    if (qelgame::CGameSoundSystem* sound = core ? core->GetSound() : nullptr) sound->Play(name, 0.0f, 1);
}

// Escape went down in this frame.
inline bool EscapePressed(const qelgame::CGUIBaseObject& form)
{
    qelgame::CGameCore* core = form.GetCore();
    const qelcore::CInputSystem* input = core ? core->GetInput() : nullptr;
    return input && input->IsVKey(27, qelcore::eKeyPressed);
}

// Runs a registered command as if a control of the window had fired it.
inline void RunFormCommand(qelgame::CGUIBaseObject& form, const wchar_t* name, int param = 0)
{
    qelgame::CGameCore* core = form.GetCore();
    if (qelgame::CScriptFunctions* script = core ? core->GetScript() : nullptr) script->Execute(name, &form, param);
}

inline void AddCommand(qelgame::CGameCore* core, const wchar_t* name, qelgame::ScriptCallback callback)
{
    if (qelgame::CScriptFunctions* script = core ? core->GetScript() : nullptr) script->AddCommand(name, callback);
}

// A text of the text tables; empty when the key is missing.
inline std::wstring Text(const qelgame::CGUIBaseObject& form, const wchar_t* section, const wchar_t* key)
{
    qelgame::CGameCore* core = form.GetCore();
    qelgame::CTextManager* texts = core ? core->GetTextManager() : nullptr;
    return texts ? std::wstring(texts->GetText(section, key)) : std::wstring();
}

inline void SetDimmerAlpha(float alpha)
{
    if (g_Dimmer) g_Dimmer->SetAlpha(alpha);
}

inline void RenderDimmer()
{
    if (g_Dimmer) g_Dimmer->Render();
}

// One animation step on the form and the dimmer; true when a closing ended
// in it (the caller then runs its end action).
inline bool AnimateForm(qelgame::CGUIForm& form, int& state, float& phase, float seconds,
                        const WindowAnim::SWindowPlaces& places)
{
    WindowAnim::SAnimStep step = WindowAnim::StepWindowAnim(state, phase, seconds, places);
    if (!step.running) return false;
    WindowAnim::ApplyWindowAnim(form, step);
    SetDimmerAlpha(step.dimmerAlpha);
    return step.ended && !step.opening;
}

// Case-insensitive equality of two player names.
inline bool SameName(const std::wstring& a, const std::wstring& b) { return qelcore::EqualNoCase(a, b); }
// True when the text has a character other than a blank.
inline bool HasNonBlank(const std::wstring& text) { return text.find_first_not_of(L' ') != std::wstring::npos; }

// The profile file keeps this many characters of a name (UTF-16 units).
constexpr int kMaxNameLength = 30;

} // namespace WindowCommon
