#pragma once
// The catapult game. Only its level file path is here so far.
#include <string>

// "Data\Levels\SpecialLevels\" + name + ".xml" of the round to play.
extern std::wstring g_SpecialLevelPath;

// A null name leaves the path as it is.
void SetSpecialLevelPath(const wchar_t* name);
