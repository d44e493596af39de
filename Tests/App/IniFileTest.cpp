// The settings file: private-profile reads and writes over "game.ini".
#include "App/AppTestSupport.h"
#include "IniFile.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(AppIniFile, ReadsValuesAsThePrivateProfileFunctionsDo)
{
    CTempDir dir;
    dir.Write("game.ini", "; settings\n"
                          "[game]\n"
                          "soundvolume = 1.5\n"
                          "MusikVolume=\n"
                          "EffectVolume=loud\n"
                          "Lead=  2.25xyz\n"
                          "Exp=-3e1\n"
                          "PlayerName = \"Anna Maria\" \n"
                          "Count= 12px\n"
                          "Word=px\n"
                          "Negative=-7\n"
                          "[Video]\n"
                          "Width=800\n"
                          "[Game]\n"
                          "Later=1\n");
    CIniFile ini((dir.Path() / "game.ini").wstring());

    struct SFloatCase { const wchar_t* key; float expected; } floats[] = {
        {L"SoundVolume", 1.5f},  // keys and sections in any case
        {L"MusikVolume", 1.0f},  // empty: the default
        {L"EffectVolume", 0.0f}, // not a number: 0
        {L"Lead", 2.25f},        // the leading number
        {L"Exp", -30.0f},
        {L"Missing", 1.0f},
    };
    for (const auto& c : floats) EXPECT_FLOAT_EQ(ini.ReadFloat(L"Game", c.key, 1.0f), c.expected) << c.key;

    struct SIntCase { const wchar_t* section; const wchar_t* key; int expected; } ints[] = {
        {L"Game", L"Count", 12}, {L"Game", L"Word", 0},       {L"Game", L"Negative", -7},
        {L"Game", L"MusikVolume", 5}, {L"VIDEO", L"WIDTH", 800}, {L"Sound", L"Width", 5},
    };
    for (const auto& c : ints) EXPECT_EQ(ini.ReadInt(c.section, c.key, 5), c.expected) << c.key;

    std::wstring name;
    ini.ReadString(L"Game", L"PlayerName", name, L"nobody");
    EXPECT_EQ(name, L"Anna Maria"); // trimmed, quotes dropped
    ini.ReadString(L"Game", L"Nobody", name, L"nobody");
    EXPECT_EQ(name, L"nobody");
    // The first section of a name wins, as with the original functions.
    EXPECT_EQ(ini.ReadInt(L"Game", L"Later", 9), 9);
}

TEST(AppIniFile, CreatesTheFileAndGivesDefaultsWhereThereIsNone)
{
    CTempDir dir;
    CIniFile ini((dir.Path() / "game.ini").wstring());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "game.ini"));
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "game.ini"), 0u);
    EXPECT_EQ(ini.ReadInt(L"Video", L"Width", 1024), 1024);

    // A folder that does not exist: nothing is made, reads give their
    // defaults and a write is lost without harm.
    CIniFile lost((dir.Path() / "no" / "such" / "game.ini").wstring());
    lost.WriteInt(L"Video", L"Width", 640);
    EXPECT_EQ(lost.ReadInt(L"Video", L"Width", 1024), 1024);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no"));
}

// A crash during a write leaves "game.ini.tmp" beside a whole "game.ini":
// the first open of the run drops the temporary and reads the file as it was.
TEST(AppIniFile, ATemporaryLeftByACrashIsRemovedAtTheFirstOpen)
{
    CTempDir dir;
    dir.Write("game.ini", "[Video]\nWidth=1280\n");
    dir.Write("game.ini.tmp", "[Video]\nWid");
    CIniFile ini((dir.Path() / "game.ini").wstring());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "game.ini.tmp"));
    EXPECT_EQ(ini.ReadInt(L"Video", L"Width", 1024), 1280);
    ini.WriteInt(L"Video", L"Height", 1024);
    EXPECT_EQ(ReadFileText(dir.Path() / "game.ini"), "[Video]\nWidth=1280\nHeight=1024\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "game.ini.tmp"));
}

TEST(AppIniFile, WritesKeepEveryOtherLineAndAreSeenAtOnce)
{
    CTempDir dir;
    dir.Write("game.ini", "; kept\r\n[Video]\r\nwidth=1024\r\nHeight=768\r\n\r\n[Other]\r\nKey=Value\r\n");
    const std::wstring path = (dir.Path() / "game.ini").wstring();
    CIniFile writer(path);
    CIniFile reader(path); // a second accessor: there is no cache between them

    writer.WriteInt(L"VIDEO", L"Width", 800);        // replaced in place, its spelling kept
    writer.WriteInt(L"Video", L"RefreshRate", 60);   // added at the end of its section
    writer.WriteFloat(L"Game", L"SoundVolume", 1.0f); // a new section at the end
    writer.WriteFloat(L"Game", L"MusikVolume", 0.25f);
    writer.WriteString(L"Game", L"PlayerName", L"Line\nBreak");

    EXPECT_EQ(reader.ReadInt(L"Video", L"Width", 0), 800);
    EXPECT_EQ(reader.ReadInt(L"Video", L"RefreshRate", 0), 60);
    EXPECT_EQ(ReadFileText(dir.Path() / "game.ini"), "; kept\r\n[Video]\r\nwidth=800\r\nHeight=768\r\nRefreshRate=60\r\n"
                                                 "\r\n[Other]\r\nKey=Value\r\n\r\n[Game]\r\n"
                                                 "SoundVolume=1.000000\r\nMusikVolume=0.250000\r\n"
                                                 "PlayerName=Line Break\r\n");
    EXPECT_FLOAT_EQ(reader.ReadFloat(L"Game", L"MusikVolume", 1.0f), 0.25f);

    // A change made by someone else is read at once too.
    dir.Write("game.ini", "[Video]\nWidth=1280\n");
    EXPECT_EQ(reader.ReadInt(L"Video", L"Width", 0), 1280);
}

TEST(AppIniFile, ChangesOfTheSameSizeAreSeenJustAfterAWriteAndLater)
{
    // Reads keep the parsed file while its identity, size and times stay;
    // a change that keeps the size must still be seen, both right after the
    // file was written (its time may not have moved yet) and once it settled.
    CTempDir dir;
    const std::wstring path = (dir.Path() / "game.ini").wstring();
    CIniFile ini(path);
    dir.Write("game.ini", "[Video]\nWidth=1280\n");
    EXPECT_EQ(ini.ReadInt(L"Video", L"Width", 0), 1280);
    dir.Write("game.ini", "[Video]\nWidth=1920\n");
    EXPECT_EQ(ini.ReadInt(L"Video", L"Width", 0), 1920);

    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(ini.ReadInt(L"Video", L"Width", 0), 1920); // kept from here on
    EXPECT_EQ(ini.ReadInt(L"Video", L"Width", 0), 1920);
    dir.Write("game.ini", "[Video]\nWidth=1024\n");
    EXPECT_EQ(ini.ReadInt(L"Video", L"Width", 0), 1024);
    ini.WriteInt(L"Video", L"Width", 2048); // our own write of the same size
    EXPECT_EQ(ini.ReadInt(L"Video", L"Width", 0), 2048);
}

TEST(AppIniFile, LongStringsAreCutToTheBufferOfTheOriginalCall)
{
    CTempDir dir;
    CIniFile ini((dir.Path() / "game.ini").wstring());
    ini.WriteString(L"Game", L"PlayerName", std::wstring(250, L'x'));
    std::wstring out;
    ini.ReadString(L"Game", L"PlayerName", out);
    EXPECT_EQ(out, std::wstring(199, L'x'));
}
