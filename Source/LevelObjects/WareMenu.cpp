#include "LevelObjects/WareMenu.h"

#include "Utils.h"

bool CWareMenu::LoadStatic() { return true; }

void CWareMenu::ReInitStatic() {}

void CWareMenu::ReleaseStatic() {}

void CWareMenu::LoadFromLevel(TiXmlElement* element)
{
    mHasWareElement = element != nullptr;
    mTransportUpLevel = 0;
    if (element) qelxml::ReadInt(element, "transporUpLevel", mTransportUpLevel);
}
