#pragma once
// Every player's profile, in memory and as one binary file per player in the
// folder "Users" of the per-user folder.
//
// Profile file: 1406 bytes, little-endian, written and read field by field:
//   0 magic 15 (int32)             4 Name: 30 UTF-16 units, zero-padded
//  64 ShowHints  68 SystemCursor  72 SoundVolume  76 EffectVolume  80 MusicVolume (float)
//  84 Width  88 Height  92 Wide  96 FullScreen  100 Reserved
// 104 Levels: 75 x {int32 BestTime, byte Selected, 3 padding bytes, int32 CellState}
// 1004 HintDone (50)  1054 ShopLevels (160)  1214 MoneyTotal  1218 Stars
// 1222 AwardFlags (18)  1240 AwardValue  1244 SavedWeaponIndex  1248 SavedWeaponCount
// 1252 Collections (50)  1302 AwardCounters (10 x int32)
// 1342 story: IntroSeen (1), StoryFlags (50), KeyOwned (3), LockOpened (3), 3 unused, SelectedCell (int32)
// A shorter file or another magic is "broken"; bytes past 1406 are ignored.
//
// File names: the player's name as it is stored in the file (its first 30
// UTF-16 units) with ".dat" ("Users") or ".sav" ("Save"). A name is typed by
// the player, so before it becomes a file name every character that could
// leave the folder or confuse the file system is written as an escape: "/",
// "\", control characters, a leading ".", "%" itself, the characters Windows
// forbids in names and unpaired surrogates become "%XX" (two hex digits) or
// "%uXXXX". The escape is reversible (DecodeFileName), so two different names
// never share a file, and the name inside the file stays exactly as typed.
// Existing files are matched without regard to case, as the names are.
#include "UserProfile.h"

#include <cstdint>
#include <string>
#include <vector>

class CProfileStore {
public:
    static constexpr std::size_t kFileSize = 1406;
    static constexpr std::int32_t kMagic = 15;
    static constexpr std::size_t kNameUnits = 30;

    // Files under the per-user folder g_UserFolder (or the one given); with
    // no folder set, the store keeps its profiles in memory only.
    CProfileStore();
    explicit CProfileStore(const std::wstring& userFolder);
    // Writes every profile again.
    ~CProfileStore();
    CProfileStore(const CProfileStore&) = delete;
    CProfileStore& operator=(const CProfileStore&) = delete;

    // Forgets the loaded profiles (not the broken list) and reads every
    // "*.dat" of "Users", in name order; "Users" is created when missing.
    void LoadAll();
    int Reload();

    // True when the whole record was read and the magic is 15. The record's
    // progress is reset first; on false it is partly filled.
    static bool ReadProfile(SUserProfile& record, const std::vector<std::uint8_t>& file);
    // The record in file order; a record without a name writes nothing and
    // counts as success.
    static bool WriteProfile(const SUserProfile& record, std::vector<std::uint8_t>& out);

    // Writes the player's file in "Users" (created when missing) through a
    // temporary file, so a failed write leaves the previous file whole.
    // False when it could not be written; a record without a name writes nothing.
    bool SaveProfileFile(const SUserProfile& record);
    void SaveAll();
    // 0 for a record without a name; otherwise the stored profile of that name
    // (any case) is replaced, or the record added, and its file written: 1.
    int SaveProfile(const SUserProfile& record);
    // Appends the record and deletes a stale save file of that name; 1.
    int AddProfile(const SUserProfile& record);
    // Index of the first profile of that name (any case) with the record
    // copied out; -1 when there is none.
    int FindProfile(const std::wstring& name, SUserProfile& out) const;
    // The profile of a name read back from the settings file, which keeps no
    // blanks around a value: FindProfile, else the first profile that
    // NameExists would match (blanks around both names and case ignored).
    int FindPlayer(const std::wstring& name, SUserProfile& out) const;
    // 1 with the record copied out; 0 for an index outside the list.
    int GetProfile(int index, SUserProfile& out) const;
    void GetNames(std::vector<std::wstring>& out) const;
    // Blanks trimmed at both ends on both sides, any case: 1 when one matches.
    int NameExists(const std::wstring& name) const;
    // The first profile of that name (any case) loses its save file and its
    // file, and leaves the list; nothing happens when none matches.
    void DeleteProfile(const std::wstring& name);
    // Deletes "<name>.sav" in "Save"; a missing "Save" is created instead.
    void DeleteSaveFile(const SUserProfile& record);

    bool HasBrokenProfiles() const { return !mBroken.empty(); }
    // The file name (with its extension) of the first broken file; empty when none.
    std::wstring GetFirstBrokenProfile() const;
    void DeleteFirstBrokenProfile();
    int GetCount() const { return static_cast<int>(mProfiles.size()); }

    std::wstring UsersFolder() const;
    std::wstring SaveFolder() const;
    // The name as the file keeps it: its first 30 UTF-16 units.
    static std::wstring StoredName(const std::wstring& name);
    // How many UTF-16 units the file needs for the name.
    static std::size_t NameUnits(const std::wstring& name);
    // The longest start of the name that the file keeps whole: at most 30
    // UTF-16 units, and never half of a character that takes two. A name
    // that fits is its own stored name, so two such names that differ are
    // two files.
    static std::wstring FitName(const std::wstring& name);
    // The file name of a player's file: the escaped stored name and the extension.
    static std::wstring FileNameOf(const std::wstring& name, const wchar_t* extension);
    static std::wstring EncodeFileName(const std::wstring& name);
    static std::wstring DecodeFileName(const std::wstring& stem);

private:
    // The existing entry of the folder that equals the name without regard
    // to case (an exact match wins), else the name itself.
    static std::wstring ResolveExisting(const std::wstring& folder, const std::wstring& fileName);

    std::wstring mUserFolder;
    std::vector<SUserProfile> mProfiles;
    std::vector<std::wstring> mBroken;
};

extern CProfileStore* g_ProfileStore;
