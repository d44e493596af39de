#include "IniFile.h"

#include "GameApp.h"
#include "platform/Platform.h"
#include "platform/PrivateProfile.h"
#include "qelcore/QelString.h"

#include <charconv>
#include <mutex>
#include <set>
#include <string>

namespace {

// The leading number of a text as the C library reads it in the C locale:
// blanks, a sign, digits with a decimal point and an exponent; 0 when the
// text does not start with a number.
double LeadingNumber(const std::wstring& text)
{
    std::string s = qelcore::WideToUtf8(text);
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\v' ||
                            s[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    double value = 0.0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), value, std::chars_format::general);
    if (r.ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

// A write replaces the file through "<file>.tmp" beside it; a crash in
// between leaves that temporary behind. The file itself is then still the
// previous, whole one, so the temporary is dropped the first time the
// process opens the file (at start, before any write of its own).
void RemoveLeftTemporary(const std::wstring& path)
{
    static std::mutex lock;
    static std::set<std::wstring> seen;
    std::lock_guard<std::mutex> hold(lock);
    if (!seen.insert(path).second) return;
    const std::wstring temporary = path + L".tmp";
    if (platform::FileExists(temporary) && !platform::FolderExists(temporary)) platform::RemoveFile(temporary);
}

} // namespace

// Without a per-user folder (before start-up has made it) there is no file:
// reads give their defaults and writes are lost, as with an unwritable file.
CIniFile::CIniFile()
    : CIniFile(g_UserFolder.empty() || g_IniFileName.empty() ? std::wstring()
                                                              : platform::JoinPath(g_UserFolder, g_IniFileName))
{
}

CIniFile::CIniFile(const std::wstring& path) : mPath(path)
{
    if (mPath.empty()) return;
    RemoveLeftTemporary(mPath);
    platform::TouchFile(mPath);
}

int CIniFile::ReadInt(const wchar_t* section, const wchar_t* key, int defaultValue) const
{
    if (mPath.empty()) return defaultValue;
    return platform::GetPrivateProfileInt(section, key, defaultValue, mPath);
}

float CIniFile::ReadFloat(const wchar_t* section, const wchar_t* key, float defaultValue) const
{
    if (mPath.empty()) return defaultValue;
    std::wstring text = platform::GetPrivateProfileString(section, key, L"", 260, mPath);
    if (text.empty()) return defaultValue;
    return static_cast<float>(LeadingNumber(text));
}

void CIniFile::ReadString(const wchar_t* section, const wchar_t* key, std::wstring& out,
                          const wchar_t* defaultValue) const
{
    const std::wstring fallback = defaultValue ? defaultValue : L"";
    out = mPath.empty() ? fallback.substr(0, 199) : platform::GetPrivateProfileString(section, key, fallback, 200, mPath);
}

void CIniFile::WriteInt(const wchar_t* section, const wchar_t* key, int value) const
{
    if (mPath.empty()) return;
    platform::WritePrivateProfileString(section, key, std::to_wstring(value), mPath);
}

void CIniFile::WriteFloat(const wchar_t* section, const wchar_t* key, float value) const
{
    if (mPath.empty()) return;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 6);
    std::string text(buf, r.ec == std::errc() ? r.ptr : buf);
    platform::WritePrivateProfileString(section, key, qelcore::Utf8ToWide(text), mPath);
}

void CIniFile::WriteString(const wchar_t* section, const wchar_t* key, const std::wstring& text) const
{
    if (mPath.empty()) return;
    platform::WritePrivateProfileString(section, key, text, mPath);
}
