#include "Meta/Meta_SpecialLevel.h"

std::wstring g_SpecialLevelPath;

void SetSpecialLevelPath(const wchar_t* name)
{
    if (!name) return;
    g_SpecialLevelPath = std::wstring(L"Data\\Levels\\SpecialLevels\\") + name + L".xml";
    if (g_SpecialLevelPath.size() > 260) g_SpecialLevelPath.resize(260);
}
