/*
 * Checks the time, number, rounding, splitting and XML vector helpers against literal inputs and
 * results, with no fixture or game core behind them.
 */
#include "Utils.h"
#include "qelcore/QelString.h"

#include <gtest/gtest.h>

TEST(Utils, FormatTimeSwitchesToHoursAtOneHour)
{
    // 3599 and 3600 sit on either side of the switch to three fields; 3725 is 1 * 3600 + 2 * 60 +
    // 5.
    struct { int s; const wchar_t* text; } cases[] = {
        {0, L"00:00"}, {59, L"00:59"}, {61, L"01:01"}, {3599, L"59:59"}, {3600, L"01:00:00"}, {3725, L"01:02:05"},
    };
    for (const auto& c : cases) {
        std::wstring out;
        FormatTime(c.s, out);
        EXPECT_EQ(out, c.text) << c.s;
    }
    std::wstring n;
    FormatInt(-42, n);
    EXPECT_EQ(n, L"-42");
}

TEST(Utils, RoundToNearestTakesHalvesTowardZero)
{
    struct { float in, out; } cases[] = {{2.5f, 2}, {-2.5f, -2}, {2.6f, 3}, {-2.6f, -3}, {2.4f, 2}, {0.0f, 0}, {7.0f, 7}};
    for (const auto& c : cases) EXPECT_EQ(RoundToNearest(c.in), c.out) << c.in;
}

TEST(Utils, SplitStringDelimiterRuns)
{
    // Leading delimiters vanish and a run counts as one, but a delimiter ending the text leaves
    // one empty part: "a," gives two parts, ";;" one and "" none.
    struct { const wchar_t* text; std::vector<std::wstring> parts; } cases[] = {
        {L"a,b", {L"a", L"b"}},
        {L"a,,b", {L"a", L"b"}},
        {L",a", {L"a"}},
        {L"a,", {L"a", L""}},
        {L"a; b", {L"a", L"b"}},
        {L"", {}},
        {L";;", {L""}},
    };
    for (const auto& c : cases) {
        // The stale entry proves that SplitString empties the vector before filling it.
        std::vector<std::wstring> out{L"stale"};
        SplitString(c.text, L",; ", out);
        EXPECT_EQ(out, c.parts) << qelcore::WideToUtf8(c.text);
    }
}

TEST(Utils, SplitPathLikeWindows)
{
    std::wstring d, f, n, e;
    SplitPath(L"C:\\Games\\Dusk\\game.exe", &d, &f, &n, &e);
    EXPECT_EQ(d, L"C:");
    EXPECT_EQ(f, L"\\Games\\Dusk\\");
    EXPECT_EQ(n, L"game");
    EXPECT_EQ(e, L".exe");
    // The drive output may be null, and only the last dot starts the extension.
    SplitPath(L"Data/Levels/a.b.xml", nullptr, &f, &n, &e);
    EXPECT_EQ(f, L"Data/Levels/");
    EXPECT_EQ(n, L"a.b");
    EXPECT_EQ(e, L".xml");
    std::wstring folder, file;
    SplitModulePath(L"C:\\Games\\game.exe", &folder, &file);
    EXPECT_EQ(folder, L"C:\\Games\\");
    EXPECT_EQ(file, L"game.exe");
}

TEST(Utils, ReadVec3DefaultsMissingAxesToZero)
{
    TiXmlDocument doc;
    // Upper-case X and lower-case z are both read.
    ASSERT_TRUE(qelxml::ParseDocument(doc, "<p X='1.5' z='-2'/>"));
    auto v = ReadVec3(doc.RootElement());
    EXPECT_EQ(v, (qelmath::Vec3<float>(1.5f, 0.0f, -2.0f)));
    EXPECT_EQ(ReadVec3(nullptr), (qelmath::Vec3<float>()));
}
