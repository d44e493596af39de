#pragma once
// The screen controller: the state machine over screen numbers between the
// application shell and everything the player sees.
//
// This is the least of it that lets the shell start, run its loop and end:
// the loading screen goes straight to the main menu, a quit request (the
// window's close button) quits at once, and no form, camera or cursor is made
// yet. The full controller replaces this file with the same interface, as do
// the loading screen (CLoadProgress) and the logo slideshow (CLogo) below.
namespace qelgame { class CGameCore; class CMouseCursor; }
namespace qelcore { class CRenderSystem; class CInputSystem; }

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

extern int g_CurrentScreen;
extern int g_NextScreen;
extern int g_PendingScreen;
extern int g_OptionsOrigin;
extern int g_QuitRequested;
extern int g_ExitMenuShown;
extern float g_GameSpeed;
extern unsigned char g_ClickPending;
extern float g_SoundVolume;
extern float g_MusicVolume;
extern float g_EffectVolume;

class CGame {
public:
    CGame();
    ~CGame();

    int Init(qelgame::CGameCore* core);
    int Start();
    int LoadMenus();
    // Nonzero to go on; 0 when the current screen is the quit screen.
    int Update(float seconds);
    int Render();
    void SwitchScreen();
    int ReInit();
    int Release();
    void RequestQuit();
    void SetupCamera();
    void ResetCamera();
    int LoadSounds();
    int LoadParticleInfo();
    void UpdateCheatKeys();
};

// The logo slideshow (stand-in: no images yet, so it is never ready and the
// game starts without a logo).
class CLogo {
public:
    CLogo(float timePlus, float timeVisible, float timeMinus, int skip);
    int Load(const wchar_t* folder, qelcore::CRenderSystem* render, qelcore::CInputSystem* input);
    int Update(float seconds, int pollInput);
    int Render(int inFrame);
    void Release();
};

// The loading screen (stand-in: keeps the progress state only).
class CLoadProgress {
public:
    CLoadProgress() = default;
    ~CLoadProgress();
    int Init(qelgame::CGameCore* core);
    int Step(int inFrame = 0, qelgame::CMouseCursor* cursor = nullptr);
    void Update(float seconds);
    // 0 loading; 1 done; 2 done with the logo ended after the bar was full.
    int GetState() const;
    void Finish();
    void Release();

    CLogo* mLogo = nullptr; // owned; handed over by the shell
    float mProgress = 0.0f;
};

extern CLoadProgress* g_LoadProgress;
