#pragma once
// Small helpers of the application tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Left/LoadManager.h"
#include "qelcore/QelLog.h"

// Makes a folder current for the scope.
class CCurrentFolder {
public:
    explicit CCurrentFolder(const std::filesystem::path& folder) : mSaved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CCurrentFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(mSaved, ec);
    }
    CCurrentFolder(const CCurrentFolder&) = delete;
    CCurrentFolder& operator=(const CCurrentFolder&) = delete;

private:
    std::filesystem::path mSaved;
};

inline std::string ReadFileText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shipped data set, which the application tests start on.
inline std::filesystem::path GameDataFolder() { return std::filesystem::path(DUSK_SOURCE_DIR) / "GameData"; }

// The messages logged as errors, in order.
inline std::vector<std::wstring> LoggedErrors()
{
    std::vector<std::wstring> out;
    for (const auto& e : qelcore::DebugJournal())
        if (e.level == qelcore::ELogLevel::Error) out.push_back(e.message);
    return out;
}

// The game's release deletes the prototype registry and its start makes one
// when there is none: a test that released the game leaves an empty one for
// the tests after it, as the process started with.
inline void RestorePrototypeRegistry()
{
    if (!g_LoadManager) g_LoadManager = new CLoadManager();
}
