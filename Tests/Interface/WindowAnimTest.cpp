#include "Interface/WindowAnim.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace WindowAnim;

namespace {

TEST(MenusWindowAnim, ProgressRisesSmoothlyFromZeroToOne)
{
    struct SCase {
        float phase, progress;
    } cases[] = {
        {0.0f, 0.0f}, {kPi / 4, 0.1464466f}, {kPi / 2, 0.5f}, {3 * kPi / 4, 0.8535534f}, {kPi, 1.0f},
    };
    for (const SCase& c : cases) EXPECT_NEAR(AnimProgress(c.phase), c.progress, 1e-5f) << c.phase;
    float last = -1.0f;
    for (int i = 0; i <= 100; ++i) {
        const float p = AnimProgress(kPi * i / 100.0f);
        EXPECT_GE(p, last);
        last = p;
    }
}

// How many steps of dt an animation lasts, and what its last step gives.
int StepsUntilIdle(int state, float dt, SAnimStep* last = nullptr)
{
    float phase = 0.0f;
    const SWindowPlaces& places = GetWindowPlaces(eKindProfile);
    for (int steps = 1; steps < 10000; ++steps) {
        SAnimStep s = StepWindowAnim(state, phase, dt, places);
        if (s.ended) {
            if (last) *last = s;
            EXPECT_EQ(state, eAnimIdle);
            return steps;
        }
    }
    return -1;
}

TEST(MenusWindowAnim, OpeningLastsPiOverFiveAndClosingPiOverSeven)
{
    const float dt = 0.01f;
    EXPECT_EQ(StepsUntilIdle(eAnimOpening, dt), static_cast<int>(std::ceil(kPi / 5.0f / dt)));
    EXPECT_EQ(StepsUntilIdle(eAnimClosing, dt), static_cast<int>(std::ceil(kPi / 7.0f / dt)));
    // The step that reaches pi ends with progress exactly 1, whatever dt was.
    for (float bigDt : {0.3f, 1.0f, 10.0f}) {
        SAnimStep last;
        StepsUntilIdle(eAnimOpening, bigDt, &last);
        EXPECT_EQ(last.progress, 1.0f);
        EXPECT_EQ(last.alpha, 1.0f);
        EXPECT_EQ(last.scale, 1.0f);
        EXPECT_EQ(last.position, WindowCentre());
    }
}

TEST(MenusWindowAnim, OpeningAndClosingMoveBetweenTheirPlaces)
{
    using V3 = qelmath::Vec3<float>;
    // Halfway (phase pi/2): p = 0.5.
    struct SCase {
        EWindowKind kind;
        int state;
        float alpha, scale, dimmer;
        V3 position;
    } cases[] = {
        // Opening: from the open start towards the centre (516, 380), growing from 0.2.
        {eKindProfile, eAnimOpening, 0.5f, 0.6f, 0.35f, V3(576, 400, 0)},
        {eKindExit, eAnimOpening, 0.5f, 0.6f, 0.35f, V3(516, 90, 0)},
        // Closing: towards the close target, shrinking to the class's scale.
        {eKindProfile, eAnimClosing, 0.5f, 0.6f, 0.35f, V3(333, 350, 0)},
        {eKindPause, eAnimClosing, 0.5f, 0.75f, 0.35f, V3(258, 380, 0)},
        // Over the level the dimmer fades out while the options window comes in.
        {eKindOptionsOverLevel, eAnimOpeningOverLevel, 0.5f, 0.6f, 0.35f, V3(516, 90, 0)},
    };
    for (const SCase& c : cases) {
        int state = c.state;
        float phase = kPi / 2 - (c.state > 0 ? 5.0f : 7.0f) * 0.001f;
        SAnimStep s = StepWindowAnim(state, phase, 0.001f, GetWindowPlaces(c.kind));
        ASSERT_TRUE(s.running);
        EXPECT_FALSE(s.ended);
        EXPECT_EQ(state, c.state);
        EXPECT_NEAR(s.progress, 0.5f, 1e-4f);
        EXPECT_NEAR(s.alpha, c.alpha, 1e-4f);
        EXPECT_NEAR(s.scale, c.scale, 1e-4f);
        EXPECT_NEAR(s.dimmerAlpha, c.dimmer, 1e-4f);
        EXPECT_NEAR(s.position.x, c.position.x, 0.05f);
        EXPECT_NEAR(s.position.y, c.position.y, 0.05f);
    }
    // Early in an opening over the level the dimmer is still nearly full.
    int state = eAnimOpeningOverLevel;
    float phase = 0.0f;
    SAnimStep s = StepWindowAnim(state, phase, 0.01f, GetWindowPlaces(eKindOptionsOverLevel));
    EXPECT_GT(s.dimmerAlpha, 0.69f);
}

TEST(MenusWindowAnim, AnIdleOrUnknownStateOnlyBecomesIdle)
{
    for (int start : {0, 3, -3, 7}) {
        int state = start;
        float phase = 1.0f;
        SAnimStep s = StepWindowAnim(state, phase, 0.1f, GetWindowPlaces(eKindProfile));
        EXPECT_FALSE(s.running);
        EXPECT_EQ(state, eAnimIdle);
        EXPECT_EQ(phase, 1.0f);
    }
}

} // namespace
