/*
 * Computes how a menu window slides, scales and fades, frame by frame. StepWindowAnim advances the
 * caller's state and phase and returns the look of the frame without touching a form;
 * ApplyWindowAnim then puts it on one. No changing data is kept here, so windows can animate
 * independently.
 */
#include "Interface/WindowAnim.h"

#include "qelgame/GUI.h"

#include <cmath>

namespace WindowAnim {

namespace {
using V3 = qelmath::Vec3<float>;

// Indexed by EWindowKind, so the rows must stay in the enum's order.
const SWindowPlaces kPlaces[eKindCount] = {
    /* eKindProfile */ {V3(616.0f, 450.0f, 0.0f), V3(636.0f, 420.0f, 0.0f), V3(150.0f, 320.0f, 0.0f), 0.2f},
    /* eKindPause */ {V3(100.0f, 600.0f, 0.0f), V3(100.0f, 600.0f, 0.0f), V3(0.0f, 380.0f, 0.0f), 0.5f},
    /* eKindExit */ {V3(516.0f, -200.0f, 0.0f), V3(516.0f, -200.0f, 0.0f), V3(0.0f, 380.0f, 0.0f), 0.2f},
    /* eKindSaveOptions */ {V3(516.0f, 384.0f, 0.0f), V3(100.0f, 600.0f, 0.0f), V3(0.0f, 380.0f, 0.0f), 0.5f},
    /* eKindOptionsOverLevel */ {V3(516.0f, -200.0f, 0.0f), V3(516.0f, -200.0f, 0.0f), V3(0.0f, 380.0f, 0.0f), 0.5f},
};
} // namespace

const SWindowPlaces& GetWindowPlaces(EWindowKind kind)
{
    // A kind out of range gets the profile places.
    const int i = (kind >= 0 && kind < eKindCount) ? kind : eKindProfile;
    return kPlaces[i];
}

float AnimProgress(float phase)
{
    return (std::sin(phase - kPi / 2.0f) + 1.0f) / 2.0f;
}

SAnimStep StepWindowAnim(int& state, float& phase, float seconds, const SWindowPlaces& places)
{
    SAnimStep step;
    const bool opening = state == eAnimOpening || state == eAnimOpeningOverLevel;
    const bool closing = state == eAnimClosing || state == eAnimClosingToLevel;
    if (!opening && !closing) {
        state = eAnimIdle;
        return step;
    }
    step.running = true;
    step.opening = opening;
    // Kept because state may turn idle below, while the dimmer still depends on which opening ran.
    step.ranState = state;

    // An opening step of 0.1 s from phase 0 gives phase 0.5, p about 0.06 and scale about 0.25.
    phase += (opening ? kOpenSpeed : kCloseSpeed) * seconds;
    float p;
    if (phase >= kPi) {
        state = eAnimIdle;
        step.ended = true;
        p = 1.0f;
    } else {
        p = AnimProgress(phase);
    }
    step.progress = p;

    const V3 centre = WindowCentre();
    if (opening) {
        step.alpha = p;
        step.scale = p + 0.2f * (1.0f - p);
        // Profile window at p = 0.5: halfway from (636, 420) to (516, 380), which is (576, 400).
        step.position = centre * p + places.openStart * (1.0f - p);
        // Over the level the dimmer fades out while the window fades in.
        step.dimmerAlpha = step.ranState == eAnimOpeningOverLevel ? kDimmerAlpha * (1.0f - p) : kDimmerAlpha * p;
    } else {
        step.alpha = 1.0f - p;
        step.scale = (1.0f - p) + places.closeScale * p;
        step.position = centre * (1.0f - p) + places.closeTarget * p;
        step.dimmerAlpha = kDimmerAlpha * (1.0f - p);
    }
    return step;
}

void ApplyWindowAnim(qelgame::CGUIForm& form, const SAnimStep& step)
{
    // A step that did not run holds alpha 0, which would hide an idle window.
    if (!step.running) return;
    if (step.ended) form.SetRender2D(1);
    form.SetAlpha(step.alpha);
    form.SetScaleX(step.scale);
    form.SetScaleY(step.scale);
    form.SetPosition2D(step.position, 1);
}

} // namespace WindowAnim
