#include "LevelObjects/WareMenu.h"

bool CWareMenu::LoadStatic() { return true; }

void CWareMenu::ReInitStatic() {}

void CWareMenu::ReleaseStatic() {}
