#include "Meta/MetaManager.h"

#include "Logic.h"
#include "Meta/MetaScreen.h"

CMetaManager* g_MetaManager = nullptr;

CMetaScreen* CreateMetaRoom(int code, CMetaManager* manager)
{
    if ((code < 0 || code > 9) && code != 12) return nullptr;
    CMetaScreen* room = new CMetaScreen(code);
    room->mManager = manager;
    return room;
}

CMetaManager::CMetaManager() { g_MetaManager = this; }

CMetaManager::~CMetaManager()
{
    Release();
    if (g_MetaManager == this) g_MetaManager = nullptr;
}

void CMetaManager::GoTo(int room)
{
    mRequestedRoom = room;
    mNoRoom = false;
    if (!mRoom) {
        mCurrentRoom = room;
        mRoom = CreateMetaRoom(room, this);
        mNoRoom = mRoom == nullptr;
    }
}

void CMetaManager::Update(float, qelgame::CMouseCursor*)
{
    if (mRequestedRoom == mCurrentRoom) return;
    delete mRoom;
    mRoom = nullptr;
    if (g_LogicInstance) {
        switch (mRequestedRoom) {
        case 10: g_LogicInstance->GoToMap(); break;
        case 13: g_LogicInstance->GoToMainMenu(); break;
        case 14: g_LogicInstance->OpenShop(); break;
        case 15: g_LogicInstance->PlayEnding(); break;
        case 16: g_LogicInstance->RequestLevel(); break;
        default: break;
        }
    }
    mCurrentRoom = mRequestedRoom;
    mRoom = CreateMetaRoom(mCurrentRoom, this);
    mNoRoom = mRoom == nullptr;
    mRequestedRoom = mCurrentRoom;
}

void CMetaManager::Release()
{
    delete mRoom;
    mRoom = nullptr;
}
