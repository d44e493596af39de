/*
 * Holds the game's texts by section and key, read from XML files. Load reads the file and
 * LoadFromText parses it, adding to what earlier files gave. Texts directly under the root go into
 * the section with the empty name. The lookups return pointers into the stored strings and fall
 * back to an empty string. Extra root names have to be registered with AddGroupRoot before a file
 * using them is loaded.
 */
#include "qelgame/TextManager.h"

#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"

namespace qelgame {

namespace {

// "\n" written in a value is a line break.
void Unescape(std::wstring& v)
{
    // The text is rewritten in place from the first backslash on; a value without one is left
    // untouched.
    size_t out = v.find(L'\\');
    if (out == std::wstring::npos) return;
    for (size_t i = out; i < v.size(); ++i) {
        // The write position stays at or behind the read position, so nothing unread is
        // overwritten. The four characters a\nb become three. Other pairs, such as \t, and a
        // backslash at the very end are kept as written.
        if (v[i] == L'\\' && i + 1 < v.size() && v[i + 1] == L'n') {
            v[out++] = L'\n';
            ++i;
        } else {
            v[out++] = v[i];
        }
    }
    v.resize(out);
}

template <class TTexts>
void ReadTexts(const TiXmlElement* parent, TTexts& into)
{
    std::wstring key;
    for (const TiXmlElement* t = qelxml::FirstChildElementUpper(parent, "Text"); t;
         t = qelxml::IterateChildrenElementUpper(parent, "Text", t)) {
        // Texts without a key are skipped, while a missing value is stored as an empty text.
        if (!qelxml::ReadText(t, "Key", key) || key.empty()) continue;
        std::wstring value;
        qelxml::ReadText(t, "Value", value);
        Unescape(value);
        // A key given again in the same section, in this file or a later one, replaces the former
        // text.
        into.insert_or_assign(key, std::move(value));
    }
}

} // namespace

CTextManager::CTextManager() = default;
CTextManager::~CTextManager() = default;

int CTextManager::Load(const wchar_t* file)
{
    if (!file || !*file) {
        QEL_LOG_ERROR(L"text file without a name");
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    if (!qelfile::ReadWholeFile(file, bytes)) {
        QEL_LOG_ERROR(L"text file %ls not found", file);
        return 0;
    }
    return LoadFromText(std::string(bytes.begin(), bytes.end()), file);
}

int CTextManager::LoadFromText(const std::string& utf8, const wchar_t* name)
{
    if (!name) name = L"(text)";
    TiXmlDocument doc;
    if (!qelxml::ParseDocument(doc, utf8)) {
        QEL_LOG_ERROR(L"text file %ls is malformed", name);
        return 0;
    }
    const TiXmlElement* root = doc.RootElement();
    bool known = qelcore::EqualNoCase(std::string_view(root->Value()), std::string_view("Texts"));
    for (const std::string& r : mRoots)
        if (qelcore::EqualNoCase(std::string_view(root->Value()), std::string_view(r))) known = true;
    if (!known) {
        QEL_LOG_ERROR(L"text file %ls: unknown root %ls", name, qelcore::Utf8ToWide(root->Value()).c_str());
        return 0;
    }
    ReadTexts(root, mTexts[std::wstring()]);
    for (const TiXmlElement* s = qelxml::FirstChildElementUpper(root, "Section"); s;
         s = qelxml::IterateChildrenElementUpper(root, "Section", s)) {
        std::wstring section;
        qelxml::ReadText(s, "Name", section);
        // A section without a name adds to the same empty-named section as the texts under the
        // root, and sections of the same name are merged.
        ReadTexts(s, mTexts[section]);
    }
    return 1;
}

void CTextManager::AddGroupRoot(const wchar_t* name)
{
    if (name && *name) mRoots.push_back(qelcore::WideToUtf8(name));
}

const std::wstring* CTextManager::Find(std::wstring_view section, std::wstring_view key) const
{
    auto s = mTexts.find(section);
    if (s == mTexts.end()) return nullptr;
    auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

const wchar_t* CTextManager::GetText(const wchar_t* key) const
{
    if (!key) return mEmpty.c_str();
    const std::wstring_view k = key;
    // The default section wins; otherwise the first section in the map's order that has the key
    // answers, so a key used in several sections is better asked for with its section.
    if (const std::wstring* t = Find(mDefault, k)) return t->c_str();
    for (const auto& [section, texts] : mTexts) {
        auto it = texts.find(k);
        if (it != texts.end()) return it->second.c_str();
    }
    // A missing text gives an empty string rather than null, so callers can use the result
    // directly. A returned text stays valid until it is replaced by a load or dropped by Release.
    return mEmpty.c_str();
}

const wchar_t* CTextManager::GetText(const wchar_t* section, const wchar_t* key) const
{
    // Without a section this becomes the search through all of them.
    if (!section || !*section) return GetText(key);
    if (!key) return mEmpty.c_str();
    const std::wstring* t = Find(section, key);
    return t ? t->c_str() : mEmpty.c_str();
}

bool CTextManager::HasText(const wchar_t* section, const wchar_t* key) const
{
    if (!key) return false;
    if (!section || !*section) {
        // Without a section any section may hold the key, the same reach as GetText has.
        for (const auto& [name, texts] : mTexts)
            if (texts.count(key)) return true;
        return false;
    }
    return Find(section, key) != nullptr;
}

void CTextManager::Release()
{
    mTexts.clear();
    // The registered roots go as well, so AddGroupRoot has to be called again before such files
    // are loaded.
    mRoots.clear();
}

} // namespace qelgame
