#pragma once
// Localised texts by section and key. A missing key gives an empty text.
//
// Text files are UTF-8 XML:
//   <Texts>
//     <Section Name="k_user">
//       <Text Key="t_info_title" Value="Too many players"/>
//     </Section>
//     <Text Key="window_app_name" Value="..."/>   (no section)
//   </Texts>
// The root may also carry a name given to AddGroupRoot. In a Value, "\n"
// (backslash, n) is a line break. A later file replaces the keys it repeats.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qelgame {

class CTextManager {
public:
    CTextManager();
    ~CTextManager();
    // Adds the texts of a file; nonzero = success (a missing or malformed
    // file is logged with its name and adds nothing).
    int Load(const wchar_t* file);
    // Adds the texts of a document held in memory; nonzero = success.
    int LoadFromText(const std::string& utf8, const wchar_t* nameForLog = L"(text)");
    // A root element name read besides "Texts".
    void AddGroupRoot(const wchar_t* name);
    // Key in the default section, else in any section (sections in name
    // order); never null.
    const wchar_t* GetText(const wchar_t* key) const;
    // Key in a named section (an empty or null section: as above); never null.
    const wchar_t* GetText(const wchar_t* section, const wchar_t* key) const;
    bool HasText(const wchar_t* section, const wchar_t* key) const;
    void SetDefaultSection(const std::wstring& section) { mDefault = section; }
    const std::wstring& GetDefaultSection() const { return mDefault; }
    // Forgets every text and added root.
    void Release();

private:
    // Looked up by views: a text asked for by a C string makes no copy of it.
    using TTexts = std::map<std::wstring, std::wstring, std::less<>>;
    const std::wstring* Find(std::wstring_view section, std::wstring_view key) const;

    std::map<std::wstring, TTexts, std::less<>> mTexts; // section -> key -> text
    std::vector<std::string> mRoots;
    std::wstring mDefault;
    std::wstring mEmpty;
};

} // namespace qelgame
