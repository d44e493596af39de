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

// Reads into `out` only when the attribute exists; true when it did.
bool ReadInt(const TiXmlElement* e, const char* name, int& out);
bool ReadFloat(const TiXmlElement* e, const char* name, float& out);
bool ReadDword(const TiXmlElement* e, const char* name, std::uint32_t& out);
bool ReadText(const TiXmlElement* e, const char* name, std::wstring& out);
bool ReadBool(const TiXmlElement* e, const char* name, bool& out); // nonzero integer = true

// C-locale number parsing of a whole text ("12", "-3.5", "0x1F" for dwords).
int ParseInt(const char* s);
float ParseFloat(const char* s);
std::uint32_t ParseDword(const char* s);

} // namespace qelxml
