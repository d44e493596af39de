/*
 * Sets up one temporary data folder per process and moves fuzzed bytes in and out of it. The first
 * call to World builds everything in a fixed order: folder, copied data set, core, file system,
 * configuration, camera; later calls return the same object. Write, Remove and RemoveFolder take
 * their root from World, so any of them can trigger that setup. A setup step that is checked and
 * fails aborts the process, while the later file operations drop their error codes.
 */
#include "FuzzSupport.h"

#include "AppConfig.h"
#include "EngineGlobals.h"
#include "qelcore/QelLog.h"
#include "qelfile/QelFile.h"
#include "qelgame/Camera.h"
#include "qelgame/GameCore.h"
#include "device/Devices.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

fs::path g_Folder;

void RemoveFolder()
{
    std::error_code ec;
    if (!g_Folder.empty()) fs::remove_all(g_Folder, ec);
}

} // namespace

SWorld& World()
{
    static SWorld world = [] {
        SWorld w;
        std::string pattern = (fs::temp_directory_path() / "dusk-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the real folder name.
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_Folder = pattern;
        // Registered after g_Folder was constructed, so at exit the handler runs before that path
        // is destroyed.
        std::atexit(RemoveFolder);
        std::error_code ec;
        fs::copy(fs::path(DUSK_SOURCE_DIR) / "GameData", g_Folder, fs::copy_options::recursive, ec);
        if (ec) {
            std::fprintf(stderr, "copying the data set: %s\n", ec.message().c_str());
            std::abort();
        }
        w.folder = g_Folder.string();
        // The core makes a file system of its own over the current folder;
        // the readers are pointed at the data folder's after it.
        w.core = new qelgame::CGameCore(qeldevice::CreateNullDevices());
        SetEngineGlobals(w.core);
        w.files = new qelfile::CFileSystem(g_Folder.wstring());
        qelfile::SetFileSystem(w.files);
        CAppConfig config;
        if (!config.Load(L"DataLoc\\config.xml") || !config.InitFileSystem(w.files)) {
            std::fprintf(stderr, "the data set's configuration does not load\n");
            std::abort();
        }
        g_Camera = new qelgame::CCamera(w.core);
        return w;
    }();
    return world;
}

void Write(const std::string& relative, std::string_view bytes)
{
    const fs::path path = fs::path(World().folder) / relative;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Truncation matters because targets reuse file names: a shorter input must not keep the tail
    // of a longer one. The stream closes on return, before the caller opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Remove(const std::string& relative)
{
    std::error_code ec;
    fs::remove(fs::path(World().folder) / relative, ec);
}

void RemoveFolder(const std::string& relative)
{
    std::error_code ec;
    fs::remove_all(fs::path(World().folder) / relative, ec);
}

std::vector<std::string_view> Split(const std::uint8_t* data, std::size_t size, std::size_t parts)
{
    std::vector<std::string_view> out;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // Stops one short of the limit so the last text takes the rest, zero bytes included: with
    // parts 2, "a\0b\0c" gives "a" and "b\0c".
    while (out.size() + 1 < parts) {
        const std::size_t zero = all.find('\0', start);
        if (zero == std::string_view::npos) break;
        out.push_back(all.substr(start, zero - start));
        start = zero + 1;
    }
    // Runs for every input, so the result is never empty and parts[0] is always valid; a zero as
    // the last byte gives an empty last text. The views point into the caller's data and must not
    // outlive it.
    out.push_back(all.substr(std::min(start, size)));
    return out;
}

void ForgetLog() { qelcore::ClearDebugJournal(); }

} // namespace fuzz
