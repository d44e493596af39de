/*
 * Checks how the file system turns a game's Windows-style name into bytes, from loose folders,
 * search folders tied to a file kind, and zip packs. Each test builds a real tree in a temporary
 * folder, roots a CFileSystem there, and compares contents, results and the journal. Names are
 * matched without regard to case, packs come before loose files, and names that lead out of the
 * root are refused. The read observer and the installed file system are global, so tests that set
 * them clear them before their locals go away.
 */
#include "Support/TempDir.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <zip.h>

namespace {

// The sources only point at the strings in files, which libzip reads when the archive is closed. A
// failed ASSERT leaves this helper but not the calling test, which then goes on without a usable
// pack.
void MakeZip(const std::filesystem::path& zipPath, const std::vector<std::pair<std::string, std::string>>& files)
{
    int err = 0;
    zip_t* z = zip_open(zipPath.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : files) {
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0); // buffers must live until here
}

// The marker text keeps a failed read apart from an empty file, which gives an empty string.
std::string ReadText(const qelfile::CFileSystem& fs, const std::wstring& name)
{
    std::vector<std::uint8_t> bytes;
    if (!fs.ReadAll(name, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// Case, slash direction, doubled separators and "." parts make no difference to a lookup, while an
// empty name finds nothing.
TEST(FileSystem, FindsWindowsNamesWithoutRegardToCaseOrSeparator)
{
    CTempDir dir;
    dir.Write("Data/Levels/Levels.xml", "levels");
    dir.Write("DataLoc/Sounds/click.wav", "wav");
    qelfile::CFileSystem fs(dir.WPath());

    struct { const wchar_t* name; bool found; } cases[] = {
        {L"Data\\Levels\\Levels.xml", true},
        {L"data\\LEVELS\\levels.XML", true},
        {L"Data/Levels/Levels.xml", true},
        {L"Data\\\\Levels\\.\\Levels.xml", true},
        {L"DataLoc\\Sounds\\CLICK.wav", true},
        {L"Data\\Levels\\Missing.xml", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fs.FileExist(c.name), c.found) << qelcore::WideToUtf8(c.name);
    EXPECT_EQ(ReadText(fs, L"DATA\\levels\\levels.xml"), "levels");
}

TEST(FileSystem, ReadsTheFirstRegularFileAndReportsItsRealPath)
{
    CTempDir dir;
    dir.Write("Data/Models/Box.qelm", "box");
    // It lies in the root and matches the name asked for, so a lookup that took the first match of
    // any type would stop here and not reach the real file in the search folder.
    std::filesystem::create_directories(dir.Path() / "box.qelm"); // a folder of that name is no file
    qelfile::CFileSystem fs(dir.WPath());
    ASSERT_GE(fs.InsertPath(L"Data\\Models", qelfile::eFileModel), 0);
    std::vector<std::string> seen;
    // The lambda holds a reference to seen, so the observer is cleared below, before seen goes out
    // of scope.
    qelfile::SetReadObserver([&](const std::string& source, bool mapped) { seen.push_back(source + (mapped ? " mapped" : "")); });
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(fs.ReadAll(L"BOX.qelm", bytes, qelfile::eFileModel));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "box");
    EXPECT_TRUE(fs.FileExist(L"box.QELM", qelfile::eFileModel));
    std::shared_ptr<const qelfile::CFileView> view = fs.MapAll(L"box.qelm", qelfile::eFileModel);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::string(view->Data(), view->Data() + view->Size()), "box");
    qelfile::SetReadObserver({});
    // The path is reported as spelled on disk, Box.qelm, whatever case was asked for. There are
    // only two entries: FileExist reads nothing and is not reported.
    const std::string real = (dir.Path() / "Data" / "Models" / "Box.qelm").string();
    EXPECT_EQ(seen, (std::vector<std::string>{real, real + " mapped"}));
    EXPECT_FALSE(fs.MapAll(L"none.qelm"));
}

TEST(FileSystem, FilesMadeOrRemovedAfterAMissAreSeenAtOnce)
{
    // A miss leaves its folder's listing behind; later looks must still see
    // files made or removed since, whether the folder had just changed when
    // it was listed or had long been still.
    CTempDir dir;
    dir.Write("Data/Models/Box.qelm", "box");
    qelfile::CFileSystem fs(dir.WPath());
    ASSERT_GE(fs.InsertPath(L"Data\\Models", qelfile::eFileModel), 0);
    auto read = [&](const wchar_t* name) {
        std::vector<std::uint8_t> bytes;
        if (!fs.ReadAll(name, bytes, qelfile::eFileModel)) return std::string("<missing>");
        return std::string(bytes.begin(), bytes.end());
    };
    // Ball is looked up right after the folder changed, Cone after the folder has been still for
    // 150 ms, which covers both ages of a listing.
    for (const char* name : {"Ball", "Cone"}) {
        SCOPED_TRACE(name);
        const std::wstring file = qelcore::Utf8ToWide(name) + L".qelm";
        EXPECT_FALSE(fs.FileExist(file.c_str(), qelfile::eFileModel));
        // The second miss can be answered from the listing the first one left, and that listing
        // must not hide the file written next.
        EXPECT_FALSE(fs.FileExist(file.c_str(), qelfile::eFileModel));
        dir.Write(std::string("Data/Models/") + name + ".qelm", name);
        EXPECT_EQ(read(file.c_str()), name);
        // The opposite case: a file that was just found is removed, and a remembered entry must
        // not bring it back.
        std::filesystem::remove(dir.Path() / "Data" / "Models" / (std::string(name) + ".qelm"));
        EXPECT_EQ(read(file.c_str()), "<missing>");
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the folder has been still since
    }
    // A folder on the way missing, then made.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(read(L"Data\\Extra\\Ball.qelm"), "<missing>");
    // Here the folder itself did not exist during the misses, so its absence must not be
    // remembered either.
    dir.Write("Data/Extra/Ball.qelm", "extra ball");
    EXPECT_EQ(read(L"Data\\Extra\\Ball.qelm"), "extra ball");
    // Two spellings: the one asked for wins.
    EXPECT_EQ(read(L"Box.qelm"), "box");
    // Needs a disk that tells case apart: Box.qelm and box.qelm now exist side by side.
    dir.Write("Data/Models/box.qelm", "small box");
    EXPECT_EQ(read(L"box.qelm"), "small box");
    EXPECT_EQ(read(L"Box.qelm"), "box");
    // No exact spelling exists, so sorting decides: 'B' comes before 'b', which gives Box.qelm.
    EXPECT_EQ(read(L"BOX.qelm"), "box"); // the first in sorted order
}

TEST(FileSystem, SearchFoldersServeTheirKindsOnly)
{
    CTempDir dir;
    dir.Write("Data/Textures/wall.png", "png");
    qelfile::CFileSystem fs(dir.WPath());
    ASSERT_GE(fs.InsertPath(L"Data\\Textures", qelfile::eFileTexture), 0);
    EXPECT_TRUE(fs.FileExist(L"wall.png", qelfile::eFileTexture));
    // The folder was added for textures, so a search for a model does not look there.
    EXPECT_FALSE(fs.FileExist(L"wall.png", qelfile::eFileModel));
    // A name with folders is found by its file name in the search folder too.
    EXPECT_TRUE(fs.FileExist(L"Art\\WALL.PNG", qelfile::eFileTexture));
}

TEST(FileSystem, PacksAreSearchedBeforeFoldersInInsertionOrder)
{
    CTempDir dir;
    dir.Write("Data/a.txt", "loose");
    MakeZip(dir.Path() / "first.zip", {{"Data/a.txt", "first"}, {"Data/Only/b.txt", "b"}});
    // data/A.TXT is the same name as the first pack's Data/a.txt once case is ignored, so the two
    // packs compete for it.
    MakeZip(dir.Path() / "second.zip", {{"data/A.TXT", "second"}, {"c.txt", "c"}});
    qelfile::CFileSystem fs(dir.WPath());
    // Read before any pack is added; the same name gives "first" afterwards, so a pack takes
    // effect at once and hides the loose file.
    EXPECT_EQ(ReadText(fs, L"Data\\a.txt"), "loose");
    ASSERT_GE(fs.InsertPack(L"first.zip"), 0);
    ASSERT_GE(fs.InsertPack(L"SECOND.zip"), 0);
    EXPECT_EQ(ReadText(fs, L"Data\\a.txt"), "first");
    EXPECT_EQ(ReadText(fs, L"DATA\\ONLY\\B.TXT"), "b");
    // Only the second pack has this file, so a miss in the first goes on to the next.
    EXPECT_EQ(ReadText(fs, L"c.txt"), "c");
    // A file of a pack is held read out, and reported once as mapped.
    std::vector<std::string> seen;
    qelfile::SetReadObserver([&](const std::string& source, bool mapped) { seen.push_back(source + (mapped ? " mapped" : "")); });
    std::shared_ptr<const qelfile::CFileView> view = fs.MapAll(L"Data\\a.txt");
    qelfile::SetReadObserver({});
    ASSERT_TRUE(view);
    EXPECT_EQ(std::string(view->Data(), view->Data() + view->Size()), "first");
    ASSERT_EQ(seen.size(), 1u);
    // A packed file is named as pack path, a bar, then the entry as spelled in the pack. Only the
    // end is compared, as the temporary folder's path comes first.
    EXPECT_NE(seen[0].find("first.zip|Data/a.txt mapped"), std::string::npos) << seen[0];

    // OpenFS takes no file system argument and uses the installed one, so fs has to be installed
    // for this part.
    qelfile::SetFileSystem(&fs);
    qelfile::CFile f;
    ASSERT_GE(f.OpenFS(L"data\\only\\b.txt"), 0);
    char buf[8] = {};
    // Eight bytes are asked for and the file has one, so Read returns 1; the next call returns 0
    // to mark the end.
    EXPECT_EQ(f.Read(buf, sizeof buf), 1u);
    EXPECT_EQ(buf[0], 'b');
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    f.Close();
    qelfile::SetFileSystem(nullptr);
}

TEST(FileSystem, RefusesPacksPathsAndNamesOutsideTheGameFolder)
{
    CTempDir outer;
    outer.Write("secret.txt", "secret");
    outer.Write("game/Data/x.txt", "x");
    // The pack and secret.txt really exist next to the game folder, so the failures below come
    // from where they lie and not from their absence.
    MakeZip(outer.Path() / "outside.zip", {{"x.txt", "zip"}});
    qelfile::CFileSystem fs((outer.Path() / "game").wstring());
    qelcore::ClearDebugJournal();
    EXPECT_LT(fs.InsertPack(L"..\\outside.zip"), 0);
    EXPECT_LT(fs.InsertPack(L"/etc/passwd"), 0);
    // One step up from Data is the game folder and the second step leaves it, so this is refused.
    EXPECT_LT(fs.InsertPath(L"Data\\..\\..\\"), 0);
    // It ends at Data and is accepted although Sub does not exist on disk.
    EXPECT_GE(fs.InsertPath(L"Data\\Sub\\..\\"), 0); // stays inside
    EXPECT_TRUE(qelcore::JournalContains(L"refused", qelcore::ELogLevel::Error));
    EXPECT_FALSE(fs.FileExist(L"..\\secret.txt"));
    EXPECT_FALSE(fs.FileExist(L"Data\\..\\..\\secret.txt"));
    EXPECT_TRUE(fs.FileExist(L"Data\\x.txt"));
    // This name stays inside the folder, but there is no such pack, which also gives a negative
    // result.
    EXPECT_LT(fs.InsertPack(L"missing.zip"), 0);
}

TEST(FileSystem, ListsFilesSortedWithPattern)
{
    CTempDir dir;
    dir.Write("DataLoc/Logo/b.png", "");
    dir.Write("DataLoc/Logo/a.png", "");
    dir.Write("DataLoc/Logo/c.txt", "");
    qelfile::CFileSystem fs(dir.WPath());
    std::filesystem::create_directories(dir.Path() / "DataLoc/Logo/d.png");                           // no file
    std::filesystem::create_symlink(dir.Path() / "DataLoc/Logo/a.png", dir.Path() / "DataLoc/Logo/e.png"); // one
    // The folder and the pattern both ignore case. c.txt fails the pattern, the folder d.png is
    // skipped, the link e.png counts as the file it points to, and the result is sorted although
    // b.png was written first.
    auto files = fs.ListFiles(L"dataloc\\logo", L"*.PNG");
    EXPECT_EQ(files, (std::vector<std::wstring>{L"a.png", L"b.png", L"e.png"}));
}

namespace {

// A pack of one entry whose headers declare another uncompressed size.
void MakeLyingZip(const std::filesystem::path& zipPath, const std::string& data, zip_int32_t method,
                  std::uint32_t declared, std::uint32_t declaredPacked)
{
    // Writes a correct pack first and then changes the size fields in its bytes, so everything
    // except the sizes stays as libzip made it.
    int err = 0;
    zip_t* z = zip_open(zipPath.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
    const zip_int64_t index = zip_file_add(z, "Data/big.xml", src, ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_set_file_compression(z, static_cast<zip_uint64_t>(index), method, 0), 0);
    ASSERT_EQ(zip_close(z), 0);

    std::string bytes;
    {
        // The inner block closes the stream before the same file is written again below.
        std::ifstream in(zipPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        // Zip numbers are stored lowest byte first: 0xE2000000 becomes 00 00 00 E2.
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    put32(22, declared); // local header
    // The sizes stand both in the local header and in the central directory. Both copies get the
    // same value, so the two headers agree with each other and only the data contradicts them.
    // With one entry, the first signature found is the right one.
    const std::size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    put32(central + 24, declared);
    // Zero leaves the packed size as written, so that only the unpacked size is wrong.
    if (declaredPacked) {
        put32(18, declaredPacked);
        put32(central + 20, declaredPacked);
    }
    std::ofstream(zipPath, std::ios::binary | std::ios::trunc) << bytes;
}

// Reads the highest resident memory of the process so far, in kB. This mark does not drop when
// memory is freed, so a large buffer that was taken and released again still shows. Without that
// line the result is 0.
long PeakRssKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

} // namespace

// The size an entry declares is not believed: a pack of a few hundred bytes
// that claims gigabytes is refused, and logged by pack and entry, without the
// memory ever being taken.
TEST(FileSystem, PackEntryClaimingAHugeSizeIsRefusedWithoutTakingIt)
{
    // 3 + 200 + 4 = 207 bytes, so the last two rows declare 210 and 204: being off by a little in
    // either direction is refused just like a huge claim.
    const std::string text = "<a>" + std::string(200, 'x') + "</a>";
    struct SRow {
        const char* what;
        zip_int32_t method;
        std::uint32_t declared;
        std::uint32_t declaredPacked; // 0: as written
    } rows[] = {
        {"deflated, 3.8 GB declared", ZIP_CM_DEFLATE, 0xE2000000u, 0},
        {"stored, 3.8 GB declared", ZIP_CM_STORE, 0xE2000000u, 0},
        {"deflated, 3.8 GB from 3.6 MB declared", ZIP_CM_DEFLATE, 0xE2000000u, 3600000u},
        {"stored, 3.8 GB of stored bytes declared", ZIP_CM_STORE, 0xE2000000u, 0xE2000000u},
        {"deflated, a few bytes more than it holds", ZIP_CM_DEFLATE, std::uint32_t(text.size() + 3), 0},
        {"deflated, fewer bytes than it holds", ZIP_CM_DEFLATE, std::uint32_t(text.size() - 3), 0},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.what);
        CTempDir dir;
        MakeLyingZip(dir.Path() / "liar.zip", text, row.method, row.declared, row.declaredPacked);
        qelfile::CFileSystem fs(dir.WPath());
        ASSERT_GE(fs.InsertPack(L"liar.zip"), 0);
        // Cleared after the pack was accepted, so the errors found below must come from the read.
        qelcore::ClearDebugJournal();
        const long before = PeakRssKb();
        std::vector<std::uint8_t> bytes;
        EXPECT_FALSE(fs.ReadAll(L"Data\\big.xml", bytes));
        // No partly unpacked data may be left behind, even where the first bytes were readable.
        EXPECT_TRUE(bytes.empty());
        // The limit is 64 MB, far above what a 207-byte file needs and far below the 3.8 GB
        // claimed.
        EXPECT_LT(PeakRssKb() - before, 64 * 1024);
        EXPECT_TRUE(qelcore::JournalContains(L"liar.zip", qelcore::ELogLevel::Error));
        EXPECT_TRUE(qelcore::JournalContains(L"Data/big.xml", qelcore::ELogLevel::Error));
    }
}
