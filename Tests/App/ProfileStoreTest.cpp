// Player profiles: the 1406-byte file, the store's operations, file names
// made from typed player names.
#include "App/AppTestSupport.h"
#include "ProfileStore.h"
#include "Support/TempDir.h"
#include "qelcore/QelString.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace {

// Little-endian writes at fixed offsets, independent of the code under test.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    // Byte i takes bits 8*i to 8*i+7, so 1280 (0x500) becomes 00 05 00 00. There is no bounds
    // check: the caller must leave four bytes from "at" on.
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Gives the bit pattern of the float, so that Put32 can lay it down like an integer: 0.25f is
// 0x3E800000. Copying the bytes avoids the undefined behaviour of reading a float through an
// integer pointer.
std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A profile with a distinct value in every field.
SUserProfile Distinct()
{
    // Tests rely on these values by number: DistinctBytes repeats most of them as literals and the
    // reset test expects 103, 321 and others. A value changed here must be changed there too.
    SUserProfile p;
    p.Name = L"Vlad \U0001F987"; // a bat: one character, two UTF-16 units
    p.ShowHints = 0;
    p.SystemCursor = 1;
    p.SoundVolume = 0.25f;
    p.EffectVolume = 0.5f;
    p.MusicVolume = 0.75f;
    p.Width = 1280;
    p.Height = 720;
    p.Wide = 1;
    p.FullScreen = 1;
    p.Reserved = 77;
    for (int i = 0; i < SUserProfile::kLevelCount; ++i) {
        // In order: BestTime, Selected, three spare bytes, CellState. Level 3 gets 103, 1, {3,
        // 0xAB, 0xCD} and 4. The spare bytes are not zero, so a writer that drops them is noticed.
        p.Levels[static_cast<std::size_t>(i)] = {100 + i, static_cast<std::uint8_t>(i % 2),
                                                 {static_cast<std::uint8_t>(i), 0xAB, 0xCD}, 1 + i % 5};
    }
    for (std::size_t i = 0; i < p.HintDone.size(); ++i) p.HintDone[i] = static_cast<std::uint8_t>(i + 1);
    for (std::size_t i = 0; i < p.ShopLevels.size(); ++i) p.ShopLevels[i] = static_cast<std::uint8_t>(200 - i);
    // A negative amount checks the sign as well: on disk it is C0 1D FE FF.
    p.MoneyTotal = -123456;
    p.Stars = 321;
    for (std::size_t i = 0; i < p.AwardFlags.size(); ++i) p.AwardFlags[i] = static_cast<std::uint8_t>(0x10 + i);
    p.AwardValue = 9;
    for (std::size_t i = 0; i < p.AwardCounters.size(); ++i) p.AwardCounters[i] = static_cast<std::int32_t>(1000 + i);
    p.SavedWeaponIndex = 4;
    p.SavedWeaponCount = 17;
    for (std::size_t i = 0; i < p.Collections.size(); ++i) p.Collections[i] = static_cast<std::uint8_t>(0x80 + i);
    p.IntroSeen = 1;
    for (std::size_t i = 0; i < p.StoryFlags.size(); ++i) p.StoryFlags[i] = static_cast<std::uint8_t>(0x40 + i);
    p.KeyOwned = {1, 0, 1};
    p.LockOpened = {0, 1, 1};
    p.StoryUnused = {7, 8, 9};
    p.SelectedCell = 42;
    return p;
}

// The same profile laid out by hand from the file table.
std::vector<std::uint8_t> DistinctBytes()
{
    // Only the byte arrays are copied from this profile. Numbers, floats and the name are written
    // out again below, so a wrong offset or width in the store cannot cancel itself out here.
    SUserProfile p = Distinct();
    // Starting from zeros matters for the name: its seven units end at byte 17, and the unused
    // rest up to byte 63 must be zero in the written file too.
    std::vector<std::uint8_t> b(1406, 0);
    // The reader insists on this leading number: the test of broken files puts 14 in its place and
    // expects the file to be refused.
    Put32(b, 0, 15);
    // Spelled as UTF-16 units because wchar_t may be wider than 16 bits; the bat U+1F987 is the
    // pair D83E DD87.
    const std::uint16_t name[] = {'V', 'l', 'a', 'd', ' ', 0xD83E, 0xDD87};
    for (std::size_t i = 0; i < 7; ++i) {
        // Unit i lies at 4 + 2 * i, low byte first: unit 5, 0xD83E, puts 3E at 14 and D8 at 15.
        // Thirty units fill bytes 4 to 63, right up to ShowHints.
        b[4 + 2 * i] = static_cast<std::uint8_t>(name[i]);
        b[5 + 2 * i] = static_cast<std::uint8_t>(name[i] >> 8);
    }
    Put32(b, 64, 0);
    Put32(b, 68, 1);
    Put32(b, 72, Bits(0.25f));
    Put32(b, 76, Bits(0.5f));
    Put32(b, 80, Bits(0.75f));
    Put32(b, 84, 1280);
    Put32(b, 88, 720);
    Put32(b, 92, 1);
    Put32(b, 96, 1);
    Put32(b, 100, 77);
    for (std::size_t i = 0; i < 75; ++i) {
        // A level record takes 12 bytes. The last one, 74, starts at 992 and ends at 1003, just
        // before HintDone.
        std::size_t at = 104 + 12 * i;
        Put32(b, at, static_cast<std::uint32_t>(100 + i));
        b[at + 4] = static_cast<std::uint8_t>(i % 2);
        b[at + 5] = static_cast<std::uint8_t>(i);
        b[at + 6] = 0xAB;
        b[at + 7] = 0xCD;
        Put32(b, at + 8, static_cast<std::uint32_t>(1 + i % 5));
    }
    std::copy(p.HintDone.begin(), p.HintDone.end(), b.begin() + 1004);
    std::copy(p.ShopLevels.begin(), p.ShopLevels.end(), b.begin() + 1054);
    // 1214 is not a multiple of four: the file is packed, so its offsets need not match those of
    // the struct in memory.
    Put32(b, 1214, static_cast<std::uint32_t>(-123456));
    Put32(b, 1218, 321);
    std::copy(p.AwardFlags.begin(), p.AwardFlags.end(), b.begin() + 1222);
    Put32(b, 1240, 9);
    Put32(b, 1244, 4);
    Put32(b, 1248, 17);
    std::copy(p.Collections.begin(), p.Collections.end(), b.begin() + 1252);
    // The counters come after Collections on disk, although Distinct fills them before the weapon
    // fields. Ten values of four bytes cover 1302 to 1341, and IntroSeen follows at 1342.
    for (std::size_t i = 0; i < 10; ++i) Put32(b, 1302 + 4 * i, static_cast<std::uint32_t>(1000 + i));
    b[1342] = 1;
    std::copy(p.StoryFlags.begin(), p.StoryFlags.end(), b.begin() + 1343);
    std::copy(p.KeyOwned.begin(), p.KeyOwned.end(), b.begin() + 1393);
    std::copy(p.LockOpened.begin(), p.LockOpened.end(), b.begin() + 1396);
    std::copy(p.StoryUnused.begin(), p.StoryUnused.end(), b.begin() + 1399);
    // The last field: 1402 plus four bytes gives the full 1406.
    Put32(b, 1402, 42);
    return b;
}

// Makes the folder first, so a test can place files before a store exists. Binary mode keeps 0x0A
// bytes from being changed on Windows, and the temporary stream closes at the end of the
// statement, so the file is complete on return.
void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadBytes(const fs::path& p)
{
    std::string s = ReadFileText(p);
    // The braces pick the constructor from two iterators, and each char becomes a byte modulo 256,
    // so values from 0x80 up survive a signed char.
    return {s.begin(), s.end()};
}

// Names of files and folders directly inside, not deeper. The set makes the comparison independent
// of the order in which the system lists them, and a leftover temporary shows up as an extra name.
// A missing folder throws.
std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

// Everything but name and money keeps its default. The tests use the money as a mark to tell which
// save of a player they got back.
SUserProfile Named(const std::wstring& name, int money = 0)
{
    SUserProfile p;
    p.Name = name;
    p.MoneyTotal = money;
    return p;
}

} // namespace

TEST(AppProfile, FileLayoutIsExactAndRoundTripsByteForByte)
{
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(CProfileStore::WriteProfile(Distinct(), written));
    const std::vector<std::uint8_t> expected = DistinctBytes();
    ASSERT_EQ(written.size(), 1406u);
    // Compared byte by byte so that a failure names the offset, which leads straight to the field
    // in DistinctBytes.
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(written[i], expected[i]) << "byte " << i;

    SUserProfile read;
    // Reads the bytes made by hand, not the ones just written, so a mistake shared by writer and
    // reader cannot hide.
    ASSERT_TRUE(CProfileStore::ReadProfile(read, expected));
    EXPECT_EQ(read.Name, L"Vlad \U0001F987");
    std::vector<std::uint8_t> again;
    // The writer has been checked above, so equal bytes here mean that the reader put each stored
    // value into its right field, without an assertion per field.
    ASSERT_TRUE(CProfileStore::WriteProfile(read, again));
    EXPECT_EQ(again, expected);

    // A record without a name writes nothing, and that counts as success.
    EXPECT_TRUE(CProfileStore::WriteProfile(SUserProfile(), again));
    // The vector still held 1406 bytes from the write before, so this also shows that the writer
    // clears its output.
    EXPECT_TRUE(again.empty());
}

TEST(AppProfile, NamesAreThirtyUnitsOnDisk)
{
    SUserProfile p;
    // 29 letters and a pair make 31 units, one more than fits. Unit 29 lands on bytes 62 and 63
    // and the second half of the pair is dropped.
    p.Name = std::wstring(29, L'a') + L"\U0001F987"; // the 30th unit is half of a pair
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(CProfileStore::WriteProfile(p, bytes));
    EXPECT_EQ(bytes[4 + 2 * 29], 0x3E); // 0xD83E: no terminating zero after 30 units
    EXPECT_EQ(bytes[5 + 2 * 29], 0xD8);
    EXPECT_EQ(bytes[64], 1); // ShowHints follows at once

    SUserProfile read;
    ASSERT_TRUE(CProfileStore::ReadProfile(read, bytes));
    // The reader stops at 30 units without needing a zero and keeps the lone half as it is.
    // Writing it again must give the same bytes, so it may not be replaced on the way.
    EXPECT_EQ(read.Name, std::wstring(29, L'a') + wchar_t(0xD83E));
    EXPECT_EQ(read.Name, CProfileStore::StoredName(p.Name));
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(CProfileStore::WriteProfile(read, again));
    EXPECT_EQ(again, bytes);
}

// What the name entry keeps: whole characters, at most the 30 units the
// file holds, so that a kept name is its own stored name.
TEST(AppProfile, FittedNamesAreWholeCharactersInThirtyUnits)
{
    const std::wstring bat = L"\U0001F987";
    std::wstring bats15;
    for (int i = 0; i < 15; ++i) bats15 += bat;
    struct SCase { std::wstring name, fitted; };
    // The limit counts UTF-16 units, not characters: 28 letters and a bat are exactly 30 and stay,
    // while fifteen bats are 30 as well and leave no room for a sixteenth.
    const SCase cases[] = {
        {L"Vlad", L"Vlad"},
        {std::wstring(30, L'a'), std::wstring(30, L'a')},
        {std::wstring(31, L'a'), std::wstring(30, L'a')},
        {std::wstring(29, L'a') + bat, std::wstring(29, L'a')}, // the pair would be cut: left out whole
        {std::wstring(28, L'a') + bat + L"b", std::wstring(28, L'a') + bat},
        {bats15 + bat + L"a", bats15},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(qelcore::WideToUtf8(c.name));
        const std::wstring fitted = CProfileStore::FitName(c.name);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_LE(CProfileStore::NameUnits(fitted), CProfileStore::kNameUnits);
        EXPECT_EQ(CProfileStore::StoredName(fitted), fitted);
    }
    // Two units for the bat and one for the letter, also where a single wchar_t holds the whole
    // bat.
    EXPECT_EQ(CProfileStore::NameUnits(bat + L"a"), 3u);
}

TEST(AppProfile, ShortOrForeignFilesAreBrokenLongerOnesLoad)
{
    CTempDir dir;
    const std::vector<std::uint8_t> good = DistinctBytes();
    std::vector<std::uint8_t> shortFile(good.begin(), good.end() - 1);
    std::vector<std::uint8_t> longFile = good;
    longFile.push_back(0x5A);
    std::vector<std::uint8_t> foreign = good;
    // Changes the low byte of the leading number from 15 to 14; length and contents stay good, so
    // only that number can be the reason for refusal.
    foreign[0] = 14;
    WriteBytes(dir.Path() / "Users" / "a_short.dat", shortFile);
    WriteBytes(dir.Path() / "Users" / "b_long.dat", longFile);
    WriteBytes(dir.Path() / "Users" / "c_foreign.dat", foreign);
    WriteBytes(dir.Path() / "Users" / "d_other.txt", good); // not a profile file at all
    // A folder with the right ending counts neither as a profile nor as broken: the broken list
    // below holds just the two files and is empty after two deletions.
    fs::create_directories(dir.Path() / "Users" / "e_folder.dat");

    CProfileStore store(dir.WPath());
    store.LoadAll();
    store.LoadAll(); // loading again lists each broken file once
    ASSERT_EQ(store.GetCount(), 1);
    SUserProfile p;
    ASSERT_EQ(store.GetProfile(0, p), 1);
    EXPECT_EQ(p.Name, L"Vlad \U0001F987"); // the name inside, not the file's: "b_long"
    // Only 0 to count - 1 is valid; with one profile, both 1 and -1 return 0.
    EXPECT_EQ(store.GetProfile(1, p), 0);
    EXPECT_EQ(store.GetProfile(-1, p), 0);

    ASSERT_TRUE(store.HasBrokenProfiles());
    EXPECT_EQ(store.GetFirstBrokenProfile(), L"a_short.dat");
    // Removes the file and its entry together, so the next broken file moves to the front. A
    // caller can repeat this until HasBrokenProfiles is false.
    store.DeleteFirstBrokenProfile();
    EXPECT_FALSE(fs::exists(dir.Path() / "Users" / "a_short.dat"));
    EXPECT_EQ(store.GetFirstBrokenProfile(), L"c_foreign.dat");
    store.DeleteFirstBrokenProfile();
    EXPECT_FALSE(store.HasBrokenProfiles());
    EXPECT_EQ(store.GetFirstBrokenProfile(), L"");
}

TEST(AppProfile, StoreOperationsAndTheirEdgeCases)
{
    CTempDir dir;
    {
        // The inner block matters: the store writes its profiles when it is destroyed, and that
        // must happen before the second store loads the folder.
        CProfileStore store(dir.WPath());
        store.LoadAll();
        EXPECT_TRUE(fs::is_directory(dir.Path() / "Users")); // a first start makes the folder
        EXPECT_EQ(store.GetCount(), 0);

        // Adding a player removes a stale save file of that name; a missing
        // "Save" is made instead.
        EXPECT_EQ(store.SaveProfile(Named(L"Anna")), 1);
        EXPECT_TRUE(fs::is_directory(dir.Path() / "Save"));
        dir.Write("Save/Boris.sav", "old");
        EXPECT_EQ(store.SaveProfile(Named(L" Boris ", 5)), 1);
        EXPECT_TRUE(fs::exists(dir.Path() / "Save" / "Boris.sav")); // " Boris " is another file
        EXPECT_EQ(store.SaveProfile(Named(L"Boris", 5)), 1);
        EXPECT_FALSE(fs::exists(dir.Path() / "Save" / "Boris.sav"));
        EXPECT_EQ(store.SaveProfile(Named(L"")), 0);
        EXPECT_EQ(store.GetCount(), 3);

        // Names as typed; comparisons without regard to case, blanks trimmed
        // only for the existence test.
        std::vector<std::wstring> names;
        store.GetNames(names);
        EXPECT_EQ(names, (std::vector<std::wstring>{L"Anna", L" Boris ", L"Boris"}));
        EXPECT_EQ(store.NameExists(L"  aNNa "), 1);
        EXPECT_EQ(store.NameExists(L"Clara"), 0);
        SUserProfile found;
        // The result is an index in the order of adding. Blanks count here, so " Boris " at 1 is
        // passed over and "Boris" at 2 is found.
        EXPECT_EQ(store.FindProfile(L"BORIS", found), 2);
        EXPECT_EQ(found.MoneyTotal, 5);
        EXPECT_EQ(store.FindProfile(L"Clara", found), -1);

        // A name read back from the settings file has lost its blanks: the
        // exact name first, then the existence rule.
        EXPECT_EQ(store.FindProfile(L"boris ", found), -1);
        // No exact match exists, so both sides are compared trimmed and the first hit, index 1, is
        // taken.
        EXPECT_EQ(store.FindPlayer(L"boris ", found), 1);
        EXPECT_EQ(found.Name, L" Boris ");
        EXPECT_EQ(store.FindPlayer(L"Boris", found), 2) << "an exact name wins over an earlier trimmed one";
        EXPECT_EQ(store.FindPlayer(L"", found), -1);
        EXPECT_EQ(store.FindPlayer(L"Clara", found), -1);

        // Saving under another case replaces the profile and its one file.
        EXPECT_EQ(store.SaveProfile(Named(L"ANNA", 9)), 1);
        EXPECT_EQ(store.GetCount(), 3);
        // "ANNA" takes over the file "Anna.dat" instead of getting one of her own, which on a file
        // system that tells case apart would leave two files for one player.
        EXPECT_EQ(Entries(dir.Path() / "Users"), (std::set<std::string>{"Anna.dat", " Boris .dat", "Boris.dat"}));

        dir.Write("Save/Boris.sav", "save");
        store.DeleteProfile(L"boris");
        EXPECT_FALSE(fs::exists(dir.Path() / "Users" / "Boris.dat"));
        EXPECT_FALSE(fs::exists(dir.Path() / "Save" / "Boris.sav"));
        store.DeleteProfile(L"Nobody");
        EXPECT_EQ(store.GetCount(), 2);
    }
    // The store wrote every profile when it ended; a new one finds them.
    CProfileStore again(dir.WPath());
    again.LoadAll();
    SUserProfile anna;
    // Asks only that she is found, since the order after loading depends on the files and not on
    // the order of adding.
    ASSERT_GE(again.FindProfile(L"anna", anna), 0);
    EXPECT_EQ(anna.Name, L"ANNA"); // in the file it had: "Anna.dat"
    EXPECT_EQ(Entries(dir.Path() / "Users"), (std::set<std::string>{"Anna.dat", " Boris .dat"}));
    EXPECT_EQ(anna.MoneyTotal, 9);
}

TEST(AppProfile, ResetProgressKeepsBestTimes)
{
    SUserProfile p = Distinct();
    p.ResetProgress();
    // Distinct gave levels 0, 1 and 74 the states 1, 2 and 5. After the reset the first is 2 and
    // the others are 1, whatever they were before, while times, selection, stars and keys stay.
    EXPECT_EQ(p.Levels[0].CellState, 2);
    EXPECT_EQ(p.Levels[1].CellState, 1);
    EXPECT_EQ(p.Levels[74].CellState, 1);
    EXPECT_EQ(p.Levels[3].BestTime, 103);
    EXPECT_EQ(p.Levels[1].Selected, 1);
    EXPECT_EQ(p.IntroSeen, 0);
    EXPECT_EQ(p.StoryFlags[7], 0);
    EXPECT_EQ(p.SelectedCell, 0);
    EXPECT_EQ(p.Reserved, 0);
    EXPECT_EQ(p.Stars, 321);
    EXPECT_EQ(p.KeyOwned[0], 1);

    SUserProfile fresh;
    // A new profile starts with the same cell state for the first level as a reset one.
    EXPECT_EQ(fresh.Levels[0].CellState, 2);
    EXPECT_EQ(fresh.Levels[1].BestTime, -1);
    EXPECT_FLOAT_EQ(fresh.MusicVolume, 1.0f);
    EXPECT_EQ(fresh.ShowHints, 1);
}

TEST(AppProfile, HostileNamesStayInsideUsersAndKeepTheirName)
{
    const std::wstring names[] = {
        L"../../escape", L"..", L".", L".hidden", L"a/b", L"a\\b", L"/etc/passwd", L"tab\there",
        L"new\nline", L"100%", L"%2F", L"what?*:<>|\"", std::wstring(L"lone") + wchar_t(0xDC00),
        L"Ünïcödé дом", std::wstring(40, L'z'),
    };
    CTempDir dir;
    // Declared outside the block because it is still compared after the store has ended.
    std::set<std::wstring> stems;
    {
        CProfileStore store(dir.WPath());
        store.LoadAll();
        for (const std::wstring& name : names) {
            SUserProfile p = Named(name, static_cast<int>(name.size()));
            ASSERT_EQ(store.SaveProfile(p), 1);
            const std::wstring file = CProfileStore::FileNameOf(name, L".dat");
            ASSERT_TRUE(fs::exists(dir.Path() / "Users" / qelcore::WideToUtf8(file))) << qelcore::WideToUtf8(file);
            const std::wstring stem = file.substr(0, file.size() - 4);
            // Compared with the stored name, not the typed one: of the forty z only thirty reach
            // the file, and the file name is made from those.
            EXPECT_EQ(CProfileStore::DecodeFileName(stem), CProfileStore::StoredName(name)); // reversible
            stems.insert(stem);
        }
    }
    EXPECT_EQ(stems.size(), std::size(names)); // no two names share a file
    // Nothing reached outside the two folders, and every file is a profile.
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"Save", "Users"}));
    EXPECT_EQ(Entries(dir.Path() / "Users").size(), std::size(names));
    EXPECT_TRUE(Entries(dir.Path() / "Save").empty());

    CProfileStore reloaded(dir.WPath());
    reloaded.LoadAll();
    EXPECT_EQ(reloaded.GetCount(), static_cast<int>(std::size(names)));
    EXPECT_FALSE(reloaded.HasBrokenProfiles());
    for (const std::wstring& name : names) {
        SUserProfile p;
        // Looks up the stored form, since that is what was loaded: the forty z are found as
        // thirty, while the money still says 40.
        ASSERT_GE(reloaded.FindProfile(CProfileStore::StoredName(name), p), 0) << qelcore::WideToUtf8(name);
        EXPECT_EQ(p.MoneyTotal, static_cast<int>(name.size()));
        // Deletes by the loaded name. The empty folder at the end shows that deleting arrives at
        // the same file name as saving did.
        reloaded.DeleteProfile(p.Name);
    }
    EXPECT_TRUE(Entries(dir.Path() / "Users").empty());
}

TEST(AppProfile, AFailedSaveLeavesThePreviousFileWhole)
{
    // Declared before the stores so that it outlives them: they still write their profiles into
    // this folder when they are destroyed.
    CTempDir dir;
    CProfileStore store(dir.WPath());
    store.LoadAll();
    ASSERT_EQ(store.SaveProfile(Named(L"Anna", 1)), 1);
    const fs::path file = dir.Path() / "Users" / "Anna.dat";
    const std::vector<std::uint8_t> before = ReadBytes(file);
    ASSERT_EQ(before.size(), 1406u);

    // The temporary file cannot be made: the save fails, the old file stays.
    fs::create_directories(dir.Path() / "Users" / "Anna.dat.tmp" / "blocker");
    EXPECT_FALSE(store.SaveProfileFile(Named(L"Anna", 2)));
    EXPECT_EQ(ReadBytes(file), before);

    // A temporary file left by a crash is cleared by the next load; the
    // profile is the last whole save.
    fs::remove_all(dir.Path() / "Users" / "Anna.dat.tmp");
    dir.Write("Users/Anna.dat.tmp", "half a profi");
    CProfileStore next(dir.WPath());
    next.LoadAll();
    EXPECT_FALSE(fs::exists(dir.Path() / "Users" / "Anna.dat.tmp"));
    SUserProfile anna;
    ASSERT_EQ(next.FindProfile(L"Anna", anna), 0);
    // The amount is 1, not 2: the failed save left no trace on disk.
    EXPECT_EQ(anna.MoneyTotal, 1);
    EXPECT_FALSE(next.HasBrokenProfiles());
}
