// How long the game takes from its start to the first drawn frame of the
// main menu, on the shipped data set and the null devices, beside the time
// it takes only to read and parse the data files such a start reads (every
// XML file, model, image and sound of the data set: a little more than the
// start itself reads). The start should stay within 1.5 times the reading.
//
// The start runs WinMain's steps (folders, configuration, logs, application,
// engine, screen controller, the main loop) with a clock that moves 1/60 s
// a frame and no frame pacer, so the logo slideshow's seconds pass as frames
// without waiting; the first frame that draws the main menu ends it.
//
// Run from the build's bin folder (the data set is copied beside the
// executables): ./dusk_bench
#include "AppConfig.h"
#include "Game.h"
#include "GameApp.h"
#include "device/Devices.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "qelcore/ModelFile.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelcore/QelTimer.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"
#include "qelsound/QelSound.h"
#include "qelvideo/QelVideo.h"

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The data set beside the executable, and a per-user folder of the benchmark's own.
struct SBenchFolders {
    fs::path install = fs::path(platform::ExecutableFolder());
    fs::path user = fs::temp_directory_path() /
                   ("dusk_bench_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    SBenchFolders() { fs::create_directories(user); }
    ~SBenchFolders()
    {
        std::error_code ec;
        fs::remove_all(user, ec);
    }
};

SBenchFolders& Folders()
{
    static SBenchFolders folders;
    return folders;
}

// One start up to the first frame that draws the main menu: the frames it
// took, and the seconds (the release afterwards is not counted).
int StartToFirstMenuFrame(double& seconds)
{
    const auto begin = std::chrono::steady_clock::now();
    seconds = 0.0;
    SBenchFolders& f = Folders();
    double now = 100.0;
    qelcore::SetTimeSource([&now] { return now; });
    platform::SetCurrentFolder(f.install.wstring());
    platform::ClearCloseRequest();
    g_StartingUp = 1;
    g_Closing = 0;
    g_InstallFolder = platform::CurrentFolder();
    g_ConfigApp.Load(L"DataLoc\\config.xml");
    g_UserFolder = f.user.wstring();
    qelcore::InitDebugSystem(g_UserFolder.c_str(), L"log.html");
    qelsound::InitDebugSystemSound(g_UserFolder.c_str(), L"soundlog.html");
    qelvideo::InitDebugSystemVideo(g_UserFolder.c_str(), L"videolog.html");

    int frames = 0, menuTurns = 0;
    {
        CGameApp app(qeldevice::CreateNullDevices());
        g_FramePacer.Stop(); // frames follow one another at once
        if (app.Init(L"game.ini") && app.InitGame()) {
            g_StartingUp = 0;
            app.SetTurnHook([&](CGameApp&, int turn) {
                now += 1.0 / 60.0;
                frames = turn;
                // The turn that made the menu current ends with the switch;
                // the next one draws it.
                if (g_CurrentScreen == eScreenMainMenu && ++menuTurns == 2) {
                    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                    platform::RequestClose();
                }
                if (turn > 5000) platform::RequestClose();
            });
            app.Run();
            app.ReleaseGame();
        }
    }
    qelvideo::CloseDebugSystemVideo();
    qelsound::CloseDebugSystemSound();
    qelcore::CloseDebugSystem();
    if (menuTurns != 2) // say why
        for (const auto& e : qelcore::DebugJournal())
            if (e.level == qelcore::ELogLevel::Error) std::fprintf(stderr, "%s\n", qelcore::WideToUtf8(e.message).c_str());
    qelcore::ClearDebugJournal();
    qelcore::SetTimeSource({});
    g_StartingUp = 0;
    return menuTurns == 2 ? frames : -1;
}

// The data files a start reads, relative to the data set, by kind.
struct SDataFiles {
    std::vector<std::wstring> xml, models, images, sounds;
};

SDataFiles ListDataFiles()
{
    SDataFiles out;
    const fs::path root = Folders().install;
    for (const char* top : {"Data", "DataLoc"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file()) continue;
            const std::wstring name = fs::relative(entry.path(), root).wstring();
            const std::wstring ext = qelcore::FoldCase(entry.path().extension().wstring());
            if (ext == L".xml") out.xml.push_back(name);
            else if (ext == L".qelm" || ext == L".qelt" || ext == L".qelp") out.models.push_back(name);
            else if (ext == L".tga" || ext == L".png" || ext == L".jpg") out.images.push_back(name);
            else if (ext == L".wav" || ext == L".ogg") out.sounds.push_back(name);
        }
    }
    return out;
}

// Reads and parses every listed file once through the game's file system;
// the number of files that parsed.
std::size_t ReadAndParse(const SDataFiles& files)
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
    for (const std::wstring& name : files.sounds) parsed += qelfile::ReadWholeFile(name, bytes) ? 1 : 0;
    return parsed;
}

double SecondsOf(const std::function<void()>& work)
{
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// The reading alone, on a file system set up as the game sets up its own.
struct SReader {
    qelfile::CFileSystem fs{Folders().install.wstring()};
    SDataFiles files = ListDataFiles();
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
};

void BM_ReadAndParseStartFiles(benchmark::State& state)
{
    SReader reader;
    std::size_t parsed = 0;
    for (auto _ : state) benchmark::DoNotOptimize(parsed = reader.Run());
    state.counters["files"] = static_cast<double>(parsed);
}

void BM_StartToFirstMainMenuFrame(benchmark::State& state)
{
    // The reading alone, measured here too so that the ratio stands beside it.
    SReader reader;
    double parse = 1e9;
    for (int i = 0; i < 5; ++i) parse = std::min(parse, SecondsOf([&] { reader.Run(); }));

    int frames = 0;
    double total = 0.0;
    for (auto _ : state) {
        double seconds = 0.0;
        frames = StartToFirstMenuFrame(seconds);
        if (frames < 0) state.SkipWithError("the main menu never came");
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double start = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["frames"] = frames;
    state.counters["parse_ms"] = parse * 1000.0;
    state.counters["start_ms"] = start * 1000.0;
    state.counters["start_per_parse"] = start / parse; // within 1.5 is the aim
}

} // namespace

BENCHMARK(BM_ReadAndParseStartFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstMainMenuFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
