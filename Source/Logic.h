#pragma once
// The campaign controller: the one object behind the game screen. It owns
// what lives for the whole run of the game screen (the level records, the
// campaign map, the upgrade shop, the hub manager, the level being played,
// the intro and end screens), loads every static game table at start-up,
// runs a small state machine with a delayed switch, creates levels by file
// name, turns a level's result into campaign progress, copies that progress
// to and from the current player profile, and decides where the player goes
// after a level.
//
// A state set directly (mState = mNextState) takes effect at once; a state
// requested through mNextState alone waits for mCountdown and is applied by
// SwitchState, which first deletes the current level. While the two differ,
// Update and Render still act on the old state.
#include <map>
#include <string>

class TiXmlDocument;
class TiXmlElement;
namespace qelgame { class CMouseCursor; class CStaticObject3D; class CDialogManager; }
class CNewMap;
class CMemControlKt;
class CBaseLevel;
class CMetaManager;
class CStartRolik;
class CShopMenu;
class CLevelInfo;
class CEndGame;

enum ELogicState {
    eStateNone = 0,
    eStateMainMenu = 1,
    eStateLevel = 2,
    eStateMap = 3,
    eStateShop = 4,
    eStateHub = 5,
    eStateIntro = 6,
    eStateEnding = 7,
};

// What CBaseLevel::GetResult answers.
enum ELevelResult {
    eResultRunning = -1,
    eResultLeft = -2, // the player left: no rating
    eResultPassed = 0,
    eResultSilver = 1,
    eResultGold = 2,
};

class CLogic {
public:
    // Stores g_LogicInstance; makes the registry, the map and the shop.
    CLogic();
    ~CLogic();
    CLogic(const CLogic&) = delete;
    CLogic& operator=(const CLogic&) = delete;

    // Loads every table and shared resource and the level list; false when
    // the dialogue file or the level list cannot be loaded.
    bool Load();
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    void Render();
    // After a device reset; always true.
    bool ReInit();
    void Release();

    // The game screen was entered: progress from the profile, then the hub's
    // trophy room (rewards visit), the map (intro seen) or the intro, after `delay`.
    void StartGame(float delay);
    // Campaign progress into the current profile (not written to disk).
    void StoreProgress();
    bool RestoreProgress();
    void ResumeLevel();

    // Called by the menus, the map and the hub.
    void GoToMainMenu();
    void GoToMap();
    void AskLeaveLevel();
    void RestartLevel();
    void OpenShop();
    void GoToHub();
    void GoToSpecialLevel(const wchar_t* name);
    void GoToHubRoom(int room);
    void RequestLevel();
    void PlayEnding();
    void AddStars(int delta);
    CLevelInfo* FindLevelInfo(const wchar_t* fileName) const;
    void SaveProfile();
    // One "Level" element of the level list: its record is read and
    // registered; false (logged) when it is refused.
    bool LoadLevelList(TiXmlElement* level);

    int mRewardsMode = 0; // 1: entered through the main menu's rewards command
    CNewMap* mMap = nullptr;
    CMemControlKt* mRegistry = nullptr;
    CBaseLevel* mLevel = nullptr;
    CMetaManager* mMetaManager = nullptr;
    CStartRolik* mIntro = nullptr;
    CShopMenu* mShop = nullptr;
    float mCountdown = 0.0f;
    int mState = eStateNone;
    int mNextState = eStateNone;
    std::map<std::wstring, CLevelInfo*> mLevelInfos; // by level file name, owned
    CEndGame* mEndGame = nullptr;
    int mMoneyTotal = 0;
    int mStars = 0;

private:
    void SwitchState();
    CBaseLevel* CreateLevel(const wchar_t* name);
    void DeleteLevel();
    void PlayIntro();
    void ResetMap();
    void UpdateLevel(float seconds, qelgame::CMouseCursor* cursor);
    void UpdateMapKeys();
    void DeleteIntro();
};

// The level object for a file name (tutorial levels by name, any case).
CBaseLevel* CreateLevelObject(const wchar_t* name);

// Starts the looped "Music_Menu" unless it has been started already.
void PlayMenuMusic();
void StopMenuMusic();
extern bool g_MenuMusicOn;

extern CLogic* g_LogicInstance;
// The full-screen darkening model that windows and the intro draw under or over themselves.
extern qelgame::CStaticObject3D* g_Dimmer;
extern qelgame::CDialogManager* g_DialogManager;
// "bupbut%i" -> the upgrade-button document of a building place; filled by the buildings.
extern std::map<std::wstring, TiXmlDocument*>* g_UpgradeButtonXml;
