#include "platform/Platform.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {
// The name as the system spells it: UTF-8, "/" between folders.
std::string PathText(const std::wstring& w)
{
    std::string s = qelcore::WideToUtf8(w);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}
fs::path ToPath(const std::wstring& w) { return fs::path(PathText(w)); }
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

std::wstring InstalledDataFolder()
{
#ifdef DUSK_DATA_FROM_BINDIR
    return FromPath((fs::path(qelcore::WideToUtf8(ExecutableFolder())) / DUSK_DATA_FROM_BINDIR).lexically_normal());
#else
    return std::wstring();
#endif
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

bool FolderWritable(const std::wstring& folder)
{
    std::string probe = PathText(JoinPath(folder, L".write-test-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

namespace {
// A folder that is ours alone: a real folder (not a link), owned by us, that
// neither group nor others may write in.
bool PrivateFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace

std::wstring PrivateRuntimeFolder(const std::wstring& name)
{
    // $XDG_RUNTIME_DIR is the user's own (mode 0700) where a session sets
    // it; /tmp is shared, which is why the folder is checked after making it.
    std::string base = "/tmp";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && PrivateFolder(runtime)) base = runtime;
    const std::string folder = base + "/" + PathText(name) + "-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (!PrivateFolder(folder)) return {};
    return qelcore::Utf8ToWide(folder);
}

bool FileExists(const std::wstring& path)
{
    std::error_code ec;
    return fs::exists(ToPath(path), ec);
}

bool FolderExists(const std::wstring& path)
{
    struct stat st;
    return ::stat(PathText(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::wstring JoinPath(const std::wstring& a, const std::wstring& b)
{
    // As the standard library joins paths ("a" and "b" give "a/b", an
    // absolute second part replaces the first), without building paths.
    auto forward = [](std::wstring s) {
        std::replace(s.begin(), s.end(), L'\\', L'/');
        return s;
    };
    std::wstring right = forward(b);
    if (a.empty() || (!right.empty() && right.front() == L'/')) return right;
    std::wstring out = forward(a);
    if (out.back() != L'/') out += L'/';
    return out += right;
}

bool ReadFileBytes(const std::wstring& path, std::vector<std::uint8_t>& out)
{
    return qelfile::ReadRegularFile(PathText(path), out);
}

bool WriteFileAtomic(const std::wstring& path, const void* data, std::size_t size)
{
    // Settings are written key by key; a write that changes nothing costs no disk flush.
    std::vector<std::uint8_t> current;
    if (ReadFileBytes(path, current) && current.size() == size &&
        (size == 0 || std::memcmp(current.data(), data, size) == 0))
        return true;
    fs::path target = ToPath(path);
    fs::path temp = target;
    temp += ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    // On the disk before the rename: a crash leaves either the old file or the new one.
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}

std::ptrdiff_t WriteFileInPlace(const std::wstring& path, const void* data, std::size_t size)
{
    // Neither cut to nothing nor replaced: both make some file systems
    // write the old data out first, which costs more than the write.
    const int fd = ::open(PathText(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666); // as fopen: the umask decides
    if (fd < 0) return -1;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, static_cast<const char*>(data) + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A file of that size already (the usual case) is not cut: cutting costs
    // a journal entry even when nothing goes.
    struct stat st;
    if (done == size && (::fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(size)) &&
        ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        done = 0;
    ::close(fd);
    return static_cast<std::ptrdiff_t>(done);
}

bool TouchFile(const std::wstring& path)
{
    // A file that is already there and may be written is left as it is
    // without opening it (settings are opened key by key).
    const std::string p = PathText(path);
    if (::access(p.c_str(), R_OK | W_OK) == 0) return true;
    FILE* f = std::fopen(p.c_str(), "a+");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool RemoveFile(const std::wstring& path)
{
    std::error_code ec;
    return fs::remove(ToPath(path), ec);
}

std::vector<std::wstring> ListFilesWithExtension(const std::wstring& folder, const std::wstring& extension)
{
    std::vector<std::wstring> out;
    for (const std::string& file : qelfile::RegularFileNames(PathText(folder))) {
        std::wstring name = qelcore::Utf8ToWide(file);
        if (name.size() >= extension.size() &&
            qelcore::EqualNoCase(std::wstring_view(name).substr(name.size() - extension.size()), extension))
            out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool SetCurrentThreadTimeCritical()
{
    // The lowest real-time priority already runs ahead of every ordinary
    // thread, which is all a thread that wakes, signals and sleeps needs; it
    // stays below the system's own real-time threads. Needs a real-time
    // allowance that ordinary desktop users rarely have; without it the
    // thread keeps time well enough as it is.
    sched_param param{};
    param.sched_priority = ::sched_get_priority_min(SCHED_FIFO);
    return ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &param) == 0;
}

void RestoreDesktopMode(int desktopWidth, int desktopHeight)
{
    QEL_LOG_INFO(L"Desktop mode %i x %i: nothing to restore.", desktopWidth, desktopHeight);
}

} // namespace platform
