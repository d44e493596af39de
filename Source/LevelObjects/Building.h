#pragma once
// Production buildings. Only the kind table is here so far (the level
// records name buildings by word); the building table file, the buildings
// on the field and their production come with the buildings.
#include <map>
#include <string>

// Kind 1..11 -> word ("morda", "bomby", ...); made by InitBuildings.
extern std::map<int, std::wstring> g_BuildingNames;

// Fills the kind words. The building table is not read yet; the caller
// ignores the result.
bool InitBuildings();
// The kind whose word equals the text exactly (case matters); 0 when none.
int BuildingKindByName(const std::wstring& word);
