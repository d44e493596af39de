#include "platform/PrivateProfile.h"

#include "platform/Platform.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace platform {

namespace {

struct SIniText {
    std::vector<std::wstring> lines; // without their line ends
    bool crlf = false;               // the file ends its lines with CR LF
    bool bom = false;
    bool cut = false;                // the last line has no line end: the file was cut short
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view Trim(std::wstring_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

bool ParseIni(const std::wstring& file, SIniText& out)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) return false;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        out.bom = true;
        text.remove_prefix(3);
    }
    out.crlf = text.find("\r\n") != std::string_view::npos;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::size_t len = end - start;
        if (len > 0 && text[start + len - 1] == '\r') --len;
        out.lines.push_back(qelcore::Utf8ToWide(text.substr(start, len)));
        start = end + 1;
    }
    out.cut = !text.empty() && text.back() != '\n'; // the writer ends every line
    return true;
}

// The settings are read key by key, so the parsed text of each file is kept
// and read again only when the file changes on disk (another identity, size
// or modification time) or after this process wrote it.
struct SFileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0, ctimeNs = 0;
    bool operator==(const SFileStamp&) const = default;
};

bool StampOf(const std::wstring& file, SFileStamp& out)
{
    struct stat st;
    if (::stat(qelcore::WideToUtf8(file).c_str(), &st) != 0) return false;
    out.dev = st.st_dev;
    out.ino = st.st_ino;
    out.size = st.st_size;
    out.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000ll + st.st_mtim.tv_nsec;
    out.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000ll + st.st_ctim.tv_nsec;
    return true;
}

struct SCachedIni {
    SFileStamp stamp;
    std::shared_ptr<const SIniText> text; // shared with readers, never changed
};

constexpr long long kSettledNs = 100000000ll; // 0.1 s
std::mutex g_IniCacheLock;
std::map<std::wstring, SCachedIni> g_IniCache;

// The parsed file, null when it cannot be read; with stampOut, the file's
// stamp as it was read.
std::shared_ptr<const SIniText> ReadIni(const std::wstring& file, SFileStamp* stampOut = nullptr)
{
    SFileStamp stamp;
    if (!StampOf(file, stamp)) return nullptr;
    if (stampOut) *stampOut = stamp;
    {
        std::lock_guard<std::mutex> lock(g_IniCacheLock);
        auto it = g_IniCache.find(file);
        if (it != g_IniCache.end() && it->second.stamp == stamp) return it->second.text;
    }
    auto parsed = std::make_shared<SIniText>();
    if (!ParseIni(file, *parsed)) return nullptr;
    std::shared_ptr<const SIniText> text = std::move(parsed);
    // File times move in coarse steps: a file changed within the last moments
    // could change again without its time moving, so it is not kept yet.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000ll + now.tv_nsec;
    if (nowNs - stamp.mtimeNs < kSettledNs || nowNs - stamp.ctimeNs < kSettledNs) return text;
    SFileStamp after;
    std::lock_guard<std::mutex> lock(g_IniCacheLock);
    if (StampOf(file, after) && after == stamp) { // not changed while it was read
        if (g_IniCache.size() > 64) g_IniCache.clear();
        g_IniCache[file] = SCachedIni{stamp, text};
    }
    return text;
}

// A settings file that cannot be read, is empty or was cut short is logged
// by name, once for each state of the file (reads come key by key).
void TellState(const std::wstring& file, const SIniText* ini, const SFileStamp& stamp)
{
    static std::mutex lock;
    static std::map<std::wstring, std::pair<bool, SFileStamp>> told;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = told.find(file);
        const std::pair<bool, SFileStamp> state{ini != nullptr, ini ? stamp : SFileStamp{}};
        if (it != told.end() && it->second == state) return;
        if (told.size() > 64) told.clear();
        told[file] = state;
    }
    if (!ini)
        QEL_LOG_WARNING(L"Settings file %ls can't be read: the defaults are used.", file.c_str());
    else if (ini->lines.empty())
        QEL_LOG_INFO(L"Settings file %ls is empty: the defaults are used.", file.c_str());
    else if (ini->cut)
        QEL_LOG_WARNING(L"Settings file %ls ends inside a line: it was cut short.", file.c_str());
}

void ForgetIni(const std::wstring& file)
{
    std::lock_guard<std::mutex> lock(g_IniCacheLock);
    g_IniCache.erase(file);
}

// "[name]" gives true and the trimmed name.
bool SectionName(std::wstring_view line, std::wstring_view& name)
{
    const std::wstring_view t = Trim(line);
    if (t.empty() || t[0] != L'[') return false;
    const std::size_t close = t.find(L']');
    name = Trim(t.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1));
    return true;
}

// "key = value" gives true with the trimmed key and value; comments and lines
// without "=" give false.
bool KeyValue(std::wstring_view line, std::wstring_view& key, std::wstring_view& value)
{
    const std::wstring_view t = Trim(line);
    if (t.empty() || t[0] == L';' || t[0] == L'#' || t[0] == L'[') return false;
    const std::size_t eq = t.find(L'=');
    if (eq == std::wstring_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return !key.empty();
}

// In the first section of that name only, as the writer does.
bool FindValue(const SIniText& ini, const std::wstring& section, const std::wstring& key, std::wstring& value)
{
    bool inSection = false;
    for (const std::wstring& line : ini.lines) {
        std::wstring_view name, k, v;
        if (SectionName(line, name)) {
            if (inSection) return false;
            inSection = qelcore::EqualNoCase(name, section);
            continue;
        }
        if (inSection && KeyValue(line, k, v) && qelcore::EqualNoCase(k, key)) {
            value = v;
            return true;
        }
    }
    return false;
}

} // namespace

std::wstring GetPrivateProfileString(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& defaultValue, std::size_t bufferSize,
                                     const std::wstring& file)
{
    SFileStamp stamp;
    const std::shared_ptr<const SIniText> ini = ReadIni(file, &stamp);
    TellState(file, ini.get(), stamp);
    std::wstring value;
    if (!ini || !FindValue(*ini, section, key, value)) value = defaultValue;
    if (bufferSize == 0) return {};
    if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
    return value;
}

int GetPrivateProfileInt(const std::wstring& section, const std::wstring& key, int defaultValue,
                         const std::wstring& file)
{
    std::wstring text = GetPrivateProfileString(section, key, L"", 32, file);
    if (text.empty()) return defaultValue;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    long long v = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        v = v * 10 + (text[i] - L'0');
        if (v > 0xFFFFFFFFll) v = 0xFFFFFFFFll; // saturates; the bits wrap to int below like the original
    }
    if (negative) v = -v;
    return static_cast<int>(static_cast<std::uint32_t>(v));
}

bool WritePrivateProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                               const std::wstring& file)
{
    const std::shared_ptr<const SIniText> read = ReadIni(file);
    const bool existed = read != nullptr; // a missing file starts empty
    static const SIniText kEmpty;
    const SIniText& old = existed ? *read : kEmpty;

    std::wstring oneLine = value;
    for (wchar_t& c : oneLine)
        if (c == L'\r' || c == L'\n') c = L' ';

    // The first section of that name; the key line in it, or the line after
    // its last non-blank line.
    std::size_t sectionLine = std::wstring::npos, keyLine = std::wstring::npos, insertAt = std::wstring::npos;
    std::wstring_view keySpelling = key;
    for (std::size_t i = 0; i < old.lines.size(); ++i) {
        std::wstring_view name, k, v;
        if (SectionName(old.lines[i], name)) {
            if (sectionLine != std::wstring::npos) break;
            if (qelcore::EqualNoCase(name, section)) {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionLine == std::wstring::npos) continue;
        if (!Trim(old.lines[i]).empty()) insertAt = i + 1;
        if (KeyValue(old.lines[i], k, v) && qelcore::EqualNoCase(k, key)) {
            keyLine = i;
            keySpelling = k;
            break;
        }
    }

    std::wstring entry(keySpelling);
    entry += L'=';
    entry += oneLine;
    // Settings are written key by key, mostly with the values they hold:
    // a line that already reads so leaves the file alone.
    if (existed && keyLine != std::wstring::npos && old.lines[keyLine] == entry) return true;
    SIniText ini = old;
    if (keyLine != std::wstring::npos) {
        ini.lines[keyLine] = entry;
    } else if (sectionLine != std::wstring::npos) {
        ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    } else {
        if (!ini.lines.empty() && !Trim(ini.lines.back()).empty()) ini.lines.push_back(L"");
        ini.lines.push_back(L"[" + section + L"]");
        ini.lines.push_back(entry);
    }

    std::string text = ini.bom ? "\xEF\xBB\xBF" : "";
    const char* eol = ini.crlf ? "\r\n" : "\n";
    for (const std::wstring& line : ini.lines) {
        text += qelcore::WideToUtf8(line);
        text += eol;
    }
    ForgetIni(file);
    const bool written = WriteFileAtomic(file, text.data(), text.size());
    ForgetIni(file);
    return written;
}

} // namespace platform
