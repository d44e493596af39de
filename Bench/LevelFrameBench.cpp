// One frame of a running level, its update and its render submission, on
// the null devices, with 150 objects on the field (140 walkers that write
// one draw record each when drawn, and the ten sky lights a level reaches),
// beside a floor: the least a frame must do for the same objects, that is
// sort the same 150 depths and write one draw record per object.
//
// Printed: microseconds per frame and per floor, their ratio, and the heap
// allocations of a steady frame (counted by the global operator new of this
// binary). The aim: at most 167 us a frame, at most 3 times the floor, no
// allocation. Times are the thread's processor time, medians of nine rounds
// of 2000 calls each.
//
// Before measuring, five simulated minutes run so that the level has made
// its ten sky lights (it makes no more after that) and every list has its
// capacity: what is left is the steady frame.
//
// Run from the build's bin folder: ./dusk_bench --benchmark_filter=Level
#include "EngineGlobals.h"
#include "LevelObjects/Creature.h"
#include "Levels/BaseLevel.h"
#include "Levels/FieldObject.h"
#include "device/Devices.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"
#include "qelgame/MouseCursor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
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

constexpr int kWalkers = 140;
constexpr float kDt = 1.0f / 60.0f;

struct SDrawRecord {
    float x, y, z;
    int id;
};

// Where both the level's objects and the floor write their draws.
struct SDrawList {
    std::vector<SDrawRecord> records;
    void Clear() { records.clear(); }
    void Write(float x, float y, float z, int id) { records.push_back({x, y, z, id}); }
};

SDrawList g_Draws;

// A field object that walks back and forth in depth, so that the order
// changes from frame to frame as it does with creatures and zombies.
struct SWalker : IFieldRenderable {
    SWalker(int id) : id(id), x(-230.0f + 3.3f * id), z(-200.0f + static_cast<float>((id * 37) % 400)),
                      speed(5.0f + static_cast<float>(id % 7)) {}
    void Render() override { g_Draws.Write(x, 100.0f, z, id); }
    qelmath::Vec3<float>* GetPosition(qelmath::Vec3<float>* out) override
    {
        *out = {x, 100.0f, z};
        return out;
    }
    void Update(float dt, qelgame::CMouseCursor*) override
    {
        z += speed * dt;
        if (z > 200.0f || z < -200.0f) speed = -speed;
    }
    int id;
    float x, z, speed;
};

struct SLevelSetup {
    SLevelSetup()
    {
        folder = std::filesystem::temp_directory_path() / "dusk_level_bench";
        std::filesystem::create_directories(folder / "Data" / "Levels");
        std::ofstream(folder / "Data" / "Levels" / "Bench.xml") << "<Level StartMoney='500'/>";
        core = std::make_unique<qelgame::CGameCore>(qeldevice::CreateNullDevices());
        fs = std::make_unique<qelfile::CFileSystem>(folder.wstring());
        qelfile::SetFileSystem(fs.get());
        SetEngineGlobals(core.get());
        cursor = std::make_unique<qelgame::CMouseCursor>(core.get());
        g_CreatureInfo = {{eCrTykva, {50, 0, 0, 20.0f, 30.0f}}, {eCrKamen, {80, 0, 0, 20.0f, 30.0f}}, {eCrChesnok, {70, 0, 0, 20.0f, 30.0f}},
                          {eCrProtector, {100}}, {eCrHelper, {120}}};
        level = std::make_unique<CBaseLevel>(L"Bench.xml");
        level->mLevelNumber = 200; // no location: no scene models to look for
        ok = level->Init(8);
        if (!ok) return;
        level->Load(11);
        level->Restart();
        walkers.reserve(kWalkers);
        for (int i = 0; i < kWalkers; ++i) walkers.emplace_back(i);
        for (SWalker& w : walkers) level->AddFieldObject(&w);
        g_Draws.records.reserve(512);
        for (int i = 0; i < 5 * 60 * 60; ++i) Frame();
    }
    ~SLevelSetup()
    {
        level.reset();
        cursor.reset();
        SetEngineGlobals(nullptr);
        core.reset();
        qelfile::SetFileSystem(nullptr);
        std::filesystem::remove_all(folder);
    }
    void Frame()
    {
        g_Draws.Clear();
        level->Update(kDt, cursor.get());
        level->Render();
    }

    std::filesystem::path folder;
    std::unique_ptr<qelgame::CGameCore> core;
    std::unique_ptr<qelfile::CFileSystem> fs;
    std::unique_ptr<qelgame::CMouseCursor> cursor;
    std::unique_ptr<CBaseLevel> level;
    std::vector<SWalker> walkers;
    bool ok = false;
};

// The floor: the same depths sorted, one record written per object.
struct SFloor {
    explicit SFloor(CBaseLevel& level) : objects(level.mFieldObjects)
    {
        order.resize(objects.size());
        depths.resize(objects.size());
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
        for (int i : order) g_Draws.Write(0.0f, 100.0f, depths[i], i);
    }
    std::vector<IFieldRenderable*> objects;
    std::vector<int> order;
    std::vector<float> depths;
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

void BM_LevelFrame150(benchmark::State& state)
{
    SLevelSetup setup;
    if (!setup.ok) {
        state.SkipWithError("the bench level did not start");
        return;
    }
    CBaseLevel& level = *setup.level;
    SFloor floor(level);
    constexpr int kCalls = 2000;
    std::vector<double> frames, floors;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    floors.reserve(static_cast<std::size_t>(state.max_iterations));
    unsigned long long allocations = 0, measuredFrames = 0;
    for (auto _ : state) {
        const unsigned long long before = g_Allocations.load();
        const double us = MicrosecondsPerCall([&] { setup.Frame(); }, kCalls);
        allocations += g_Allocations.load() - before;
        frames.push_back(us);
        measuredFrames += kCalls;
        floors.push_back(MicrosecondsPerCall([&] { floor.Frame(); }, kCalls));
        benchmark::DoNotOptimize(g_Draws.records.data());
    }
    std::sort(frames.begin(), frames.end());
    std::sort(floors.begin(), floors.end());
    const double frame = frames[frames.size() / 2], base = floors[floors.size() / 2];
    state.counters["field_objects"] = static_cast<double>(level.mFieldObjects.size());
    state.counters["frame_us"] = frame;
    state.counters["floor_us"] = base;
    state.counters["frame_per_floor"] = base > 0.0 ? frame / base : 0.0; // at most 3 is the aim
    state.counters["allocs_per_frame"] = measuredFrames ? static_cast<double>(allocations) / measuredFrames : 0.0;
}

} // namespace

BENCHMARK(BM_LevelFrame150)->Unit(benchmark::kMillisecond)->Iterations(9);
