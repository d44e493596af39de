/*
 * Runs the game as a set of numbered screens, from start-up through each frame to shutdown. Init
 * makes the basic objects and must come before Start, which loads sounds, menus and the campaign
 * logic; Release saves and frees them. In each frame Update passes time to the current screen,
 * which asks for another by writing g_NextScreen, and Render draws and then carries out that
 * request in SwitchScreen. Leaving and entering actions keep the current profile, the volumes and
 * the video settings in step. Display changes are requested through g_ReInitRequest, and later
 * updates read the outcome from g_ReInitResult.
 */
#include "Game.h"

#include "AppConfig.h"
#include "EngineGlobals.h"
#include "GameApp.h"
#include "HintMenu.h"
#include "Hints.h"
#include "IniFile.h"
#include "Interface/CreditsMenu.h"
#include "Interface/EscMenu.h"
#include "Interface/ExitMenu.h"
#include "Interface/InfoMenu.h"
#include "Interface/MainMenu.h"
#include "Interface/OptionsMenu.h"
#include "Interface/SaveOptionsMenu.h"
#include "Interface/UserDeleteMenu.h"
#include "Interface/UserDestroyMenu.h"
#include "Interface/UserExistMenu.h"
#include "Interface/UserMenu.h"
#include "Interface/UserNameMenu.h"
#include "Left/LoadManager.h"
#include "Logic.h"
#include "ProfileStore.h"
#include "UserProfile.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/Camera.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/ParticleStateManager.h"
#include "qelgame/SoundSystem.h"

int g_CurrentScreen = eScreenLoading;
// A value different from g_CurrentScreen is a request, carried out at the end of Render. When
// several are made in one frame, the last one wins.
int g_NextScreen = eScreenLoading;
int g_PendingScreen = eScreenMainMenu;
// The screen to return to after the options or a display change: the pause form or the main menu.
int g_OptionsOrigin = eScreenMainMenu;
// Raised by RequestQuit; the next Update acts on it or drops it, and clears it either way.
int g_QuitRequested = 0;
// While this is set, Update runs just the confirmation form and Render makes no screen switch.
int g_ExitMenuShown = 0;
float g_GameSpeed = 1.0f;
unsigned char g_ClickPending = 0;
float g_SoundVolume = 1.0f;
float g_MusicVolume = 1.0f;
float g_EffectVolume = 1.0f;

CUserDestroyMenu* g_UserDestroyMenu = nullptr;
CMainMenu* g_MainMenu = nullptr;
CUserMenu* g_UserMenu = nullptr;
CUserNameMenu* g_UserNameMenu = nullptr;
CUserDeleteMenu* g_UserDeleteMenu = nullptr;
CUserExistMenu* g_UserExistMenu = nullptr;
COptionsMenu* g_OptionsMenu = nullptr;
CSaveOptionsMenu* g_SaveOptionsMenu = nullptr;
CEscMenu* g_EscMenu = nullptr;
CCreditsMenu* g_CreditsMenu = nullptr;
CExitMenu* g_ExitMenu = nullptr;
CInfoMenu* g_InfoMenu = nullptr;
CHintMenu* g_HintMenu = nullptr;
CLogic* g_Logic = nullptr;
qelgame::CStaticObject3D* g_SidePanelScene = nullptr;
qelgame::CStaticObject3D* g_SidePanelDefault = nullptr;

namespace {

const wchar_t* const kGame = L"Game";
const wchar_t* const kVideo = L"Video";
const wchar_t* const kSidePanelFile = L"dhw_wide_side_panel_01.QELM";
const wchar_t* const kSidePanelObject = L"wide_side_panel_01";

// Developer keys: F1 (virtual key, held) with Page Up, Page Down, Home
// (scan codes, pressed in this frame).
constexpr int kVKeyF1 = 112;
constexpr int kKeyPageUp = 201, kKeyPageDown = 209, kKeyHome = 199;
constexpr float kSpeedStep = 0.33f;
constexpr int kRenderStateAmbient = 139;

// The profile whose progress the campaign controller holds: the one that
// was current when the game screen was last entered (empty: none yet).
std::wstring s_ProgressOwner;

// Clearing the pointer matters as much as deleting: the null tests throughout this code and the
// plain deletes in Init and Start rely on it when the game is made again in the same run.
template <typename T>
void DeleteAndClear(T*& p)
{
    delete p;
    p = nullptr;
}

// Does nothing when there is no loading screen, so loading code can call it freely.
void Step()
{
    if (g_LoadProgress) g_LoadProgress->Step();
}

// Channel 0 takes the sound volume, 1 the music and 2 the effects. Channel 3 has no setting of its
// own and is put to full volume once, from Start.
void ApplyVolumes(bool withChannel3)
{
    if (!g_SoundSystem) return;
    g_SoundSystem->SetVolume(0, g_SoundVolume);
    g_SoundSystem->SetVolume(2, g_EffectVolume);
    g_SoundSystem->SetVolume(1, g_MusicVolume);
    if (withChannel3) g_SoundSystem->SetVolume(3, 1.0f);
}

// A profile without a name is never saved.
void SaveCurrentProfile()
{
    if (g_ProfileStore && !g_CurrentProfile.Name.empty()) g_ProfileStore->SaveProfile(g_CurrentProfile);
}

// The campaign controller's progress is the player's who entered the game
// screen last; it goes into the current profile only when that is still the
// same player (a quit from the main menu after a change of player, or before
// any game, must not hand one player's progress, or none, to another).
void StoreOwnProgress()
{
    // The test for an empty owner is needed: with no owner and a nameless profile both names are
    // empty and would compare equal.
    if (g_Logic && !s_ProgressOwner.empty() && qelcore::EqualNoCase(s_ProgressOwner, g_CurrentProfile.Name))
        g_Logic->StoreProgress();
}

// The profile holds no refresh rate, which is why LeaveProfileList has to pick one from the mode
// list.
void StoreVideoInProfile()
{
    g_CurrentProfile.Width = g_VideoSettings.Width;
    g_CurrentProfile.Height = g_VideoSettings.Height;
    g_CurrentProfile.FullScreen = g_VideoSettings.FullScreen;
    g_CurrentProfile.Wide = g_VideoSettings.Wide;
}

// Writes from g_VideoSettings, so that must already hold the accepted mode. Unlike the profile,
// this section also keeps the refresh rate.
void WriteVideoSection()
{
    CIniFile ini;
    ini.WriteInt(kVideo, L"FullScreen", g_VideoSettings.FullScreen);
    ini.WriteInt(kVideo, L"Width", g_VideoSettings.Width);
    ini.WriteInt(kVideo, L"Height", g_VideoSettings.Height);
    ini.WriteInt(kVideo, L"RefreshRate", g_VideoSettings.RefreshRate);
    ini.WriteInt(kVideo, L"Wide", g_VideoSettings.Wide);
}

// These five screens share g_UserNameMenu, and leaving one of them saves the profile with the
// running volumes and video settings. A further name screen has to be added here as well as in
// EnterScreen, Update and Render.
bool IsNameEntry(int screen)
{
    return screen == eScreenNewProfileName || screen == eScreenNameBeforePlay || screen == eScreenNameFromChange ||
           screen == eScreenNameBeforeOptions || screen == eScreenNameBeforeRewards;
}

// What lies under the options and video forms: the game when they were
// opened from the pause form, else the main menu.
void RenderUnderOptions()
{
    if (g_OptionsOrigin == eScreenPause) {
        if (g_Logic) g_Logic->Render();
    } else if (g_MainMenu) {
        g_MainMenu->Render();
    }
}

// The menu is drawn first so that the form covers it. On these screens Update runs the form alone,
// so the menu behind takes no input.
template <typename T>
void RenderOverMainMenu(T* form)
{
    if (g_MainMenu) g_MainMenu->Render();
    if (form) form->Render();
}

// Every form is made with the core and no parent; a negative load fails.
template <typename T>
bool MakeForm(T*& form, const wchar_t* file, qelgame::DWORD flags, const wchar_t* failure)
{
    // Deleting first lets the menus be loaded again in the same run. After a failed load the
    // pointer still holds the new form, which Release frees later.
    delete form;
    form = new T(g_GameCore, nullptr);
    if (form->Load(file, flags) < 0) {
        LOG_ERROR(L"%ls", failure);
        return false;
    }
    return true;
}

template <typename T>
void ReInitForm(T* form, const wchar_t* failure)
{
    // A failure is logged and not passed on, so one bad form does not keep the others from being
    // set up again.
    if (form && form->ReInit() < 0) LOG_ERROR(L"%ls", failure);
}

// Counts the sound list's loading callbacks: every one but the first
// advances the loading screen.
void SoundLoaded(void* context)
{
    // The context is the counter in LoadSounds. With five callbacks the loading screen advances
    // four times.
    int& calls = *static_cast<int*>(context);
    if (calls++ > 0) Step();
}

// The wide-screen change was applied by the main loop when the render
// system now has the requested wide choice (a failed change leaves it as it was).
bool WideChangeTookEffect()
{
    return !g_RenderSystem || g_RenderSystem->GetParams().Wide == g_PendingVideoSettings.Wide;
}

// Screen 12: the wide-screen change (or the old mode brought back after a
// failed new one) is done; back to where the options were opened.
void FinishWideChange()
{
    // The wide factors come from the render system, so the camera is set again whatever the
    // outcome.
    CGame::SetupCamera();
    // Set before the check below, so a failed change also leads back to where the options were
    // opened.
    g_NextScreen = g_OptionsOrigin;
    if (!WideChangeTookEffect()) {
        // Not recorded as done: the settings, the profile and "game.ini"
        // keep the mode that is really running.
        LOG_WARNING(L"The wide-screen change did not take effect; the video settings stay as they were.");
        return;
    }
    // This copy must come first: the profile and the settings file are both filled from
    // g_VideoSettings.
    g_VideoSettings = g_PendingVideoSettings;
    StoreVideoInProfile();
    SaveCurrentProfile();
    WriteVideoSection();
}

// Leaving the profile list: the chosen player's volumes, and its display
// mode when it differs from the running one.
void LeaveProfileList()
{
    // Here the profile overrides the running volumes; on leaving a name entry it is the other way
    // round.
    g_SoundVolume = g_CurrentProfile.SoundVolume;
    g_MusicVolume = g_CurrentProfile.MusicVolume;
    g_EffectVolume = g_CurrentProfile.EffectVolume;
    ApplyVolumes(false);

    const SUserProfile& p = g_CurrentProfile;
    // With the same size, a full-screen difference needs the display mode made again, while a wide
    // difference alone goes through the wide-screen request.
    if (p.Width == g_VideoSettings.Width && p.Height == g_VideoSettings.Height) {
        if (p.FullScreen != g_VideoSettings.FullScreen) {
            g_PendingVideoSettings = g_VideoSettings;
            g_PendingVideoSettings.FullScreen = p.FullScreen;
            g_OptionsOrigin = eScreenMainMenu;
            // Replaces the screen that was asked for. SwitchScreen reads g_NextScreen after the
            // leaving action, so the display change comes first, and g_OptionsOrigin brings the
            // player back to the main menu.
            g_NextScreen = eScreenRequestMode;
        } else if (p.Wide != g_VideoSettings.Wide) {
            g_PendingVideoSettings = g_VideoSettings;
            g_PendingVideoSettings.Wide = p.Wide;
            g_OptionsOrigin = eScreenMainMenu;
            g_NextScreen = eScreenRequestWide;
        }
        return;
    }
    // The two lists run in parallel and one index serves both, so the search stops at the shorter:
    // with 10 names and 12 modes it looks at 0 to 9.
    const std::size_t count = std::min(g_ModeNames.size(), g_DisplayModes.size());
    for (std::size_t i = 0; i < count; ++i) {
        const qelcore::SDisplayMode& mode = g_DisplayModes[i];
        if (mode.Width != p.Width || mode.Height != p.Height) continue;
        g_PendingVideoSettings = g_VideoSettings;
        g_PendingVideoSettings.Width = p.Width;
        g_PendingVideoSettings.Height = p.Height;
        g_PendingVideoSettings.Wide = p.Wide;
        g_PendingVideoSettings.FullScreen = p.FullScreen;
        // The last rate listed for the mode is taken; with an empty list the running rate stays in
        // the copied settings.
        if (!mode.RefreshRates.empty()) g_PendingVideoSettings.RefreshRate = mode.RefreshRates.back();
        // Keeps the chosen mode's index in step with the size being requested.
        g_OptionsModeIndex = static_cast<int>(i);
        g_OptionsOrigin = eScreenMainMenu;
        g_NextScreen = eScreenRequestMode;
        return;
    }
    // The display lacks the profile's size: it keeps the running mode.
    StoreVideoInProfile();
    SaveCurrentProfile();
}

void LeaveScreen(int screen)
{
    if (screen == eScreenProfiles) {
        LeaveProfileList();
    } else if (IsNameEntry(screen)) {
        // The named player takes over the volumes and display mode now in use, so that the first
        // save already holds real values.
        g_CurrentProfile.SoundVolume = g_SoundVolume;
        g_CurrentProfile.MusicVolume = g_MusicVolume;
        g_CurrentProfile.EffectVolume = g_EffectVolume;
        StoreVideoInProfile();
        SaveCurrentProfile();
    }
}

// Runs the entering action of a requested screen; the screen that becomes
// current (some numbers only pass on to another).
int EnterScreen(int screen, int previous)
{
    // A returned number that differs from the request marks a passing screen: eScreenRequestMode,
    // for example, leaves eScreenModeRecreated as the current one, and its Update then waits for
    // the result of the display change.
    switch (screen) {
    case eScreenMainMenu:
        if (g_MainMenu) g_MainMenu->Show();
        return screen;
    case eScreenOptions:
        // The argument is 1 when the options come from the pause form and 0 from elsewhere.
        if (g_OptionsMenu) g_OptionsMenu->OpenWindow(previous == eScreenPause ? 1 : 0);
        return screen;
    case eScreenCredits:
        if (g_CreditsMenu) g_CreditsMenu->OpenWindow();
        return screen;
    case eScreenProfiles:
        if (g_UserMenu) g_UserMenu->OpenWindow();
        return screen;
    case eScreenNewProfileName:
    case eScreenNameBeforePlay:
    case eScreenNameFromChange:
    case eScreenNameBeforeOptions:
    case eScreenNameBeforeRewards:
        if (g_UserNameMenu) g_UserNameMenu->OpenWindow();
        return screen;
    case eScreenGame:
        // Noted before the level starts, because from here on the controller's progress belongs to
        // this player. Resuming from the pause does not pass through here and keeps the owner.
        s_ProgressOwner = g_CurrentProfile.Name;
        if (g_Logic) g_Logic->StartGame(1.0f);
        return screen;
    case eScreenPause:
        if (g_EscMenu) g_EscMenu->OpenWindow();
        return screen;
    case eScreenConfirmDelete:
        if (g_UserDeleteMenu) g_UserDeleteMenu->OpenWindow();
        return screen;
    case eScreenNameExists:
        if (g_UserExistMenu) g_UserExistMenu->OpenWindow();
        return screen;
    case eScreenMainMenuComesIn:
        if (g_MainMenu) {
            g_MainMenu->Show();
            // Restarts the entrance, which Update then follows through IsBusy until it ends.
            g_MainMenu->ResetAnimation();
        }
        return screen;
    case eScreenPausePlaced:
        // The pause form is put in place instead of being opened, and the screen then counts as
        // the ordinary pause.
        if (g_EscMenu) g_EscMenu->PlaceWindow();
        return eScreenPause;
    case eScreenRequestWide:
        // Requests are 1 for a new mode, 2 for a wide-screen change and 3 for going back to the
        // mode before.
        g_ReInitRequest = 2;
        return eScreenWideChanged;
    case eScreenRequestMode:
        g_ReInitRequest = 1;
        return eScreenModeRecreated;
    case eScreenConfirmMode:
        if (g_SaveOptionsMenu) g_SaveOptionsMenu->OpenWindow();
        return screen;
    case eScreenReturnToMode:
        // g_VideoSettings still holds the last accepted mode, since a mode under trial lives in
        // the pending settings. Copying it back makes the old mode the one to be created.
        g_PendingVideoSettings = g_VideoSettings;
        g_ReInitRequest = 3;
        return eScreenPreviousModeRecreated;
    case eScreenResume:
        // Goes on with the running level; passing through eScreenGame instead would call
        // StartGame.
        if (g_Logic) g_Logic->ResumeLevel();
        return eScreenGame;
    case eScreenQuit:
        // Every way out (the main menu's Exit, the pause window's) keeps what
        // was won since the last save: stars of the hub and the catapult game.
        StoreOwnProgress();
        SaveCurrentProfile();
        return screen;
    case eScreenStoreVideo:
        // The video settings must be in the profile before it is saved.
        StoreVideoInProfile();
        SaveCurrentProfile();
        // Then on to the main menu in the same switch (99 leaves nothing behind).
        return EnterScreen(eScreenMainMenu, screen);
    default:
        return screen;
    }
}

} // namespace

// Progress is stored first, since the save writes what the profile then holds. Clearing the owner
// afterwards keeps this progress from being stored again, until the game screen is next entered.
void HandOverCurrentPlayer()
{
    StoreOwnProgress();
    SaveCurrentProfile();
    s_ProgressOwner.clear();
}

// Drops the link without storing anything: later quits leave the current profile's progress as it
// is.
void ForgetProgressOwner() { s_ProgressOwner.clear(); }

CGame::CGame()
{
    SetEngineGlobals(nullptr);
    g_Camera = nullptr;
    g_GameLight = nullptr;
    g_MouseCursor = nullptr;
}

// Clears the pointers but deletes nothing. Release has to run first, or the camera, light and
// cursor are lost without being freed.
CGame::~CGame()
{
    SetEngineGlobals(nullptr);
    g_Camera = nullptr;
    g_GameLight = nullptr;
    g_MouseCursor = nullptr;
}

int CGame::Init(qelgame::CGameCore* core)
{
    // With an empty name SaveCurrentProfile does nothing, so no save can happen until Start has
    // chosen a player.
    g_CurrentProfile.Name.clear();
    if (!core) {
        LOG_ERROR(L"Null core.");
        return 0;
    }
    // Must come before the objects below, which are made on this core or reach its parts through
    // the globals.
    SetEngineGlobals(core);
    // A game made again in the same run starts with nothing left pending.
    g_QuitRequested = 0;
    g_ExitMenuShown = 0;
    g_GameSpeed = 1.0f;

    delete g_Camera;
    g_Camera = new qelgame::CCamera(core);
    if (g_RenderSystem) g_RenderSystem->Set2DOrthoInfo(1024, 768);
    SetupCamera();

    delete g_GameLight;
    g_GameLight = new qelgame::CGameLight(core);
    qelgame::SLightInfo light; // directional, straight down, white, enabled
    light.Type = 3;
    light.Direction = {0.0f, -1.0f, 0.0f};
    light.Range = 1000.0f;
    g_GameLight->Init(L"Light", light);

    if (g_RenderSystem) {
        g_RenderSystem->SetTransform(qelcore::eTransformView, g_Camera->GetViewMatrix());
        g_RenderSystem->SetTransform(qelcore::eTransformProjection, g_Camera->GetProjectionMatrix(1));
        g_RenderSystem->SetTransformIdentity();
        g_RenderSystem->SetRenderState(kRenderStateAmbient, 0xFEFEFEFEu);
    }

    delete g_MouseCursor;
    g_MouseCursor = new qelgame::CMouseCursor(core);
    // The cursor's description is required: when it cannot be read, Init gives up before the
    // profiles are loaded.
    if (g_MouseCursor->Load(L"Data\\Cursors\\Cursors.xml") < 0) {
        LOG_ERROR(L"Load info for mouse cursor.");
        return 0;
    }
    // The cursor starts in the middle of the window, which in full screen is
    // the desktop's size rather than the display mode's.
    int cursorW = 0, cursorH = 0;
    g_MouseCursor->GetScreenSize(cursorW, cursorH);
    // Falls back on the render system when the cursor reports no width. A 1920 x 1080 area puts
    // the cursor at 960, 540.
    if (cursorW <= 0 && g_RenderSystem) {
        cursorW = g_RenderSystem->GetWidth();
        cursorH = g_RenderSystem->GetHeight();
    }
    g_MouseCursor->SetPosition(cursorW / 2, cursorH / 2);

    delete g_ProfileStore;
    g_ProfileStore = new CProfileStore();
    g_ProfileStore->LoadAll();

    delete g_SidePanelScene;
    delete g_SidePanelDefault;
    // The same object is loaded twice, as two separate models. Either may be null after a failed
    // load, so Render tests both.
    g_SidePanelScene = LoadModel(kSidePanelFile, kSidePanelObject, 11);
    g_SidePanelDefault = LoadModel(kSidePanelFile, kSidePanelObject, 11);

    Step();
    // With both values equal no switch is pending, and the loading screen stays until its state
    // changes.
    g_NextScreen = g_CurrentScreen = eScreenLoading;
    return 1;
}

// Needs a successful Init, which made the camera, cursor and profile store. The first step that
// fails returns 0 and leaves what was already loaded to Release.
int CGame::Start()
{
    if (g_MouseCursor) g_MouseCursor->SetVisible(true);
    CIniFile ini;
    g_SoundVolume = ini.ReadFloat(kGame, L"SoundVolume", 1.0f);
    g_MusicVolume = ini.ReadFloat(kGame, L"MusikVolume", 1.0f);
    g_EffectVolume = ini.ReadFloat(kGame, L"EffectVolume", 1.0f);
    // Volumes are applied before the sound list is loaded.
    ApplyVolumes(true);

    if (!LoadSounds()) {
        LOG_ERROR(L"Load sound !!!");
        return 0;
    }
    if (!LoadParticleInfo()) {
        LOG_ERROR(L"Load particles info");
        return 0;
    }
    Step();
    if (!LoadMenus()) {
        LOG_ERROR(L"Load interface !!!");
        return 0;
    }
    Step();

    // The last player, else the first profile. The settings file gives the
    // name back without blanks around it, so the lookup forgives those.
    if (g_ProfileStore && g_ProfileStore->GetCount() > 0) {
        std::wstring name;
        ini.ReadString(kGame, L"PlayerName", name, L"");
        if (g_ProfileStore->FindPlayer(name, g_CurrentProfile) >= 0 || g_ProfileStore->GetProfile(0, g_CurrentProfile))
            ini.WriteString(kGame, L"PlayerName", g_CurrentProfile.Name);
        else
            g_CurrentProfile.Name.clear();
    } else {
        // With no profiles the name stays empty, and nothing is saved until a player has been
        // named.
        g_CurrentProfile.Name.clear();
    }
    // The menu was loaded before the player was chosen, so its name has to be refreshed here.
    if (g_MainMenu) g_MainMenu->RefreshPlayerName();

    // The prototype registry is made empty before the game starts; a game
    // started again in the same run makes it anew.
    if (!g_LoadManager) g_LoadManager = new CLoadManager();
    delete g_Logic;
    // The new controller holds nobody's progress yet. An owner left from an earlier run would let
    // that empty state be stored in a profile.
    s_ProgressOwner.clear();
    g_Logic = new CLogic();
    if (!g_Logic->Load()) {
        LOG_ERROR(L"Load logic !!!");
        return 0;
    }

    g_NextScreen = g_CurrentScreen = eScreenLoading;
    // Once loading is finished, Render watches the loading screen's state and moves on when it is
    // no longer 0.
    if (g_LoadProgress) {
        g_LoadProgress->Finish();
        g_LoadProgress->Step();
    }
    return 1;
}

// Stops at the first form that fails and returns 0; forms made before it stay until Release. The
// loading screen is advanced after each one so that it keeps moving.
int CGame::LoadMenus()
{
    if (!MakeForm(g_UserDestroyMenu, L"Data\\Interface\\UserDestroyMenu.xml", 1, L"Load UserDestroyMenu.")) return 0;
    Step();
    if (!MakeForm(g_MainMenu, L"Data\\Interface\\MainMenu.xml", 1, L"Load main menu.")) return 0;
    g_MainMenu->RefreshPlayerName();
    Step();
    if (!MakeForm(g_UserMenu, L"Data\\Interface\\UserMenu.xml", 1, L"Load user menu.")) return 0;
    Step();
    if (!MakeForm(g_UserNameMenu, L"Data\\Interface\\UserNameMenu.xml", 1, L"Load user name menu.")) return 0;
    Step();
    if (!MakeForm(g_UserDeleteMenu, L"Data\\Interface\\UserDeleteMenu.xml", 1, L"Load user delete menu.")) return 0;
    Step();
    if (!MakeForm(g_UserExistMenu, L"Data\\Interface\\UserExistMenu.xml", 1, L"Load user exist menu.")) return 0;
    Step();
    if (!MakeForm(g_OptionsMenu, L"Data\\Interface\\OptionsMenu.xml", 1, L"Load options menu.")) return 0;
    Step();
    if (!MakeForm(g_SaveOptionsMenu, L"Data\\Interface\\SaveOptionsMenu.xml", 1, L"Load save options menu.")) return 0;
    Step();
    if (!MakeForm(g_EscMenu, L"Data\\Interface\\EscMenu.xml", 1, L"Load esc menu.")) return 0;
    Step();
    Step();
    if (!MakeForm(g_CreditsMenu, L"Data\\Interface\\CreditsMenu.xml", 1, L"Load credits menu.")) return 0;
    Step();
    if (!MakeForm(g_ExitMenu, L"Data\\Interface\\ExitMenu.xml", 1, L"Load exit menu.")) return 0;
    Step();

    delete g_HintMenu;
    g_HintMenu = new CHintMenu(g_GameCore);
    // Made by hand because its constructor and Load take different arguments from the other forms,
    // and because Load reports success as true rather than failure as negative.
    if (!g_HintMenu->Load(L"Data\\Interface\\HintMenu.xml")) {
        LOG_ERROR(L"Load hint menu");
        return 0;
    }
    Step();
    if (!MakeForm(g_InfoMenu, L"Data\\Interface\\InfoMenu.xml", 3, L"Load info menu")) return 0;
    Step();

    // Replaces the hint manager of an earlier Start in the same run.
    delete g_Hints;
    g_Hints = new CHintManager();
    return 1;
}

int CGame::LoadSounds()
{
    // A missing sound system counts as success, so the game can run silently.
    if (!g_SoundSystem) return 1;
    // The counter lives on this stack frame and is passed by address, so it is good for callbacks
    // made during Load.
    int calls = 0;
    if (!g_SoundSystem->Load(L"DataLoc\\Sounds\\Sounds.xml", &SoundLoaded, &calls)) {
        LOG_ERROR(L"Load games sound.");
        return 0;
    }
    return 1;
}

int CGame::LoadParticleInfo()
{
    // As with the sounds, a missing manager is no error, but an unreadable file is.
    if (!g_ParticleStateManager) return 1;
    if (!g_ParticleStateManager->Load(L"Data\\Particles\\Emiters.xml")) {
        LOG_ERROR(L"Load particle emiter info from file");
        return 0;
    }
    return 1;
}

// Works while F1 is held and the configuration allows it. From speed 1, three presses of Page Down
// give 0.01 and a fourth would go below zero, so it stops at 0, which freezes scaled time; Home
// brings back 1.
void CGame::UpdateCheatKeys()
{
    if (!g_ConfigApp.IsCheatOn() || !g_InputSystem) return;
    if (!g_InputSystem->IsVKey(kVKeyF1, qelcore::eKeyHeld)) return;
    if (g_InputSystem->IsKey(kKeyPageUp, qelcore::eKeyPressed)) g_GameSpeed += kSpeedStep;
    if (g_InputSystem->IsKey(kKeyPageDown, qelcore::eKeyPressed)) {
        g_GameSpeed -= kSpeedStep;
        if (g_GameSpeed < 0.0f) g_GameSpeed = 0.0f;
    }
    if (g_InputSystem->IsKey(kKeyHome, qelcore::eKeyPressed)) g_GameSpeed = 1.0f;
}

int CGame::Update(float seconds)
{
    qelgame::CMouseCursor* cursor = g_MouseCursor;
    if (cursor) {
        // The cursor goes back to its default shape in every frame, before the screens run, so a
        // shape set for one frame does not stick.
        cursor->SetWindowsCursor(g_CurrentProfile.SystemCursor);
        cursor->SetCursor(L"cur_def", 0);
        cursor->SetVisible(true);
        cursor->UpdatePosition();
    }
    g_ClickPending = 1;
    // The game speed scales the time of every screen: at 1.33 a frame of 0.03 seconds counts as
    // about 0.04. A speed key pressed in this frame takes effect in the next.
    const float scaled = g_GameSpeed * seconds;

    if (g_QuitRequested && !g_ExitMenuShown) {
        const int screen = g_CurrentScreen;
        // A quit asked for on one of these three screens is dropped, not kept for later, because
        // the flag is cleared below in any case.
        if (screen != eScreenQuit && screen != eScreenMainMenuComesIn && screen != eScreenConfirmMode) {
            if (g_ExitMenu) {
                g_ExitMenuShown = 1;
                g_ExitMenu->OpenWindow();
            } else {
                // Without the confirmation form a quit is taken as confirmed.
                SaveCurrentProfile();
                g_NextScreen = eScreenQuit;
            }
        }
    }
    g_QuitRequested = 0;

    if (g_ExitMenuShown) {
        // The screen under the confirmation is frozen.
        if (g_ExitMenu)
            g_ExitMenu->Update(scaled, cursor);
        else
            g_ExitMenuShown = 0;
        // The form has just closed with the quit confirmed, so the profile is saved before the
        // screen changes.
        if (!g_ExitMenuShown && g_NextScreen == eScreenQuit) SaveCurrentProfile();
        // The cursor still has to be updated here, as this path returns before the update at the
        // end.
        if (cursor) cursor->Update(scaled);
        return 1;
    }

    UpdateCheatKeys();
    switch (g_CurrentScreen) {
    case eScreenMainMenu:
        if (g_MainMenu) g_MainMenu->Update(scaled, cursor);
        break;
    case eScreenOptions:
        if (g_OptionsMenu) g_OptionsMenu->Update(scaled, cursor);
        break;
    case eScreenCredits:
        if (g_CreditsMenu) g_CreditsMenu->Update(scaled, cursor);
        break;
    case eScreenProfiles:
        if (g_UserMenu) g_UserMenu->Update(scaled, cursor);
        break;
    case eScreenNewProfileName:
    case eScreenNameBeforePlay:
    case eScreenNameFromChange:
    case eScreenNameBeforeOptions:
    case eScreenNameBeforeRewards:
        if (g_UserNameMenu) g_UserNameMenu->Update(scaled, cursor);
        break;
    case eScreenGame:
        if (g_Logic) g_Logic->Update(scaled, cursor);
        break;
    case eScreenQuit:
        // Entering this screen has already stored the progress and saved the profile; returning 0
        // tells the caller to stop.
        return 0;
    case eScreenPause:
        // The pause form is updated before the game, and the game's logic keeps receiving updates
        // while paused.
        if (g_EscMenu) g_EscMenu->Update(scaled, cursor);
        if (g_Logic) g_Logic->Update(scaled, cursor);
        break;
    case eScreenModeRecreated:
        if (g_ReInitResult == 1) {
            // The new mode failed: the old one is made again in this turn of
            // the main loop, and the screen waits for that result.
            g_PendingVideoSettings = g_VideoSettings;
            g_ReInitRequest = 3;
        } else if (g_ReInitResult == 2) {
            if (ReInit()) {
                FinishWideChange();
            } else {
                LOG_ERROR(L"1. ReInit Game!!!");
                g_NextScreen = eScreenQuit;
            }
        } else if (ReInit()) {
            // The forms are set up again first, then the camera takes the new mode's wide factors.
            // The mode is not yet recorded; the confirmation screen comes first.
            SetupCamera();
            g_NextScreen = eScreenConfirmMode;
        } else {
            LOG_ERROR(L"2. ReInit Game!!!");
            g_NextScreen = eScreenQuit;
        }
        break;
    case eScreenWideChanged:
        FinishWideChange();
        break;
    case eScreenConfirmDelete:
        if (g_UserDeleteMenu) g_UserDeleteMenu->Update(scaled, cursor);
        break;
    case eScreenNameExists:
        if (g_UserExistMenu) g_UserExistMenu->Update(scaled, cursor);
        break;
    case eScreenMainMenuComesIn:
        // IsBusy both advances the entrance and tells whether it still runs. When it ends, the
        // video settings go into the profile on the way to the main menu.
        if (!g_MainMenu || !g_MainMenu->IsBusy(scaled, cursor)) g_NextScreen = eScreenStoreVideo;
        break;
    case eScreenConfirmMode:
        if (g_SaveOptionsMenu) g_SaveOptionsMenu->Update(scaled, cursor);
        break;
    case eScreenPreviousModeRecreated:
        // Result 2 means that the earlier mode is back. Any other result leaves no display mode to
        // return to, so the game quits.
        if (g_ReInitResult == 2) {
            if (ReInit()) {
                SetupCamera();
                StoreVideoInProfile();
                SaveCurrentProfile();
                // Back to the pause form or the main menu, from where the options were opened.
                g_NextScreen = g_OptionsOrigin;
            } else {
                LOG_ERROR(L"3. ReInit Game!!!");
                g_NextScreen = eScreenQuit;
            }
        } else {
            g_NextScreen = eScreenQuit;
        }
        break;
    case eScreenLoading:
        if (g_LoadProgress) g_LoadProgress->Update(scaled);
        break;
    default:
        break;
    }
    if (cursor) cursor->Update(scaled);
    return g_CurrentScreen != eScreenQuit ? 1 : 0;
}

int CGame::Render()
{
    if (g_RenderSystem) {
        if (g_Camera) {
            // Set again in each frame, so changes made to the transforms while drawing do not
            // carry over.
            g_RenderSystem->SetTransform(qelcore::eTransformView, g_Camera->GetViewMatrix());
            g_RenderSystem->SetTransform(qelcore::eTransformProjection, g_Camera->GetProjectionMatrix(1));
        }
        g_RenderSystem->SetZEnable(0);
    }

    switch (g_CurrentScreen) {
    case eScreenMainMenu:
    case eScreenMainMenuComesIn:
        if (g_MainMenu) g_MainMenu->Render();
        break;
    // The screens that wait for a display change draw the same picture as the options, so the view
    // does not jump between them.
    case eScreenOptions:
    case eScreenModeRecreated:
    case eScreenWideChanged:
    case eScreenPreviousModeRecreated:
        RenderUnderOptions();
        if (g_OptionsMenu) g_OptionsMenu->Render();
        break;
    case eScreenConfirmMode:
        RenderUnderOptions();
        if (g_SaveOptionsMenu) g_SaveOptionsMenu->Render();
        break;
    case eScreenCredits: RenderOverMainMenu(g_CreditsMenu); break;
    case eScreenProfiles: RenderOverMainMenu(g_UserMenu); break;
    case eScreenNewProfileName:
    case eScreenNameBeforePlay:
    case eScreenNameFromChange:
    case eScreenNameBeforeOptions:
    case eScreenNameBeforeRewards: RenderOverMainMenu(g_UserNameMenu); break;
    case eScreenConfirmDelete: RenderOverMainMenu(g_UserDeleteMenu); break;
    case eScreenNameExists: RenderOverMainMenu(g_UserExistMenu); break;
    case eScreenGame:
        if (g_Logic) g_Logic->Render();
        break;
    case eScreenPause:
        if (g_Logic) g_Logic->Render();
        if (g_EscMenu) g_EscMenu->Render();
        break;
    case eScreenLoading:
        if (g_LoadProgress) {
            g_LoadProgress->Step(1, g_MouseCursor);
            const int state = g_LoadProgress->GetState();
            // Any state but 0 ends the loading screen. The request takes effect at the end of this
            // same Render.
            if (state != 0) g_NextScreen = eScreenMainMenuComesIn;
            if (state == 2 && g_MainMenu) g_MainMenu->Update(0.0f, nullptr);
        }
        break;
    default:
        break;
    }

    // Drawing order matters from here on: the confirmation lies over the screen, the side panels
    // over both, and the cursor on top.
    if (g_ExitMenuShown && g_ExitMenu) g_ExitMenu->Render();
    if (g_SidePanelScene) g_SidePanelScene->Render();
    if (g_SidePanelDefault) g_SidePanelDefault->Render();

    if (g_CurrentScreen != eScreenLoading && g_MouseCursor) {
        // With the system cursor in use just the hint is drawn, unless the game's cursor has an
        // override of its own to show.
        if (g_CurrentProfile.SystemCursor && !g_MouseCursor->HasOwnOverride())
            g_MouseCursor->RenderHint();
        else
            g_MouseCursor->Render();
    }

    // Switching after the drawing keeps one screen for the whole frame. While the confirmation is
    // open a request waits, and it is carried out in the frame where the form closes.
    if (!g_ExitMenuShown) SwitchScreen();
    return 1;
}

void CGame::SwitchScreen()
{
    if (g_NextScreen == g_CurrentScreen) return;
    // Kept because the entering action may depend on it: the options open differently when they
    // come from the pause.
    const int previous = g_CurrentScreen;
    // The new screen takes only presses that begin after it came.
    EndPressInProgress();
    // Leaving the profile list may turn the request into a display change.
    LeaveScreen(previous);
    // g_NextScreen is read after the leaving action, which may have changed it. Both values then
    // take the screen really reached, so a request such as eScreenResume ends as eScreenGame and
    // is not run twice.
    const int current = EnterScreen(g_NextScreen, previous);
    g_CurrentScreen = g_NextScreen = current;
}

// Called after the display mode has been made again, so that the forms and the game logic can
// renew what depends on it. Forms that were not made are skipped.
int CGame::ReInit()
{
    ReInitForm(g_UserDestroyMenu, L"userDestroyMenu ReInit.");
    ReInitForm(g_MainMenu, L"MainMenu ReInit.");
    ReInitForm(g_UserMenu, L"UserMenu ReInit.");
    ReInitForm(g_UserNameMenu, L"UserNameMenu ReInit.");
    ReInitForm(g_UserDeleteMenu, L"UserDeleteMenu ReInit.");
    ReInitForm(g_UserExistMenu, L"UserExistMenu ReInit.");
    ReInitForm(g_OptionsMenu, L"OptionsMenu ReInit.");
    ReInitForm(g_SaveOptionsMenu, L"SaveOptionsMenu ReInit.");
    ReInitForm(g_EscMenu, L"EscMenu ReInit.");
    ReInitForm(g_CreditsMenu, L"CreditsMenu ReInit.");
    ReInitForm(g_ExitMenu, L"ExitMenu ReInit.");
    if (g_HintMenu) g_HintMenu->ReInit();
    if (g_Logic && !g_Logic->ReInit()) LOG_ERROR(L"Logic ReInit.");
    return 1;
}

int CGame::Release()
{
    // Has to come while the profile store still exists; without it the save does nothing.
    SaveCurrentProfile();
    DeleteAndClear(g_UserDestroyMenu);
    DeleteAndClear(g_Hints);
    // The registry is emptied before it is deleted, and before the game logic goes.
    if (g_LoadManager) g_LoadManager->Clear();
    DeleteAndClear(g_LoadManager);
    DeleteAndClear(g_MainMenu);
    DeleteAndClear(g_UserMenu);
    DeleteAndClear(g_UserNameMenu);
    DeleteAndClear(g_UserDeleteMenu);
    DeleteAndClear(g_UserExistMenu);
    DeleteAndClear(g_OptionsMenu);
    DeleteAndClear(g_EscMenu);
    DeleteAndClear(g_CreditsMenu);
    DeleteAndClear(g_HintMenu);
    DeleteAndClear(g_InfoMenu);
    DeleteAndClear(g_SaveOptionsMenu);
    DeleteAndClear(g_ExitMenu);
    DeleteAndClear(g_Logic);
    // The controller is gone, so no later quit may try to store progress under this name.
    s_ProgressOwner.clear();
    DeleteAndClear(g_MouseCursor);
    DeleteAndClear(g_GameLight);
    DeleteAndClear(g_ProfileStore); // writes every profile
    DeleteAndClear(g_Camera);
    DeleteAndClear(g_SidePanelScene);
    DeleteAndClear(g_SidePanelDefault);

    CIniFile ini;
    // The volumes and the player's name live outside the deleted objects, so they can still be
    // written here; Start reads these same keys.
    ini.WriteFloat(kGame, L"SoundVolume", g_SoundVolume);
    ini.WriteFloat(kGame, L"MusikVolume", g_MusicVolume);
    ini.WriteFloat(kGame, L"EffectVolume", g_EffectVolume);
    ini.WriteString(kGame, L"PlayerName", g_CurrentProfile.Name);
    return 1;
}

void CGame::RequestQuit()
{
    // Nothing closes yet: the next Update opens the confirmation, so the player may still stay.
    g_QuitRequested = 1;
    // Puts the progress into the profile in memory; the later saves on the way out write it to the
    // store.
    StoreOwnProgress();
}

// Sets a flat view of 1024 x 768 units, seen from a height of 1000 straight down, with Z pointing
// up the screen. It runs again after display changes, since the wide factors depend on the mode.
void CGame::SetupCamera()
{
    if (!g_Camera) return;
    g_Camera->SetProjectionType(0);
    g_Camera->SetOrthoSize(1024.0f, 768.0f);
    g_Camera->SetWideKoef(g_RenderSystem ? g_RenderSystem->GetWideKoefX() : 1.0f,
                          g_RenderSystem ? g_RenderSystem->GetWideKoefY() : 1.0f);
    // From height 1000 this covers heights from 999.9 down to -110; anything outside is cut off.
    g_Camera->SetNearFar(0.1f, 1110.0f);
    g_Camera->SetPosition({0.0f, 1000.0f, 0.0f});
    g_Camera->SetDirection({0.0f, -1.0f, 0.0f});
    g_Camera->SetUp({0.0f, 0.0f, 1.0f});
    // Passes no time; it lets the camera take in the new values before its matrices are read
    // below.
    g_Camera->Update(0.0f, nullptr);
    if (g_RenderSystem) {
        g_RenderSystem->SetTransform(qelcore::eTransformView, g_Camera->GetViewMatrix());
        g_RenderSystem->SetTransform(qelcore::eTransformProjection, g_Camera->GetProjectionMatrix(1));
    }
}

void CGame::ResetCamera()
{
    SetupCamera();
    // The full-screen box is brought into line with the display just when the options are open and
    // it can be seen.
    if (g_CurrentScreen == eScreenOptions && g_OptionsMenu) g_OptionsMenu->SyncFullScreenBox();
}
