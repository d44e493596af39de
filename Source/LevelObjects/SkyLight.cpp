#include "LevelObjects/SkyLight.h"

#include "LevelObjects/CrHelper.h"
#include "Levels/BaseLevel.h"

bool CSkyLight::CanTakeBottle() const
{
    return mActive && !mFinished && mLevel && mLevel->GetBottleCount() > 0 && !mPendingCarrier;
}

CSkyLight::~CSkyLight()
{
    if (mPendingCarrier) mPendingCarrier->mTargetLight = nullptr;
}

void CSkyLight::OnBottleHit()
{
    if (mLevel && mLevel->GetBottleCount() > 0) mLevel->ThrowBottle(mPosition.x, mPosition.y, mPosition.z);
    if (mPendingCarrier) mPendingCarrier->mTargetLight = nullptr;
    mPendingCarrier = nullptr;
}
