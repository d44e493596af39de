#include "Support/TempDir.h"
#include "platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

TEST(PlatformWrite, ReplacesWholeFilesAndSkipsWritesThatChangeNothing)
{
    CTempDir dir;
    const std::wstring file = (dir.Path() / "game.ini").wstring();
    ASSERT_TRUE(platform::WriteFileAtomic(file, "a=1\n", 4));
    const auto first = std::filesystem::last_write_time(dir.Path() / "game.ini");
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
        std::replace(a.begin(), a.end(), '\\', '/');
        std::replace(b.begin(), b.end(), '\\', '/');
        const std::filesystem::path joined = a.empty() ? std::filesystem::path(b) : std::filesystem::path(a) / b;
        EXPECT_EQ(platform::JoinPath(c.a, c.b), joined.wstring()) << joined.string();
    }
}
