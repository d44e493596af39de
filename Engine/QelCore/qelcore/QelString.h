#pragma once
// Wide-text helpers shared by the engine layer. The game's texts are wide
// strings; files on disk are UTF-8.
#include <cstdarg>
#include <string>
#include <string_view>

namespace qelcore {

std::wstring Utf8ToWide(std::string_view utf8);
// The same into `out`, reusing its storage.
void AssignUtf8(std::wstring& out, std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// Case folding for names written for a case-insensitive file system and for
// XML element and attribute names (ASCII and Latin/Cyrillic letters).
wchar_t FoldCase(wchar_t c);
std::wstring FoldCase(std::wstring_view s);
bool EqualNoCase(std::wstring_view a, std::wstring_view b);
bool EqualNoCase(std::string_view a, std::string_view b);

// printf-style formatting into a wide string ("%ls" for wide strings).
std::wstring FormatW(const wchar_t* fmt, ...);
std::wstring VFormatW(const wchar_t* fmt, va_list args);

} // namespace qelcore
