#include "Interface/ArmoryMenu.h"

#include "Container.h"

CArmoryMenu* g_ArmoryMenu = nullptr;
CContainer* g_ArmoryForm = nullptr;

CArmoryMenu::CArmoryMenu() { g_ArmoryMenu = this; }

CArmoryMenu::~CArmoryMenu()
{
    if (g_ArmoryMenu == this) g_ArmoryMenu = nullptr;
}
