#include "qelcore/QelLog.h"

#include "qelcore/QelString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelcore {

namespace {

constexpr size_t kJournalLimit = 20000;

struct SPending {
    std::wstring message;
    std::string file;
    int line = 0;
};

CDebugLog g_GameLog;
SPending g_Pending;
std::vector<SLogEntry> g_Journal;

std::string HtmlEscape(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// The file name of a source path (__FILE__), without its folders.
std::string SourceName(const char* file)
{
    if (!file) return {};
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

const char* LevelName(ELogLevel l)
{
    switch (l) {
    case ELogLevel::Warning: return "warning";
    case ELogLevel::Error: return "error";
    default: return "info";
    }
}

void Commit(ELogLevel level)
{
    SLogEntry e{level, std::move(g_Pending.message), std::move(g_Pending.file), g_Pending.line};
    g_Pending = SPending{};
    if (g_GameLog.IsOpen()) g_GameLog.Write(e);
    if (g_Journal.size() >= kJournalLimit)
        g_Journal.erase(g_Journal.begin(), g_Journal.begin() + kJournalLimit / 2);
    g_Journal.push_back(std::move(e));
}

} // namespace

CDebugLog::~CDebugLog() { Close(); }

namespace {

void WriteHeader(FILE* f, const std::wstring& fileName)
{
    std::fputs("<html><head><meta charset=\"utf-8\"><title>", f);
    std::fputs(HtmlEscape(WideToUtf8(fileName)).c_str(), f);
    std::fputs("</title></head><body>\n<table border=\"1\">\n"
               "<tr><th>time</th><th>level</th><th>message</th><th>source</th></tr>\n", f);
    std::fflush(f);
}

// The old log's own file written over from its start and cut after the new
// header: making a new file (and removing the old) costs the file system far
// more, and cutting a file that holds data to nothing makes some file systems
// write it out at once. The cut comes at once, not at the close, so a crash
// leaves no old entries after the new ones. Only a plain file that no other
// name shares is reused; null otherwise.
FILE* ReuseLogFile(const std::string& path, const std::wstring& fileName)
{
    // Not blocking: a pipe in the log's place must not hold the start up.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    FILE* f = nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !(f = ::fdopen(fd, "wb"))) {
        ::close(fd);
        return nullptr;
    }
    WriteHeader(f, fileName);
    const long header = std::ftell(f);
    if (std::ferror(f) || header < 0 || ::ftruncate(fd, static_cast<off_t>(header)) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

} // namespace

bool CDebugLog::Open(const std::wstring& folder, const std::wstring& fileName)
{
    Close();
    std::filesystem::path p = folder.empty() ? std::filesystem::path(WideToUtf8(fileName))
                                             : std::filesystem::path(WideToUtf8(folder)) / WideToUtf8(fileName);
    FILE* f = ReuseLogFile(p.string(), fileName);
    if (!f) {
        // A link or anything else in the log's place is removed and a new
        // file made, so that nothing is written through it.
        std::error_code ec;
        std::filesystem::remove(p, ec);
        const int fd = ::open(p.string().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        f = ::fdopen(fd, "wb");
        if (!f) {
            ::close(fd);
            return false;
        }
        WriteHeader(f, fileName);
    }
    mFile = f;
    mPath = p.string();
    return true;
}

void CDebugLog::Close()
{
    if (!mFile) return;
    FILE* f = static_cast<FILE*>(mFile);
    std::fputs("</table></body></html>\n", f);
    std::fclose(f);
    mFile = nullptr;
}

void CDebugLog::Write(const SLogEntry& e)
{
    if (!mFile) return;
    FILE* f = static_cast<FILE*>(mFile);
    char stamp[32] = "";
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    if (localtime_r(&now, &tmv)) std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tmv);
    std::fprintf(f, "<tr class=\"%s\"><td>%s</td><td>%s</td><td>%s</td><td>%s:%d</td></tr>\n",
                 LevelName(e.level), stamp, LevelName(e.level), HtmlEscape(WideToUtf8(e.message)).c_str(),
                 HtmlEscape(e.file).c_str(), e.line);
    // Flushed at once: the log must survive a crash right after the entry.
    std::fflush(f);
}

int InitDebugSystem(const wchar_t* folder, const wchar_t* fileName)
{
    if (g_GameLog.IsOpen()) return 1;
    if (!fileName) return -1;
    return g_GameLog.Open(folder ? folder : L"", fileName) ? 1 : -1;
}

void CloseDebugSystem() { g_GameLog.Close(); }

void InitError(const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    g_Pending.message = VFormatW(fmt, ap);
    va_end(ap);
}

void ErrorAddFileAndLine(const char* file, int line)
{
    g_Pending.file = SourceName(file);
    g_Pending.line = line;
}

void AddDebugInfo() { Commit(ELogLevel::Info); }
void AddDebugWarning() { Commit(ELogLevel::Warning); }
void AddDebugError() { Commit(ELogLevel::Error); }

void WriteEntry(CDebugLog& log, ELogLevel level, const std::wstring& message, const char* file, int line)
{
    SLogEntry e{level, message, SourceName(file), line};
    log.Write(e);
}

const std::vector<SLogEntry>& DebugJournal() { return g_Journal; }
void ClearDebugJournal() { g_Journal.clear(); }

bool JournalContains(const std::wstring& text, ELogLevel level)
{
    for (const auto& e : g_Journal)
        if (e.level == level && e.message.find(text) != std::wstring::npos) return true;
    return false;
}

bool JournalContains(const std::wstring& text)
{
    for (const auto& e : g_Journal)
        if (e.message.find(text) != std::wstring::npos) return true;
    return false;
}

} // namespace qelcore
