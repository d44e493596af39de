#include "qelfile/QelXml.h"

#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qelxml {

namespace {

// TinyXML steps over a whole UTF-8 sequence once it has read its first byte,
// so a text that ends inside one (a file cut short, or hostile) is read past
// its terminating zero. Every text it gets ends with this many zero bytes:
// more than the longest sequence, so the step lands on a zero and stops.
constexpr std::size_t kZeroPadding = 8;

bool ParsePadded(TiXmlDocument& doc, std::vector<char>& padded)
{
    padded.insert(padded.end(), kZeroPadding, '\0');
    doc.Parse(padded.data(), nullptr, TIXML_ENCODING_UTF8);
    return !doc.Error() && doc.RootElement() != nullptr;
}

} // namespace

bool LoadDocument(TiXmlDocument& doc, const std::wstring& fileName, unsigned kind)
{
    std::vector<std::uint8_t> bytes;
    doc.Clear();
    doc.ClearError();
    if (!qelfile::ReadWholeFile(fileName, bytes, kind)) return false;
    std::vector<char> text(bytes.begin(), bytes.end());
    doc.SetValue(qelcore::WideToUtf8(fileName).c_str());
    return ParsePadded(doc, text);
}

std::wstring LoadFailure(const TiXmlDocument& doc)
{
    if (!doc.Error()) return doc.RootElement() ? L"has no root element" : L"not found";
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
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const std::string& have = a->NameTStr();
        if (have.size() == wanted.size() && qelcore::EqualNoCase(std::string_view(have), wanted)) return a;
    }
    return nullptr;
}

int ParseInt(const char* s)
{
    if (!s) return 0;
    while (*s == ' ' || *s == '\t') ++s;
    if (*s == '+') ++s;
    long long v = 0;
    auto r = std::from_chars(s, s + std::strlen(s), v);
    if (r.ec != std::errc()) return 0; // "3.7" stops at the point and reads 3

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
    if (*s == '-') return static_cast<std::uint32_t>(ParseInt(s));
    unsigned long long v = 0;
    auto r = std::from_chars(s, s + std::strlen(s), v, base);
    if (r.ec != std::errc()) return 0;
    return static_cast<std::uint32_t>(v);
}

std::wstring ValueUtf8(const TiXmlAttribute* attr) { return attr ? qelcore::Utf8ToWide(attr->Value()) : std::wstring(); }
int IntValue(const TiXmlAttribute* attr) { return attr ? ParseInt(attr->Value()) : 0; }
float FloatValue(const TiXmlAttribute* attr) { return attr ? ParseFloat(attr->Value()) : 0.0f; }
std::uint32_t DwordValue(const TiXmlAttribute* attr) { return attr ? ParseDword(attr->Value()) : 0u; }

bool ReadInt(const TiXmlElement* e, const char* name, int& out)
{
    const TiXmlAttribute* a = FindUpper(e, name);
    if (a) out = IntValue(a);
    return a != nullptr;
}
bool ReadFloat(const TiXmlElement* e, const char* name, float& out)
{
    const TiXmlAttribute* a = FindUpper(e, name);
    if (a) out = FloatValue(a);
    return a != nullptr;
}
bool ReadDword(const TiXmlElement* e, const char* name, std::uint32_t& out)
{
    const TiXmlAttribute* a = FindUpper(e, name);
    if (a) out = DwordValue(a);
    return a != nullptr;
}
bool ReadText(const TiXmlElement* e, const char* name, std::wstring& out)
{
    const TiXmlAttribute* a = FindUpper(e, name);
    if (a) qelcore::AssignUtf8(out, a->ValueStr());
    return a != nullptr;
}
bool ReadBool(const TiXmlElement* e, const char* name, bool& out)
{
    const TiXmlAttribute* a = FindUpper(e, name);
    if (a) out = IntValue(a) != 0;
    return a != nullptr;
}

} // namespace qelxml
