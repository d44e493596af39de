#include "platform/Platform.h"

#include "qelcore/QelString.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {
fs::path ToPath(const std::wstring& w)
{
    std::string s = qelcore::WideToUtf8(w);
    for (auto& c : s)
        if (c == '\\') c = '/';
    return fs::path(s);
}
std::wstring FromPath(const fs::path& p) { return qelcore::Utf8ToWide(p.string()); }
} // namespace

std::wstring UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return qelcore::Utf8ToWide(xdg);
    const char* home = std::getenv("HOME");
    if (home && *home) return FromPath(fs::path(home) / ".local" / "share");
    return FromPath(fs::temp_directory_path());
}

std::wstring ExecutableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return CurrentFolder();
    return FromPath(exe.parent_path());
}

std::wstring CurrentFolder()
{
    std::error_code ec;
    return FromPath(fs::current_path(ec));
}

bool SetCurrentFolder(const std::wstring& folder)
{
    std::error_code ec;
    fs::current_path(ToPath(folder), ec);
    return !ec;
}

bool CreateFolders(const std::wstring& folder)
{
    std::error_code ec;
    fs::create_directories(ToPath(folder), ec);
    return fs::is_directory(ToPath(folder), ec);
}

bool FileExists(const std::wstring& path)
{
    std::error_code ec;
    return fs::exists(ToPath(path), ec);
}

std::wstring JoinPath(const std::wstring& a, const std::wstring& b)
{
    if (a.empty()) return FromPath(ToPath(b));
    return FromPath(ToPath(a) / ToPath(b));
}

} // namespace platform
