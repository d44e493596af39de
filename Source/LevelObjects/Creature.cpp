#include "LevelObjects/Creature.h"

#include "Utils.h"

bool InitCreatures(CMemControlKt*, int) { return true; }

namespace {
const wchar_t* const kCreatureWords[7] = {L"tykva", L"kamen", L"chesnok", L"", L"protector", L"helper", L"noCreature"};
}

int CreatureKindByName(const std::wstring& name)
{
    for (int kind = 0; kind < 6; ++kind)
        if (kind != 3 && name == kCreatureWords[kind]) return kind;
    return eCrNoCreature;
}

const wchar_t* CreatureNameByKind(int kind)
{
    if (kind < 0 || kind > 6 || kind == 3) return kCreatureWords[eCrNoCreature];
    return kCreatureWords[kind];
}

std::map<int, int> g_CreaturePrices;

int GetCreaturePrice(int kind)
{
    auto it = g_CreaturePrices.find(kind);
    if (it == g_CreaturePrices.end()) {
        LOG_WARNING(L"no price for creature!");
        return 0;
    }
    return it->second;
}

bool CCreature::SetHarasser(IZombieHarasser* harasser)
{
    if (mState != 3) return false;
    mHarasser = harasser;
    mState = 2;
    return true;
}

bool CCrGeneric::SetEater(IZombieEater* eater)
{
    if (mState != 3) return false;
    mEater = eater;
    mState = 1;
    return true;
}

bool CCreature::KnockDown(const qelmath::Vec3<float>& push)
{
    if (mRemoved) return false;
    mLastPush = push;
    return true;
}

bool CCrGeneric::Init(int, int kind, int productKind)
{
    mKind = kind;
    mProductKind = productKind;
    return true;
}

bool CCrProtector::Init(int, int level)
{
    mKind = eCrProtector;
    mLevelOfKind = level;
    return true;
}

bool CCrHelper::Init(int, int level)
{
    mKind = eCrHelper;
    mLevelOfKind = level;
    return true;
}
