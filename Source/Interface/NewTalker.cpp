#include "Interface/NewTalker.h"

CNewTalker* g_NewTalker = nullptr;

CNewTalker::CNewTalker() { g_NewTalker = this; }

CNewTalker::~CNewTalker()
{
    if (g_NewTalker == this) g_NewTalker = nullptr;
}
