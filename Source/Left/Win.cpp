#include "Left/Win.h"

#include "Container.h"
#include "qelgame/Models.h"

const wchar_t* const g_GoalKeys[kGoalKeyCount] = {
    L"Money",  L"tykva",    L"kamen",    L"chesnok", L"helper",    L"protector", L"tykva", L"morda",
    L"bomby",  L"sok",      L"katapulty", L"gaz",    L"chesnok",   L"kamen",     L"doski", L"brain",
    L"bombox", L"dynomite", L"tkamen",   L"golem",   L"golems",    L"glass",     L"katushka", L"knife",
    L"web",    L"crystal",  L"spider",   L"rope",    L"metall"};

qelgame::CStaticObject3D* g_GoalIcons[kGoalKeyCount] = {};
CContainer* g_GoalsForm = nullptr;
CContainer* g_WinLevelForm = nullptr;

void LoadGoalIcons() {}

void FreeGoalIcons()
{
    for (qelgame::CStaticObject3D*& icon : g_GoalIcons) {
        delete icon;
        icon = nullptr;
    }
}
