#pragma once
// The hub manager: at most one room at a time, built from a room code, and
// the hand-back to the campaign controller for the codes that leave the hub
// (10 map, 13 main menu, 14 shop, 15 ending, 16 next level).
//
// Stand-in: the rooms are bare CMetaScreen objects and the hub music, ambient
// loops and buttons form are not played or loaded yet; the room switch and
// the exits follow the real rules, so the campaign's flow through the hub works.
namespace qelgame { class CMouseCursor; }
class CMetaScreen;

class CMetaManager {
public:
    CMetaManager(); // becomes g_MetaManager
    ~CMetaManager();
    CMetaManager(const CMetaManager&) = delete;
    CMetaManager& operator=(const CMetaManager&) = delete;

    // Requests a room; with no room held it is built at once, else the next
    // Update swaps it.
    void GoTo(int room);
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    void Render() {}
    void ReInit() {}
    // Deletes the room held.
    void Release();

    int mCurrentRoom = 17;
    int mRequestedRoom = 17;
    bool mNoRoom = true;
    CMetaScreen* mRoom = nullptr;
};

// The room object of a code, or null for the exit codes and unknown codes.
CMetaScreen* CreateMetaRoom(int code, CMetaManager* manager);

extern CMetaManager* g_MetaManager;
