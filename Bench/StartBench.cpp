// How long the game takes from its start to the first drawn frame of the
// main menu, on the shipped data set and the null devices, beside the time
// it takes only to read and parse the data files that start reads (each
// XML document parsed, each model file parsed with its materials, each image
// decoded, each sound read) or maps (fonts: mapped in the reading too). The
// start should stay within 1.5 times the reading.
//
// The start runs WinMain's steps (folders, configuration, logs, application,
// engine, screen controller, the main loop) with a clock that moves 1/60 s
// a frame and no frame pacer, so the logo slideshow's seconds pass as frames
// without waiting; the first frame that draws the main menu ends it.
//
// Like the game, the benchmark binds itself to no processor: the system
// spreads its threads (and the OpenGL driver's) over the processors. It stops the frame pacer so that frames do not wait; the stop
// (a thread to join) is the harness's own act, not the game's, and is not
// counted.
//
// Starts and readings alike run on a heap that keeps what is freed: glibc
// would otherwise hand a start's larger blocks (textures, buffers) back to
// the system at every release and fault them in anew on the next start,
// a cost the readings' short-lived blocks never meet. Both are measured warm,
// as the file cache is.
//
// The files are the ones a start really reads, as the file system saw them.
// Starts and readings take turns, and each figure is the median of its runs,
// so that a slow moment of the machine weighs on neither alone. The very
// first start, on an empty per-user folder (the settings file is written
// then), is printed apart.
//
// Run from the build's bin folder (the data set is copied beside the
// executables): ./dusk_bench
#include "AppConfig.h"
#include "BenchLevel.h"
#include "Game.h"
#include "GameApp.h"
#include "device/Devices.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "qelcore/ModelFile.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/QelTimer.h"
#include "qelcore/RenderSystem.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelsound/QelSound.h"
#include "qelvideo/QelVideo.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const bool kWarmHeap = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc takes
    return true;
}();

// The data set beside the executable, and per-user folders of the benchmark's own.
struct SBenchFolders {
    fs::path install = fs::path(platform::ExecutableFolder());
    fs::path root = fs::temp_directory_path() /
                    ("dusk_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    int made = 0;
    ~SBenchFolders()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path NewUserFolder()
    {
        fs::path user = root / ("user" + std::to_string(++made));
        fs::create_directories(user);
        return user;
    }
};

SBenchFolders& Folders()
{
    static SBenchFolders folders;
    return folders;
}

// The per-user folder the repeated starts share (its settings file is
// written by the first of them).
const fs::path& SteadyUserFolder()
{
    static const fs::path user = Folders().NewUserFolder();
    return user;
}

double SecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// One start up to the first frame that draws the main menu: the frames it
// took (negative when the menu never came), and the seconds (the release
// afterwards is not counted). With read, the data files the start read.
int StartToFirstMenuFrame(const fs::path& user, double& seconds, std::map<std::string, bool>* read = nullptr)
{
    const auto begin = std::chrono::steady_clock::now();
    seconds = 0.0;
    if (read)
        qelfile::SetReadObserver([read](const std::string& source, bool mapped) { (*read)[source] |= mapped; });
    double now = 100.0;
    bench::BeginGameRun(Folders().install, user, now);

    int frames = 0, menuTurns = 0;
    {
        CGameApp app(qeldevice::CreateNullDevices());
        const auto stop = std::chrono::steady_clock::now();
        g_FramePacer.Stop(); // frames follow one another at once
        const double harness = SecondsSince(stop);
        if (app.Init(L"game.ini") && app.InitGame()) {
            g_StartingUp = 0;
            app.SetTurnHook([&](CGameApp&, int turn) {
                now += 1.0 / 60.0;
                frames = turn;
                // The turn that made the menu current ends with the switch;
                // the next one draws it.
                if (g_CurrentScreen == eScreenMainMenu && ++menuTurns == 2) {
                    seconds = SecondsSince(begin) - harness;
                    qelfile::SetReadObserver({});
                    platform::RequestClose();
                }
                if (turn > 5000) platform::RequestClose();
            });
            app.Run();
            app.ReleaseGame();
        }
    }
    qelfile::SetReadObserver({});
    bench::EndGameRun(menuTurns != 2); // say why when the menu never came
    return menuTurns == 2 ? frames : -1;
}

// The data files a start reads, relative to the data set, by kind.
struct SDataFiles {
    std::vector<std::wstring> xml, models, images, other, mapped;
    std::size_t Count() const { return xml.size() + models.size() + images.size() + other.size() + mapped.size(); }
};

// What one start on the steady per-user folder reads (found once).
const SDataFiles& StartFiles()
{
    static const SDataFiles files = [] {
        std::map<std::string, bool> read; // file -> mapped
        double seconds = 0.0;
        StartToFirstMenuFrame(SteadyUserFolder(), seconds, &read);
        SDataFiles out;
        const fs::path root = Folders().install;
        for (const auto& [source, mapped] : read) {
            if (source.find('|') != std::string::npos) continue; // no packs in the data set
            const fs::path path(source);
            const std::wstring name = path.lexically_relative(root).wstring();
            if (name.empty() || name.rfind(L"..", 0) == 0) continue;
            const std::wstring ext = qelcore::FoldCase(path.extension().wstring());
            if (mapped) out.mapped.push_back(name);
            else if (ext == L".mtl") continue; // the model reader reads its materials itself
            else if (ext == L".xml") out.xml.push_back(name);
            else if (ext == L".qelm" || ext == L".qelt" || ext == L".qelp") out.models.push_back(name);
            else if (ext == L".tga" || ext == L".png" || ext == L".jpg") out.images.push_back(name);
            else out.other.push_back(name);
        }
        if (std::getenv("DUSK_BENCH_LIST")) // which files those are
            for (const auto& [source, mapped] : read) std::fprintf(stderr, "%s %s\n", mapped ? "mapped" : "read", source.c_str());
        return out;
    }();
    return files;
}

// Reads and parses every listed file once through the game's file system;
// the number of files that parsed. Kept out of line so that a profile of the
// benchmark tells it apart from the starts.
[[gnu::noinline]] std::size_t ReadAndParse(const SDataFiles& files)
{
    std::size_t parsed = 0;
    for (const std::wstring& name : files.xml) {
        TiXmlDocument doc;
        parsed += qelxml::LoadDocument(doc, name) ? 1 : 0;
    }
    for (const std::wstring& name : files.models) parsed += qelcore::model::ReadModelFile(name, L".qelm") ? 1 : 0;
    std::vector<std::uint8_t> bytes;
    for (const std::wstring& name : files.images) {
        if (!qelfile::ReadWholeFile(name, bytes)) continue;
        int w = 0, h = 0, n = 0;
        unsigned char* pixels =
            stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, STBI_rgb_alpha);
        parsed += pixels ? 1 : 0;
        stbi_image_free(pixels);
    }
    for (const std::wstring& name : files.other) parsed += qelfile::ReadWholeFile(name, bytes) ? 1 : 0;
    for (const std::wstring& name : files.mapped) parsed += qelfile::MapWholeFile(name) ? 1 : 0;
    return parsed;
}

// The reading alone, on a file system set up as the game sets up its own.
struct SReader {
    qelfile::CFileSystem fs{Folders().install.wstring()};
    const SDataFiles& files = StartFiles();
    SReader()
    {
        g_ConfigApp.Load((Folders().install / "DataLoc" / "config.xml").wstring().c_str());
        g_ConfigApp.InitFileSystem(&fs);
    }
    std::size_t Run()
    {
        qelfile::CFileSystem* old = qelfile::GetFileSystem();
        qelfile::SetFileSystem(&fs);
        const std::size_t n = ReadAndParse(files);
        qelfile::SetFileSystem(old);
        qelcore::ClearDebugJournal();
        return n;
    }
    double Seconds()
    {
        const auto begin = std::chrono::steady_clock::now();
        Run();
        return SecondsSince(begin);
    }
};

double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void BM_ReadAndParseStartFiles(benchmark::State& state)
{
    SReader reader;
    std::size_t parsed = 0;
    for (auto _ : state) benchmark::DoNotOptimize(parsed = reader.Run());
    state.counters["files"] = static_cast<double>(parsed);
}

void BM_StartToFirstMainMenuFrame(benchmark::State& state)
{
    // The first start of all, on an empty per-user folder.
    double first = 0.0;
    if (StartToFirstMenuFrame(Folders().NewUserFolder(), first) < 0) {
        state.SkipWithError("the main menu never came");
        return;
    }
    SReader reader; // runs one start to learn the files

    int frames = 0;
    std::vector<double> starts, parses;
    for (auto _ : state) {
        double seconds = 0.0;
        frames = StartToFirstMenuFrame(SteadyUserFolder(), seconds);
        if (frames < 0) state.SkipWithError("the main menu never came");
        state.SetIterationTime(seconds);
        starts.push_back(seconds);
        parses.push_back(reader.Seconds());
    }
    const double start = Median(starts), parse = Median(parses);
    state.counters["frames"] = frames;
    state.counters["files"] = static_cast<double>(reader.files.Count());
    state.counters["first_start_ms"] = first * 1000.0;
    state.counters["parse_ms"] = parse * 1000.0;
    state.counters["start_ms"] = start * 1000.0;
    state.counters["start_per_parse"] = parse > 0.0 ? start / parse : 0.0; // within 1.5 is the aim
}

} // namespace

BENCHMARK(BM_ReadAndParseStartFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstMainMenuFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
