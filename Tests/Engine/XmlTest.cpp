/*
 * Checks the qelxml helpers over TinyXML: finding elements and attributes without regard to case,
 * reading texts and numbers, and refusing broken documents. Most tests parse a literal string and
 * read attributes from its root into a variable that already holds a value, because that value is
 * the default the readers must keep when they fail. The number tests also look for the warning in
 * the debug journal, and one test places its input against unreadable memory.
 */
#include "qelcore/QelLog.h"
#include "qelcore/QelString.h"
#include "Support/TempDir.h"
#include "qelfile/QelFile.h"
#include "qelfile/QelXml.h"

#include <clocale>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <gtest/gtest.h>

TEST(Xml, ElementAndAttributeNamesMatchWithoutCase)
{
    TiXmlDocument doc;
    ASSERT_TRUE(qelxml::ParseDocument(doc, "<Root><item N='1'/><ITEM n='2'/><other/><Item N='3' Name='Тыква'/></Root>"));
    TiXmlElement* root = doc.RootElement();
    std::vector<int> seen;
    // Passing null starts at the first match, and passing the last element goes on behind it.
    // <other/> is stepped over, and each call may spell the name in another case.
    for (TiXmlElement* e = qelxml::IterateChildrenElementUpper(root, "Item", nullptr); e;
         e = qelxml::IterateChildrenElementUpper(root, "item", e))
        seen.push_back(qelxml::IntValue(qelxml::FindUpper(e, "n")));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(qelxml::FirstChildElementUpper(root, "OTHER"), root->FirstChildElement("other"));
    EXPECT_EQ(qelxml::FirstChildElementUpper(root, "none"), nullptr);

    std::wstring name = L"default";
    // From the first item, three steps over ITEM and other reach the Item with N='3', the only one
    // that has a Name.
    EXPECT_TRUE(qelxml::ReadText(qelxml::FirstChildElementUpper(root, "item")->NextSiblingElement()->NextSiblingElement()->NextSiblingElement(), "NAME", name));
    EXPECT_EQ(name, L"Тыква");
}

TEST(Xml, TextsReplaceTheCallersValueWholeAndBrokenBytesBecomeMarks)
{
    TiXmlDocument doc;
    ASSERT_TRUE(qelxml::ParseDocument(doc, "<a plain='ab' word='\xD0\xB6\xD0\xBA'/>"));
    // Long, longer and empty earlier values show that the text is replaced whole, with no tail of
    // the old one left.
    struct { const char* attr; std::wstring before, after; } cases[] = {
        {"plain", L"a much longer earlier value", L"ab"},
        {"word", L"a much longer earlier value", L"\u0436\u043A"},
        {"plain", L"", L"ab"},
    };
    for (const auto& c : cases) {
        std::wstring text = c.before;
        EXPECT_TRUE(qelxml::ReadText(doc.RootElement(), c.attr, text));
        EXPECT_EQ(text, c.after) << c.attr;
    }
    // 0xFF can start no sequence and 0xD0 lacks its second byte, so each becomes one U+FFFD. The
    // literal is split because the b would otherwise be read as part of the hex escape.
    EXPECT_EQ(qelcore::Utf8ToWide("a\xFF" "b\xD0"), L"a\uFFFDb\uFFFD");
    EXPECT_EQ(qelcore::WideToUtf8(L"ab\u0436c"), "ab\xD0\xB6" "c");
    // 0x110000 is one past the last Unicode code point; it is written as U+FFFD, which is EF BF BD
    // in UTF-8.
    EXPECT_EQ(qelcore::WideToUtf8(std::wstring(L"x") + static_cast<wchar_t>(0x110000)), "x\xEF\xBF\xBD");
}

TEST(Xml, MissingAttributeKeepsTheDefaultAndNumbersIgnoreTheLocale)
{
    // German uses a decimal comma, so a reader that followed the locale would stop at the point
    // and read 2.5 as 2.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may not exist; the C locale is then kept
    TiXmlDocument doc;
    ASSERT_TRUE(qelxml::ParseDocument(doc, "<a f='2.5' i='-7' d='0x10' big='4000000000'/>"));
    const TiXmlElement* e = doc.RootElement();
    float f = 1.0f;
    int i = 3;
    std::uint32_t d = 0;
    EXPECT_TRUE(qelxml::ReadFloat(e, "F", f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_TRUE(qelxml::ReadInt(e, "I", i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(qelxml::ReadDword(e, "d", d));
    EXPECT_EQ(d, 16u);
    EXPECT_TRUE(qelxml::ReadDword(e, "big", d));
    // Above the int maximum of 2147483647, so the value must be read as unsigned all the way.
    EXPECT_EQ(d, 4000000000u);
    float keep = 9.0f;
    EXPECT_FALSE(qelxml::ReadFloat(e, "missing", keep));
    EXPECT_FLOAT_EQ(keep, 9.0f);
    // The locale belongs to the whole process and would carry over into later tests.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(Xml, MalformedDocumentIsRefused)
{
    TiXmlDocument doc;
    EXPECT_FALSE(qelxml::ParseDocument(doc, "<a><b></a>"));
    EXPECT_FALSE(qelxml::ParseDocument(doc, ""));
    EXPECT_FALSE(qelxml::LoadDocument(doc, L"Data\\does_not_exist.xml"));
}

// TinyXML steps over a whole UTF-8 sequence once it has seen its first byte,
// so a text that ends inside one is read past its end. The texts here end
// where readable memory ends: a read past them faults.
TEST(Xml, TextEndingInsideUtf8SequenceIsReadNoFurther)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Two pages, the second made unreadable below, so that the first byte past a text faults.
    void* map = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    char* const guard = static_cast<char*>(map) + page;
    ASSERT_EQ(::mprotect(guard, page, PROT_NONE), 0);

    CTempDir dir;
    qelfile::CFileSystem fs(dir.WPath());
    qelfile::SetFileSystem(&fs);
    // Each is the start of a UTF-8 sequence that lacks one or more of its following bytes.
    const char* ends[] = {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xF4", "\xEF\xBB"};
    // Each opening puts the cut in another part of the parser: plain text, element content,
    // attribute value, tag, comment, CDATA, element name and character reference.
    const char* starts[] = {"", "<a>", "<a b='", "<a ", "<a><!--", "<a><![CDATA[", "<", "<a>&#"};
    for (const char* start : starts)
        for (const char* end : ends) {
            const std::string text = std::string(start) + "xy" + end;
            SCOPED_TRACE(text);
            // The last byte of the text sits right before the guard page, with no terminating
            // zero: "xy\xC3" is 3 bytes and starts at guard - 3.
            char* at = guard - text.size();
            std::memcpy(at, text.data(), text.size());
            TiXmlDocument doc;
            EXPECT_FALSE(qelxml::ParseDocument(doc, std::string_view(at, text.size())));
            // The same text again through a file, which covers the path that loads the bytes
            // itself.
            dir.Write("cut.xml", text);
            EXPECT_FALSE(qelxml::LoadDocument(doc, L"cut.xml"));
        }
    qelfile::SetFileSystem(nullptr);
    ::munmap(map, 2 * page);
}

TEST(Xml, ValuesThatAreNoNumbersOrOutsideTheirRangeAreLoggedAndKeepTheDefaultOrClamp)
{
    // A true result does not mean the value was taken as written: "-1" in 0..9 returns true, gives
    // 0 and is logged. "12abc" returns false, is logged and leaves the 42.
    struct SCase {
        const char* value;
        int lo, hi;
        bool read;   // the result
        int used;    // what `out` holds (default 42)
        bool logged;
    } cases[] = {
        {"7", 0, 9, true, 7, false},
        {" 7 ", 0, 9, true, 7, false},
        {"+7", 0, 9, true, 7, false},
        {"3.7", 0, 9, true, 3, false}, // a decimal still reads its whole part
        {"", 0, 9, false, 42, true},
        {"abc", 0, 9, false, 42, true},
        {"12abc", 0, 99, false, 42, true},
        {"0x1F", 0, 99, false, 42, true},
        {"-1", 0, 9, true, 0, true},
        {"99999999", 0, 3, true, 3, true},
        {"99999999999", -2147483647 - 1, qelxml::kNoLimit, true, 2147483647, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.value);
        TiXmlDocument doc;
        ASSERT_TRUE(qelxml::ParseDocument(doc, std::string("<Wave Let='") + c.value + "'/>"));
        qelcore::ClearDebugJournal();
        int out = 42;
        // Asked for as "let", but the warning is expected to spell the attribute as the file does,
        // "Let".
        EXPECT_EQ(qelxml::ReadInt(doc.RootElement(), "let", out, c.lo, c.hi), c.read);
        EXPECT_EQ(out, c.used);
        EXPECT_EQ(qelcore::JournalContains(L"element Wave, attribute Let=\"" + qelcore::Utf8ToWide(c.value) + L"\"",
                                           qelcore::ELogLevel::Warning),
                  c.logged);
    }

    TiXmlDocument doc;
    ASSERT_TRUE(qelxml::ParseDocument(doc, "<a n='nan' i='inf' big='1e39' h='0x1F' x='0x' s='2' neg='-3'/>"));
    const TiXmlElement* e = doc.RootElement();
    float f = 5.0f;
    EXPECT_FALSE(qelxml::ReadFloat(e, "n", f, 0.0f, 10.0f)); // with a range, nan and inf are no numbers
    EXPECT_FALSE(qelxml::ReadFloat(e, "i", f, 0.0f, qelxml::kNoLimitF));
    // The largest float is about 3.4e38.
    EXPECT_FALSE(qelxml::ReadFloat(e, "big", f)); // beyond a float
    EXPECT_FLOAT_EQ(f, 5.0f);
    EXPECT_TRUE(qelxml::ReadFloat(e, "i", f)); // without one they are read as they stand
    EXPECT_TRUE(std::isinf(f));
    EXPECT_FALSE(qelxml::ReadFloat(e, "s", f, 3.0f, 10.0f, qelxml::EOutside::eKeep)); // outside, ignored
    // Still the infinity read above: with eKeep a value outside the range leaves the variable
    // alone instead of clamping it to 3.
    EXPECT_TRUE(std::isinf(f));
    std::uint32_t d = 0;
    EXPECT_TRUE(qelxml::ReadDword(e, "h", d));
    // ReadDword takes hexadecimal, which ReadInt refused above for the same text.
    EXPECT_EQ(d, 31u);
    // A prefix without digits is no number, so d keeps its 31.
    EXPECT_FALSE(qelxml::ReadDword(e, "x", d));
    EXPECT_EQ(d, 31u);
    int i = 1;
    EXPECT_FALSE(qelxml::ReadInt(e, "neg", i, 0, 9, qelxml::EOutside::eKeep));
    EXPECT_EQ(i, 1);
}
