#pragma once
// The hub manager: the one object that runs the hub between levels. It holds
// at most one room, builds rooms from a room code, switches rooms when a room
// asks for another code, and hands control back to the campaign controller
// for the codes that leave the hub. It owns the hub buttons form
// ("Data\Interface\MetaButtons.xml": "BBack", "BLab", "BMap", their plates
// "Back1" and "Back2", and the three draggable keys "Key1".."Key3"), plays the
// hub music and each room's ambient loop, and provides the hub's script
// commands.
//
// Room codes: 0 fork hall, 1 left hall, 2 right hall, 3 collections,
// 4 cinema, 5 balcony, 6 laboratory, 7 trophies, 8 secretary, 9 cabinet,
// 10 exit to the map, 11 nothing, 12 catapult game, 13 exit to the main menu,
// 14 exit to the upgrade shop, 15 exit to the ending, 16 exit to the next
// level, 17 no room yet.
//
// A GoTo with no room held builds the room at once; with a room held it only
// records the request and the next Update swaps rooms after the room's own
// update (a room calls GoTo itself when its leave fade has ended).
#include "qelcore/QelMath.h"

#include <array>
#include <string>

namespace qelgame { class CMouseCursor; class CGUIForm; class CGUIBaseObject; }
class CMetaScreen;

class CMetaManager {
public:
    static constexpr int kNoRoom = 17;

    CMetaManager(); // becomes g_MetaManager
    ~CMetaManager();
    CMetaManager(const CMetaManager&) = delete;
    CMetaManager& operator=(const CMetaManager&) = delete;

    void GoTo(int code);
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    void Render();
    void ReInit();
    // Deletes the room and the hub buttons form; the current code stays.
    void Release();
    // The key drag: a pressed key follows the cursor and, when let go, flies
    // home in 1/3 s or, accepted by a lock of the left hall, spins and fades out.
    void UpdateKeyButtons(float seconds, qelgame::CMouseCursor* cursor);

    int mCurrentRoom = kNoRoom;
    int mRequestedRoom = kNoRoom;
    bool mNoRoom = true;
    CMetaScreen* mRoom = nullptr; // owned
    int mDragKey = -1;            // key being dragged, -1 none
    int mDragPhase = 0;           // 0 following, 1 flying home, 2 used on a lock
    float mDragTimer = 0.0f;      // 1 -> 0 while flying or fading
    qelmath::Vec3<float> mDragVector; // offset from the cursor; the start of the flight home
};

// The room of a code with Init done, or null for exits and unknown codes.
CMetaScreen* CreateMetaRoom(int code, CMetaManager* manager);
// The room held asked to leave for the code (nothing without a manager and room).
void RequestMetaTransition(int code);
// Codes with the hub music: all but 10, 12, 13, 14, 15 and 16.
bool IsHubRoom(int code);
// The ambient loop of a code, null for none.
const wchar_t* MetaAmbientSound(int code);
void LayoutMetaButtons(bool showBack, bool showMap, bool showLab);
// The hub buttons form is drawn and updated (not during a rewards visit).
bool MetaButtonsShown();
// Registers the twelve "MetaTransitionTo_*" commands once per run.
void RegisterMetaCommands();

extern CMetaManager* g_MetaManager;
extern qelgame::CGUIForm* g_MetaButtonsForm;
extern std::array<qelgame::CGUIBaseObject*, 3> g_MetaKeyButtons;
extern std::array<qelmath::Vec3<float>, 3> g_KeyHomePositions;
extern bool g_KeyHomesStored;
extern bool g_HubMusicOn;
extern bool g_KeyDragActive;
extern std::wstring g_MetaAmbientSound;
