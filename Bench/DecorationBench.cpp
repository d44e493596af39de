// The per-frame work of the two busiest decorations beside a floor loop that
// writes the same bytes:
//
// - a point pool at its capacity (with the fire's flame curves, or plain
//   drops like the rain's; points that never die keep it full): one
//   UpdatePoints, which moves
//   every point and writes its six vertices into the locked vertex buffer;
//   the floor locks the same buffer and writes the same 144 bytes a point
//   from positions it only copies;
// - a fire grid: one Update that runs one step (sparks, spread, cooling)
//   and uploads the colours into the locked texture; the floor locks the
//   same texture and writes every texel from a palette entry.
//
// Each figure is the median of its runs, thing and floor taken in turns.
// The ratio is to stay within 2. Measure in an optimised build:
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target dusk_bench
//   (cd build/bench/bin && ./dusk_bench --benchmark_filter=Decoration)
#include "EngineGlobals.h"
#include "GameRandom.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/Points.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelgame/GameCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// An engine core on the null devices with the game's globals, and a data
// folder of one texture for the pool.
struct SEngine {
    SEngine()
    {
        folder = std::filesystem::temp_directory_path() / ("dusk_deco_bench_" + std::to_string(Clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder / "Data" / "Textures");
        std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0x28};
        tga.append(4, '\x7f');
        std::ofstream(folder / "Data" / "Textures" / "bench.tga", std::ios::binary) << tga;
        core = std::make_unique<qelgame::CGameCore>();
        files = std::make_unique<qelfile::CFileSystem>(folder.wstring());
        files->InsertPath(L"Data\\Textures", qelfile::eFileTexture);
        qelfile::SetFileSystem(files.get());
        SetEngineGlobals(core.get());
        qelcore::SRenderSeting fire;
        fire.name = L"MT_FIRE";
        fire.blend = 2;
        core->GetRender()->GetSetingsManager().Add(fire);
        GameSrand(1);
    }
    ~SEngine()
    {
        SetEngineGlobals(nullptr);
        qelfile::SetFileSystem(nullptr);
        files.reset();
        core.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::unique_ptr<qelgame::CGameCore> core;
    std::unique_ptr<qelfile::CFileSystem> files;
};

constexpr float kFrame = 1.0f / 60.0f;

void BM_DecorationPointPoolAtCapacity(benchmark::State& state)
{
    SEngine engine;
    const int capacity = static_cast<int>(state.range(0));
    const bool flames = state.range(1) != 0;
    SPointsSystemDesc desc;
    desc.SetTextureName(L"bench.tga");
    desc.Capacity = capacity;
    desc.Life = -2.0f; // points that never die keep the pool full
    desc.Accel = {0.0f, 0.0f, 20.0f};
    desc.Drag = 0.01f;
    if (flames) { // the fire's flames: spinning, with size, colour and frame curves
        desc.FrameCount = 32;
        desc.SizeFunc = &FirePartFlameSize;
        desc.ColorFunc = &FirePartFlameColor;
        desc.FrameFunc = &FirePartFlameFrame;
    } // else drops like the rain's: sizes and colours of their own, no spin
    PointsSystem pool;
    if (!pool.Init(desc)) {
        state.SkipWithError("the pool did not start");
        return;
    }
    for (int i = 0; i < capacity; ++i) {
        pool.AddPoint(RandomFloat() * 40.0f - 20.0f, 0.0f, RandomFloat() * 20.0f, RandomFloat() * 10.0f - 5.0f, 0.0f,
                      RandomFloat() * 20.0f, -RandomFloat() * 2.0f, flames ? 0.8f - 0.4f * RandomFloat() : 0.0f);
        if (!flames) {
            SPointsSystemPoint& p = pool.GetPoint(i);
            p.Width = 32.0f;
            p.Height = 64.0f;
            p.Color = 38u << 24;
        }
    }

    // The floor: the same buffer, locked, and the same bytes for every point.
    qelcore::CVertexBuffer floorBuffer;
    engine.core->GetRender()->CreateVertexBuffer(static_cast<std::uint32_t>(capacity * PointsSystem::kBytesPerPoint),
                                                 sizeof(SPointVertex), 0, qelcore::kFVF_XYZDiffuseTex1, 1,
                                                 floorBuffer);
    std::vector<qelmath::Vec3<float>> positions(static_cast<std::size_t>(capacity));
    for (int i = 0; i < capacity; ++i) positions[static_cast<std::size_t>(i)] = pool.GetPoint(i).Pos;
    auto floorLoop = [&] {
        auto* v = static_cast<SPointVertex*>(floorBuffer.Lock(0, 0, nullptr, 0));
        for (int i = 0; i < capacity; ++i) {
            const qelmath::Vec3<float>& p = positions[static_cast<std::size_t>(i)];
            for (int k = 0; k < PointsSystem::kVerticesPerPoint; ++k)
                *v++ = SPointVertex{p.x + static_cast<float>(k), p.y, p.z - static_cast<float>(k), 0x80FF8000u,
                                    static_cast<float>(k & 1), static_cast<float>(k >> 1)};
        }
        floorBuffer.Unlock();
        benchmark::ClobberMemory();
    };

    std::vector<double> things, floors;
    for (auto _ : state) {
        auto begin = Clock::now();
        pool.UpdatePoints(kFrame);
        benchmark::ClobberMemory();
        things.push_back(MicrosecondsSince(begin));
        begin = Clock::now();
        floorLoop();
        floors.push_back(MicrosecondsSince(begin));
    }
    const double thing = Median(things), floor = Median(floors);
    state.counters["points"] = pool.GetCount();
    state.counters["update_us"] = thing;
    state.counters["floor_us"] = floor;
    state.counters["update_per_floor"] = floor > 0.0 ? thing / floor : 0.0; // within 2 is the aim
}

void BM_DecorationFireGrid(benchmark::State& state)
{
    SEngine engine;
    const int size = static_cast<int>(state.range(0));
    CFire fire(engine.core.get());
    SFireParams params;
    params.corners[0] = {-50.0f, 0.0f, 80.0f};
    params.corners[1] = {50.0f, 0.0f, 80.0f};
    params.corners[3] = {50.0f, 0.0f, 0.0f};
    params.corners[2] = {-50.0f, 0.0f, 0.0f};
    params.step = kFrame;
    params.useDefaultPalette = 1;
    params.width = params.height = size;
    params.sparkChance = 0.5f;
    params.renderSeting = L"MT_FIRE";
    params.cooling = 1;
    if (!fire.CreateFire(params)) {
        state.SkipWithError("the fire did not start");
        return;
    }
    for (int i = 0; i < 60; ++i) fire.Update(kFrame, nullptr); // a burning fire, not a cold one

    // The floor: a texture of the same size, locked, every texel a palette entry.
    qelcore::CTexture floorTexture;
    engine.core->GetRender()->CreateTexture(size, size, 1, 0, qelcore::kD3DFMT_A8R8G8B8, 1, floorTexture);
    const std::vector<std::uint32_t> palette = CFire::DefaultPalette();
    auto floorLoop = [&] {
        int pitch = 0;
        auto* bits = static_cast<std::uint8_t*>(floorTexture.LockRect(0, &pitch, 0));
        for (int y = 0; y < size; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(bits + static_cast<std::ptrdiff_t>(y) * pitch);
            for (int x = 0; x < size; ++x) row[x] = palette[static_cast<std::size_t>((x + y) % 100)];
        }
        floorTexture.UnlockRect(0);
        benchmark::ClobberMemory();
    };

    std::vector<double> things, floors;
    for (auto _ : state) {
        auto begin = Clock::now();
        fire.Update(kFrame, nullptr);
        benchmark::ClobberMemory();
        things.push_back(MicrosecondsSince(begin));
        begin = Clock::now();
        floorLoop();
        floors.push_back(MicrosecondsSince(begin));
    }
    const double thing = Median(things), floor = Median(floors);
    state.counters["cells"] = size * size;
    state.counters["update_us"] = thing;
    state.counters["floor_us"] = floor;
    state.counters["update_per_floor"] = floor > 0.0 ? thing / floor : 0.0; // within 2 is the aim
}

} // namespace

// Capacity, and 1 for the flames' curves or 0 for plain drops.
BENCHMARK(BM_DecorationPointPoolAtCapacity)
    ->Args({200, 1})
    ->Args({2000, 1})
    ->Args({200, 0})
    ->Args({2000, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecorationFireGrid)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
