#include "LevelObjects/Ware.h"

#include "qelgame/GUI.h"

qelgame::CGUIForm* g_WareForm = nullptr;

bool CWare::LoadStatic() { return true; }

void CWare::ReleaseStatic()
{
    delete g_WareForm;
    g_WareForm = nullptr;
}
