#include "Support/TempDir.h"
#include "platform/Platform.h"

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
