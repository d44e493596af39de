// One frame of a running level, its update and its render submission, on
// the null devices: the busiest level of the data set ("Level74.xml": six
// buildings, two wells, the three growers, two zombie waves) with its real
// objects, beside a floor: the least a frame must do for the same objects,
// that is sort the same depths and write one record per draw the frame
// submits (the scene, the HUD, and each object's models and effects; the
// count is taken from the render journal of one frame before each round).
//
// The level is entered as the campaign enters it (the campaign controller's
// load first, so the kind tables, forms and prototypes are the game's), on
// the data set copied beside the executable. Its goals window is let go,
// the money is raised so that nothing waits for it, the workers (nine
// growers, three of each kind), two protectors and two helpers are put on the
// field, and ten simulated minutes run so that the waves have come, goods
// lie about and every list has its capacity before anything is measured.
// From then on the level plays itself: zombies come and die, goods spawn and
// spoil, so the objects on the field change from frame to frame.
//
// Printed: microseconds per frame and per floor, their ratio, the field
// objects (the median of the measured frames), the draws, and the heap allocations
// (counted by the global operator new of this binary): per frame over all
// measured frames, and per steady frame, one in which no field object came
// or went (a zombie or a good made is an allocation the frame cannot avoid).
// The aim: at most 167 us a frame, at most 3 times the floor, no allocation
// in a steady frame. Times are the thread's processor time, medians of nine
// rounds of 2000 calls each.
//
// The same level runs also with a field 4 and 10 times as full: once it has
// settled, every fighter, zombie and sky light on it is put there times - 1
// more times, and zombies keep walking in to hold their number (the game's
// limits on zombies and sky lights are passed by for this). The cost per
// field object at such a field is printed beside the busiest level's own
// (run first); within 1.5 times is the aim: the depth sort and the
// per-object steps must not grow faster than the field.
//
// Run from the build's bin folder: ./dusk_bench --benchmark_filter=Level
#include "BenchLevel.h"
#include "EngineGlobals.h"
#include "Game.h"
#include "Interface/FieldMenu.h"
#include "Left/LoadManager.h"
#include "Left/Win.h"
#include "LevelObjects/Creature.h"
#include "Levels/BaseLevel.h"
#include "Levels/LevelInfo.h"
#include "Levels/FieldObject.h"
#include "Logic.h"
#include "ProfileStore.h"
#include "UserProfile.h"
#include "device/Devices.h"
#include "platform/Platform.h"
#include "qelcore/InputSystem.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"
#include "qelgame/TextManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<unsigned long long> g_Allocations{0};

} // namespace

// The replacements pair malloc with free; GCC cannot see that they belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct SDrawRecord {
    float x, y, z;
    int id;
};

// Where the floor writes its draws.
struct SDrawList {
    std::vector<SDrawRecord> records;
    void Clear() { records.clear(); }
    void Write(float x, float y, float z, int id) { records.push_back({x, y, z, id}); }
};

SDrawList g_Draws;

struct SLevelSetup {
    explicit SLevelSetup(int times)
    {
        const std::filesystem::path install(platform::ExecutableFolder());
        users = std::filesystem::temp_directory_path() /
                ("dusk_level_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(users);
        // The game draws without a journal; a journal would only grow the frame.
        journalDefault = qelcore::CRenderSystem::FrameJournalDefault();
        qelcore::CRenderSystem::SetFrameJournalDefault(false);
        core = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        fs = std::make_unique<qelfile::CFileSystem>(install.wstring());
        fs->InsertPath(L"Data\\Models", qelfile::eFileModel);
        fs->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(fs.get());
        SetEngineGlobals(core.get());
        g_TextManager->Load(L"DataLoc\\Texts\\Videos.xml");
        g_TextManager->Load(L"DataLoc\\Texts\\Level.xml");
        cursor = std::make_unique<qelgame::CMouseCursor>(core.get());
        store = std::make_unique<CProfileStore>(users.wstring());
        g_ProfileStore = store.get();
        g_CurrentProfile = SUserProfile();
        g_CurrentProfile.Name = L"Bench";
        logic = std::make_unique<CLogic>();
        if (!logic->Load()) return;
        // As the campaign controller makes the level it enters.
        level.reset(bench::StartBusiestLevel(*logic));
        if (!level) return;
        g_Draws.records.reserve(1024);
        for (int i = 0; i < 10 * 60 * 60; ++i) Frame();
        if (times > 1) {
            // The settled field, times over; a minute more lets the new
            // objects find their places.
            zombies = level->mZombies.size() * static_cast<std::size_t>(times);
            bench::MultiplyField(*level, times);
            for (int i = 0; i < 60 * 60; ++i) Frame();
        }
        ok = true;
    }
    ~SLevelSetup()
    {
        level.reset();
        logic.reset();
        if (g_LoadManager) g_LoadManager->Clear();
        g_ProfileStore = nullptr;
        store.reset();
        cursor.reset();
        SetEngineGlobals(nullptr);
        core.reset();
        qelfile::SetFileSystem(nullptr);
        qelcore::CRenderSystem::SetFrameJournalDefault(journalDefault);
        std::error_code ec;
        std::filesystem::remove_all(users, ec);
    }
    // A frame as the screen controller runs a level: input, the one-click
    // flag, update, and the render between the render system's Begin and End.
    void Frame()
    {
        bench::TakeFinds(*level);
        if (zombies) bench::KeepZombies(*level, zombies);
        g_ClickPending = 1;
        core->GetInput()->Update();
        level->Update(kDt, cursor.get());
        qelcore::CRenderSystem* render = core->GetRender();
        render->Clear();
        render->Begin();
        level->Render();
        render->End();
    }

    std::filesystem::path users;
    std::unique_ptr<qelgame::CGameCore> core;
    std::unique_ptr<qelfile::CFileSystem> fs;
    std::unique_ptr<qelgame::CMouseCursor> cursor;
    std::unique_ptr<CProfileStore> store;
    std::unique_ptr<CLogic> logic;
    std::unique_ptr<CBaseLevel> level;
    bool ok = false;
    bool journalDefault = true;
    std::size_t zombies = 0; // kept on a larger field (0: the level's own waves only)
};

// The floor: the same depths sorted, and as many draw records written as the
// frame submits (the scene, the HUD and every object's models and effects,
// counted from the render journal of one frame); made anew before each
// round, for the objects on the field then.
struct SFloor {
    SFloor(SLevelSetup& setup) : objects(setup.level->mFieldObjects)
    {
        order.resize(objects.size());
        depths.resize(objects.size());
        qelcore::CRenderSystem* render = setup.core->GetRender();
        render->SetFrameJournal(true);
        setup.Frame();
        draws = render->LastFrameJournal().size();
        render->SetFrameJournal(false);
        g_Draws.records.reserve(draws);
    }
    void Frame()
    {
        g_Draws.Clear();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            qelmath::Vec3<float> p{};
            objects[i]->GetPosition(&p);
            depths[i] = p.z;
            order[i] = static_cast<int>(i);
        }
        std::sort(order.begin(), order.end(), [this](int a, int b) { return depths[a] > depths[b]; });
        const std::size_t n = objects.size();
        for (std::size_t k = 0; k < draws; ++k) {
            const int i = n ? order[k % n] : 0;
            g_Draws.Write(0.0f, 100.0f, n ? depths[static_cast<std::size_t>(i)] : 0.0f, i);
        }
    }
    std::vector<IFieldRenderable*> objects;
    std::vector<int> order;
    std::vector<float> depths;
    std::size_t draws = 0;
};

// The thread's own processor time: on a shared machine the wall clock also
// counts the time other processes took.
double ThreadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

template <typename F>
double MicrosecondsPerCall(F&& f, int calls)
{
    const double t0 = ThreadMicroseconds();
    for (int i = 0; i < calls; ++i) f();
    return (ThreadMicroseconds() - t0) / calls;
}

void BM_LevelFrameBusiest(benchmark::State& state)
{
    const int times = static_cast<int>(state.range(0));
    SLevelSetup setup(times);
    if (!setup.ok) {
        state.SkipWithError("the bench level did not start");
        return;
    }
    CBaseLevel& level = *setup.level;
    constexpr int kCalls = 2000;
    std::vector<double> frames, floors;
    std::vector<std::size_t> counts, drawCounts;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    floors.reserve(static_cast<std::size_t>(state.max_iterations));
    counts.reserve(static_cast<std::size_t>(state.max_iterations) * kCalls);
    unsigned long long allocations = 0, measuredFrames = 0, steadyAllocations = 0, steadyFrames = 0;
    for (auto _ : state) {
        // Each frame's allocations, and whether the field kept its objects.
        std::size_t objects = level.mFieldObjects.size();
        const double us = MicrosecondsPerCall(
            [&] {
                const unsigned long long before = g_Allocations.load(std::memory_order_relaxed);
                setup.Frame();
                const unsigned long long made = g_Allocations.load(std::memory_order_relaxed) - before;
                const std::size_t now = level.mFieldObjects.size();
                allocations += made;
                if (now == objects) {
                    steadyAllocations += made;
                    ++steadyFrames;
                }
                objects = now;
                counts.push_back(now);
            },
            kCalls);
        frames.push_back(us);
        measuredFrames += kCalls;
        SFloor floor(setup);
        drawCounts.push_back(floor.draws);
        floors.push_back(MicrosecondsPerCall([&] { floor.Frame(); }, kCalls));
        benchmark::DoNotOptimize(g_Draws.records.data());
    }
    std::sort(frames.begin(), frames.end());
    std::sort(floors.begin(), floors.end());
    std::sort(counts.begin(), counts.end());
    std::sort(drawCounts.begin(), drawCounts.end());
    const double frame = frames[frames.size() / 2], base = floors[floors.size() / 2];
    const double objects = counts.empty() ? 0.0 : static_cast<double>(counts[counts.size() / 2]);
    state.counters["field_objects"] = objects;
    state.counters["draws"] = drawCounts.empty() ? 0.0 : static_cast<double>(drawCounts[drawCounts.size() / 2]);
    state.counters["frame_us"] = frame;
    state.counters["floor_us"] = base;
    state.counters["frame_per_floor"] = base > 0.0 ? frame / base : 0.0; // at most 3 is the aim
    // The cost per field object, and at a larger field its ratio to the
    // busiest level's own (run first): within 1.5 is the aim.
    static double perObjectAtOne = 0.0;
    const double perObject = objects > 0.0 ? frame / objects : 0.0;
    if (times == 1) perObjectAtOne = perObject;
    state.counters["us_per_object"] = perObject;
    if (times > 1 && perObjectAtOne > 0.0) state.counters["per_object_vs_1x"] = perObject / perObjectAtOne;
    state.counters["allocs_per_frame"] = measuredFrames ? static_cast<double>(allocations) / measuredFrames : 0.0;
    state.counters["changed_frames"] = static_cast<double>(measuredFrames - steadyFrames);
    state.counters["allocs_per_steady_frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / steadyFrames : 0.0;
}

} // namespace

BENCHMARK(BM_LevelFrameBusiest)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(9);
