#pragma once
// The one way every menu window appears and disappears: a combined slide,
// scale and fade over the darkened picture behind it.
//
// A window keeps two members of its own, an animation state and a phase:
//   state  0 idle, 1 opening, -1 closing; the options window also uses
//          2 (opening over the running level) and -2 (closing back to it)
//   phase  radians, 0 up to pi during one animation; it grows 5 a second
//          while opening (pi/5 = 0.63 s) and 7 a second while closing
//          (pi/7 = 0.45 s)
// and calls StepWindowAnim from its AnimateWindow. The step says what the
// window looks like this frame; ApplyWindowAnim puts that on the form. The
// window then gives the dimmer (or its own overlay) the step's dimmer alpha
// and, when a closing has ended, runs its own end action (most copy
// g_PendingScreen into g_NextScreen).
//
// Where a window goes: it appears at its open start and grows into the
// centre (516, 380); it leaves from the centre towards its close target,
// shrinking to the close scale. Coordinates are screen positions on the
// 1024 x 768 interface (x right, y down).
#include "qelcore/QelMath.h"
#include "qelgame/GUI.h"

namespace WindowAnim {

constexpr float kPi = 3.1415927f;
constexpr float kOpenSpeed = 5.0f;  // phase per second while opening
constexpr float kCloseSpeed = 7.0f; // phase per second while closing
constexpr float kDimmerAlpha = 0.7f;

enum EAnimState : int {
    eAnimIdle = 0,
    eAnimOpening = 1,
    eAnimOpeningOverLevel = 2, // the options window over the level
    eAnimClosing = -1,
    eAnimClosingToLevel = -2,
};

// The anchor point every window sets in its LoadProperty (the main menu
// uses (512, 384)), and the centre the animations move to and from.
inline qelmath::Vec3<float> WindowAnchor() { return {516.0f, 388.0f, 0.0f}; }
inline qelmath::Vec3<float> WindowCentre() { return {516.0f, 380.0f, 0.0f}; }

// The places of one kind of window.
struct SWindowPlaces {
    qelmath::Vec3<float> openPosition; // where OpenWindow puts the form first
    qelmath::Vec3<float> openStart;    // where the opening slide starts
    qelmath::Vec3<float> closeTarget;  // where the closing slide ends
    float closeScale;                  // the scale the closing shrinks to
};

enum EWindowKind {
    // Profile windows, credits, the info notice, the broken-profile notice
    // and the options window over the main menu.
    eKindProfile = 0,
    eKindPause,       // the pause window
    eKindExit,        // the quit confirmation
    eKindSaveOptions, // the video-mode confirmation
    eKindOptionsOverLevel,
    eKindCount
};

const SWindowPlaces& GetWindowPlaces(EWindowKind kind);

// (sin(phase - pi/2) + 1) / 2: rises smoothly from 0 at phase 0 to 1 at pi.
float AnimProgress(float phase);

// What one animation step gives.
struct SAnimStep {
    bool running = false;   // an animation ran in this step (false: the window was idle)
    bool opening = false;   // it was an opening (states 1 and 2), else a closing
    int ranState = 0;       // the state the step ran in
    bool ended = false;     // the animation ended in this step (state is 0 now)
    float progress = 0.0f;  // p, exactly 1 when ended
    float alpha = 0.0f;     // the form's alpha
    float scale = 1.0f;     // the form's scale on both axes
    qelmath::Vec3<float> position{}; // the form's screen position
    float dimmerAlpha = 0.0f;        // 0.7 x p opening, 0.7 x (1 - p) closing and opening over the level
};

// One step of the running animation. Advances phase; ends it (state 0,
// progress 1) on the first step at or past pi whatever dt was. An idle state
// or one it does not know becomes 0 and nothing else happens.
SAnimStep StepWindowAnim(int& state, float& phase, float seconds, const SWindowPlaces& places);

// Puts a step on the form: alpha, scale on both axes, position (flags 1);
// at the end of the animation the form goes back to 2-D drawing first.
// Does nothing for a step that did not run.
void ApplyWindowAnim(qelgame::CGUIForm& form, const SAnimStep& step);

// The start of an opening or a closing: state and phase for the caller's
// members (the form's own OpenWindow/CloseWindow also clear its input state,
// place it and play the window sound).
inline void BeginWindowAnim(int& state, float& phase, int newState)
{
    phase = 0.0f;
    state = newState;
}

// True once a closing has started or is running: the window must not take
// another command until it is over (a button command and Escape in the same
// frame would otherwise each run one).
inline bool IsClosing(int state) { return state < 0; }

// The window a command callback belongs to: the first of the sender and its
// parents that is a T, else the fallback (a command run without a sender,
// e.g. by the window's own Escape handling or from code).
template <class T>
T* FindOwnerForm(qelgame::CGUIBaseObject* sender, T* fallback)
{
    for (qelgame::CGUIBaseObject* o = sender; o; o = o->GetParent())
        if (T* form = dynamic_cast<T*>(o)) return form;
    return fallback;
}

} // namespace WindowAnim
