#include "LevelObjects/SkyLight.h"

#include "Levels/BaseLevel.h"

bool CSkyLight::CanTakeBottle() const { return mActive && !mFinished && mLevel && mLevel->GetBottleCount() > 0; }
