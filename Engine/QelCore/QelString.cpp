/*
 * Converts text between UTF-8 and wide strings, compares it without regard to case and formats
 * wide text. Both converters copy the leading ASCII run in one pass and go character by character
 * only from the first other character on. The wide comparison folds through FoldCase, which uses
 * fixed ranges and not the locale, while the narrow one folds ASCII letters alone. VFormatW does
 * the formatting and FormatW passes it its own argument list. Nothing is kept between calls.
 */
#include "qelcore/QelString.h"

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <vector>

namespace qelcore {

std::wstring Utf8ToWide(std::string_view s)
{
    std::wstring out;
    AssignUtf8(out, s);
    return out;
}

void AssignUtf8(std::wstring& out, std::string_view s)
{
    // Most of the game's names and numbers are plain ASCII: widened as they
    // are, into the storage out already has, up to the first other byte.
    out.resize(s.size());
    size_t i = 0;
    for (; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) break;
        out[i] = static_cast<wchar_t>(c);
    }
    if (i == s.size()) return;
    // Cuts off the slots not yet filled, so that the decoder appends right after the ASCII part.
    out.resize(i);
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        // The lead byte's top bits give the length. 0xC3 leaves cp 3 with one byte to follow; with
        // 0xA9 next, cp becomes 3 << 6 | 0x29 = 0xE9.
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(L'\uFFFD'); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) { ok = false; break; }
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // A broken or cut-off sequence gives one U+FFFD and skips its first byte only, so a good
        // character right after it is still read.
        if (!ok) { out.push_back(L'\uFFFD'); ++i; continue; }
        out.push_back(static_cast<wchar_t>(cp));
        i += extra + 1;
    }
}

std::string WideToUtf8(std::wstring_view w)
{
    // ASCII (most names and paths) is narrowed in one pass; the rest from
    // the first other character on is encoded.
    std::string out(w.size(), '\0');
    size_t i = 0;
    for (; i < w.size() && static_cast<char32_t>(w[i]) < 0x80; ++i) out[i] = static_cast<char>(w[i]);
    if (i == w.size()) return out;
    out.resize(i);
    for (wchar_t wc : w.substr(i)) {
        char32_t cp = static_cast<char32_t>(wc);
        // A 32-bit wchar_t can hold values past the last code point; they are written as U+FFFD.
        if (cp > 0x10FFFF) cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

wchar_t FoldCase(wchar_t c)
{
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    // Latin-1, Latin Extended and Cyrillic: towlower works in the C locale
    // only for ASCII, so fold the common blocks by hand.
    if (c >= 0x0410 && c <= 0x042F) return static_cast<wchar_t>(c + 0x20);
    // Here the small letter lies 0x50 higher: U+0401 becomes U+0451.
    if (c >= 0x0400 && c <= 0x040F) return static_cast<wchar_t>(c + 0x50);
    // 0x00D7 is the multiplication sign, which sits among the capitals but has no small form.
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<wchar_t>(c + 0x20);
    return c;
}

std::wstring FoldCase(std::wstring_view s)
{
    std::wstring out(s);
    for (auto& c : out) c = FoldCase(c);
    return out;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    // Folding maps one character to one, so texts of unequal length cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Each try works on a copy of args, because vswprintf uses up the list it is given. A null format
// gives an empty text.
std::wstring VFormatW(const wchar_t* fmt, va_list args)
{
    if (!fmt) return {};
    {
        // Most texts fit a buffer on the stack.
        wchar_t small[512];
        va_list ap;
        va_copy(ap, args);
        const int n = std::vswprintf(small, std::size(small), fmt, ap);
        va_end(ap);
        if (n >= 0) return std::wstring(small, static_cast<size_t>(n));
    }
    // Sizes tried are 2048, 8192, 32768 and 131072. If the last fails too, what the buffer holds
    // up to its first null is returned; a failure for another reason, such as a bad character,
    // takes the same path.
    std::vector<wchar_t> buf(2048);
    for (;;) {
        va_list ap;
        va_copy(ap, args);
        int n = std::vswprintf(buf.data(), buf.size(), fmt, ap);
        va_end(ap);
        if (n >= 0) return std::wstring(buf.data(), static_cast<size_t>(n));
        // glibc reports a too-small buffer as -1: grow, up to a sane limit.
        if (buf.size() >= 65536) { buf.back() = L'\0'; return std::wstring(buf.data()); }
        buf.assign(buf.size() * 4, L'\0');
    }
}

std::wstring FormatW(const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::wstring s = VFormatW(fmt, ap);
    va_end(ap);
    return s;
}

} // namespace qelcore
