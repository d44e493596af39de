#include "LevelObjects/Ware.h"

#include "Levels/BaseLevel.h"
#include "qelgame/GUI.h"

qelgame::CGUIForm* g_WareForm = nullptr;

bool CWare::LoadStatic() { return true; }

void CWare::ReleaseStatic()
{
    delete g_WareForm;
    g_WareForm = nullptr;
}

bool CWare::Add(int kind, int count)
{
    if (!CanFit(kind, 1)) return false;
    mStock[kind] += count;
    mLoad += count * GetWeight(kind);
    if (mLevel) mLevel->NotifyBuildings(kind, mStock[kind]);
    return true;
}
