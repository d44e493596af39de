#pragma once
// CRandomFlicker: a value that drifts smoothly from one random level to the
// next, for light that flickers irregularly (the catapult field's glow). A
// new one rises from 0 to 1 over its first second, then wanders between
// 0.2 and 0.7 in steps of 0.05 to 0.18 s.

class CRandomFlicker {
public:
    // The frame that ends a step starts the next one and leaves the value as
    // it was; a frame longer than the step overshoots the target once.
    void Update(float dt);
    float GetValue() const { return mValue; }

    float mT = 0.0f;          // progress of the present step
    float mDuration = 1.0f;   // seconds of the present step
    float mValue = 0.0f;
    float mStart = 0.0f;      // level at the step's start
    float mTarget = 1.0f;     // level at its end
    float mLowest = 0.2f;     // targets lie in mLowest .. mLowest + mRange
    float mShortest = 0.05f;  // durations lie in mShortest .. mShortest + mDurationRange
    float mRange = 0.5f;
    float mDurationRange = 0.13f;
};
