// What a frame costs the processor on the real devices: the SDL window on
// SDL's offscreen driver and OpenGL on Mesa's software renderer, held to one
// drawing thread (LP_NUM_THREADS=1 unless the environment says otherwise), at
// 1024 x 768. Three frames are timed:
// - the main menu, as the game runs it (its own main loop, update and
//   render, cursor and all), once its coming-in animation has ended;
// - the busiest level ("Level74.xml", as the level frame benchmark plays it:
//   ten simulated minutes first), update and render as the screen
//   controller runs a level;
// - a floor drawn the same way: one full-screen textured quad a frame
//   (the menu's sky image), cleared and presented like the others.
// Times are the processor time of the whole process (every thread: the
// driver's drawing thread too) per frame, medians of nine rounds of 120
// frames; each round ends with the frame read back, so that the drawing the
// driver still owed is counted in it. The aim: both screens within 4 times
// the floor, and the level within one processor at 60 frames a second
// (16.7 ms). Sound goes to SDL's dummy driver.
//
// The device draws again only what changed from one frame to the next;
// menu_redrawn and level_redrawn are the mean shares of the frame it drew.
// DUSK_BENCH_WARM_MINUTES sets the level's simulated minutes before it is
// timed (10 unless said).
//
// DUSK_BENCH_SHOT=folder writes the last menu and level frames there as
// PNG images (menu.png, level.png), to compare pictures between builds.
//
// Run from the build's bin folder: ./dusk_bench --benchmark_filter=Device
#include "AppConfig.h"
#include "BenchLevel.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "GameApp.h"
#include "Levels/BaseLevel.h"
#include "Logic.h"
#include "device/Devices.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "qelcore/Core.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/QelTimer.h"
#include "qelcore/RenderSystem.h"
#include "qelgame/Camera.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"
#include "qelsound/QelSound.h"
#include "qelvideo/QelVideo.h"
#include "sdldevice/SdlDevices.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 9;
constexpr int kFramesPerRound = 120;
constexpr int kMenuWarmTurns = 240; // the menu's coming-in animation and a little more

double ProcessMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

qeldevice::IRenderDevice* Device() { return g_GameCore ? g_GameCore->GetCore()->GetRenderDevice() : nullptr; }

// Waits for the frames drawn so far; the picture when asked for.
void Finish(const char* shotName = nullptr)
{
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    qeldevice::IRenderDevice* device = Device();
    if (!device || !device->ReadPixels(rgba, w, h)) return;
    const char* folder = std::getenv("DUSK_BENCH_SHOT");
    if (shotName && folder && *folder) {
        const std::string path = (fs::path(folder) / shotName).string();
        stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
    }
}

struct SFigures {
    double menu = 0.0, level = 0.0, floor = 0.0;
    // The mean share of each frame the device drew again.
    double menuRedraw = 0.0, levelRedraw = 0.0;
    std::string renderer;
    std::string failure;
};

// The floor: one full-screen textured quad, cleared and presented. It moves
// a pixel to and fro, so that every frame draws it whole again (the device
// draws again only what changed).
double FloorRound(qelcore::CRenderSystem& render, const qelcore::CTexture* texture)
{
    Finish();
    const double t0 = ProcessMs();
    for (int i = 0; i < kFramesPerRound; ++i) {
        qelmath::Mat4<float> world = qelmath::Mat4<float>::Identity();
        world.m[12] = static_cast<float>(i % 2);
        render.Clear();
        render.Begin();
        render.DrawTexturedQuad(texture, world, 1024.0f, 768.0f, 1.0f, true, L"floor");
        render.End();
    }
    Finish();
    return (ProcessMs() - t0) / kFramesPerRound;
}

// A level frame as the screen controller runs it (the camera from the game's).
void LevelFrame(CBaseLevel& level, bool draw)
{
    bench::TakeFinds(level);
    g_ClickPending = 1;
    if (g_InputSystem) g_InputSystem->Update();
    level.Update(1.0f / 60.0f, g_MouseCursor);
    if (!draw) return;
    qelcore::CRenderSystem* render = g_RenderSystem;
    if (g_Camera) {
        render->SetTransform(qelcore::eTransformView, g_Camera->GetViewMatrix());
        render->SetTransform(qelcore::eTransformProjection, g_Camera->GetProjectionMatrix(1));
    }
    render->SetZEnable(0);
    render->Clear();
    render->Begin();
    level.Render();
    if (g_MouseCursor) g_MouseCursor->Render();
    render->End();
}

// The floor and the level on the game's devices, from its main loop.
void MeasureFloorAndLevel(SFigures& out)
{
    qelcore::CRenderSystem* render = g_RenderSystem;
    if (!render || !g_LogicInstance) {
        out.failure = "the game's render system or campaign is missing";
        return;
    }
    qelcore::CTexture sky;
    std::vector<double> floors, levels;
    if (render->LoadTexture(L"Data\\Textures\\mainmenu_sky.png", sky, true, false) >= 0)
        for (int r = 0; r < kRounds; ++r) floors.push_back(FloorRound(*render, &sky));
    out.floor = Median(floors);

    // The tutorial hints would open over the field and stop it; the level
    // plays itself as in the level frame benchmark, which runs without them.
    CHintMenu* hints = g_HintMenu;
    g_HintMenu = nullptr;
    CBaseLevel* level = bench::StartBusiestLevel(*g_LogicInstance);
    if (!level) {
        g_HintMenu = hints;
        out.failure = "the bench level did not start";
        return;
    }
    const char* warm = std::getenv("DUSK_BENCH_WARM_MINUTES");
    const int warmMinutes = warm && *warm ? std::max(0, std::atoi(warm)) : 10;
    for (int i = 0; i < warmMinutes * 60 * 60; ++i) LevelFrame(*level, false);
    for (int i = 0; i < 60; ++i) LevelFrame(*level, true);
    double redrawn = 0.0;
    for (int r = 0; r < kRounds; ++r) {
        Finish();
        const double t0 = ProcessMs();
        for (int i = 0; i < kFramesPerRound; ++i) {
            LevelFrame(*level, true);
            redrawn += sdldevice::RenderRedrawShare(Device());
        }
        Finish(r + 1 == kRounds ? "level.png" : nullptr);
        levels.push_back((ProcessMs() - t0) / kFramesPerRound);
    }
    level->Release();
    delete level;
    g_HintMenu = hints;
    out.level = Median(levels);
    out.levelRedraw = redrawn / (kRounds * kFramesPerRound);
}

// Starts the game on the real devices, times the menu, the floor and the level.
SFigures Measure()
{
    SFigures out;
    const fs::path install(platform::ExecutableFolder());
    const fs::path user = fs::temp_directory_path() /
                          ("dusk_device_bench_" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(user);

    double now = 100.0;
    bench::BeginGameRun(install, user, now);
    {
        CGameApp app(sdldevice::CreateSdlDevices());
        g_FramePacer.Stop(); // frames follow one another at once
        if (app.Init(L"game.ini") && app.InitGame()) {
            g_StartingUp = 0;
            int menuTurns = 0;
            std::vector<double> menu;
            double roundStart = 0.0, menuRedrawn = 0.0;
            int menuFrames = 0;
            app.SetTurnHook([&](CGameApp&, int turn) {
                now += 1.0 / 60.0;
                if (turn > 20000) {
                    out.failure = "the main menu never came";
                    platform::RequestClose();
                    return;
                }
                if (g_CurrentScreen != eScreenMainMenu) return;
                ++menuTurns;
                const int measured = menuTurns - kMenuWarmTurns;
                if (measured < 0) return;
                if (measured > 0 && static_cast<int>(menu.size()) < kRounds) {
                    menuRedrawn += sdldevice::RenderRedrawShare(Device());
                    ++menuFrames;
                }
                if (measured == 0) {
                    if (!sdldevice::RenderHasGL(Device())) {
                        out.failure = "no OpenGL here: " + sdldevice::DescribeRender(Device());
                        platform::RequestClose();
                        return;
                    }
                    out.renderer = sdldevice::DescribeRender(Device());
                }
                if (measured % kFramesPerRound == 0) {
                    if (measured > 0) {
                        Finish(static_cast<int>(menu.size()) + 1 == kRounds ? "menu.png" : nullptr);
                        menu.push_back((ProcessMs() - roundStart) / kFramesPerRound);
                    }
                    if (static_cast<int>(menu.size()) == kRounds) {
                        MeasureFloorAndLevel(out);
                        platform::RequestClose();
                        return;
                    }
                    Finish();
                    roundStart = ProcessMs();
                }
            });
            app.Run();
            out.menu = Median(menu);
            out.menuRedraw = menuFrames > 0 ? menuRedrawn / menuFrames : 0.0;
            app.ReleaseGame();
        } else {
            out.failure = "the game did not start";
        }
    }
    bench::EndGameRun(!out.failure.empty());
    std::error_code ec;
    fs::remove_all(user, ec);
    return out;
}

void BM_DeviceFrames(benchmark::State& state)
{
    // The devices' choices are made before SDL starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "1", 0);
    SFigures f;
    for (auto _ : state) f = Measure();
    if (!f.failure.empty()) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    std::fprintf(stderr, "drawing with %s\n", f.renderer.c_str());
    state.counters["menu_ms"] = f.menu;
    state.counters["level_ms"] = f.level;
    state.counters["floor_ms"] = f.floor;
    state.counters["menu_redrawn"] = f.menuRedraw;
    state.counters["level_redrawn"] = f.levelRedraw;
    state.counters["menu_per_floor"] = f.floor > 0.0 ? f.menu / f.floor : 0.0;   // within 4 is the aim
    state.counters["level_per_floor"] = f.floor > 0.0 ? f.level / f.floor : 0.0; // within 4 is the aim
    state.counters["level_share_at_60"] = f.level * 60.0 / 1000.0;               // within 1 processor
}

} // namespace

BENCHMARK(BM_DeviceFrames)->Unit(benchmark::kSecond)->Iterations(1);
