#include "qelcore/QelLog.h"

#include "qelcore/QelString.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <vector>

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

bool CDebugLog::Open(const std::wstring& folder, const std::wstring& fileName)
{
    Close();
    std::filesystem::path p = folder.empty() ? std::filesystem::path(WideToUtf8(fileName))
                                             : std::filesystem::path(WideToUtf8(folder)) / WideToUtf8(fileName);
    // A new file each time rather than the old one cut to nothing: cutting a
    // file that holds data makes some file systems write it out at once.
    std::error_code ec;
    std::filesystem::remove(p, ec);
    FILE* f = std::fopen(p.string().c_str(), "wb");
    if (!f) return false;
    mFile = f;
    mPath = p.string();
    std::fputs("<html><head><meta charset=\"utf-8\"><title>", f);
    std::fputs(HtmlEscape(WideToUtf8(fileName)).c_str(), f);
    std::fputs("</title></head><body>\n<table border=\"1\">\n"
               "<tr><th>time</th><th>level</th><th>message</th><th>source</th></tr>\n", f);
    std::fflush(f);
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
    g_Pending.file = file ? std::filesystem::path(file).filename().string() : std::string();
    g_Pending.line = line;
}

void AddDebugInfo() { Commit(ELogLevel::Info); }
void AddDebugWarning() { Commit(ELogLevel::Warning); }
void AddDebugError() { Commit(ELogLevel::Error); }

void WriteEntry(CDebugLog& log, ELogLevel level, const std::wstring& message, const char* file, int line)
{
    SLogEntry e{level, message, file ? std::filesystem::path(file).filename().string() : std::string(), line};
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
