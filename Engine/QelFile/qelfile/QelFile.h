#pragma once
// The engine's file system: zip packs and search folders, searched in the
// order they were inserted (packs before folders). Names are written for
// Windows: "\" or "/" separate folders, and case does not matter.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qelfile {

// Kinds of resource a search folder serves (InsertPath flags). The values are
// the ones the game's configuration and calls pass.
enum EFileKind : unsigned {
    eFileTexture = 0x02,
    eFileModel = 0x04,
    eFileSound = 0x08,
    eFileVideo = 0x10,
    eFileXml = 0x20,
    eFileAnimation = 0x40,
    eFileAny = 0xFFFFFFFFu,
};

// "Data\\Levels\\a.xml" -> "Data/Levels/a.xml" (no leading "./", no doubled separators).
std::string NormalizeName(const std::wstring& name);
// True when a normalized relative name stays inside its root (no "..", not absolute).
bool StaysInside(const std::string& normalized);

// A whole file held read-only in memory: a loose file is mapped (nothing is
// copied; its pages come in as they are read), a file of a pack is read out.
// Meant for large files kept for long (fonts).
class CFileView {
public:
    static std::shared_ptr<const CFileView> Map(const std::string& path);
    static std::shared_ptr<const CFileView> Hold(std::vector<std::uint8_t> bytes);
    ~CFileView();
    CFileView(const CFileView&) = delete;
    CFileView& operator=(const CFileView&) = delete;
    const std::uint8_t* Data() const { return mData; }
    std::size_t Size() const { return mSize; }

private:
    CFileView() = default;
    const std::uint8_t* mData = nullptr;
    std::size_t mSize = 0;
    void* mMapping = nullptr;          // when mapped
    std::vector<std::uint8_t> mBytes;  // when read
};

class CFileSystem {
public:
    // Resources are found relative to baseFolder (empty: the current folder at construction).
    explicit CFileSystem(const std::wstring& baseFolder = L"");
    ~CFileSystem();
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    // Adds a zip pack (a name relative to the base folder). Negative on failure:
    // missing, unreadable, or reaching outside the base folder.
    int InsertPack(const wchar_t* packFile);
    // Adds a search folder for the given kinds. Negative when it reaches outside.
    int InsertPath(const wchar_t* folder, unsigned kinds = eFileAny);
    // True when the name is found in a pack, relative to the base folder, or in a search folder.
    bool FileExist(const wchar_t* name, unsigned kind = eFileAny) const;
    void Release();

    // Reads a whole file; false when not found. With foundAs: the name it was
    // read under, relative to the base folder (a pack's entry name for a file
    // of a pack), "/" between folders, spelled as stored.
    bool ReadAll(const std::wstring& name, std::vector<std::uint8_t>& out, unsigned kind = eFileAny,
                 std::string* foundAs = nullptr) const;
    // The whole file as a view (see CFileView); null when not found.
    std::shared_ptr<const CFileView> MapAll(const std::wstring& name, unsigned kind = eFileAny) const;
    // The real path of a loose file (not in a pack), or empty.
    std::string ResolveLoose(const std::wstring& name, unsigned kind = eFileAny) const;
    // Names of the files (not folders) in a folder of the base folder or of the
    // packs, sorted, matched case-insensitively; pattern may hold '*' and '?'.
    std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& pattern = L"*") const;

    const std::string& BaseFolder() const { return mBase; }

private:
    struct SPack;
    struct SPath { std::string folder; unsigned kinds; };
    bool FindInPacks(const std::string& norm, unsigned kind, const SPack** pack, std::int64_t* index) const;
    // Reads one entry of a pack whole (and tells the read observer).
    static bool ReadPackEntry(const SPack& pack, std::int64_t index, std::vector<std::uint8_t>& out, bool mapped);
    // The real path of the first loose file of that name, or empty; with
    // contents, the file is read into it as it is found.
    std::string FindLoose(const std::string& norm, unsigned kind, std::vector<std::uint8_t>* contents = nullptr) const;

    std::string mBase;
    std::vector<std::unique_ptr<SPack>> mPacks;
    std::vector<SPath> mPaths;
};

// Sees every file a file system reads whole (ReadAll) or maps (MapAll): its
// real path, or for a file of a pack the pack's path, "|" and the entry's
// name, and whether it was mapped. For tools that account for what the game
// reads; an empty function stops it.
void SetReadObserver(std::function<void(const std::string& source, bool mapped)> observer);

// The file system engine loaders use; set by the game core (or a test).
CFileSystem* GetFileSystem();
void SetFileSystem(CFileSystem* fs);

// Reads a regular file whole by its real (UTF-8) path. False, and out empty,
// when it is missing, not a regular file or unreadable.
bool ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& out);
// The names of a folder's regular files (and of links to one), in the order
// the system lists them; empty when the folder cannot be read.
std::vector<std::string> RegularFileNames(const std::string& folder);

// Finds a real path for name, matching each component without regard to case
// (an exact match wins). Empty when there is none. root may be empty (current folder).
std::string FindPathNoCase(const std::string& root, const std::string& relative);

class CFile {
public:
    CFile() = default;
    ~CFile() = default;
    // Opens through the current file system (falls back to the plain path when
    // there is none). Negative on failure.
    int OpenFS(const wchar_t* name, unsigned kind = eFileAny);
    // Copies up to bytes into buffer; returns the count copied.
    std::uint32_t Read(void* buffer, std::uint32_t bytes);
    void Close();
    bool IsOpen() const { return mOpen; }
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(mData.size()); }
    std::uint32_t Tell() const { return static_cast<std::uint32_t>(mPos); }
    bool Seek(std::uint32_t pos);
    const std::vector<std::uint8_t>& Data() const { return mData; }

private:
    std::vector<std::uint8_t> mData;
    size_t mPos = 0;
    bool mOpen = false;
};

// The whole file through the current file system as a view; null when not found.
std::shared_ptr<const CFileView> MapWholeFile(const std::wstring& name, unsigned kind = eFileAny);

// Reads a whole file through the current file system; false when not found.
// foundAs as for CFileSystem::ReadAll.
bool ReadWholeFile(const std::wstring& name, std::vector<std::uint8_t>& out, unsigned kind = eFileAny,
                   std::string* foundAs = nullptr);

} // namespace qelfile
