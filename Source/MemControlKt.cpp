/*
 * Applies load, unload, device reset and deletion to a list of registered object members, reaching
 * each object through its entry's access function. An entry whose object is null is skipped, and
 * one failure is logged without stopping the rest. CMemControlInitter forwards to such a list.
 */
#include "MemControlKt.h"

#include "Utils.h"
#include "qelgame/BaseObject.h"

CMemControlKt::~CMemControlKt() { ReleaseAll(); }

int CMemControlKt::Load(unsigned loadParam)
{
    int result = 1;
    for (const SEntry& e : mEntries) {
        qelgame::CBaseObject* obj = e.access(e.member, false);
        if (!obj) continue;
        if (obj->Load(loadParam) == 0) {
            LOG_ERROR(L"failed texture load");
            result = 0;
        }
    }
    return result;
}

int CMemControlKt::UnLoad(unsigned loadParam)
{
    int result = 1;
    for (const SEntry& e : mEntries) {
        qelgame::CBaseObject* obj = e.access(e.member, false);
        if (!obj) continue;
        if (obj->UnLoad(loadParam) == 0) {
            LOG_ERROR(L"failed texture unload");
            result = 0;
        }
    }
    return result;
}

long CMemControlKt::ReInit()
{
    long result = 0;
    for (const SEntry& e : mEntries) {
        // The cast also drops null objects and those that are not geometry, which have no ReInit
        // to call here.
        auto* obj = dynamic_cast<qelgame::CBaseGeometryObject*>(e.access(e.member, false));
        if (!obj) continue;
        if (obj->ReInit() < 0) {
            LOG_ERROR(L"failed ReInit");
            result = qelgame::kE_FAIL;
        }
    }
    return result;
}

// Deletes the objects but keeps the entries; ReleaseAll drops those too.
void CMemControlKt::Release()
{
    for (const SEntry& e : mEntries) delete e.access(e.member, true);
}

void CMemControlKt::ReleaseAll()
{
    Release();
    mEntries.clear();
    mEntries.shrink_to_fit();
}

// The result is true even when an object failed, so failures show up only in the log.
bool CMemControlInitter::Load(unsigned loadParam)
{
    mMemControl.Load(loadParam);
    return true;
}

bool CMemControlInitter::UnLoad(unsigned loadParam)
{
    mMemControl.UnLoad(loadParam);
    return true;
}

void CMemControlInitter::Release() { mMemControl.Release(); }

bool CMemControlInitter::ReInit()
{
    mMemControl.ReInit();
    return true;
}
