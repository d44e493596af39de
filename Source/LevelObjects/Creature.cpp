#include "LevelObjects/Creature.h"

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
