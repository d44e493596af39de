#pragma once
// The settings file "game.ini" in the per-user folder: video mode, volumes and
// the last player's name. Made on the stack where a setting is read or
// written; every call goes straight to the file (no cache, nothing to save).
#include <string>

class CIniFile {
public:
    // The file is g_UserFolder joined with g_IniFileName; it is created empty
    // when missing (a folder that does not exist, or none set yet, leaves
    // every read at its default).
    CIniFile();
    // The same for a file path given whole.
    explicit CIniFile(const std::wstring& path);

    int ReadInt(const wchar_t* section, const wchar_t* key, int defaultValue) const;
    // An empty or missing value gives the default; other text gives its
    // leading number in the C locale (0 when there is none).
    float ReadFloat(const wchar_t* section, const wchar_t* key, float defaultValue) const;
    // At most 199 characters of the value.
    void ReadString(const wchar_t* section, const wchar_t* key, std::wstring& out,
                    const wchar_t* defaultValue = L"") const;

    void WriteInt(const wchar_t* section, const wchar_t* key, int value) const;
    // Six decimals ("1.000000").
    void WriteFloat(const wchar_t* section, const wchar_t* key, float value) const;
    void WriteString(const wchar_t* section, const wchar_t* key, const std::wstring& text) const;

    const std::wstring& GetPath() const { return mPath; }

private:
    std::wstring mPath;
};
