#include "LevelObjects/ZombieDohl.h"

bool CZombieDohl::InitVariant(int loadParam, int variant)
{
    mVariant = variant;
    return Init(loadParam);
}
