/*
 * Turns XML data files into TinyXML documents, and their attributes into numbers, text and flags.
 * A file is read whole through the engine's file system, padded with zeros and parsed; the
 * document keeps the file's name as its value, where LoadFailure and the log lines find it.
 * Numbers have two sets of parsers: lenient ones that give 0 for unreadable text, and whole-text
 * ones that tell a number from no number or one too large. The numeric reads use the second set
 * and write the caller's variable only when they return true, so its default survives a refusal.
 */
#include "qelfile/QelXml.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace qelxml {

namespace {

// TinyXML steps over a whole UTF-8 sequence once it has read its first byte,
// so a text that ends inside one (a file cut short, or hostile) is read past
// its terminating zero. Every text it gets ends with this many zero bytes:
// more than the longest sequence, so the step lands on a zero and stops.
constexpr std::size_t kZeroPadding = 8;

// The zeros are appended to the caller's own buffer, so it must be one the caller can spare.
// Success needs both no parse error and a root element.
bool ParsePadded(TiXmlDocument& doc, std::vector<char>& padded)
{
    // Even an empty text becomes a buffer of 8 zeros here, so Parse gets a valid pointer and
    // reports an empty document.
    padded.insert(padded.end(), kZeroPadding, '\0');
    doc.Parse(padded.data(), nullptr, TIXML_ENCODING_UTF8);
    return !doc.Error() && doc.RootElement() != nullptr;
}

} // namespace

bool LoadDocument(TiXmlDocument& doc, const std::wstring& fileName, unsigned kind)
{
    std::vector<std::uint8_t> bytes;
    doc.Clear();
    // Clear drops the nodes but not the error. When the read below fails nothing is parsed, and an
    // old error would make LoadFailure call a file that was not found malformed.
    doc.ClearError();
    // The name goes first: the checked reads and LoadFailure tell it.
    doc.SetValue(qelcore::WideToUtf8(fileName).c_str());
    if (!qelfile::ReadWholeFile(fileName, bytes, kind)) return false;
    std::vector<char> text(bytes.begin(), bytes.end());
    return ParsePadded(doc, text);
}

std::wstring LoadFailure(const TiXmlDocument& doc)
{
    if (!doc.Error()) {
        if (doc.RootElement()) return L"has no root element";
        const std::string name = qelfile::NormalizeName(qelcore::Utf8ToWide(doc.ValueStr()));
        // The failed read returned a plain false for either case, so the stored name is normalized
        // and tested here to tell them apart.
        return !name.empty() && !qelfile::StaysInside(name) ? L"refused: outside the game folder" : L"not found";
    }
    if (doc.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY) return L"empty";
    return L"malformed (line " + std::to_wstring(doc.ErrorRow()) + L": " +
           qelcore::Utf8ToWide(doc.ErrorDesc() ? doc.ErrorDesc() : "") + L")";
}

bool ParseDocument(TiXmlDocument& doc, std::string_view text)
{
    doc.Clear();
    std::vector<char> padded(text.begin(), text.end());
    return ParsePadded(doc, padded);
}

TiXmlElement* FirstChildElementUpper(const TiXmlNode* parent, const char* name)
{
    return IterateChildrenElementUpper(parent, name, nullptr);
}

TiXmlElement* IterateChildrenElementUpper(const TiXmlNode* parent, const char* name, const TiXmlElement* prev)
{
    if (!parent || !name) return nullptr;
    // Once prev is given the walk goes on from its next sibling and parent is only tested for
    // null, so prev must be a child of parent.
    const TiXmlElement* e = prev ? prev->NextSiblingElement() : parent->FirstChildElement();
    for (; e; e = e->NextSiblingElement())
        if (qelcore::EqualNoCase(std::string_view(e->ValueStr()), std::string_view(name)))
            return const_cast<TiXmlElement*>(e);
    return nullptr;
}

const TiXmlAttribute* FindUpper(const TiXmlElement* element, const char* name)
{
    if (!element || !name) return nullptr;
    const std::string_view wanted(name);
    // TinyXML keeps "Name" and "NAME" as two attributes; the first in file order wins.
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const std::string& have = a->NameTStr();
        if (have.size() == wanted.size() && qelcore::EqualNoCase(std::string_view(have), wanted)) return a;
    }
    return nullptr;
}

// Reads the number the text starts with and ignores what follows: "12abc" gives 12, where
// ParseWholeInt refuses it. Null or unreadable text gives 0.
int ParseInt(const char* s)
{
    if (!s) return 0;
    while (*s == ' ' || *s == '\t') ++s;
    // std::from_chars takes a leading minus but no plus.
    if (*s == '+') ++s;
    long long v = 0;
    auto r = std::from_chars(s, s + std::strlen(s), v);
    if (r.ec != std::errc()) return 0; // "3.7" stops at the point and reads 3

    // "3000000000" fits the 64-bit v and is held at 2147483647 here; a plain cast would turn it
    // negative.
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(v);
}

float ParseFloat(const char* s)
{
    if (!s) return 0.0f;
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == '+') ++s;
    float v = 0.0f;
    auto r = std::from_chars(s, s + std::strlen(s), v);
    if (r.ec != std::errc()) return 0.0f;
    return v;
}

std::uint32_t ParseDword(const char* s)
{
    if (!s) return 0;
    while (*s == ' ' || *s == '\t') ++s;
    int base = 10;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) { base = 16; s += 2; }
    // A minus sign goes by way of ParseInt and keeps its bit pattern: "-1" gives 0xFFFFFFFF.
    if (*s == '-') return static_cast<std::uint32_t>(ParseInt(s));
    unsigned long long v = 0;
    auto r = std::from_chars(s, s + std::strlen(s), v, base);
    if (r.ec != std::errc()) return 0;
    return static_cast<std::uint32_t>(v);
}

// These four turn a missing attribute into an empty text or 0 and log nothing. A caller that must
// tell absence from zero needs the Read functions.
std::wstring ValueUtf8(const TiXmlAttribute* attr) { return attr ? qelcore::Utf8ToWide(attr->Value()) : std::wstring(); }
int IntValue(const TiXmlAttribute* attr) { return attr ? ParseInt(attr->Value()) : 0; }
float FloatValue(const TiXmlAttribute* attr) { return attr ? ParseFloat(attr->Value()) : 0.0f; }
std::uint32_t DwordValue(const TiXmlAttribute* attr) { return attr ? ParseDword(attr->Value()) : 0u; }

namespace {

// The two failures are kept apart because the readers treat them differently: no number leaves the
// default, while a number too large still has a sign and can be clamped.
enum class EParsed { eNumber, eNotNumber, eTooLarge };

const char* SkipBlanks(const char* s, const char* end)
{
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')) ++s;
    return s;
}

// The whole text, blanks around it aside, must be the number.
EParsed ParseWholeInt(const char* s, long long& v)
{
    const char* end = s + std::strlen(s);
    s = SkipBlanks(s, end);
    if (s < end && *s == '+') ++s;
    auto r = std::from_chars(s, end, v);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves v unchanged on overflow. Plus or minus 2^62 keeps the sign and lies
        // beyond every int, so a later clamp picks the right end.
        v = (*s == '-') ? -(1LL << 62) : (1LL << 62);
        return EParsed::eTooLarge;
    }
    if (r.ec != std::errc()) return EParsed::eNotNumber;
    const char* p = r.ptr;
    // "3.7" reads 3, as the data has always been read.
    if (p < end && *p == '.')
        for (++p; p < end && *p >= '0' && *p <= '9';) ++p;
    if (SkipBlanks(p, end) != end) return EParsed::eNotNumber;
    if (v > 2147483647LL || v < -2147483647LL - 1) return EParsed::eTooLarge;
    return EParsed::eNumber;
}

// Takes exponents, "inf" and "nan"; ReadFloat decides whether the last two may pass. A number
// beyond float, such as "1e50", comes back as eNotNumber, since eTooLarge is not used here.
EParsed ParseWholeFloat(const char* s, float& v)
{
    const char* end = s + std::strlen(s);
    s = SkipBlanks(s, end);
    if (s < end && *s == '+') ++s;
    auto r = std::from_chars(s, end, v, std::chars_format::general);
    if (r.ec != std::errc() || SkipBlanks(r.ptr, end) != end) return EParsed::eNotNumber;
    return EParsed::eNumber;
}

EParsed ParseWholeDword(const char* s, std::uint32_t& v)
{
    const char* end = s + std::strlen(s);
    s = SkipBlanks(s, end);
    if (s < end && *s == '-') {
        long long n = 0;
        const EParsed p = ParseWholeInt(s, n);
        // The clamp keeps the cast to int in range before the bits are reused: "-1" gives
        // 0xFFFFFFFF and "-3000000000" gives 0x80000000 with eTooLarge.
        v = static_cast<std::uint32_t>(static_cast<int>(std::clamp<long long>(n, -2147483647LL - 1, 0)));
        return p;
    }
    int base = 10;
    if (end - s > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s += 2;
    }
    unsigned long long n = 0;
    auto r = std::from_chars(s, end, n, base);
    if (r.ec != std::errc() || SkipBlanks(r.ptr, end) != end) return EParsed::eNotNumber;
    if (n > 0xFFFFFFFFull) {
        v = 0xFFFFFFFFu;
        return EParsed::eTooLarge;
    }
    v = static_cast<std::uint32_t>(n);
    return EParsed::eNumber;
}

std::wstring Shown(const char* value)
{
    // A hostile value may be long; the log line shows its start.
    std::string text(value ? value : "");
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return qelcore::Utf8ToWide(text);
}

template <typename T>
std::wstring Number(T v)
{
    if constexpr (std::is_floating_point_v<T>) {
        char buf[48];
        const auto r = std::to_chars(buf, buf + sizeof buf, v); // a point whatever the locale, as the files
        // to_chars writes no terminating zero; r.ptr marks the end of the text.
        return qelcore::Utf8ToWide(std::string(buf, r.ptr));
    } else {
        return std::to_wstring(v);
    }
}

const wchar_t kNotNumber[] = L"is not a number; the default is kept";

} // namespace

void LogBadValue(const TiXmlElement* e, const char* name, const char* value, const std::wstring& why)
{
    const TiXmlDocument* doc = e ? e->GetDocument() : nullptr;
    std::wstring file = doc && !doc->ValueStr().empty() ? qelcore::Utf8ToWide(doc->ValueStr()) : L"XML text";
    QEL_LOG_WARNING(L"%ls: element %ls, attribute %ls=\"%ls\" (line %i) %ls", file.c_str(),
                    qelcore::Utf8ToWide(e ? e->ValueStr() : std::string()).c_str(),
                    qelcore::Utf8ToWide(name ? name : "").c_str(), Shown(value).c_str(), e ? e->Row() : 0,
                    why.c_str());
}

bool ReadInt(const TiXmlElement* e, const char* name, int& out)
{
    // With the whole int range as limits, only a number that does not fit an int is clamped.
    return ReadInt(e, FindUpper(e, name), out, -2147483647 - 1, kNoLimit);
}

bool ReadInt(const TiXmlElement* e, const char* name, int& out, int lo, int hi, EOutside outside)
{
    return ReadInt(e, FindUpper(e, name), out, lo, hi, outside);
}

// The other two forms end here, and a null attribute counts as absent without a log line. lo must
// not exceed hi, as std::clamp requires.
bool ReadInt(const TiXmlElement* e, const TiXmlAttribute* a, int& out, int lo, int hi, EOutside outside)
{
    if (!a) return false;
    long long v = 0;
    const EParsed parsed = ParseWholeInt(a->Value(), v);
    if (parsed == EParsed::eNotNumber) {
        LogBadValue(e, a->Name(), a->Value(), kNotNumber);
        return false;
    }
    if (parsed == EParsed::eTooLarge || v < lo || v > hi) {
        const std::wstring range = L"is outside " + Number(lo) + L".." + (hi == kNoLimit ? std::wstring() : Number(hi));
        if (outside == EOutside::eKeep) {
            LogBadValue(e, a->Name(), a->Value(), range + L"; it is ignored");
            return false;
        }
        // With a range of 0..100, "150" is logged, gives 100 and still counts as read.
        out = static_cast<int>(std::clamp<long long>(v, lo, hi));
        LogBadValue(e, a->Name(), a->Value(), range + L"; " + Number(out) + L" is used");
        return true;
    }
    out = static_cast<int>(v);
    return true;
}

bool ReadFloat(const TiXmlElement* e, const char* name, float& out)
{
    // No range: "inf" and "nan" are read as they stand, for the readers that
    // hold them; with a range they are no numbers.
    return ReadFloat(e, FindUpper(e, name), out, -HUGE_VALF, HUGE_VALF);
}

bool ReadFloat(const TiXmlElement* e, const char* name, float& out, float lo, float hi, EOutside outside)
{
    return ReadFloat(e, FindUpper(e, name), out, lo, hi, outside);
}

bool ReadFloat(const TiXmlElement* e, const TiXmlAttribute* a, float& out, float lo, float hi, EOutside outside)
{
    if (!a) return false;
    float v = 0.0f;
    // A NaN compares false with both bounds and would slip through the range test below, so a
    // range of any kind demands a finite value first.
    const bool bounded = lo > -HUGE_VALF || hi < HUGE_VALF;
    if (ParseWholeFloat(a->Value(), v) != EParsed::eNumber || (bounded && !std::isfinite(v))) {
        LogBadValue(e, a->Name(), a->Value(), kNotNumber);
        return false;
    }
    if (v < lo || v > hi) {
        const std::wstring range =
            L"is outside " + Number(lo) + L".." + (hi >= kNoLimitF ? std::wstring() : Number(hi));
        if (outside == EOutside::eKeep) {
            LogBadValue(e, a->Name(), a->Value(), range + L"; it is ignored");
            return false;
        }
        out = std::clamp(v, lo, hi);
        LogBadValue(e, a->Name(), a->Value(), range + L"; " + Number(out) + L" is used");
        return true;
    }
    out = v;
    return true;
}

bool ReadDword(const TiXmlElement* e, const char* name, std::uint32_t& out)
{
    const TiXmlAttribute* a = FindUpper(e, name);
    if (!a) return false;
    std::uint32_t v = 0;
    const EParsed parsed = ParseWholeDword(a->Value(), v);
    if (parsed == EParsed::eNotNumber) {
        LogBadValue(e, a->Name(), a->Value(), kNotNumber);
        return false;
    }
    // Unlike text that is no number, this still counts as read: v already holds the nearest value
    // ParseWholeDword could give.
    if (parsed == EParsed::eTooLarge) LogBadValue(e, a->Name(), a->Value(), L"is beyond 32 bits; " + Number(v) + L" is used");
    out = v;
    return true;
}
bool ReadText(const TiXmlElement* e, const char* name, std::wstring& out)
{
    const TiXmlAttribute* a = FindUpper(e, name);
    // An attribute that is present but empty also returns true, so a caller that needs text must
    // test for that itself.
    if (a) qelcore::AssignUtf8(out, a->ValueStr());
    return a != nullptr;
}
bool ReadBool(const TiXmlElement* e, const char* name, bool& out)
{
    // Read into a local so that out stays as it was on failure. "2" and "-1" are true; the word
    // "true" is no number and leaves the default.
    int v = 0;
    if (!ReadInt(e, name, v)) return false;
    out = v != 0;
    return true;
}

} // namespace qelxml
