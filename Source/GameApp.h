#pragma once
// The application shell: the program entry WinMain, the application object
// CGameApp (engine start-up, window, display mode, the main loop at 60 frames
// a second, display re-initialisations, activation, the release paths), the
// window procedure and the frame pacer.
#include "qelcore/QelTimer.h"
#include "qelcore/RenderTypes.h"
#include "qelcore/WindowSystem.h"
#include "device/Devices.h"
#include "platform/Event.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace qelcore { class CInputSystem; class CRenderSystem; }
namespace qelfile { class CFileSystem; }
namespace qelvideo { class CVideoPlayer; }
namespace qelgame { class CGameCore; class CGameSoundSystem; class CTextManager; class CStaticObject3D; }
namespace platform { class CInstanceLock; }

class CGame;
class CLogo;

// Sleeps one frame period after another on its own thread and signals an
// auto-reset event after each; the main loop waits for it, which caps the
// frame rate. The thread does nothing else.
class CFramePacer {
public:
    CFramePacer() = default;
    ~CFramePacer() { Stop(); }
    CFramePacer(const CFramePacer&) = delete;
    CFramePacer& operator=(const CFramePacer&) = delete;

    // 1000 / fps milliseconds (integer division); 0 stops. While the thread
    // runs only the period changes (the worker reads it every turn).
    void Start(unsigned framesPerSecond);
    // Ends the worker (cutting its current sleep short) and waits for it.
    void Stop() { Start(0); }
    // Returns at once without an event, else waits for the next signal.
    void Wait();
    std::uint32_t GetPeriodMs() const { return mPeriodMs.load(); }
    bool IsRunning() const { return mThread != nullptr; }

private:
    void Worker();

    // Written by the main thread, read by the worker.
    std::atomic<std::uint32_t> mPeriodMs{0};
    std::unique_ptr<platform::CAutoResetEvent> mEvent;
    std::unique_ptr<std::thread> mThread;
    std::mutex mSleepLock;               // guards the worker's sleep against a stop
    std::condition_variable mWake;       // a stop wakes the sleeping worker
};

class CGameApp : public qelcore::CTimer {
public:
    // The engine core runs on the devices of the installed factory (or the given ones).
    CGameApp();
    explicit CGameApp(qeldevice::SDevices devices);
    ~CGameApp() override;
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;

    int Init(const wchar_t* iniFileName);
    int InitGame();
    void Run();
    int Update(float seconds);
    int Render(float seconds);
    void ReleaseGame();
    void Release();
    void ReleaseNoWindow();
    int CorrectDisplaySettings();

    int InitWindow();
    int InitRender();
    int InitInput();
    int InitSound();
    int InitVideo();
    int InitText();
    int FindDisplayMode();
    void SaveVideoSettings();
    bool IsActive() const { return mActive && !mMinimized; }
    void OnActivate();
    void OnDeactivate();
    void UpdateActivation();

    // For the window procedure.
    void SetActiveFlag(int active) { mActive = active; }
    void SetMinimizedFlag(int minimized) { mMinimized = minimized; }
    int GetDesktopWidth() const { return mDesktopWidth; }
    int GetDesktopHeight() const { return mDesktopHeight; }
    void ReadDesktopSize();
    // Width and height of the stored desktop size change places (a display
    // turned by a quarter); a second call undoes the first.
    void SwapDesktopSize() { std::swap(mDesktopWidth, mDesktopHeight); }
    // The desktop changed (size, orientation) while the game was in the background.
    void OnSettingChange();

    qelgame::CGameCore* GetCore() const { return mCore; }
    // Why Init failed, in words for the player (empty when it did not, or
    // when only the log tells).
    const std::wstring& GetStartProblem() const { return mStartProblem; }
    CGame* GetGame() const { return mGame; }
    // The frame time handed to the last update (after the 0.05 s clamp), and
    // how many frames were updated since Run started.
    float GetLastFrameTime() const { return mLastFrameTime; }
    int GetFrameCount() const { return mFrameCount; }
    // Called at the end of every turn of the main loop, active or not, with
    // the number of turns so far. For tests and tools that drive the loop.
    void SetTurnHook(std::function<void(CGameApp&, int)> hook) { mTurnHook = std::move(hook); }

private:
    void Construct(qeldevice::SDevices* devices);
    // Checks the close request from outside (signals, the frame limit) and
    // the requests of later starts; true when the loop must end.
    bool PollOutsideRequests();
    // Carries out g_ReInitRequest at the end of a frame; false ends the loop.
    bool ApplyReInitRequest();

    CLogo* mLogo = nullptr;
    qelgame::CGameCore* mCore = nullptr;
    qelcore::CWindowSystem* mWindowSys = nullptr;
    qelcore::CInputSystem* mInputSys = nullptr;
    qelcore::CRenderSystem* mRenderSys = nullptr;
    qelgame::CGameSoundSystem* mSoundSys = nullptr;
    qelgame::CTextManager* mTextManager = nullptr;
    qelfile::CFileSystem* mFileSys = nullptr;
    qelvideo::CVideoPlayer* mVideoPlayer = nullptr;
    CGame* mGame = nullptr;
    int mActive = 1;
    int mMinimized = 0;
    int mLastActive = 1;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;

    float mLastFrameTime = 0.0f;
    int mFrameCount = 0;
    std::wstring mStartProblem;
    std::function<void(CGameApp&, int)> mTurnHook;
};

// Shell globals.
extern CGameApp* g_GameApp;
extern std::wstring g_InstallFolder;
extern std::wstring g_UserFolder;
extern std::wstring g_IniFileName;
extern const wchar_t* const g_AppTitle;
extern qelcore::SDevInitParams g_VideoSettings;
extern qelcore::SDevInitParams g_PendingVideoSettings;
extern int g_ReInitRequest;
extern int g_ReInitResult;
extern qelcore::SDisplayModeI g_DisplayModes;
extern int g_ModeIndex;
extern int g_DesktopWidth;
extern int g_DesktopHeight;
extern int g_StartingUp;
extern int g_Closing;
extern qelgame::CStaticObject3D* g_WideBackModel;
extern CFramePacer g_FramePacer;
// The single-instance lock WinMain holds; null when the game runs without one.
extern platform::CInstanceLock* g_InstanceLock;

// The name of the environment variable that makes the game close itself
// after that many turns of its main loop (unattended runs and tests).
extern const char* const kExitAfterFramesVariable;

qelcore::LRESULT WndProc(qelcore::HWND hwnd, unsigned msg, qelcore::WPARAM wParam, qelcore::LPARAM lParam);
// True when the window is in front afterwards.
bool BringWindowToFront(qelcore::HWND hwnd, int restore);

// The program entry (called by main); the command line is not used. 0 after
// a run (or when a game already runs), 1 when the game could not start (the
// reason goes to stderr and the log).
int WinMain();

// Start-up steps of WinMain, also used by tests.
// Makes the executable's folder current when "DataLoc\config.xml" is not
// found in the current one.
void ChooseInstallFolder();
// The per-user folder for a save folder name, created when missing.
std::wstring BuildUserFolder(const std::wstring& saveDir);
