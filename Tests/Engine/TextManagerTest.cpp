/*
 * Checks how CTextManager loads XML text files and answers lookups by section and key. Each test
 * writes its files to a temporary folder that the fixture has made the global file system, loads
 * them by a game path and compares the returned texts. Later loads add to what is already held
 * until Release empties it, and a refused file leaves its reason in the debug journal.
 */
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "qelfile/QelFile.h"
#include "qelgame/TextManager.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

using qelgame::CTextManager;

namespace {

// A raw string, so the \n in the values is a backslash and an n in the file; turning it into a
// line break is the manager's work. t_info stands in two sections to show which one a lookup
// prefers.
const char* kTexts = R"(<?xml version="1.0" encoding="utf-8"?>
<Texts>
  <Section Name="k_user">
    <Text Key="t_info" Value="Nine players at most"/>
    <Text Key="t_name" Value="Имя"/>
  </Section>
  <Section Name="k_end">
    <Text Key="t_info" Value="The end"/>
    <Text Key="t_lines" Value="one\ntwo"/>
    <Text Key="t_path" Value="C:\Games\new\n"/>
  </Section>
  <Text Key="window_app_name" Value="Duskhallow"/>
</Texts>)";

class TextManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qelfile::SetFileSystem(&fs);
        qelcore::ClearDebugJournal();
    }
    // The file system is a member of the fixture, so the global pointer is cleared before it is
    // destroyed.
    void TearDown() override { qelfile::SetFileSystem(nullptr); }

    // Declared before fs, whose initializer reads this folder's path.
    CTempDir dir;
    qelfile::CFileSystem fs{dir.WPath()};
    CTextManager texts;
};

} // namespace

TEST_F(TextManagerFixture, TextManagerLooksKeysUpBySectionAndNeverGivesNull)
{
    dir.Write("DataLoc/Texts/texts.xml", kTexts);
    ASSERT_NE(texts.Load(L"DataLoc\\Texts\\TEXTS.xml"), 0);

    EXPECT_STREQ(texts.GetText(L"k_user", L"t_info"), L"Nine players at most");
    EXPECT_STREQ(texts.GetText(L"k_end", L"t_info"), L"The end");
    EXPECT_STREQ(texts.GetText(L"k_user", L"t_name"), L"Имя");
    EXPECT_STREQ(texts.GetText(L"k_end", L"t_lines"), L"one\ntwo");
    // The "\n" that begins "\new" is a break as well, so the text is C:\Games, a break, "ew" and a
    // break; the backslash before G stays.
    EXPECT_STREQ(texts.GetText(L"k_end", L"t_path"), L"C:\\Games\new\n"); // only "\n" is a break

    // Missing keys and sections are empty texts, never null.
    for (const wchar_t* t : {texts.GetText(L"k_user", L"t_none"), texts.GetText(L"k_none", L"t_info"),
                             texts.GetText(L"t_none"), texts.GetText(nullptr), texts.GetText(L"k_user", nullptr)}) {
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t, L"");
    }
    EXPECT_FALSE(texts.HasText(L"k_user", L"t_none"));
    EXPECT_TRUE(texts.HasText(L"k_end", L"t_lines"));

    // Without a section: the default section first, then any section.
    EXPECT_STREQ(texts.GetText(L"window_app_name"), L"Duskhallow");
    // Only k_end holds this key, so it is found by the search through all sections.
    EXPECT_STREQ(texts.GetText(L"t_lines"), L"one\ntwo");
    // With t_info in two sections, the default section decides which text is returned.
    texts.SetDefaultSection(L"k_end");
    EXPECT_STREQ(texts.GetText(L"t_info"), L"The end");
    texts.SetDefaultSection(L"k_user");
    EXPECT_STREQ(texts.GetText(L"t_info"), L"Nine players at most");
    EXPECT_STREQ(texts.GetText(L"", L"t_info"), L"Nine players at most");
}

TEST_F(TextManagerFixture, TextManagerLaterFileOverridesAKeyAndKeepsTheRest)
{
    dir.Write("a.xml", kTexts);
    dir.Write("b.xml", R"(<Texts><Section Name="k_user"><Text Key="t_info" Value="Changed"/></Section></Texts>)");
    ASSERT_NE(texts.Load(L"a.xml"), 0);
    ASSERT_NE(texts.Load(L"b.xml"), 0);
    EXPECT_STREQ(texts.GetText(L"k_user", L"t_info"), L"Changed");
    // The second file has no t_name; loading merges key by key and does not replace the section.
    EXPECT_STREQ(texts.GetText(L"k_user", L"t_name"), L"Имя");

    texts.Release();
    EXPECT_STREQ(texts.GetText(L"k_user", L"t_name"), L"");
}

TEST_F(TextManagerFixture, TextManagerRefusesMissingMalformedAndForeignFiles)
{
    // Not well formed, as Section is never closed; menu.xml below is well formed but has a root
    // that is not accepted yet.
    dir.Write("broken.xml", "<Texts><Section Name=\"k\"></Texts>");
    dir.Write("menu.xml", R"(<MenuTexts><Section Name="k_menu"><Text Key="t_play" Value="Play"/></Section></MenuTexts>)");
    for (const wchar_t* file : {L"missing.xml", L"broken.xml", L"menu.xml"}) {
        // Cleared for each file, so the entry found belongs to this load.
        qelcore::ClearDebugJournal();
        EXPECT_EQ(texts.Load(file), 0);
        EXPECT_TRUE(qelcore::JournalContains(file, qelcore::ELogLevel::Error)) << qelcore::WideToUtf8(file);
    }
    EXPECT_STREQ(texts.GetText(L"k_menu", L"t_play"), L"");

    // An added group root is read like Texts.
    texts.AddGroupRoot(L"MenuTexts");
    EXPECT_NE(texts.Load(L"menu.xml"), 0);
    EXPECT_STREQ(texts.GetText(L"k_menu", L"t_play"), L"Play");
}
