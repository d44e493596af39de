#include "LevelObjects/Building.h"

std::map<int, std::wstring> g_BuildingNames;

bool InitBuildings()
{
    static const wchar_t* const kWords[12] = {L"",       L"morda", L"bomby", L"gaz",    L"katapulty", L"sok",
                                              L"bombox", L"tkamen", L"golem", L"golems", L"rope",      L"web"};
    g_BuildingNames.clear();
    for (int kind = 1; kind <= 11; ++kind) g_BuildingNames[kind] = kWords[kind];
    return false;
}

int BuildingKindByName(const std::wstring& word)
{
    for (const auto& [kind, name] : g_BuildingNames)
        if (name == word) return kind;
    return 0;
}
