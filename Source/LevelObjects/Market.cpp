#include "LevelObjects/Market.h"

#include "qelgame/GUI.h"

qelgame::CGUIForm* g_MarketForm = nullptr;
