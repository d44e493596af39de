#include "Game.h"

#include "EngineGlobals.h"
#include "GameApp.h"
#include "IniFile.h"
#include "ProfileStore.h"
#include "Utils.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/GameCore.h"
#include "qelgame/SoundSystem.h"

int g_CurrentScreen = eScreenLoading;
int g_NextScreen = eScreenLoading;
int g_PendingScreen = eScreenMainMenu;
int g_OptionsOrigin = 0;
int g_QuitRequested = 0;
int g_ExitMenuShown = 0;
float g_GameSpeed = 1.0f;
unsigned char g_ClickPending = 0;
float g_SoundVolume = 1.0f;
float g_MusicVolume = 1.0f;
float g_EffectVolume = 1.0f;

CLoadProgress* g_LoadProgress = nullptr;

namespace {

void ApplyVolumes()
{
    if (!g_SoundSystem) return;
    g_SoundSystem->SetVolume(0, g_SoundVolume);
    g_SoundSystem->SetVolume(2, g_EffectVolume);
    g_SoundSystem->SetVolume(1, g_MusicVolume);
    g_SoundSystem->SetVolume(3, 1.0f);
}

void SaveCurrentProfile()
{
    if (g_ProfileStore && !g_CurrentProfile.Name.empty()) g_ProfileStore->SaveProfile(g_CurrentProfile);
}

} // namespace

CGame::CGame() { SetEngineGlobals(nullptr); }

CGame::~CGame() { SetEngineGlobals(nullptr); }

int CGame::Init(qelgame::CGameCore* core)
{
    g_CurrentProfile.Name.clear();
    if (!core) {
        LOG_ERROR(L"Null core.");
        return 0;
    }
    SetEngineGlobals(core);
    if (g_RenderSystem) g_RenderSystem->Set2DOrthoInfo(1024, 768);
    SetupCamera();

    g_ProfileStore = new CProfileStore();
    g_ProfileStore->LoadAll();

    if (g_LoadProgress) g_LoadProgress->Step();
    g_NextScreen = g_CurrentScreen = eScreenLoading;
    return 1;
}

int CGame::Start()
{
    CIniFile ini;
    g_SoundVolume = ini.ReadFloat(L"Game", L"SoundVolume", 1.0f);
    g_MusicVolume = ini.ReadFloat(L"Game", L"MusikVolume", 1.0f);
    g_EffectVolume = ini.ReadFloat(L"Game", L"EffectVolume", 1.0f);
    ApplyVolumes();

    if (!LoadSounds()) {
        LOG_ERROR(L"Load sound !!!");
        return 0;
    }
    if (!LoadParticleInfo()) {
        LOG_ERROR(L"Load particles info");
        return 0;
    }
    if (!LoadMenus()) {
        LOG_ERROR(L"Load interface !!!");
        return 0;
    }

    // The last player, else the first profile.
    if (g_ProfileStore && g_ProfileStore->GetCount() > 0) {
        std::wstring name;
        ini.ReadString(L"Game", L"PlayerName", name, L"");
        if (g_ProfileStore->FindProfile(name, g_CurrentProfile) >= 0 || g_ProfileStore->GetProfile(0, g_CurrentProfile))
            ini.WriteString(L"Game", L"PlayerName", g_CurrentProfile.Name);
        else
            g_CurrentProfile.Name.clear();
    } else {
        g_CurrentProfile.Name.clear();
    }

    g_NextScreen = g_CurrentScreen = eScreenLoading;
    if (g_LoadProgress) {
        g_LoadProgress->Finish();
        g_LoadProgress->Step();
    }
    return 1;
}

// No form files exist yet: nothing to load.
int CGame::LoadMenus() { return 1; }

// The sound list comes with the menus; until then the game is silent.
int CGame::LoadSounds() { return 1; }

int CGame::LoadParticleInfo() { return 1; }

void CGame::UpdateCheatKeys() {}

int CGame::Update(float seconds)
{
    g_ClickPending = 1;
    const float scaled = g_GameSpeed * seconds;

    if (g_QuitRequested && !g_ExitMenuShown) {
        if (g_CurrentScreen != eScreenQuit && g_CurrentScreen != eScreenMainMenuComesIn &&
            g_CurrentScreen != eScreenConfirmMode) {
            // Without the exit confirmation form the quit is taken as confirmed.
            SaveCurrentProfile();
            g_NextScreen = eScreenQuit;
        }
    }
    g_QuitRequested = 0;

    UpdateCheatKeys();
    switch (g_CurrentScreen) {
    case eScreenLoading:
        if (g_LoadProgress) g_LoadProgress->Update(scaled);
        break;
    case eScreenMainMenuComesIn:
        g_NextScreen = eScreenStoreVideo;
        break;
    case eScreenQuit:
        return 0;
    default:
        break;
    }
    return 1;
}

int CGame::Render()
{
    if (g_CurrentScreen == eScreenLoading && g_LoadProgress) {
        g_LoadProgress->Step(1, nullptr);
        if (g_LoadProgress->GetState() != 0) g_NextScreen = eScreenMainMenuComesIn;
    }
    if (!g_ExitMenuShown) SwitchScreen();
    return 1;
}

void CGame::SwitchScreen()
{
    if (g_NextScreen == g_CurrentScreen) return;
    if (g_NextScreen == eScreenStoreVideo) {
        g_CurrentProfile.Width = g_VideoSettings.Width;
        g_CurrentProfile.Height = g_VideoSettings.Height;
        g_CurrentProfile.FullScreen = g_VideoSettings.FullScreen;
        g_CurrentProfile.Wide = g_VideoSettings.Wide;
        SaveCurrentProfile();
        g_NextScreen = eScreenMainMenu;
    }
    g_CurrentScreen = g_NextScreen;
}

int CGame::ReInit() { return 1; }

int CGame::Release()
{
    SaveCurrentProfile();
    delete g_ProfileStore; // writes every profile
    g_ProfileStore = nullptr;

    CIniFile ini;
    ini.WriteFloat(L"Game", L"SoundVolume", g_SoundVolume);
    ini.WriteFloat(L"Game", L"MusikVolume", g_MusicVolume);
    ini.WriteFloat(L"Game", L"EffectVolume", g_EffectVolume);
    ini.WriteString(L"Game", L"PlayerName", g_CurrentProfile.Name);
    return 1;
}

void CGame::RequestQuit() { g_QuitRequested = 1; }

// No camera yet: the loading and menu screens draw nothing of the field.
void CGame::SetupCamera() {}

void CGame::ResetCamera() { SetupCamera(); }

// --- logo and loading screen stand-ins ---------------------------------------

CLogo::CLogo(float, float, float, int) {}

int CLogo::Load(const wchar_t*, qelcore::CRenderSystem*, qelcore::CInputSystem*) { return 0; }

int CLogo::Update(float, int) { return 0; }

int CLogo::Render(int) { return 0; }

void CLogo::Release() {}

CLoadProgress::~CLoadProgress() { Release(); }

int CLoadProgress::Init(qelgame::CGameCore*)
{
    mProgress = 0.0f;
    return 1;
}

int CLoadProgress::Step(int, qelgame::CMouseCursor*) { return mProgress < 100.0f ? 1 : 0; }

void CLoadProgress::Update(float) {}

int CLoadProgress::GetState() const { return mProgress >= 100.0f ? 1 : 0; }

void CLoadProgress::Finish() { mProgress = 101.0f; }

void CLoadProgress::Release()
{
    delete mLogo;
    mLogo = nullptr;
}
