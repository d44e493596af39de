/*
 * Checks the engine's debug log from two sides: the journal held in memory and the HTML file on
 * disk. An entry is built in steps on shared state: InitError formats the message,
 * ErrorAddFileAndLine attaches the source position, and an AddDebug call gives it a level and
 * records it. The journal outlives a single test, so the first two tests clear it before counting
 * entries. The last test leaves these functions aside and drives CDebugLog objects directly on
 * names prepared in a temporary folder.
 */
#include "Support/TempDir.h"
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include <sys/stat.h>

TEST(Log, EntryIsMessageThenSourceThenLevelAndLandsInTheHtmlFile)
{
    CTempDir dir;
    // A log opened earlier in the same process would be kept by InitDebugSystem, and the file in
    // this test's folder would never appear.
    qelcore::CloseDebugSystem();
    qelcore::ClearDebugJournal();
    ASSERT_GT(qelcore::InitDebugSystem(dir.WPath().c_str(), L"log.html"), 0);
    EXPECT_GT(qelcore::InitDebugSystem(L"/nonexistent", L"other.html"), 0); // opened once: later calls keep it

    qelcore::InitError(L"load model %ls failed <%i>", L"tykva", 3);
    qelcore::ErrorAddFileAndLine("Source/Levels/BaseLevel.cpp", 42);
    qelcore::AddDebugError();
    qelcore::InitError(L"Init render [OK].");
    qelcore::ErrorAddFileAndLine("Source/GameApp.cpp", 7);
    qelcore::AddDebugInfo();

    const auto& j = qelcore::DebugJournal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].message, L"load model tykva failed <3>");
    EXPECT_EQ(j[0].level, qelcore::ELogLevel::Error);
    EXPECT_EQ(j[0].file, "BaseLevel.cpp");
    EXPECT_EQ(j[0].line, 42);
    EXPECT_EQ(j[1].level, qelcore::ELogLevel::Info);

    qelcore::CloseDebugSystem();
    std::ifstream in(dir.Path() / "log.html");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string html = ss.str();
    // The angle brackets are escaped only on the way to the file; the journal entry above keeps
    // "<3>" as it was formatted.
    EXPECT_NE(html.find("load model tykva failed &lt;3&gt;"), std::string::npos);
    EXPECT_NE(html.find("BaseLevel.cpp:42"), std::string::npos);
    EXPECT_NE(html.find("Init render [OK]."), std::string::npos);
    EXPECT_NE(html.find("</html>"), std::string::npos);
}

TEST(Log, LongMessagesAreKeptWhole)
{
    qelcore::ClearDebugJournal();
    std::wstring big(5000, L'x');
    qelcore::InitError(L"%ls!", big.c_str());
    qelcore::ErrorAddFileAndLine(__FILE__, __LINE__);
    qelcore::AddDebugWarning();
    ASSERT_EQ(qelcore::DebugJournal().size(), 1u);
    EXPECT_EQ(qelcore::DebugJournal()[0].message.size(), 5001u);
}

TEST(Log, EachStartWritesANewLogAndNeverThroughALinkInItsPlace)
{
    CTempDir dir;
    // Every line of the filler contains "an old", so one search finds a leftover from whichever
    // part of the old file survived.
    auto oldLog = [](std::size_t size) {
        std::string old = "an old log\n";
        while (old.size() < size) old += "<tr><td>an old entry</td></tr>\n"; // longer than the new log
        return old;
    };
    dir.Write("log.html", oldLog(20000));
    dir.Write("longlog.html", oldLog(200000));
    dir.Write("elsewhere.txt", "not the log's\n");
    std::filesystem::create_symlink(dir.Path() / "elsewhere.txt", dir.Path() / "soundlog.html");
    dir.Write("shared.txt", "shared\n");
    // A hard link shares its contents with shared.txt, so emptying the file in place would destroy
    // both. The log has to take over the name with a file of its own.
    std::filesystem::create_hard_link(dir.Path() / "shared.txt", dir.Path() / "videolog.html");
    // Opening a pipe for writing normally blocks until a reader appears, so a log that opened it
    // as it stands would hang the test.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipelog.html").c_str(), 0666), 0); // nobody reads it

    auto text = [&](const char* name) {
        std::ifstream in(dir.Path() / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    for (const char* name : {"log.html", "longlog.html"}) {
        SCOPED_TRACE(name);
        {
            // While the game runs the file holds the new log alone: nothing
            // of the old one follows the new entries.
            qelcore::CDebugLog log;
            ASSERT_TRUE(log.Open(dir.WPath(), qelcore::Utf8ToWide(name)));
            log.Write({qelcore::ELogLevel::Info, L"a new entry", "LogTest.cpp", 1});
            const std::string running = text(name);
            EXPECT_EQ(running.find("an old"), std::string::npos);
            EXPECT_NE(running.find("a new entry"), std::string::npos);
            // Adding 6 steps over "</tr>\n" to the first character after the last row; from there
            // on only spaces may follow while the log is open.
            EXPECT_EQ(running.find_first_not_of(" ", running.rfind("</tr>\n") + 6), std::string::npos);
        }
        // Closed, it ends with the log's own end.
        const std::string closed = text(name);
        // Without this check a shorter file would make the unsigned subtraction below wrap around.
        ASSERT_GE(closed.size(), 8u);
        EXPECT_EQ(closed.substr(closed.size() - 8), "</html>\n");
    }
    for (const wchar_t* name : {L"log.html", L"soundlog.html", L"videolog.html", L"pipelog.html"}) {
        qelcore::CDebugLog log;
        ASSERT_TRUE(log.Open(dir.WPath(), name));
        log.Close();
    }
    EXPECT_EQ(text("log.html").find("an old"), std::string::npos);
    EXPECT_NE(text("log.html").find("</html>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() / "soundlog.html"));
    EXPECT_EQ(text("elsewhere.txt"), "not the log's\n");
    EXPECT_NE(text("videolog.html").find("</html>"), std::string::npos);
    EXPECT_EQ(text("shared.txt"), "shared\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "pipelog.html"));
}
