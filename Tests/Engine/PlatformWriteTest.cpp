/*
 * Checks the platform layer's file writes, path joining and folder probing against a real
 * temporary directory. Files are written through the platform calls and read back, or looked up
 * with std::filesystem, so the disk decides the outcome and not only the return value. The last
 * test also redirects an environment variable of the whole process, which it has to put back
 * before it ends.
 */
#include "Support/TempDir.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

TEST(PlatformWrite, ReplacesWholeFilesAndSkipsWritesThatChangeNothing)
{
    CTempDir dir;
    const std::wstring file = (dir.Path() / "game.ini").wstring();
    ASSERT_TRUE(platform::WriteFileAtomic(file, "a=1\n", 4));
    const auto first = std::filesystem::last_write_time(dir.Path() / "game.ini");
    // A rewrite has to show as a later write time. Without the pause both writes could fall on the
    // same timestamp, and the comparison below would pass even if the file had been rewritten.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(platform::WriteFileAtomic(file, "a=1\n", 4));
    EXPECT_EQ(std::filesystem::last_write_time(dir.Path() / "game.ini"), first); // same bytes: untouched
    ASSERT_TRUE(platform::WriteFileAtomic(file, "a=22\n", 5));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadFileBytes(file, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a=22\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "game.ini.tmp"));
}

TEST(PlatformWrite, InPlaceWritesLeaveExactlyTheNewBytes)
{
    CTempDir dir;
    const std::wstring file = (dir.Path() / "progressInfo").wstring();
    // The lengths run equal, shorter, then longer. The shorter one matters most: without
    // truncation "xyz" over "abcdefghij" would read back as "xyzdefghij".
    for (const std::string text : {"0123456789", "abcdefghij", "xyz", "a longer text than before"}) {
        ASSERT_EQ(platform::WriteFileInPlace(file, text.data(), text.size()), static_cast<std::ptrdiff_t>(text.size()));
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(platform::ReadFileBytes(file, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    }
}

TEST(PlatformPath, JoinsAsTheStandardLibraryDoesWithWindowsSeparatorsTurned)
{
    struct { const wchar_t *a, *b, *joined; } cases[] = {
        {L"/home/p/.local/share/Game", L"game.ini", L"/home/p/.local/share/Game/game.ini"},
        {L"/home/p/Game/", L"Users\\Ann.dat", L"/home/p/Game/Users/Ann.dat"},
        {L"C:\\Games", L"Data", L"C:/Games/Data"},
        {L"/home/p", L"/etc/x", L"/etc/x"},
        {L"", L"a\\b", L"a/b"},
        {L"/home/p", L"", L"/home/p/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::JoinPath(c.a, c.b), c.joined);
        std::string a = std::filesystem::path(c.a).string(), b = std::filesystem::path(c.b).string();
        // On POSIX a backslash is an ordinary file name character, so it must be turned before the
        // standard library joins the parts.
        std::replace(a.begin(), a.end(), '\\', '/');
        std::replace(b.begin(), b.end(), '\\', '/');
        const std::filesystem::path joined = a.empty() ? std::filesystem::path(b) : std::filesystem::path(a) / b;
        EXPECT_EQ(platform::JoinPath(c.a, c.b), joined.wstring()) << joined.string();
    }
}

TEST(PlatformFolders, WritableIsTriedAndTheRuntimeFolderIsTheUsersAlone)
{
    CTempDir dir;
    dir.Write("file", "");
    EXPECT_TRUE(platform::FolderWritable(dir.WPath()));
    EXPECT_FALSE(platform::FolderWritable((dir.Path() / "file" / "data").wstring())); // below a file
    EXPECT_FALSE(platform::FolderWritable((dir.Path() / "missing").wstring()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1); // the probe is gone

    namespace fs = std::filesystem;
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied because a later setenv may invalidate the pointer from getenv; afterwards the pointer
    // serves only as a was-it-set test.
    const std::string saved = before ? before : "";
    fs::create_directory(dir.Path() / "run");
    fs::permissions(dir.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (dir.Path() / "run").c_str(), 1);
    const fs::path mine = dir.Path() / "run" / ("dusk-" + std::to_string(::geteuid()));
    EXPECT_EQ(fs::path(platform::PrivateRuntimeFolder(L"dusk")), mine);
    EXPECT_EQ(fs::status(mine).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::path(platform::PrivateRuntimeFolder(L"dusk")), mine); // found again

    // What others may write in, or a link planted in its place, is refused.
    fs::permissions(mine, fs::perms::all, fs::perm_options::replace);
    EXPECT_EQ(platform::PrivateRuntimeFolder(L"dusk"), L"");
    fs::remove(mine);
    // The link leads to a directory that exists, so a lookup that follows links would find a
    // folder here.
    fs::create_directory_symlink(dir.Path(), mine);
    EXPECT_EQ(platform::PrivateRuntimeFolder(L"dusk"), L"");

    // The checks above are EXPECT, which carry on after a failure, so this restore is still
    // reached. An unset variable is unset again, not left empty.
    if (before) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
}
