#pragma once
// Vampire creatures and the creature table. Only the kind words are here so
// far (the level records name creature goals by word); the table file and
// the creatures themselves come with the creatures.
#include <string>

class CMemControlKt;

enum ECreatureKind {
    eCrTykva = 0,
    eCrKamen = 1,
    eCrChesnok = 2,
    eCrProtector = 4,
    eCrHelper = 5,
    eCrNoCreature = 6,
};

// Reads the creature table and registers the shared models in the registry.
// Nothing is read yet: true.
bool InitCreatures(CMemControlKt* registry, int loadParam);
// "tykva" 0, "kamen" 1, "chesnok" 2, "protector" 4, "helper" 5; any other word 6.
int CreatureKindByName(const std::wstring& name);
const wchar_t* CreatureNameByKind(int kind);
