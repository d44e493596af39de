#include "Left/LoadManager.h"

CLoadManager* g_LoadManager = new CLoadManager();
