#pragma once
// The screen controller: the state machine over screen numbers between the
// application shell and everything the player sees.
//
// Menus, the level and the campaign controller ask for a screen by writing
// its number into g_NextScreen (forms write g_PendingScreen and copy it when
// their closing animation ends); CGame alone applies it, at the end of the
// drawn frame (SwitchScreen), never while the exit confirmation is shown.
// Leaving a screen and entering the new one may run actions of their own
// (opening a form, starting the game, a display change); a few requested
// numbers only pass on to another screen (20, 21, 22, 24, 96, 99).
//
// CGame has no data of its own: every piece of its state is one of the
// globals below, which the menus read and write.
#include "LoadProgress.h"

namespace qelgame { class CGameCore; class CMouseCursor; class CStaticObject3D; }

// Screen numbers (every other number is current without any update or drawing).
enum EScreen {
    eScreenMainMenu = 0,
    eScreenOptions = 2,
    eScreenCredits = 4,
    eScreenProfiles = 5,
    eScreenNewProfileName = 6,
    eScreenNameBeforePlay = 7,
    eScreenGame = 8,
    eScreenQuit = 9,
    eScreenPause = 10,
    eScreenModeRecreated = 11,
    eScreenWideChanged = 12,
    eScreenConfirmDelete = 13,
    eScreenNameExists = 14,
    eScreenMainMenuComesIn = 16,
    eScreenPausePlaced = 20,
    eScreenRequestWide = 21,
    eScreenRequestMode = 22,
    eScreenConfirmMode = 23,
    eScreenReturnToMode = 24,
    eScreenPreviousModeRecreated = 25,
    eScreenNameFromChange = 28,
    eScreenNameBeforeOptions = 29,
    eScreenNameBeforeRewards = 30,
    eScreenResume = 96,
    eScreenStoreVideo = 99,
    eScreenLoading = 100,
    eScreenRestartLevel = 101,
};

// The current screen and the one asked for (applied by CGame::SwitchScreen).
extern int g_CurrentScreen;
extern int g_NextScreen;
// Written by the form commands; a form copies it into g_NextScreen when its
// closing animation has ended.
extern int g_PendingScreen;
// Where the options and video-confirmation forms go back to: 0 the main menu,
// 10 the pause form over the game.
extern int g_OptionsOrigin;
// Set by the main menu's exit command and the window's close button; the next
// update opens the exit confirmation (or drops the request, see CGame::Update).
extern int g_QuitRequested;
// 1 while the exit confirmation lies over the current screen; the exit form
// clears it when its closing ends.
extern int g_ExitMenuShown;
// Every update's time is multiplied by it (developer keys F1 + PgUp/PgDn/Home).
extern float g_GameSpeed;
// Set at the start of every update; whoever acts on a mouse click clears it,
// so one click is taken once per frame.
extern unsigned char g_ClickPending;
// Volumes of the sound channels 0 (sounds), 1 (music) and 2 (effects).
extern float g_SoundVolume;
extern float g_MusicVolume;
extern float g_EffectVolume;

// The forms of the screens, made by CGame::LoadMenus and deleted by CGame::Release.
class CUserDestroyMenu;
class CMainMenu;
class CUserMenu;
class CUserNameMenu;
class CUserDeleteMenu;
class CUserExistMenu;
class COptionsMenu;
class CSaveOptionsMenu;
class CEscMenu;
class CCreditsMenu;
class CExitMenu;
class CInfoMenu;
class CHintMenu;
class CLogic;

extern CUserDestroyMenu* g_UserDestroyMenu;
extern CMainMenu* g_MainMenu;
extern CUserMenu* g_UserMenu;
extern CUserNameMenu* g_UserNameMenu;
extern CUserDeleteMenu* g_UserDeleteMenu;
extern CUserExistMenu* g_UserExistMenu;
extern COptionsMenu* g_OptionsMenu;
extern CSaveOptionsMenu* g_SaveOptionsMenu;
extern CEscMenu* g_EscMenu;
extern CCreditsMenu* g_CreditsMenu;
extern CExitMenu* g_ExitMenu;
extern CInfoMenu* g_InfoMenu;
extern CHintMenu* g_HintMenu;
// The campaign controller behind the game screen (made by CGame::Start).
extern CLogic* g_Logic;
// The wide-screen side panels, both drawn every frame (the scene's first);
// levels and hub rooms replace g_SidePanelScene with their own panel.
extern qelgame::CStaticObject3D* g_SidePanelScene;
extern qelgame::CStaticObject3D* g_SidePanelDefault;

// Before another player becomes current (chosen in the list, made new): the
// campaign controller's progress goes into the current profile when it is
// that player's, and the profile is saved, so nothing he did since the last
// save is lost. The controller then holds no player's progress until the
// game screen is entered again (it reloads from the profile there).
void HandOverCurrentPlayer();
// The current player's profile is gone (deleted): the controller's progress
// belongs to nobody, not even to a new player of the same name.
void ForgetProgressOwner();

class CGame {
public:
    CGame();
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    // Camera, light, cursor, profiles and side panels; the loading screen
    // becomes current. 1 on success, 0 on failure (logged).
    int Init(qelgame::CGameCore* core);
    // Volumes, sounds, particle descriptions, the forms, the current player
    // and the campaign controller; ends the loading. 1 or 0 (logged).
    int Start();
    int LoadMenus();
    // Nonzero to go on; 0 when the current screen is the quit screen.
    int Update(float seconds);
    // Always 1; ends with the screen switch unless the exit confirmation is shown.
    int Render();
    // Applies g_NextScreen: the leaving action of the current screen, the
    // entering action of the requested one, then it becomes current.
    void SwitchScreen();
    // The forms, the hint pop-up and the campaign controller re-create their
    // device resources (each failure is logged and skipped); always 1.
    int ReInit();
    int Release();
    // The window's close button: the exit confirmation opens at the next
    // update, and the progress is stored in the profile at once.
    void RequestQuit();
    // The top-down orthographic camera of the 1024 x 768 interface, with the
    // render system's wide-screen factors.
    static void SetupCamera();
    // After the application was reactivated.
    void ResetCamera();
    int LoadSounds();
    int LoadParticleInfo();
    // Developer keys (cheat flag only): F1 held with PgUp / PgDn / Home.
    void UpdateCheatKeys();
};
