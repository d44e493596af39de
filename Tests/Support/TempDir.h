#pragma once
// A fresh folder under the system temp folder, removed with its contents at
// the end of the test.
#include <filesystem>
#include <fstream>
#include <string>

class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    const std::filesystem::path& Path() const { return mPath; }
    std::wstring WPath() const { return mPath.wstring(); }
    // Writes a file (creating its folders); name uses "/".
    void Write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path mPath;
};
