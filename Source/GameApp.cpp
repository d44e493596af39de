/*
 * Runs the process from entry to exit: finds the data and per-user folders, lets one game run per
 * player, brings up the engine systems in order, turns the main loop and answers the window's
 * messages. WinMain builds the application, whose Init and InitGame must both succeed before Run
 * starts turning. A turn handles messages and outside requests, then updates, draws and applies a
 * requested display change. The window procedure reaches the same object through g_GameApp, and
 * the globals g_StartingUp and g_Closing decide how it treats close and activation messages.
 * Release happens along two paths, from WM_DESTROY and from the destructor, so either must cope
 * with what the other has already released.
 */
#include "GameApp.h"

#include "AppConfig.h"
#include "Game.h"
#include "GameRandom.h"
#include "IniFile.h"
#include "LoadProgress.h"
#include "Logo.h"
#include "ProfileStore.h"
#include "UserProfile.h"
#include "Utils.h"
#include "platform/Instance.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "qelcore/Core.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "qelsound/QelSound.h"
#include "qelvideo/QelVideo.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <utility>

// Set by the constructor when still null, so that messages sent while the window is being created
// already find the application.
CGameApp* g_GameApp = nullptr;
std::wstring g_InstallFolder;
std::wstring g_UserFolder;
std::wstring g_IniFileName;
const wchar_t* const g_AppTitle = L"Duskhallow";
// The settings in force. InitRender overwrites them with what the device accepted, and they are
// what the ini file receives.
qelcore::SDevInitParams g_VideoSettings;
// The settings a display change asks for; ApplyReInitRequest reads them when g_ReInitRequest is
// set.
qelcore::SDevInitParams g_PendingVideoSettings;
// 0 none, 1 a new display mode, 2 only the wide-screen setting, 3 a mode change whose failure ends
// the main loop. Applied and cleared at the end of a turn.
int g_ReInitRequest = 0;
// Outcome of a display change: 1 the render system refused request 1, 2 request 3 was carried out.
// It is set after drawing and zeroed after the next Update, so exactly one Update can see it.
int g_ReInitResult = 0;
qelcore::SDisplayModeI g_DisplayModes;
// Index into g_DisplayModes of the mode FindDisplayMode chose; CorrectDisplaySettings checks its
// range before using it.
int g_ModeIndex = 0;
int g_DesktopWidth = 0;
int g_DesktopHeight = 0;
// While 1, closing the window is ignored and changes of activation are recorded but not acted on.
int g_StartingUp = 0;
// Once 1, WM_CLOSE really destroys the window instead of asking for the exit confirmation.
int g_Closing = 0;
qelgame::CStaticObject3D* g_WideBackModel = nullptr;
CFramePacer g_FramePacer;
platform::CInstanceLock* g_InstanceLock = nullptr;
const char* const kExitAfterFramesVariable = "DUSKHALLOW_EXIT_AFTER_FRAMES";

namespace {

// Below 20 frames a second the game therefore runs slower than real time instead of taking larger
// steps.
constexpr double kMaxFrameTime = 0.05;    // a stall never advances the game by more
constexpr unsigned kInactiveSleepMs = 100;
constexpr unsigned kFramesPerSecond = 60;
constexpr int kIconResource = 101;
const wchar_t* const kVideo = L"Video";
// The lock file and pipe in the per-user folder (see platform/Instance.h).
const wchar_t* const kInstanceName = L"instance";

// Returns 0, meaning no limit, when the variable is unset, empty, not a number, negative or
// 1000000000 and above. Trailing text is ignored, so "120x" gives 120.
int ExitAfterFrames()
{
    const char* text = std::getenv(kExitAfterFramesVariable);
    if (!text || !*text) return 0;
    long n = std::strtol(text, nullptr, 10);
    return n > 0 && n < 1000000000L ? static_cast<int>(n) : 0;
}

// Both orientation tests are strict: a square size is neither landscape nor portrait.
bool IsLandscape(int w, int h) { return w > h; }

// The lock's name outside the per-user folder: one per per-user folder.
std::wstring InstanceNameFor(const std::wstring& userFolder)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the folder's UTF-8 name
    for (unsigned char c : qelcore::WideToUtf8(userFolder)) hash = (hash ^ c) * 1099511628211ull;
    wchar_t text[32];
    // The prefix of 9 characters and 16 hexadecimal digits make 25, which fits the buffer of 32
    // with its terminator.
    std::swprintf(text, 32, L"instance-%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void ReportStartFailure(const std::wstring& problem)
{
    const std::string log = qelcore::WideToUtf8(platform::JoinPath(g_UserFolder, L"log.html"));
    if (!problem.empty())
        std::fprintf(stderr, "Duskhallow cannot start: %s.\n", qelcore::WideToUtf8(problem).c_str());
    else
        std::fprintf(stderr, "Duskhallow cannot start.\n");
    std::fprintf(stderr, "The log %s tells more.\n", log.c_str());
}
bool IsPortrait(int w, int h) { return w < h; }

// Changes the profile in memory only; the caller has to save it.
void StoreVideoModeInProfile()
{
    g_CurrentProfile.Width = g_VideoSettings.Width;
    g_CurrentProfile.Height = g_VideoSettings.Height;
    g_CurrentProfile.Wide = g_VideoSettings.Wide;
    g_CurrentProfile.FullScreen = g_VideoSettings.FullScreen;
}

} // namespace

// --- frame pacer -----------------------------------------------------------------

void CFramePacer::Start(unsigned framesPerSecond)
{
    // Whole milliseconds: 60 frames a second give 1000 / 60 = 16 ms, about 62 turns a second. A
    // rate of 0 or above 1000 gives a period of 0, which stops the pacer.
    const std::uint32_t period = framesPerSecond ? 1000u / framesPerSecond : 0u;
    {
        // The period changes under the worker's lock. Without it, a stop could fall between the
        // worker's check and its sleep, and the wake-up would be missed.
        std::lock_guard<std::mutex> lock(mSleepLock);
        mPeriodMs.store(period);
    }
    if (period) {
        // The event has to exist before the thread, since the worker signals it without a null
        // check. A second Start keeps both and only changes the period.
        if (!mEvent) mEvent = std::make_unique<platform::CAutoResetEvent>();
        if (!mThread) mThread = std::make_unique<std::thread>(&CFramePacer::Worker, this);
    } else {
        mWake.notify_all(); // the worker leaves its sleep at once
        if (mThread) {
            mThread->join();
            mThread.reset();
        }
        // The event goes only after the join, because the worker may still be signalling it until
        // then.
        mEvent.reset();
    }
}

// Signals the event once a period until the period becomes 0. The lock is held except during the
// wait, which releases it so that Start can store a new period.
void CFramePacer::Worker()
{
    platform::SetCurrentThreadTimeCritical();
    std::unique_lock<std::mutex> lock(mSleepLock);
    std::uint32_t period;
    while ((period = mPeriodMs.load()) != 0) {
        // A sleep of one period that a stop cuts short (a period change
        // takes effect from the next turn).
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(period);
        // True means the pacer was stopped, false that the period ran out. The predicate also
        // sends the thread back to sleep after a spurious wake-up.
        if (mWake.wait_until(lock, until, [this] { return mPeriodMs.load() == 0; })) break;
        mEvent->Set();
    }
}

// Returns at once when the pacer is stopped. An auto-reset event keeps a single signal, so after a
// slow frame at most one turn comes early and missed periods are not made up in a burst.
void CFramePacer::Wait()
{
    if (mEvent) mEvent->Wait();
}

// --- construction -------------------------------------------------------------------

CGameApp::CGameApp() { Construct(nullptr); }

// The devices are taken by value and moved on into the core by Construct.
CGameApp::CGameApp(qeldevice::SDevices devices) { Construct(&devices); }

// Shared by both constructors. The core is made before the desktop size is read, because
// mWindowSys is not set until Init and ReadDesktopSize then asks the core for its window system.
void CGameApp::Construct(qeldevice::SDevices* devices)
{
    LOG_INFO(L"GameApp Constructor");
    mGame = new CGame();
    LOG_INFO(L"New Game Ok.");
    mCore = devices ? new qelgame::CGameCore(std::move(*devices)) : new qelgame::CGameCore();
    LOG_INFO(L"New Core Ok.");
    mActive = 1;
    mMinimized = 0;
    mLastActive = 1;
    ReadDesktopSize();
    if (!g_GameApp) g_GameApp = this;
    g_FramePacer.Start(kFramesPerSecond);
}

// g_GameApp is cleared last, so a message arriving during Release still finds the object. Release
// has nulled mWindowSys before it deletes the core, and ReleaseNoWindow returns at once on that.
CGameApp::~CGameApp()
{
    Release();
    g_FramePacer.Stop();
    if (g_GameApp == this) g_GameApp = nullptr;
}

void CGameApp::ReadDesktopSize()
{
    qelcore::CWindowSystem* ws = mWindowSys ? mWindowSys : (mCore ? mCore->GetWindow() : nullptr);
    if (!ws) return;
    ws->UpdateSizeDesktop(0);
    // The size goes into the globals as well, because WinMain restores the desktop mode after this
    // object is deleted.
    mDesktopWidth = g_DesktopWidth = ws->GetDesktopWidth();
    mDesktopHeight = g_DesktopHeight = ws->GetDesktopHeight();
}

// --- start-up ------------------------------------------------------------------------

int CGameApp::Init(const wchar_t* iniFileName)
{
    LOG_INFO(L"Init. Beg");
    // These pointers are borrowed from mCore. Both release paths have to null them, since the
    // message handlers test them before use.
    mWindowSys = mCore->GetWindow();
    mInputSys = mCore->GetInput();
    mRenderSys = mCore->GetRender();
    mSoundSys = mCore->GetSound();
    mTextManager = mCore->GetTextManager();
    mFileSys = mCore->GetFileSystem();
    mVideoPlayer = mCore->GetVideoPlayer();

    if (!g_ConfigApp.InitFileSystem(mFileSys)) {
        LOG_ERROR(L"Init FileSystem from ConfigApp.");
        return 0;
    }

    g_IniFileName = iniFileName ? iniFileName : L"";
    {
        CIniFile ini;
        g_VideoSettings.Antialising = ini.ReadInt(kVideo, L"Antialising", 0);
        g_VideoSettings.FullScreen = ini.ReadInt(kVideo, L"FullScreen", 1);
        g_VideoSettings.Width = ini.ReadInt(kVideo, L"Width", 1024);
        g_VideoSettings.Height = ini.ReadInt(kVideo, L"Height", 768);
        g_VideoSettings.RefreshRate = ini.ReadInt(kVideo, L"RefreshRate", 85);
        g_VideoSettings.Wide = ini.ReadInt(kVideo, L"Wide", 0);
        g_VideoSettings.Windowed = 1;
        g_VideoSettings.Format = 22;
        g_VideoSettings.Reserved = 0;
    }

    // The list holds the modes the player can be given; FindDisplayMode then looks for the
    // configured size in it.
    qelcore::SFindModeParams find;
    find.Format = 22;
    find.Bits = 32;
    find.MinWidth = 800;
    find.MinHeight = 600;
    find.FullScreen = g_VideoSettings.FullScreen;
    find.Flags = 1;
    if (!mRenderSys || mRenderSys->FindMode(find, g_DisplayModes) < 0) {
        LOG_ERROR(L"Find mode.");
        return 0;
    }

    // The size sought is the one from the settings, 1024 x 768 only by default. When it is not
    // offered, 800 x 600 is tried and written to the ini file, so the next start asks for it
    // directly.
    if (!FindDisplayMode()) {
        LOG_ERROR(L"Find best mode 1024 x 768.");
        g_VideoSettings.Width = 800;
        g_VideoSettings.Height = 600;
        if (!FindDisplayMode()) {
            LOG_ERROR(L"Find best mode 800 x 600.");
            return 0;
        }
        CIniFile ini;
        ini.WriteInt(kVideo, L"Width", 800);
        ini.WriteInt(kVideo, L"Height", 600);
    }

    // The order matters: the window takes its title from the texts, and the render and input
    // systems need the window's handle. The first failure skips the rest.
    if (!InitText() || !InitWindow() || !InitRender() || !InitInput() || !InitSound() || !InitVideo()) return 0;
    LOG_INFO(L"Init all global. OK.");

    mRenderSys->SetZEnable(0);
    mLogo = new CLogo(g_ConfigApp.GetLogoTimePlus(), g_ConfigApp.GetLogoTimeVisible(),
                      g_ConfigApp.GetLogoTimeMinus(), g_ConfigApp.GetLogoSkip());
    if (!mLogo->Load(L"DataLoc\\Logo", mRenderSys, mInputSys)) {
        delete mLogo; // the game starts without a logo
        mLogo = nullptr;
    }
    LOG_INFO(L"Init. OK.");

    delete g_LoadProgress;
    g_LoadProgress = new CLoadProgress();
    if (!g_LoadProgress->Init(mCore)) {
        LOG_ERROR(L"Init load progress");
        return 0;
    }
    // The logo, which may be null, now belongs to the loading screen. The member is cleared so
    // that Release does not delete it a second time.
    g_LoadProgress->SetLogo(mLogo);
    mLogo = nullptr;
    LOG_INFO(L"Init Load Progress. OK.");
    g_ReInitRequest = 0;
    return 1;
}

// Looks for a mode of exactly the configured size and sets g_ModeIndex. The configured refresh
// rate is preferred; otherwise the last one listed replaces it in g_VideoSettings. With 85 wanted
// and 60 and 75 listed, 75 is taken. A mode without rates is passed over, and on 0 nothing has
// changed.
int CGameApp::FindDisplayMode()
{
    for (std::size_t i = 0; i < g_DisplayModes.size(); ++i) {
        const qelcore::SDisplayMode& m = g_DisplayModes[i];
        if (m.Width != g_VideoSettings.Width || m.Height != g_VideoSettings.Height) continue;
        for (std::int32_t rate : m.RefreshRates) {
            if (rate == g_VideoSettings.RefreshRate) {
                g_ModeIndex = static_cast<int>(i);
                return 1;
            }
        }
        if (!m.RefreshRates.empty()) {
            g_VideoSettings.RefreshRate = m.RefreshRates.back();
            g_ModeIndex = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

int CGameApp::InitText()
{
    // Having no text manager is not a failure: InitWindow then uses the built-in title.
    if (!mTextManager) return 1;
    mTextManager->Release();
    if (!g_ConfigApp.InitTextManager(mTextManager)) {
        LOG_ERROR(L"Init TextManager from ConfigApp");
        return 0;
    }
    return 1;
}

int CGameApp::InitWindow()
{
    std::wstring title;
    if (mTextManager) title = mTextManager->GetText(L"window_app_name");
    if (title.empty()) title = g_AppTitle;

    // One game per player: a second start is turned away in WinMain, before
    // it opens a log or a settings file of the running game, and the running
    // game brings its window to the front when it hears of it.

    mWindowSys->UpdateSizeDesktop(0);
    // A copy goes to the window system and is stored back after success, so the settings name the
    // state the window really has.
    int fullScreen = g_VideoSettings.FullScreen;
    if (mWindowSys->Init(title.c_str(), title.c_str(), kIconResource, g_VideoSettings.Width,
                         g_VideoSettings.Height, fullScreen, WndProc, nullptr) < 0) {
        LOG_ERROR(L"Init window.");
        const qeldevice::IWindowDevice* device = mWindowSys->Device();
        // Kept for ReportStartFailure: the player reads the device's own reason in the terminal,
        // not only in the log.
        mStartProblem = device ? device->Failure() : std::wstring();
        if (!mStartProblem.empty()) LOG_ERROR(L"%ls", mStartProblem.c_str());
        return 0;
    }
    g_VideoSettings.FullScreen = fullScreen;
    // The system's cursor stays hidden over the window until Run shows it again at its end.
    mWindowSys->SetWindowsCursor(false);
    LOG_INFO(L"Init window [OK].");
    return 1;
}

int CGameApp::InitRender()
{
    if (mRenderSys->Init(mWindowSys->GetHWnd(), g_VideoSettings) < 0) {
        LOG_ERROR(L"Init render.");
        return 0;
    }
    g_VideoSettings = mRenderSys->GetParams(); // as the device took them
    // The ini file gets the accepted values at once, so a correction by the device survives even
    // if a later step of the start fails.
    SaveVideoSettings();
    mRenderSys->SetSaveFolder(g_UserFolder);

    if (mRenderSys->GetSetingsManager().LoadSetingsFromXml(L"BaseSetings.xml", 1) < 0) {
        LOG_ERROR(L"Init render setings.");
        return 0;
    }
    // These factors follow from the size of the picture and have to be computed again after every
    // successful ReInit of the render system, as ApplyReInitRequest and CorrectDisplaySettings do.
    qelgame::CalculateInterfaceKoef(mCore);
    if (!g_ConfigApp.InitRenderSystem(mRenderSys)) {
        LOG_ERROR(L"Init RenderSystem from ConfigApp");
        return 0;
    }

    mRenderSys->AddInfoBuffer(0, qelcore::kFVF_XYZDiffuseTex1, 1, 1048576);
    mRenderSys->AddInfoBuffer(0, qelcore::kFVF_XYZTex1, 1, 262160);
    mRenderSys->AddInfoBuffer(0, qelcore::kFVF_XYZNormal, 1, 1048576);
    mRenderSys->AddInfoBuffer(0, qelcore::kFVF_Tex1, 1, 640000);

    delete g_WideBackModel;
    g_WideBackModel = new qelgame::CStaticObject3D(mCore);
    const int firstObject = 0;
    // The model is optional: without it the start goes on and g_WideBackModel stays null.
    if (g_WideBackModel->LoadModel(L"widescreen_blacklines.qelm", firstObject, 15) < 0) {
        LOG_ERROR(L"Load Wide Back model.");
        delete g_WideBackModel;
        g_WideBackModel = nullptr;
    } else {
        g_WideBackModel->SetPosition3D(0.0f, 490.0f, 0.0f);
    }
    LOG_INFO(L"Init render [OK].");
    return 1;
}

int CGameApp::InitInput()
{
    // Unlike sound, input is required: failing to initialise or acquire it ends the start.
    if (mInputSys->Init(mWindowSys->GetHWnd()) < 0) {
        LOG_ERROR(L"Init input.");
        return 0;
    }
    if (mInputSys->Acquire() < 0) {
        LOG_ERROR(L"Acquire input.");
        return 0;
    }
    LOG_INFO(L"Init input [OK].");
    return 1;
}

int CGameApp::InitSound()
{
    // A failure is only logged and the game runs on without sound, so this step always returns 1.
    if (!mSoundSys || mSoundSys->Init(4) == 0) LOG_ERROR(L"Init sound.");
    if (mSoundSys)
        for (int channel = 0; channel < 4; ++channel) mSoundSys->SetVolume(channel, 1.0f);
    LOG_INFO(L"Init sound [OK].");
    return 1;
}

int CGameApp::InitVideo()
{
    // The player gets the core's sound object, or null when there is no core object. Its result is
    // not looked at, so video cannot stop the start either.
    if (mVideoPlayer) mVideoPlayer->Init(mCore->GetCore() ? mCore->GetCore()->GetSound() : nullptr);
    LOG_INFO(L"Init video [OK].");
    return 1;
}

int CGameApp::InitGame()
{
    if (mInputSys) mInputSys->Update();
    if (!mGame) mGame = new CGame();
    if (!mGame->Init(mCore)) {
        LOG_ERROR(L"Init game.");
        return 0;
    }
    LOG_INFO(L"Game init [OK].");
    // Keeps the time spent in Init out of the first frame. What Start takes later in Run is
    // limited by the cap on the frame time.
    ZeroTimer();
    return 1;
}

// --- main loop -------------------------------------------------------------------------

bool CGameApp::PollOutsideRequests()
{
    // Without a lock g_InstanceLock is null, and no second start can ask for the window.
    if (g_InstanceLock && g_InstanceLock->TakeRaiseRequest() && mWindowSys) {
        LOG_INFO(L"The game was started again: its window comes to the front.");
        BringWindowToFront(mWindowSys->GetHWnd(), 1);
    }
    // 0 is no request, a positive value the number of the signal, a negative one a request without
    // a signal. Any request ends the loop, so the exit confirmation that RequestQuit asks for is
    // never shown; the call is made for the saving it does.
    const int request = platform::PendingCloseRequest();
    if (request == 0) return false;
    if (request > 0)
        LOG_INFO(L"Close request: signal %i.", request);
    else
        LOG_INFO(L"Close request.");
    // As with the window's close button, the progress goes into the profile first.
    if (mGame) mGame->RequestQuit();
    return true;
}

// Carries out the display change asked for during this turn, between two frames. Returns false
// when the loop must end: the window could not be changed, or request 3 failed and there is no
// further mode to go back to.
bool CGameApp::ApplyReInitRequest()
{
    const int request = g_ReInitRequest;
    if (request == 1 || request == 3) {
        g_ReInitRequest = 0;
        // The window comes first, because the render system is then re-created on the window's
        // current handle.
        if (mWindowSys->ReInit(g_PendingVideoSettings.Width, g_PendingVideoSettings.Height,
                               g_PendingVideoSettings.FullScreen, nullptr) < 0) {
            LOG_ERROR(L"mWindowSys ReInit.");
            return false;
        }
        if (mRenderSys->ReInit(mWindowSys->GetHWnd(), g_PendingVideoSettings, 1) < 0) {
            if (request == 3) {
                LOG_ERROR(L"mRenderSys re ReInit.");
                return false;
            }
            LOG_ERROR(L"mRenderSys ReInit.");
            // A refused mode does not end the game: the next Update sees the 1 and can react to
            // it.
            g_ReInitResult = 1;
        } else {
            qelgame::CalculateInterfaceKoef(mCore);
        }
        if (request == 3) g_ReInitResult = 2;
    } else if (request == 2) {
        g_ReInitRequest = 0;
        // When the change fails, the settings in force are written back; when it succeeds, only
        // the new wide flag is.
        if (mRenderSys->ReWide(g_PendingVideoSettings) < 0)
            SaveVideoSettings();
        else
            CIniFile().WriteInt(kVideo, L"Wide", g_PendingVideoSettings.Wide);
    }
    return true;
}

// Returns when the window is closed, the game ends, a step fails or a close is requested. By then
// the window has normally been destroyed and ReleaseNoWindow has run.
void CGameApp::Run()
{
    if (!mGame || !mGame->Start()) {
        LOG_ERROR(L"Start game.");
        return;
    }
    LOG_INFO(L"Start game [OK].");

    const int exitAfter = ExitAfterFrames();
    mFrameCount = 0;
    int turns = 0;
    bool windowClosing = false;
    for (;;) {
        // 3 reports that the window is closing. The null check is needed on each turn, because a
        // message handled in the turn before may have run ReleaseNoWindow, which clears the
        // pointer.
        if (!mWindowSys || mWindowSys->PeekMessageWindow() == 3) {
            windowClosing = true;
            break;
        }
        if (PollOutsideRequests()) break;

        if (!IsActive()) {
            // Time spent in the background is discarded, so the game resumes where it stood.
            // Messages and outside requests are still looked at about ten times a second.
            ZeroTimer();
            qelcore::SleepMs(kInactiveSleepMs);
        } else {
            g_FramePacer.Wait();
            double elapsed = GetElapsedTime();
            // A stall of 0.3 s advances the game by 0.05 s only.
            if (elapsed > kMaxFrameTime) elapsed = kMaxFrameTime;
            const float dt = static_cast<float>(elapsed);
            mLastFrameTime = dt;
            if (mInputSys) mInputSys->Update();
            if (mVideoPlayer) mVideoPlayer->Update(dt);
            ++mFrameCount;
            if (!Update(dt)) break;
            // Cleared only now, so this turn's Update has seen the result of the display change
            // made at the end of the turn before.
            g_ReInitResult = 0;
            // A request made during Update skips the drawing, so no frame is drawn in the mode
            // about to be replaced. One made by the screen switch at the end of Render is still
            // applied in this turn.
            if (g_ReInitRequest == 0 && !Render(dt)) break;
            if (!ApplyReInitRequest()) break;
        }

        // Inactive turns count too, unlike in mFrameCount, so the limit also works for a window
        // that never becomes active. With a limit of 3, the request is made after the third turn
        // and PollOutsideRequests ends the loop in the fourth.
        ++turns;
        if (exitAfter > 0 && turns == exitAfter) {
            LOG_INFO(L"Close requested after %i frames (DUSKHALLOW_EXIT_AFTER_FRAMES).", turns);
            platform::RequestClose();
        }
        if (mTurnHook) mTurnHook(*this, turns);
    }

    if (windowClosing) {
        // WM_DESTROY has already released the systems, so there is nothing left to close.
        ZeroTimer();
        return;
    }
    // Left by the quit screen, a failure or a request from outside: the
    // window is closed from here, which releases everything through WM_DESTROY.
    if (g_Closing == 1) return;
    // Must come before WM_CLOSE is sent; otherwise the window procedure would ask for the exit
    // confirmation and keep the window.
    g_Closing = 1;
    // Sending the message can run ReleaseNoWindow before it returns, which is why the pointer is
    // tested anew for every call.
    if (mWindowSys) mWindowSys->SendMessageWindow(qelcore::WM_CLOSE);
    if (mWindowSys) mWindowSys->PeekMessageWindow();
    if (mWindowSys) mWindowSys->SetWindowsCursor(true);
}

// While the device is lost the game stands still but the loop goes on. 0 ends the loop; the quit
// screen ends it this way too, so the logged line also appears on an ordinary exit.
int CGameApp::Update(float seconds)
{
    if (!mGame) return 1;
    if (mRenderSys && mRenderSys->IsDeviceLost()) return 1;
    if (mGame->Update(seconds)) return 1;
    LOG_ERROR(L"Update game.");
    return 0;
}

int CGameApp::Render(float seconds)
{
    (void)seconds;
    if (!mRenderSys) return 1;
    const qelcore::HRESULT hr = mRenderSys->TestCooperativeLevel();
    if (hr >= 0) {
        // A frame that cannot be cleared or begun is skipped, and the next turn tries again.
        if (mRenderSys->Clear() < 0 || mRenderSys->Begin() < 0) return 1;
        if (mGame && !mGame->Render()) {
            LOG_ERROR(L"Render game.");
            return 0;
        }
        mRenderSys->SetZEnable(0);
        mRenderSys->End();
        return 1;
    }
    // This code is handled as a possible turn of the desktop, say from 1920 x 1080 to 1080 x 1920.
    // If the orientation has not changed since the remembered size, 0 is returned and the loop
    // ends.
    if (hr == qelcore::kD3DERR_INVALIDCALL) {
        int w = mDesktopWidth, h = mDesktopHeight;
        if (mWindowSys) {
            mWindowSys->UpdateSizeDesktop(0);
            w = mWindowSys->GetDesktopWidth();
            h = mWindowSys->GetDesktopHeight();
        }
        LOG_INFO(L"RenderFrame. w = %i h = %i wb = %i hb = %i", w, h, mDesktopWidth, mDesktopHeight);
        const bool turned = (IsLandscape(w, h) && IsPortrait(mDesktopWidth, mDesktopHeight)) ||
                            (IsPortrait(w, h) && IsLandscape(mDesktopWidth, mDesktopHeight));
        if (!turned) return 0;
        LOG_INFO(L"RenderFrame. Correct display");
        // CorrectDisplaySettings judges by the remembered size, so it is swapped first. After a
        // failure it is swapped back, so that the next frame sees the turn again and retries.
        std::swap(mDesktopWidth, mDesktopHeight);
        if (mWindowSys) mWindowSys->UpdateSizeDesktop(1);
        if (!CorrectDisplaySettings()) {
            std::swap(mDesktopWidth, mDesktopHeight);
            if (mWindowSys) mWindowSys->UpdateSizeDesktop(1);
        }
        return 1;
    }
    return 1; // the device is lost: nothing is drawn until it is back
}

void CGameApp::SaveVideoSettings()
{
    // Windowed, Format and Reserved are left out, because Init sets them to constants and does not
    // read them from the file.
    CIniFile ini;
    ini.WriteInt(kVideo, L"Antialising", g_VideoSettings.Antialising);
    ini.WriteInt(kVideo, L"FullScreen", g_VideoSettings.FullScreen);
    ini.WriteInt(kVideo, L"Width", g_VideoSettings.Width);
    ini.WriteInt(kVideo, L"Height", g_VideoSettings.Height);
    ini.WriteInt(kVideo, L"RefreshRate", g_VideoSettings.RefreshRate);
    ini.WriteInt(kVideo, L"Wide", g_VideoSettings.Wide);
}

// --- activation and display -----------------------------------------------------------------

void CGameApp::UpdateActivation()
{
    // Reduced to 0 or 1 for the comparison with mLastActive. Several messages can report the same
    // change, and only the first of them gets past that comparison.
    const int active = IsActive() ? 1 : 0;
    if (!g_StartingUp && mInputSys) mInputSys->ClearAllState();
    if (active == mLastActive) return;
    // Recorded even during the start, so a change made then is not taken for a new one by the
    // first message afterwards.
    mLastActive = active;
    if (g_StartingUp) return;
    LOG_INFO(L"Activate. Active = %i", mActive);
    if (active)
        OnActivate();
    else
        OnDeactivate();
}

void CGameApp::OnDeactivate()
{
    if (mInputSys) mInputSys->ClearAllState();
    // Sound and video are halted here and resumed in OnActivate; the two calls have to stay
    // paired.
    if (mSoundSys) mSoundSys->Frozen();
    if (mVideoPlayer) mVideoPlayer->Frozen();
    if (mRenderSys && mRenderSys->IsFullScreen()) mRenderSys->GetParams().FullScreen = 1;
}

void CGameApp::OnActivate()
{
    if (mSoundSys) mSoundSys->UnFrozen();
    if (mVideoPlayer) mVideoPlayer->UnFrozen();
    // The display is put right before the camera is reset, since the correction may re-create the
    // device and change the picture's size.
    CorrectDisplaySettings();
    if (mInputSys) {
        // Keys pressed before or during the absence are dropped, then the current state is read,
        // so they do not reach the game as fresh input.
        mInputSys->ClearAllState();
        mInputSys->Update();
    }
    if (mGame) mGame->ResetCamera();
}

void CGameApp::OnSettingChange()
{
    // The desktop size is followed only in the background; CorrectDisplaySettings then finds the
    // current one when the game is activated.
    if (IsActive()) return;
    if (mWindowSys) mWindowSys->UpdateSizeDesktop(0);
    if (mRenderSys) mRenderSys->UpdateSizeDesktop();
    ReadDesktopSize();
}

// Adapts the picture to the current desktop after a return to the game or a turned screen. Returns
// 0 only when the window or the render system could not be re-created; a failure to re-create the
// game's resources is just logged.
int CGameApp::CorrectDisplaySettings()
{
    LOG_INFO(L"Begin Correct Display setings");
    LOG_INFO(L"Beginn correct. w = %i h = %i", mDesktopWidth, mDesktopHeight);
    if (mRenderSys) {
        bool all = false;
        if (mRenderSys->IsFullScreen()) {
            const int rw = mRenderSys->GetWidth(), rh = mRenderSys->GetHeight();
            // In full screen everything is re-created when picture and desktop are turned
            // differently: a picture of 1024 x 768 on a desktop of 1080 x 1920 gives true, on 1920
            // x 1080 false. A square desktop is treated as portrait.
            all = IsLandscape(mDesktopWidth, mDesktopHeight) ? rw < rh : rw > rh;
        } else if (mWindowSys && g_ModeIndex >= 0 && static_cast<std::size_t>(g_ModeIndex) < g_DisplayModes.size()) {
            const qelcore::SDisplayMode& m = g_DisplayModes[static_cast<std::size_t>(g_ModeIndex)];
            all = m.Width != 0 && m.Height != 0 && mWindowSys->IsModeFullScreen(m.Width, m.Height) != 0;
        }
        if (all) {
            LOG_INFO(L"Correct Display setings all");
            if (!mWindowSys || mWindowSys->ReInit(g_VideoSettings.Width, g_VideoSettings.Height,
                                                  g_VideoSettings.FullScreen, nullptr) < 0) {
                LOG_ERROR(L"Pause. mWindowSys ReInit.");
                return 0;
            }
            if (mRenderSys->ReInit(mWindowSys->GetHWnd(), g_VideoSettings, 1) < 0) {
                LOG_ERROR(L"Pause. mRenderSys ReInit.");
                return 0;
            }
            qelgame::CalculateInterfaceKoef(mCore);
            SaveVideoSettings();
            if (mGame) {
                if (!mGame->ReInit()) {
                    LOG_ERROR(L"1. ReInit Game!!!");
                } else {
                    // The camera is set up only after the game's resources are back, and the
                    // profile is saved so that it names the same mode as the ini file.
                    mGame->SetupCamera();
                    StoreVideoModeInProfile();
                    if (g_ProfileStore) g_ProfileStore->SaveProfile(g_CurrentProfile);
                    SaveVideoSettings();
                }
            }
        } else if (g_VideoSettings.Wide) {
            LOG_INFO(L"Correct Display wide");
            // When the call succeeds but the picture is not wide, the flag is dropped and stored,
            // so wide screen is not tried again at each activation.
            if (mRenderSys->ReWide(g_VideoSettings) >= 0 && !mRenderSys->IsWideMode()) g_VideoSettings.Wide = 0;
            CIniFile().WriteInt(kVideo, L"Wide", g_VideoSettings.Wide);
        }
    }
    LOG_INFO(L"End Correct Display setings");
    return 1;
}

// --- release -----------------------------------------------------------------------------------

void CGameApp::ReleaseGame()
{
    // Releases the game's contents but keeps the object, which the destructor deletes. After a
    // normal close ReleaseNoWindow has already deleted it, and nothing happens here.
    if (!mGame) return;
    LOG_INFO(L"Game Release Beg.");
    if (!mGame->Release()) LOG_ERROR(L"Delete game.");
    LOG_INFO(L"Game Release OK.");
}

// Called by the destructor. It may follow ReleaseNoWindow, so it has to accept null everywhere:
// deleting null does nothing, and the systems are tested before use.
void CGameApp::Release()
{
    LOG_INFO(L"App Release Beg.");
    delete mGame;
    mGame = nullptr;
    LOG_INFO(L"Game Release OK.");
    SaveVideoSettings();
    LOG_INFO(L"SetConfig OK.");
    if (mInputSys) mInputSys->UnAcquire();
    delete g_LoadProgress;
    g_LoadProgress = nullptr;
    LOG_INFO(L"LoadProgress Release OK.");
    delete g_WideBackModel;
    g_WideBackModel = nullptr;
    LOG_INFO(L"WideBack Release OK.");
    if (mRenderSys) mRenderSys->AddLogInfoForBuffers();
    LOG_INFO(L"AddLogInfoForBuffers OK.");
    delete mLogo; // only when the start failed before the hand-over
    mLogo = nullptr;
    // Cleared before the core is deleted, because deleting it may send window messages whose
    // handlers test these pointers.
    mWindowSys = nullptr;
    mInputSys = nullptr;
    mRenderSys = nullptr;
    mSoundSys = nullptr;
    mTextManager = nullptr;
    mFileSys = nullptr;
    mVideoPlayer = nullptr;
    delete mCore;
    mCore = nullptr;
    LOG_INFO(L"GameCore Release OK.");
}

// Releases the systems when the window is destroyed, while mCore itself stays until the
// destructor. The order runs from users to what they use: the game first, then input, render and
// sound, and the window system only after them.
void CGameApp::ReleaseNoWindow()
{
    LOG_INFO(L"Release No Window Beg.");
    // A null pointer means this has already run; otherwise it goes on only when the window system
    // reports the window as deleted.
    if (!mWindowSys || !mWindowSys->IsDelete()) return;
    if (mGame) {
        if (!mGame->Release()) LOG_ERROR(L"Delete game.");
        delete mGame;
        mGame = nullptr;
        LOG_INFO(L"Game Release OK.");
    }
    delete g_WideBackModel;
    g_WideBackModel = nullptr;
    LOG_INFO(L"WideBack Release OK.");
    SaveVideoSettings();
    LOG_INFO(L"SetConfig OK.");
    if (mInputSys) mInputSys->UnAcquire();
    delete g_LoadProgress;
    g_LoadProgress = nullptr;
    LOG_INFO(L"LoadProgress Release OK.");
    if (mInputSys) {
        mInputSys->Release();
        mInputSys = nullptr;
        LOG_INFO(L"InputSys Release OK.");
    }
    if (mRenderSys) {
        mRenderSys->AddLogInfoForBuffers();
        LOG_INFO(L"AddLogInfoForBuffers OK.");
        mRenderSys->Release();
        mRenderSys = nullptr;
        LOG_INFO(L"RenderSys Release OK.");
    }
    if (mSoundSys) {
        mSoundSys->Release();
        mSoundSys = nullptr;
        LOG_INFO(L"SoundSys Release OK.");
    }
    if (mWindowSys) {
        mWindowSys->DestroyWnd();
        mWindowSys = nullptr;
        LOG_INFO(L"WindowSys Release OK.");
    }
    if (mTextManager) {
        mTextManager->Release();
        mTextManager = nullptr;
        LOG_INFO(L"TextManager Release OK.");
    }
    if (mFileSys) {
        mFileSys->Release();
        mFileSys = nullptr;
        LOG_INFO(L"FileSystem Release OK.");
    }
}

// --- window procedure ------------------------------------------------------------------------

qelcore::LRESULT WndProc(qelcore::HWND hwnd, unsigned msg, qelcore::WPARAM wParam, qelcore::LPARAM lParam)
{
    CGameApp* app = g_GameApp;
    switch (msg) {
    case qelcore::WM_DESTROY:
        if (app) app->ReleaseNoWindow();
        break;
    case qelcore::WM_SIZE:
        if (app) {
            // The minimised flag and the active flag are kept separately; UpdateActivation derives
            // the combined state from them.
            app->SetMinimizedFlag(wParam == qelcore::SIZE_MINIMIZED ? 1 : 0);
            app->UpdateActivation();
        }
        break;
    case qelcore::WM_CLOSE:
        // Returning 0 without the default handling keeps the window open.
        if (g_StartingUp) return 0;
        if (g_Closing == 1) break; // the default handling destroys the window
        // The game shows its exit confirmation.
        if (app && app->GetGame()) app->GetGame()->RequestQuit();
        return 0;
    case qelcore::WM_SETTINGCHANGE:
        if (app) app->OnSettingChange();
        break;
    case qelcore::WM_ACTIVATEAPP:
        if (app) {
            app->SetActiveFlag(wParam != 0 ? 1 : 0);
            app->UpdateActivation();
        }
        break;
    case qelcore::WM_NCPAINT:
        // While inactive, Run draws nothing, so the frame has to be drawn here when the window
        // needs painting. During start-up or closing the game may not be ready to draw.
        if (app && !g_StartingUp && !app->IsActive() && !g_Closing) app->Render(0.0f); // the last frame again
        break;
    case qelcore::WM_ENTERMENULOOP:
    case qelcore::WM_ENTERSIZEMOVE:
        if (app) {
            // A window that is being moved or sized, or whose menu is open, counts as inactive
            // until the matching exit message, so sound and video pause meanwhile.
            app->SetActiveFlag(0);
            app->UpdateActivation();
        }
        break;
    case qelcore::WM_EXITMENULOOP:
    case qelcore::WM_EXITSIZEMOVE:
        if (app) {
            app->SetActiveFlag(1);
            app->UpdateActivation();
        }
        break;
    default:
        break;
    }
    return qelcore::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// False means only that the handle has no window. With restore 0 and an inactive game it returns
// true without raising anything.
bool BringWindowToFront(qelcore::HWND hwnd, int restore)
{
    qelcore::CWindowSystem* ws = qelcore::CWindowSystem::FromHandle(hwnd);
    if (!ws || !ws->GetHWnd()) return false;
    // A minimised window stays as it is unless asked to be restored.
    if (!restore && g_GameApp && !g_GameApp->IsActive()) return true;
    ws->BringToFront(); // the window device restores and raises it
    return true;
}

// --- program entry ---------------------------------------------------------------------------

void ChooseInstallFolder()
{
    const std::string config = qelfile::NormalizeName(L"DataLoc\\config.xml");
    // A current folder that already holds the data is kept, whatever lies beside the executable.
    if (!qelfile::FindPathNoCase("", config).empty()) return;
    // The data lies beside the executable in a build tree, in the shared
    // data folder once installed.
    const std::wstring exe = platform::ExecutableFolder();
    const std::wstring installed = platform::InstalledDataFolder();
    // The shared folder is chosen only when it has the configuration and the executable's folder
    // does not. When neither has it, the executable's folder is taken.
    if (qelfile::FindPathNoCase(qelcore::WideToUtf8(exe), config).empty() && !installed.empty() &&
        !qelfile::FindPathNoCase(qelcore::WideToUtf8(installed), config).empty())
        platform::SetCurrentFolder(installed);
    else
        platform::SetCurrentFolder(exe);
}

// Creates the folders level by level and returns the path even when that failed; WinMain tests
// afterwards whether it can be written. An empty saveDir leaves the files one level higher.
std::wstring BuildUserFolder(const std::wstring& saveDir)
{
    std::wstring folder = platform::UserDataFolder();
    platform::CreateFolders(folder);
    folder = platform::JoinPath(folder, L"Brevane Entertainment");
    platform::CreateFolders(folder);
    if (!saveDir.empty()) {
        folder = platform::JoinPath(folder, saveDir);
        platform::CreateFolders(folder);
    }
    return folder;
}

int WinMain()
{
    // No processor binding. On Windows the game binds its main thread to the
    // first processor so that the performance counter reads the same on
    // every core; Linux's monotonic clock needs no such help. Here a
    // thread's binding would also pass to every thread it starts (the frame
    // pacer, SDL's, the OpenGL driver's workers), all crowding one processor
    // and every game started beside it.
    g_StartingUp = 1;
    g_Closing = 0;
    // A request left from before is dropped before the handlers are installed. A signal that
    // arrives during the start stays pending until the first turn of Run.
    platform::ClearCloseRequest();
    platform::InstallCloseSignalHandlers();

    // Has to come first, since the configuration is loaded by a path relative to the current
    // folder.
    ChooseInstallFolder();
    g_InstallFolder = platform::CurrentFolder();
    g_ConfigApp.Load(L"DataLoc\\config.xml");
    g_UserFolder = BuildUserFolder(g_ConfigApp.GetSaveDir());

    // Nothing can be saved when the per-user folder cannot be written (a
    // read-only home, a wrong XDG_DATA_HOME): the player hears of it once.
    const bool userFolderWritable = platform::FolderWritable(g_UserFolder);
    if (!userFolderWritable)
        std::fprintf(stderr,
                     "Duskhallow: the folder %s cannot be written; settings, players, progress and logs "
                     "will not be saved.\n",
                     qelcore::WideToUtf8(g_UserFolder).c_str());

    // A second start must not touch the running game's logs or settings:
    // it only asks the running game to show itself, and ends. The lock lives
    // in the per-user folder; when that cannot hold it, in a private folder
    // of the user's (named after the per-user folder, so the rule stays one
    // game per per-user folder).
    platform::CInstanceLock instance;
    std::wstring lockFolder = g_UserFolder;
    std::wstring lockName = kInstanceName;
    platform::CInstanceLock::EResult locked = instance.Acquire(lockFolder, lockName);
    // Only a folder that cannot hold a lock leads to the second place. A lock held by another game
    // is final, and the folder and name are kept in variables so that the running game is notified
    // at the place where its lock was found.
    if (locked == platform::CInstanceLock::eUnsupported) {
        const std::wstring elsewhere = platform::PrivateRuntimeFolder(L"duskhallow");
        if (!elsewhere.empty()) {
            lockFolder = elsewhere;
            lockName = InstanceNameFor(g_UserFolder);
            locked = instance.Acquire(lockFolder, lockName);
        }
    }
    if (locked == platform::CInstanceLock::eHeldByAnother) {
        bool told = platform::CInstanceLock::NotifyRunningInstance(lockFolder, lockName);
        std::fprintf(stderr, "Duskhallow is already running%s.\n", told ? "; its window comes to the front" : "");
        g_StartingUp = 0;
        return 0;
    }
    // Points to a local variable, which outlives the application object; it is cleared again
    // before WinMain returns.
    g_InstanceLock = instance.Owned() ? &instance : nullptr;

    // The logs are opened only now that no other game was found running, so nothing may be logged
    // above this line.
    qelcore::InitDebugSystem(g_UserFolder.c_str(), L"log.html");
    qelsound::InitDebugSystemSound(g_UserFolder.c_str(), L"soundlog.html");
    qelvideo::InitDebugSystemVideo(g_UserFolder.c_str(), L"videolog.html");
    LOG_INFO(L"WinMain. Beg.");
    if (!userFolderWritable)
        LOG_WARNING(L"The per-user folder %ls cannot be written: nothing will be saved.", g_UserFolder.c_str());
    if (!g_InstanceLock) LOG_WARNING(L"No single-instance lock could be taken: a second start is not turned away.");

    GameSrand(static_cast<unsigned>(std::time(nullptr)));

    // The journal of draws is for the tests; the game does not keep it.
    const bool journal = qelcore::CRenderSystem::FrameJournalDefault();
    qelcore::CRenderSystem::SetFrameJournalDefault(false);
    g_GameApp = new CGameApp();
    LOG_INFO(L"New App. OK.");
    bool started = false;
    if (g_GameApp->Init(L"game.ini")) {
        if (g_GameApp->InitGame()) {
            started = true;
            // Cleared before Run, or the close button and activation changes would stay without
            // effect in the main loop.
            g_StartingUp = 0;
            g_GameApp->Run();
            g_GameApp->ReleaseGame();
        } else {
            LOG_ERROR(L"Init game!!!");
            // Init may have failed halfway, so what it did create is released before the
            // application is deleted.
            g_GameApp->ReleaseGame();
        }
    } else {
        LOG_ERROR(L"Init game app!!!");
    }
    // The log is the whole story, but a player who started the game from a
    // terminal and saw nothing is told here.
    if (!started) ReportStartFailure(g_GameApp->GetStartProblem());
    delete g_GameApp;
    g_GameApp = nullptr;
    qelcore::CRenderSystem::SetFrameJournalDefault(journal);
    LOG_INFO(L"WinApp. OK.");

    // Done after the application and its window are gone, with the size last stored in the globals
    // by ReadDesktopSize.
    platform::RestoreDesktopMode(g_DesktopWidth, g_DesktopHeight);

    // Closed after the application's destructor, which still writes to the log.
    qelvideo::CloseDebugSystemVideo();
    qelsound::CloseDebugSystemSound();
    qelcore::CloseDebugSystem();
    g_InstanceLock = nullptr;
    g_StartingUp = 0;
    // 1 is returned only when Init or InitGame failed; a second start that was turned away has
    // already returned 0.
    return started ? 0 : 1;
}
