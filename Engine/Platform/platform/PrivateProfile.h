#pragma once
// Settings files in the "private profile" manner of the original platform:
//
//   [Video]
//   Width=1024
//   ; a comment
//
// Every call sees the file as it is on disk: its parsed text is kept only
// while the file stays unchanged, so a value written is what the next read
// sees, from any object. Section and key names
// match without regard to case; the first section and the first key of a name
// win. Values are trimmed of blanks and of one pair of enclosing quotes. The
// file is UTF-8 (a leading byte-order mark is skipped); numbers are written
// and read in the C locale whatever the process locale is.
#include <string>

namespace platform {

// The value as text, at most bufferSize - 1 characters; `defaultValue` when
// the file, the section or the key is missing (an empty value stays empty).
std::wstring GetPrivateProfileString(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& defaultValue, std::size_t bufferSize,
                                     const std::wstring& file);
// Blanks, an optional sign and decimal digits ("12px" = 12, "px" = 0);
// `defaultValue` when the key is missing or its value is empty.
int GetPrivateProfileInt(const std::wstring& section, const std::wstring& key, int defaultValue,
                         const std::wstring& file);
// Sets the key, adding the key (at the end of its section) or the section (at
// the end of the file) when missing; every other line is kept as it was.
// Line breaks in the value become blanks so a value stays one line. The file
// is replaced whole (written beside it and renamed over it). False when the
// file cannot be written.
bool WritePrivateProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                               const std::wstring& file);

} // namespace platform
