#include "qelcore/QelLog.h"

#include "qelcore/QelString.h"

#include <cerrno>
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

// All of it at offset, or false; a short write goes on where it stopped.
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        data += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string Header(const std::wstring& fileName)
{
    return "<html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(WideToUtf8(fileName)) +
           "</title></head><body>\n<table border=\"1\">\n"
           "<tr><th>time</th><th>level</th><th>message</th><th>source</th></tr>\n";
}

// The old log's own file written over from its start: making a new file
// (and removing the old) costs the file system far more, and cutting a file
// that holds data to nothing makes some file systems write it out at once.
// A crash must leave no old entries after the new ones, so what follows the
// new header is dealt with at once: a short old log is written over with
// blanks and cut to length at the close (cutting a file written moments ago,
// as on a quick restart, makes the file system write its data out first); a
// long one is cut after the header. Only a plain file that no other name
// shares is reused; -1 otherwise. tail: the file's length when blanked, else 0.
constexpr off_t kBlankLimit = 64 * 1024;

int ReuseLogFile(const std::string& path, const std::string& header, off_t& tail)
{
    tail = 0;
    // Not blocking: a pipe in the log's place must not hold the start up.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    // Only a plain file goes on, and writes to plain files never wait
    // whether O_NONBLOCK is set or not.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    const off_t length = static_cast<off_t>(header.size());
    bool ok;
    if (st.st_size > length && st.st_size - length <= kBlankLimit) {
        std::string first = header;
        first.append(static_cast<std::size_t>(st.st_size - length), ' ');
        ok = WriteAllAt(fd, first.data(), first.size(), 0);
        tail = st.st_size;
    } else {
        ok = WriteAllAt(fd, header.data(), header.size(), 0) && (st.st_size <= length || ::ftruncate(fd, length) == 0);
    }
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool CDebugLog::Open(const std::wstring& folder, const std::wstring& fileName)
{
    Close();
    std::filesystem::path p = folder.empty() ? std::filesystem::path(WideToUtf8(fileName))
                                             : std::filesystem::path(WideToUtf8(folder)) / WideToUtf8(fileName);
    const std::string header = Header(fileName);
    off_t tail = 0;
    int fd = ReuseLogFile(p.string(), header, tail);
    if (fd < 0) {
        // A link or anything else in the log's place is removed and a new
        // file made, so that nothing is written through it.
        std::error_code ec;
        std::filesystem::remove(p, ec);
        fd = ::open(p.string().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        WriteAllAt(fd, header.data(), header.size(), 0);
    }
    mFd = fd;
    mEnd = static_cast<long long>(header.size());
    mTail = tail;
    mPath = p.string();
    return true;
}

void CDebugLog::Close()
{
    if (mFd < 0) return;
    static constexpr char kFooter[] = "</table></body></html>\n";
    if (WriteAllAt(mFd, kFooter, sizeof kFooter - 1, static_cast<off_t>(mEnd))) mEnd += sizeof kFooter - 1;
    if (mEnd < mTail) ::ftruncate(mFd, static_cast<off_t>(mEnd)); // blanks of the old log follow
    ::close(mFd);
    mFd = -1;
}

void CDebugLog::Write(const SLogEntry& e)
{
    if (mFd < 0) return;
    const std::time_t now = std::time(nullptr);
    if (now != mStampTime) { // the clock text changes once a second
        std::tm tmv{};
        mStamp[0] = 0;
        if (localtime_r(&now, &tmv)) std::strftime(mStamp, sizeof mStamp, "%H:%M:%S", &tmv);
        mStampTime = now;
    }
    const char* level = LevelName(e.level);
    std::string& row = mRow;
    row.assign("<tr class=\"").append(level).append("\"><td>").append(mStamp).append("</td><td>");
    row.append(level).append("</td><td>").append(HtmlEscape(WideToUtf8(e.message))).append("</td><td>");
    row.append(HtmlEscape(e.file)).append(":").append(std::to_string(e.line)).append("</td></tr>\n");
    // One write a row, at once: the log must survive a crash right after the
    // entry.
    if (WriteAllAt(mFd, row.data(), row.size(), static_cast<off_t>(mEnd))) mEnd += static_cast<long long>(row.size());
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
