// The application shell on the null devices: start-up, the main loop, its
// frame-time clamp, activation, display re-initialisations, the release
// paths; and WinMain itself against a temporary per-user folder.
#include "App/AppTestSupport.h"
#include "AppConfig.h"
#include "Game.h"
#include "GameApp.h"
#include "Support/TempDir.h"
#include "device/Devices.h"
#include "platform/Instance.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/RenderSystem.h"
#include "qelcore/WindowSystem.h"
#include "qelgame/GameCore.h"
#include "qelgame/SoundSystem.h"
#include "qelvideo/QelVideo.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sched.h>

namespace fs = std::filesystem;
using qeldevice::EWindowEvent;

namespace {

// A window device whose display offers the modes a test gives.
class CModesWindow final : public qeldevice::IWindowDevice {
public:
    explicit CModesWindow(std::vector<qeldevice::SDisplayModeInfo> modes) : mModes(std::move(modes)) {}
    // Only records the size and mode and always succeeds, so a failed start with this window has
    // its cause elsewhere.
    bool Create(const std::wstring&, int w, int h, bool full) override
    {
        mExists = true;
        mW = w;
        mH = h;
        mFull = full;
        return true;
    }
    bool Recreate(int w, int h, bool full) override { return Create(L"", w, h, full); }
    void Destroy() override { mExists = false; }
    bool Exists() const override { return mExists; }
    // Leaves both lists untouched: this window never delivers an event.
    bool Pump(std::vector<EWindowEvent>&, std::vector<qeldevice::SInputEvent>&) override { return false; }
    // A fixed size that does not depend on the given modes, so a test may offer a list without the
    // desktop's own mode.
    void DesktopSize(int& w, int& h) const override { w = 1280; h = 1024; }
    std::vector<qeldevice::SDisplayModeInfo> DisplayModes() const override { return mModes; }
    bool CanShowWindowed(int, int) const override { return true; }
    void ShowSystemCursor(bool) override {}
    void RaiseWindow() override {}
    int Width() const override { return mW; }
    int Height() const override { return mH; }
    bool IsFullScreen() const override { return mFull; }

private:
    std::vector<qeldevice::SDisplayModeInfo> mModes;
    bool mExists = false, mFull = false;
    int mW = 0, mH = 0;
};

// The null render device, refusing to start at one width.
class CPickyRender final : public qeldevice::IRenderDevice {
public:
    // Takes ownership of the wrapped device; apart from Init, the calls are passed straight on to
    // it.
    CPickyRender(std::unique_ptr<qeldevice::IRenderDevice> inner, int refusedWidth)
        : mInner(std::move(inner)), mRefused(refusedWidth) {}
    bool Init(qeldevice::IWindowDevice* w, int width, int height) override
    {
        // The width is tested first, so a refused start never reaches the wrapped device. The
        // height plays no part: 640 x 480 is refused for its 640.
        return width != mRefused && mInner->Init(w, width, height);
    }
    void Shutdown() override { mInner->Shutdown(); }
    void SetViewProjection(const qelmath::Mat4<float>& v, const qelmath::Mat4<float>& p) override
    {
        mInner->SetViewProjection(v, p);
    }
    void Clear(std::uint32_t c) override { mInner->Clear(c); }
    void Present() override { mInner->Present(); }
    std::uint32_t CreateTexture(int w, int h, const std::uint32_t* px) override { return mInner->CreateTexture(w, h, px); }
    void UpdateTexture(std::uint32_t t, int w, int h, const std::uint32_t* px) override { mInner->UpdateTexture(t, w, h, px); }
    void DeleteTexture(std::uint32_t t) override { mInner->DeleteTexture(t); }
    void Draw(const qeldevice::SDrawBatch& b) override { mInner->Draw(b); }
    bool ReadPixels(std::vector<std::uint8_t>& px, int& w, int& h) override { return mInner->ReadPixels(px, w, h); }

private:
    std::unique_ptr<qeldevice::IRenderDevice> mInner;
    int mRefused;
};

// The entries appear in the log in this order (others may come between).
::testing::AssertionResult LoggedInOrder(const std::vector<std::wstring>& lines)
{
    const auto& journal = qelcore::DebugJournal();
    // One pass with a single position: each line is searched for from just behind the entry that
    // matched the line before it.
    std::size_t at = 0;
    for (const std::wstring& line : lines) {
        while (at < journal.size() && journal[at].message != line) ++at;
        if (at == journal.size()) return ::testing::AssertionFailure() << "missing or out of order: " << qelcore::WideToUtf8(line);
        // Steps past the matched entry, so each entry serves one line only. A text listed twice
        // needs two entries in the log.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Runs the application object inside the test process. Settings, requests and flags are globals
// that outlive a test, so SetUp puts them into the state before a start and TearDown removes what
// a test may have left.
class AppShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the configuration is loaded, because its path is relative to the data
        // folder.
        mHere = std::make_unique<CCurrentFolder>(GameDataFolder());
        // Sends game.ini and the other per-user files into a temporary folder, away from those of
        // a real player.
        g_UserFolder = mUser.WPath();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a half-loaded configuration.
        ASSERT_TRUE(g_ConfigApp.Load(L"DataLoc\\config.xml"));
        g_StartingUp = 1;
        g_Closing = 0;
        g_ReInitRequest = 0;
        g_QuitRequested = 0;
        platform::ClearCloseRequest();
        qeldevice::ClearNullEventQueues();
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        // A test's clock may refer to a local variable of that test, which is gone by now, so it
        // must not stay installed.
        qelcore::SetTimeSource({});
        platform::ClearCloseRequest();
        qeldevice::ClearNullEventQueues();
        g_FramePacer.Stop();
        g_UserFolder.clear();
        RestorePrototypeRegistry();
    }
    // Made and started as WinMain does, with a fast frame pacer.
    std::unique_ptr<CGameApp> Start(qeldevice::SDevices devices)
    {
        auto app = std::make_unique<CGameApp>(std::move(devices));
        // 500 signals a second give a period of 2 ms, which keeps the turns of the main loop
        // short.
        g_FramePacer.Start(500);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
        // return the app.
        EXPECT_EQ(app->Init(L"game.ini"), 1);
        EXPECT_EQ(app->InitGame(), 1);
        // Lowered only after both steps: while the flag is set, close and activation messages are
        // ignored, so the tests of the running game would see no reaction.
        g_StartingUp = 0;
        return app;
    }
    std::string Ini() const { return ReadFileText(mUser.Path() / "game.ini"); }

    CTempDir mUser;
    // A pointer, because the folder is to be changed in SetUp and not when the fixture is
    // constructed. As the later member it is destroyed before mUser, so the temporary folder is
    // removed last.
    std::unique_ptr<CCurrentFolder> mHere;
};

TEST_F(AppShell, StartsRunsAndEndsThroughTheReleasePath)
{
    auto app = Start(qeldevice::CreateNullDevices());
    // A close request during play (as from SIGTERM): the game quits at once,
    // without its confirmation, and the shell closes the window.
    app->SetTurnHook([](CGameApp&, int turn) {
        // The hook gets the number of the turn, counted from 1, so the request falls into the
        // third turn.
        if (turn == 3) platform::RequestClose();
    });
    app->Run();
    EXPECT_TRUE(LoggedInOrder({L"Init. Beg", L"Init window [OK].", L"Init render [OK].", L"Init input [OK].",
                               L"Init sound [OK].", L"Init video [OK].", L"Init all global. OK.", L"Init. OK.",
                               L"Init Load Progress. OK.", L"Game init [OK].", L"Start game [OK].",
                               L"Release No Window Beg.", L"Game Release OK.",
                               L"WideBack Release OK.", L"SetConfig OK.", L"LoadProgress Release OK.",
                               L"InputSys Release OK.", L"AddLogInfoForBuffers OK.", L"RenderSys Release OK.",
                               L"SoundSys Release OK.", L"WindowSys Release OK.", L"TextManager Release OK.",
                               L"FileSystem Release OK."}));
    EXPECT_TRUE(LoggedErrors().empty());
    EXPECT_EQ(g_Closing, 1);
    // Run itself has released the game, before the app object is destroyed.
    EXPECT_EQ(app->GetGame(), nullptr);
    EXPECT_GE(app->GetFrameCount(), 3);

    app->ReleaseGame(); // nothing left
    app.reset();
    // The app's destruction adds its own entries after those of the earlier release, which the
    // first name in this list ties together.
    EXPECT_TRUE(LoggedInOrder({L"FileSystem Release OK.", L"App Release Beg.", L"GameCore Release OK."}));

    // The display of the null devices has 1024 x 768 at 60 and 75 Hz: the
    // default 85 Hz becomes the mode's last rate.
    const std::string ini = Ini();
    // Searched for as one block, so the order of the keys and the absence of other keys between
    // them are checked as well.
    EXPECT_NE(ini.find("[Video]\nAntialising=0\nFullScreen=1\nWidth=1024\nHeight=768\nRefreshRate=75\nWide=0\n"),
              std::string::npos)
        << ini;
    EXPECT_NE(ini.find("[Game]\nSoundVolume=1.000000\nMusikVolume=1.000000\nEffectVolume=1.000000\nPlayerName=\n"),
              std::string::npos)
        << ini;
    EXPECT_TRUE(fs::is_directory(mUser.Path() / "Users"));
}

TEST_F(AppShell, TheDisplayModeComesFromTheSettingsOrFallsBackTo800x600)
{
    // One display with the settings file found at the start. The members init, width, height and
    // rate are the expected outcome; a null error means that no message is looked for.
    struct SCase {
        const char* what;
        const char* ini;
        std::vector<qeldevice::SDisplayModeInfo> modes;
        int init, width, height, rate;
        const wchar_t* error;
    };
    const SCase cases[] = {
        {"the configured mode", "[Video]\nWidth=1280\nHeight=1024\nRefreshRate=60\n",
         {{800, 600, {60}}, {1280, 1024, {60, 75}}}, 1, 1280, 1024, 60, nullptr},
        {"no 1024 x 768: 800 x 600 at its last rate", "",
         {{800, 600, {56, 72}}, {1280, 1024, {60}}}, 1, 800, 600, 72, L"Find best mode 1024 x 768."},
        {"a mode without rates is passed over", "",
         {{800, 600, {}}, {1024, 768, {}}, {1280, 1024, {60}}}, 0, 800, 600, 85, L"Find best mode 800 x 600."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten for each case, because the app writes its settings back: the 1280 x 1024 of
        // the first case would otherwise be the configured mode of the second.
        mUser.Write("game.ini", c.ini);
        qelcore::ClearDebugJournal();
        qeldevice::SDevices devices = qeldevice::CreateNullDevices();
        // Only the window is exchanged; the other devices remain the null ones.
        devices.window = std::make_unique<CModesWindow>(c.modes);
        {
            // The inner scope destroys the app before the settings file is read below.
            CGameApp app(std::move(devices));
            EXPECT_EQ(app.Init(L"game.ini"), c.init);
            EXPECT_EQ(g_VideoSettings.Width, c.width);
            EXPECT_EQ(g_VideoSettings.Height, c.height);
            // With an empty file the wanted rate is 85. In the second case 800 x 600 offers 56 and
            // 72, so the last one, 72, is taken. In the third no usable mode is found, so 85
            // stays, along with the size tried last.
            EXPECT_EQ(g_VideoSettings.RefreshRate, c.rate);
            if (c.error) {
                EXPECT_TRUE(qelcore::JournalContains(c.error, qelcore::ELogLevel::Error));
            }
        }
        // Written back, even when the start failed later on.
        const std::string ini = Ini();
        EXPECT_NE(ini.find("Width=" + std::to_string(c.width) + "\nHeight=" + std::to_string(c.height)),
                  std::string::npos)
            << ini;
    }
}

TEST_F(AppShell, ALongFrameAdvancesTheGameBy50Milliseconds)
{
    // Declared before the app, so the variable the clock refers to outlives every reading the app
    // may take, its destruction included.
    double now = 1000.0;
    qelcore::SetTimeSource([&now] { return now; });
    auto app = Start(qeldevice::CreateNullDevices());
    // Seconds added to the clock after turns 1 to 5. They lie on both sides of the limit and
    // exactly on it: 0.3 and 2.0 must be cut to 0.05, while 0.01, 0.05 and 0.049 must pass
    // unchanged.
    const double steps[] = {0.3, 0.01, 0.05, 0.049, 2.0};
    std::vector<float> seen;
    app->SetTurnHook([&](CGameApp& a, int turn) {
        // Recorded before the clock moves, so turn n shows the step added in turn n - 1. The first
        // turn has no step before it and shows 0.
        seen.push_back(a.GetLastFrameTime());
        if (turn <= 5)
            now += steps[turn - 1]; // the time the next frame takes
        else
            platform::RequestClose();
    });
    app->Run();
    // Five steps and the turn that asks for the close make six. The check also keeps the loop
    // below inside the six expected values.
    ASSERT_EQ(seen.size(), 6u);
    const float expected[] = {0.0f, 0.05f, 0.01f, 0.05f, 0.049f, 0.05f};
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(seen[i], expected[i]) << "frame " << i + 1;
    EXPECT_TRUE(qelcore::JournalContains(L"Close request."));
    EXPECT_TRUE(qelcore::JournalContains(L"FileSystem Release OK."));
}

TEST_F(AppShell, SwitchingAwayFreezesSoundAndVideoAndStopsUpdates)
{
    qelcore::SetTimeSource([] { return 0.0; }); // no real waiting while inactive
    auto app = Start(qeldevice::CreateNullDevices());
    qelgame::CGameSoundSystem* sound = app->GetCore()->GetSound();
    qelvideo::CVideoPlayer* video = app->GetCore()->GetVideoPlayer();
    // Holds -1 until turn 3 stores the count; the later turns compare with it.
    int framesWhenAway = -1;
    std::vector<std::string> failures;
    // Collects failures by name while the loop runs, so one failed check does not keep the later
    // turns from playing out.
    auto check = [&](bool ok, const char* what) {
        if (!ok) failures.push_back(what);
    };
    app->SetTurnHook([&](CGameApp& a, int turn) {
        switch (turn) {
        // An event queued in one turn is handled after the hook returns, so its effect is checked
        // in a later turn.
        case 2: qeldevice::QueueNullWindowEvent(EWindowEvent::Deactivate); break;
        case 3:
            check(!a.IsActive() && sound->IsFrozen() && video->IsFrozen(), "frozen when away");
            framesWhenAway = a.GetFrameCount();
            break;
        case 6:
            // Turns go on being counted while the game is away but frames do not: after three more
            // turns the frame count must be the one of turn 3.
            check(a.GetFrameCount() == framesWhenAway, "no update while away");
            qeldevice::QueueNullWindowEvent(EWindowEvent::Activate);
            break;
        case 8:
            check(a.IsActive() && !sound->IsFrozen() && !video->IsFrozen(), "thawed when back");
            check(a.GetFrameCount() > framesWhenAway, "updates again");
            // The same way out and back again, this time by minimising, which must freeze and thaw
            // like losing the activation.
            qeldevice::QueueNullWindowEvent(EWindowEvent::Minimize);
            break;
        case 9:
            check(!a.IsActive() && sound->IsFrozen(), "minimised counts as away");
            qeldevice::QueueNullWindowEvent(EWindowEvent::Restore);
            break;
        case 10:
            check(a.IsActive() && !sound->IsFrozen(), "restored");
            platform::RequestClose();
            break;
        default: break;
        }
    });
    app->Run();
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    // The line for activation appears twice, so two separate entries are needed: one before the
    // correction of the display and one after it.
    EXPECT_TRUE(LoggedInOrder({L"Activate. Active = 0", L"Activate. Active = 1", L"Begin Correct Display setings",
                               L"Beginn correct. w = 1920 h = 1080", L"End Correct Display setings",
                               L"Activate. Active = 1"}));
}

TEST_F(AppShell, CloseDuringStartUpIsIgnoredAndDuringPlayAsksTheGame)
{
    // Built by hand and not through Start, which would lower g_StartingUp; the first half of the
    // test needs the flag as SetUp left it.
    CGameApp app(qeldevice::CreateNullDevices());
    ASSERT_EQ(app.Init(L"game.ini"), 1);
    ASSERT_EQ(app.InitGame(), 1);
    qelcore::CWindowSystem* ws = app.GetCore()->GetWindow();
    qelcore::HWND hwnd = ws->GetHWnd();

    // Starting up: no close, no activation change acted on.
    EXPECT_EQ(WndProc(hwnd, qelcore::WM_CLOSE, 0, 0), 0);
    // A zero parameter says that the application is being left. The checks below show it had no
    // effect: the sound is not frozen and no activation entry was logged.
    EXPECT_EQ(WndProc(hwnd, qelcore::WM_ACTIVATEAPP, 0, 0), 0);
    EXPECT_EQ(ws->IsDelete(), 0);
    EXPECT_EQ(g_QuitRequested, 0);
    EXPECT_FALSE(app.GetCore()->GetSound()->IsFrozen());
    EXPECT_FALSE(qelcore::JournalContains(L"Activate. Active = 0"));
    WndProc(hwnd, qelcore::WM_ACTIVATEAPP, 1, 0);

    // Playing: the close button is the game's quit request.
    g_StartingUp = 0;
    // The message is answered without closing the window. It only raises the quit request and
    // leaves the decision to the game.
    EXPECT_EQ(WndProc(hwnd, qelcore::WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(ws->IsDelete(), 0);
    EXPECT_EQ(g_QuitRequested, 1);

    // Closing: the message goes through, the window goes and takes the game.
    g_Closing = 1;
    WndProc(hwnd, qelcore::WM_CLOSE, 0, 0);
    EXPECT_EQ(ws->IsDelete(), 1);
    // The game is gone as soon as the message returns; no further turn of the main loop is needed.
    EXPECT_EQ(app.GetGame(), nullptr);
    EXPECT_TRUE(qelcore::JournalContains(L"WindowSys Release OK."));
}

TEST_F(AppShell, ASignalEndsTheGameThroughTheReleasePath)
{
    // Needed before the signal is raised, since the default action of SIGTERM would end the whole
    // test process.
    platform::InstallCloseSignalHandlers();
    auto app = Start(qeldevice::CreateNullDevices());
    app->SetTurnHook([](CGameApp&, int turn) {
        // std::raise runs the handler before it returns, so the close request is already set when
        // this turn goes on. SIGTERM is the signal 15 of the log line below.
        if (turn == 2) std::raise(SIGTERM);
    });
    app->Run();
    // Back to the default actions, so that an interrupt from the terminal ends the remaining tests
    // again.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
    EXPECT_TRUE(LoggedInOrder({L"Start game [OK].", L"Close request: signal 15.", L"Release No Window Beg.",
                               L"Game Release OK.", L"FileSystem Release OK."}));
    EXPECT_EQ(g_Closing, 1);
    EXPECT_NE(Ini().find("PlayerName="), std::string::npos);
}

TEST_F(AppShell, DisplayReInitialisationRequestsAreAppliedAtTheEndOfTheFrame)
{
    qeldevice::SDevices devices = qeldevice::CreateNullDevices();
    // The null device is moved into the wrapper before the wrapper takes its place, so exactly one
    // owner exists throughout.
    devices.render = std::make_unique<CPickyRender>(std::move(devices.render), 640);
    auto app = Start(std::move(devices));
    qelcore::CRenderSystem* rs = app->GetCore()->GetRender();
    qelcore::CWindowSystem* ws = app->GetCore()->GetWindow();
    std::vector<std::string> failures;
    auto check = [&](bool ok, const char* what) {
        if (!ok) failures.push_back(what);
    };
    app->SetTurnHook([&](CGameApp&, int turn) {
        switch (turn) {
        case 1: // only the wide-screen mode
            // Starts from the settings in force, so that the request changes nothing but the one
            // field set next.
            g_PendingVideoSettings = g_VideoSettings;
            g_PendingVideoSettings.Wide = 1;
            g_ReInitRequest = 2;
            break;
        case 2:
            // The request falls back to 0 once it has been handled, so the next turn can place a
            // new one.
            check(g_ReInitRequest == 0 && rs->GetParams().Wide == 1, "wide applied");
            // The file is written with the change itself and not only at the release, as the game
            // is still running here.
            check(Ini().find("Wide=1") != std::string::npos, "wide written");
            // Copied afresh, which also carries over the wide-screen mode just applied.
            g_PendingVideoSettings = g_VideoSettings;
            g_PendingVideoSettings.Width = 800;
            g_PendingVideoSettings.Height = 600;
            g_PendingVideoSettings.FullScreen = 0;
            g_ReInitRequest = 1;
            break;
        case 3:
            // A result of 0 reports success. Both the render system and the window must have the
            // new width, as the two are changed separately.
            check(g_ReInitResult == 0 && rs->GetWidth() == 800 && ws->GetWidth() == 800, "new mode");
            g_PendingVideoSettings.Width = 640; // the device refuses this one
            g_PendingVideoSettings.Height = 480;
            g_ReInitRequest = 1;
            break;
        case 4:
            check(g_ReInitResult == 1, "refused mode reported");
            // The pending settings still hold the refused 640 x 480, so this request fails for the
            // same reason.
            g_ReInitRequest = 3; // and refused again: the game ends
            break;
        // Reached only if the second refusal did not end the game. It keeps the test from running
        // forever, and the entry it logs makes the last check of this test fail.
        case 8: platform::RequestClose(); break;
        default: break;
        }
    });
    app->Run();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(LoggedInOrder({L"mRenderSys ReInit.", L"mRenderSys re ReInit.", L"Release No Window Beg."}));
    EXPECT_FALSE(qelcore::JournalContains(L"Close request."));
}

TEST(AppFramePacer, SignalsEveryPeriodUntilStopped)
{
    CFramePacer pacer;
    EXPECT_FALSE(pacer.IsRunning());
    // Must return although nobody will ever signal; a pacer that waited here would hang the test.
    pacer.Wait(); // no event: at once
    pacer.Start(60);
    // 1000 / 60 is 16.67, and the fraction is cut off.
    EXPECT_EQ(pacer.GetPeriodMs(), 16u);
    EXPECT_TRUE(pacer.IsRunning());
    pacer.Start(500); // the running worker takes the new period
    EXPECT_EQ(pacer.GetPeriodMs(), 2u);
    const auto begin = std::chrono::steady_clock::now();
    // Taken out of the measurement: a signal already pending would let the first wait return
    // early.
    pacer.Wait(); // a signal may be pending from before
    for (int i = 0; i < 10; ++i) pacer.Wait();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    // Ten waits of 2 ms make about 20 ms; the limit leaves 2 ms for signals that come unevenly.
    // The upper limit is far off on purpose, so that a busy machine does not fail the test.
    EXPECT_GE(ms, 18.0);
    EXPECT_LT(ms, 5000.0);
    pacer.Stop();
    EXPECT_FALSE(pacer.IsRunning());
    EXPECT_EQ(pacer.GetPeriodMs(), 0u);
    pacer.Wait(); // stopped: at once

    // A stop does not wait out the worker's sleep (here a whole second).
    pacer.Start(1);
    // At one signal a second the worker sleeps for 1000 ms, so a stop that takes less than half of
    // that must have woken it.
    const auto stopping = std::chrono::steady_clock::now();
    pacer.Stop();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - stopping).count(), 0.5);
    EXPECT_FALSE(pacer.IsRunning());
}

// Runs WinMain inside the test process. The environment, the processor affinity and the signal
// handlers belong to the whole process, so they are saved or reset here for the tests that come
// after.
class AppStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPU_ZERO(&mAffinity);
        sched_getaffinity(0, sizeof mAffinity, &mAffinity);
        const char* old = std::getenv("XDG_DATA_HOME");
        mHadXdg = old != nullptr;
        // Copied at once, since the setenv below may invalidate the pointer that getenv returned.
        if (old) mOldXdg = old;
        setenv("XDG_DATA_HOME", mData.Path().c_str(), 1);
        // Makes WinMain end by itself after three frames; nobody else would close the game here.
        setenv(kExitAfterFramesVariable, "3", 1);
        // The folder WinMain is expected to choose: below the data folder set above, with the last
        // part taken from the SaveDir of the configuration.
        mUser = mData.Path() / "Brevane Entertainment" / "Duskhallow";
        qelcore::ClearDebugJournal();
    }
    void TearDown() override
    {
        unsetenv(kExitAfterFramesVariable);
        // A variable that was not set has to be removed again, as an empty one is not the same as
        // none.
        if (mHadXdg)
            setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        sched_setaffinity(0, sizeof mAffinity, &mAffinity);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
        platform::ClearCloseRequest();
        RestorePrototypeRegistry();
        g_UserFolder.clear();
    }

    CTempDir mData;
    fs::path mUser;
    cpu_set_t mAffinity;
    bool mHadXdg = false;
    std::string mOldXdg;
};

TEST_F(AppStartup, WinMainMakesThePerUserFolderOpensTheLogsAndEndsCleanly)
{
    CCurrentFolder here(GameDataFolder());
    EXPECT_EQ(WinMain(), 0);
    // Compares what the paths lead to and not their spelling, so links or another way of writing
    // the path do no harm.
    EXPECT_TRUE(fs::equivalent(fs::path(qelcore::WideToUtf8(g_InstallFolder)), GameDataFolder()));
    EXPECT_TRUE(fs::equivalent(fs::path(qelcore::WideToUtf8(g_UserFolder)), mUser));
    for (const char* f : {"log.html", "soundlog.html", "videolog.html", "game.ini"})
        EXPECT_TRUE(fs::is_regular_file(mUser / f)) << f;
    EXPECT_TRUE(fs::is_directory(mUser / "Users"));
    const std::string log = ReadFileText(mUser / "log.html");
    for (const char* line : {"WinMain. Beg.", "New App. OK.", "Init render [OK].", "Start game [OK].",
                             "Close requested after 3 frames", "Game Release OK.", "WinApp. OK."})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_NE(log.find("</html>"), std::string::npos); // closed
    // WinMain lowers the flag itself once the game has started; here no fixture does it.
    EXPECT_EQ(g_StartingUp, 0);
}

TEST_F(AppStartup, ASecondStartLeavesTheRunningGamesFilesAloneAndCallsItToTheFront)
{
    fs::create_directories(mUser);
    // The unnamed stream is closed at the end of the statement, so the text is on the disk before
    // WinMain runs.
    std::ofstream(mUser / "log.html") << "the running game's log";
    std::ofstream(mUser / "game.ini") << "[Video]\nWidth=1280\n";
    platform::CInstanceLock running;
    // Takes the lock that WinMain will ask for: the same folder and the same name. The holder
    // lives in this very process, so the lock must keep out a second holder within one process
    // too.
    ASSERT_EQ(running.Acquire(mUser.wstring(), L"instance"), platform::CInstanceLock::eAcquired);
    // Nothing is pending yet, so the request found later can only come from the second start.
    EXPECT_FALSE(running.TakeRaiseRequest());

    CCurrentFolder here(GameDataFolder());
    // Giving way to the running game counts as success, not as a failed start.
    EXPECT_EQ(WinMain(), 0);
    EXPECT_EQ(ReadFileText(mUser / "log.html"), "the running game's log");
    EXPECT_EQ(ReadFileText(mUser / "game.ini"), "[Video]\nWidth=1280\n");
    // The log was not even created, so the second start gave up before it opened its files.
    EXPECT_FALSE(fs::exists(mUser / "soundlog.html"));
    EXPECT_TRUE(running.TakeRaiseRequest());
    EXPECT_FALSE(running.TakeRaiseRequest()); // once per request

    // Once the first game has ended, a start runs normally.
    running.Release();
    // The same call as above now goes through, which shows that only the held lock had stopped it.
    EXPECT_EQ(WinMain(), 0);
    EXPECT_NE(ReadFileText(mUser / "log.html").find("WinApp. OK."), std::string::npos);
}

TEST_F(AppStartup, TheInstallFolderRuleAndThePerUserFolder)
{
    {
        CTempDir elsewhere;
        // ChooseInstallFolder changes the current folder itself; this guard puts the old one back
        // at the end of the block, whichever folder was chosen.
        CCurrentFolder here(elsewhere.Path());
        ChooseInstallFolder(); // no data here: the executable's folder
        EXPECT_TRUE(fs::equivalent(fs::current_path(), fs::path(qelcore::WideToUtf8(platform::ExecutableFolder()))));
    }
    {
        CTempDir install;
        install.Write("dataloc/CONFIG.XML", "<Config/>"); // names in any case
        CCurrentFolder here(install.Path());
        ChooseInstallFolder();
        EXPECT_TRUE(fs::equivalent(fs::current_path(), install.Path()));
    }
    const fs::path company = mData.Path() / "Brevane Entertainment";
    // An empty name yields the parent folder itself. The comparison needs paths that exist, so
    // these two lines also show that the folders are made.
    EXPECT_TRUE(fs::equivalent(fs::path(qelcore::WideToUtf8(BuildUserFolder(L""))), company));
    EXPECT_TRUE(fs::equivalent(fs::path(qelcore::WideToUtf8(BuildUserFolder(L"Dusk"))), company / "Dusk"));
}

TEST_F(AppStartup, StartUpFailuresAreLoggedAndEndInOrder)
{
    // One incomplete installation; baseSetings decides whether the render settings file exists and
    // so how far the start gets.
    struct SCase {
        const char* what;
        bool baseSetings;
        std::vector<std::string> logged; // in this order
    };
    const SCase cases[] = {
        // The wide-screen border is missing: logged, and the start goes on until
        // the loading screen misses its models, which ends it; all is released.
        {"no border model", true,
         {"Load Wide Back model.", "Init render [OK].", "Load objects load progress. Object = Main_menu_back",
          "Init load progress", "Init game app!!!", "App Release Beg.", "GameCore Release OK.", "WinApp. OK."}},
        // The render settings are missing: the start ends, everything made is released.
        {"no render settings", false,
         {"Init window [OK].", "Init render setings.", "Init game app!!!", "App Release Beg.", "SetConfig OK.",
          "GameCore Release OK.", "WinApp. OK."}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTempDir install;
        // Enough for this folder to be accepted as the installation, and its SaveDir makes the
        // per-user folder the mUser that the log is read from.
        install.Write("DataLoc/config.xml", "<Config><SaveDir Value='Duskhallow'/></Config>");
        if (c.baseSetings) install.Write("BaseSetings.xml", "<RenderSetings/>");
        // Without this the second case could find the log and settings of the first and pass on
        // old entries.
        fs::remove_all(mUser);
        CCurrentFolder here(install.Path());
        EXPECT_EQ(WinMain(), 1); // a start that fails ends with a failure code
        const std::string log = ReadFileText(mUser / "log.html");
        std::size_t at = 0;
        for (const std::string& line : c.logged) {
            // Each search starts at the previous hit, so an entry that occurs only further up does
            // not count. After a miss the loop stops, as the position is no longer usable.
            at = log.find(line, at);
            EXPECT_NE(at, std::string::npos) << line;
            if (at == std::string::npos) break;
        }
        // The release path writes the video settings even after a failed start.
        EXPECT_NE(ReadFileText(mUser / "game.ini").find("Width=1024"), std::string::npos);
    }
}
