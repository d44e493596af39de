#include "LevelObjects/Well.h"

#include "LevelObjects/Creature.h"

#include "qelgame/GUI.h"

qelgame::CGUIForm* g_WellGribnikForm = nullptr;
qelgame::CGUIForm* g_WellAptekaForm = nullptr;
qelgame::CGUIForm* g_WellBolotoForm = nullptr;
qelgame::CGUIForm* g_WellFuelForm = nullptr;

int WellKindByName(const std::wstring& word)
{
    if (word == L"gribnik") return eGribnik;
    if (word == L"apteka") return eApteka;
    if (word == L"boloto") return eBoloto;
    if (word == L"fuel") return eFuel;
    return eNoWell;
}

int g_WellsAlive = 0;

qelmath::Vec3<float>* CWellGribnik::GetBucketPosition(qelmath::Vec3<float>* out)
{
    *out = mBucketPos;
    return out;
}

qelmath::Vec3<float>* CWellBoloto::GetBucketPosition(qelmath::Vec3<float>* out)
{
    *out = mBucketPos;
    return out;
}

void CWellFuel::ThrowBottle(float x, float y, float z)
{
    if (mCount <= 0) return;
    --mCount;
    ++mThrown;
    mLastThrow = {x, y, z};
}

void CWellGribnik::ApplyTo(CCreature* creature)
{
    ++mApplied;
    if (creature) creature->ApplyBottle(5.0f);
}
