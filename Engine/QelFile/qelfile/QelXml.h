#pragma once
// XML access over TinyXML with the conventions every data file is read by:
// element and attribute names match without regard to case, values are read
// only when their attribute exists (a missing one keeps the caller's default),
// and numbers are read in the C locale whatever the process locale is.
#include "qelfile/QelFile.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qelxml {

// Loads a document by its game name through the current file system (packs
// and folders, "\" and case as the data writes them). False when missing or malformed;
// the caller logs with the name it gave.
bool LoadDocument(TiXmlDocument& doc, const std::wstring& fileName, unsigned kind = qelfile::eFileAny);
// Why LoadDocument last failed on doc, for the caller's log line: "not
// found", "empty" or "malformed (line N: ...)".
std::wstring LoadFailure(const TiXmlDocument& doc);
// Parses UTF-8 text held in memory (it need not end with a zero: TinyXML
// gets a copy that ends with enough of them).
bool ParseDocument(TiXmlDocument& doc, std::string_view text);

// First child element with that name (case-insensitive), or null.
TiXmlElement* FirstChildElementUpper(const TiXmlNode* parent, const char* name);
// Next child element with that name after `prev` (null prev: the first), or null.
TiXmlElement* IterateChildrenElementUpper(const TiXmlNode* parent, const char* name, const TiXmlElement* prev);
// Attribute by name (case-insensitive), or null.
const TiXmlAttribute* FindUpper(const TiXmlElement* element, const char* name);

std::wstring ValueUtf8(const TiXmlAttribute* attr);
int IntValue(const TiXmlAttribute* attr);
float FloatValue(const TiXmlAttribute* attr);
std::uint32_t DwordValue(const TiXmlAttribute* attr);

// Reads into `out` only when the attribute exists and holds a number; true
// when it did. A value that is not a number ("abc", "", "12abc", "nan") is
// logged with the file, element, attribute and line, and counts as absent:
// `out` keeps its default. An integer beyond 32 bits is logged and clamped.
bool ReadInt(const TiXmlElement* e, const char* name, int& out);
bool ReadFloat(const TiXmlElement* e, const char* name, float& out);
bool ReadDword(const TiXmlElement* e, const char* name, std::uint32_t& out);
bool ReadText(const TiXmlElement* e, const char* name, std::wstring& out);
bool ReadBool(const TiXmlElement* e, const char* name, bool& out); // nonzero integer = true
// The same for a value the data must keep within lo..hi: one outside is
// logged the same way and then clamped into the range, or refused (`out`
// keeps its default, the result is false) where the rule is to ignore it.
enum class EOutside { eClamp, eKeep };
bool ReadInt(const TiXmlElement* e, const char* name, int& out, int lo, int hi, EOutside outside = EOutside::eClamp);
bool ReadFloat(const TiXmlElement* e, const char* name, float& out, float lo, float hi,
               EOutside outside = EOutside::eClamp);
// The same for an attribute of e the caller has found itself (null: absent).
bool ReadInt(const TiXmlElement* e, const TiXmlAttribute* a, int& out, int lo, int hi,
             EOutside outside = EOutside::eClamp);
bool ReadFloat(const TiXmlElement* e, const TiXmlAttribute* a, float& out, float lo, float hi,
               EOutside outside = EOutside::eClamp);
// A bound for the ranges above: "no upper limit".
inline constexpr int kNoLimit = 2147483647;
inline constexpr float kNoLimitF = 3.0e38f;

// Logs that an attribute's value was refused (used by the reads above, and by
// readers whose rule is not a plain range): file, element, attribute, line, value
// and what is used instead.
void LogBadValue(const TiXmlElement* e, const char* name, const char* value, const std::wstring& why);

// C-locale number parsing of a whole text ("12", "-3.5", "0x1F" for dwords).
int ParseInt(const char* s);
float ParseFloat(const char* s);
std::uint32_t ParseDword(const char* s);

} // namespace qelxml
