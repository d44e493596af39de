#pragma once
// The engine's HTML debug log. One entry is three calls:
//   InitError(format, ...)            the message
//   ErrorAddFileAndLine(file, line)   where it came from
//   AddDebugInfo / AddDebugWarning / AddDebugError   the level, which writes it
// Every entry is also kept in memory (the journal) so tests can check what was
// logged without reading the HTML file.
#include <string>
#include <vector>

namespace qelcore {

enum class ELogLevel { Info, Warning, Error };

struct SLogEntry {
    ELogLevel level = ELogLevel::Info;
    std::wstring message;
    std::string file;
    int line = 0;
};

// An HTML log file. The three engine logs (game, sound, video) are instances.
class CDebugLog {
public:
    CDebugLog() = default;
    ~CDebugLog();
    CDebugLog(const CDebugLog&) = delete;
    CDebugLog& operator=(const CDebugLog&) = delete;

    // Opens folder/fileName for a new log: an old plain file is written over,
    // a link or anything else in its place is removed first; an empty folder
    // means the current one.
    bool Open(const std::wstring& folder, const std::wstring& fileName);
    void Close();
    bool IsOpen() const { return mFd >= 0; }
    const std::string& Path() const { return mPath; }
    void Write(const SLogEntry& entry);

private:
    int mFd = -1;
    long long mEnd = 0;          // where the next row goes
    long long mTail = 0;         // the old log's length when its end was blanked
    std::string mPath;
    std::string mRow;            // the row being written, kept for its memory
    long long mStampTime = -1;   // the second mStamp shows
    char mStamp[32] = "";
};

// Opens the game log once; a second call while it is open does nothing and
// returns 1. Returns a negative value when the file cannot be created.
int InitDebugSystem(const wchar_t* folder, const wchar_t* fileName);
void CloseDebugSystem();

void InitError(const wchar_t* fmt, ...);
void ErrorAddFileAndLine(const char* file, int line);
void AddDebugInfo();
void AddDebugWarning();
void AddDebugError();

// Writes one complete entry to the given log (used by the sound and video logs).
void WriteEntry(CDebugLog& log, ELogLevel level, const std::wstring& message, const char* file, int line);

// In-memory journal of the game log's entries (newest last, bounded).
const std::vector<SLogEntry>& DebugJournal();
void ClearDebugJournal();
bool JournalContains(const std::wstring& text, ELogLevel level);
bool JournalContains(const std::wstring& text);

} // namespace qelcore

// Engine-internal shorthands.
#define QEL_LOG_INFO(...)    do { ::qelcore::InitError(__VA_ARGS__); ::qelcore::ErrorAddFileAndLine(__FILE__, __LINE__); ::qelcore::AddDebugInfo(); } while (0)
#define QEL_LOG_WARNING(...) do { ::qelcore::InitError(__VA_ARGS__); ::qelcore::ErrorAddFileAndLine(__FILE__, __LINE__); ::qelcore::AddDebugWarning(); } while (0)
#define QEL_LOG_ERROR(...)   do { ::qelcore::InitError(__VA_ARGS__); ::qelcore::ErrorAddFileAndLine(__FILE__, __LINE__); ::qelcore::AddDebugError(); } while (0)
