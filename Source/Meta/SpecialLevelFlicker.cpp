/*
 * Blends linearly from a start level to its target, then draws a new random target and duration.
 */
#include "Meta/SpecialLevelFlicker.h"

#include "GameRandom.h"

void CRandomFlicker::Update(float dt)
{
    if (mT < 1.0f) {
        mT += dt / mDuration;
        mValue = (1.0f - mT) * mStart + mT * mTarget;
        return;
    }
    mT = 0.0f;
    mStart = mValue;
    mTarget = mLowest + mRange * RandomFloat();
    mDuration = mShortest + mDurationRange * RandomFloat();
}
