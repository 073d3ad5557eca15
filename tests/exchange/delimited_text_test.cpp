// Field parsing and quoting of delimited lines.
#include <gtest/gtest.h>

#include "exchange/delimited_picture.h"
#include "exchange/delimited_text.h"

namespace qv {
namespace {

struct SplitCase {
    std::string line;
    // The flag tells an empty quoted value from a field left empty, which have the same text.
    std::vector<std::pair<std::string, bool>> fields;  // text, quoted
};

TEST(DelimitedText, SplitsLinesAsTheFormatSays) {
    const SplitCase cases[] = {
        {R"("a","b")", {{"a", true}, {"b", true}}},
        {R"("say ""hi""",2)", {{"say \"hi\"", true}, {"2", false}}},
        {R"(12,"x")", {{"12", false}, {"x", true}}},
        {R"("",,"z")", {{"", true}, {"", false}, {"z", true}}},
        {R"(ab"c,d)",
         {{"ab\"c", false}, {"d", false}}},  // a quote inside an unquoted field is text
        {R"("open)", {{"open", true}}},      // no closing mark: to the end of the line
        {"   ", {}},
        {R"("a",   )", {{"a", true}}},
    };
    for (const SplitCase& c : cases) {
        const auto fields = splitDelimitedLine(c.line);
        // Must stop the test on a mismatch, since the loop below uses the same index in both
        // lists. A blank line has no fields, and blanks after the last comma add none.
        ASSERT_EQ(fields.size(), c.fields.size()) << c.line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].text, c.fields[i].first) << c.line;
            EXPECT_EQ(fields[i].quoted, c.fields[i].second) << c.line;
        }
    }
}

TEST(DelimitedText, QuotesAndReadsBackEveryValue) {
    for (const std::string value :
         {"plain", "with \"quotes\" inside", "comma, inside", "\"", "äöü € 😀"}) {
        const std::string quoted = quoteDelimited(value);
        // The value is written twice on one line: if its closing mark were misread, the text would
        // run on into the second copy. A lone quotation mark becomes four in a row.
        const auto fields = splitDelimitedLine(quoted + "," + quoted);
        ASSERT_EQ(fields.size(), 2U) << value;
        EXPECT_EQ(fields[0].text, value);
        EXPECT_EQ(fields[1].text, value);
    }
    // Trailing blanks are dropped when quoting, so such a value does not come back exactly.
    EXPECT_EQ(quoteDelimited("trailing   "), "\"trailing\"");
}

TEST(DelimitedText, HeaderNamesAndLimits) {
    EXPECT_EQ(delimitedHeaderName("TDO:ToDo"), "TDO:ToDo");
    // Brackets become blanks and the comma an underscore, so the name holds no separator.
    EXPECT_EQ(delimitedHeaderName("SCH:Day[1,2]"), "SCH:Day 1_2 ");
    // Limits count characters, not bytes: the three kept here take 1 + 2 + 4 = 7 bytes.
    EXPECT_EQ(cutToCharacters("aé😀b", 3), "aé😀");
    EXPECT_EQ(characterCount("aé😀b"), 4U);
    EXPECT_EQ(lineAsUtf8("caf\xE9"), "café");                           // Latin-1 read as such
    EXPECT_EQ(lineAsUtf8("café"), "café");                              // valid UTF-8 kept
    // Once the line fails as UTF-8, each of its three bytes is read as one Latin-1 character and
    // becomes two bytes.
    EXPECT_EQ(lineAsUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");  // a surrogate is not UTF-8
}

TEST(DelimitedPicture, KindsAndLabels) {
    // The letter after '@' decides the kind, in either case, and what follows it does not change
    // the kind.
    EXPECT_EQ(pictureKind("@s20"), PictureKind::Text);
    EXPECT_EQ(pictureKind("@N30.9"), PictureKind::Number);
    EXPECT_EQ(pictureKind("@d6b"), PictureKind::Date);
    EXPECT_EQ(pictureKind("@t3"), PictureKind::Time);
    EXPECT_EQ(pictureKind("@p###"), PictureKind::Other);
    EXPECT_EQ(pictureKindLabel("@S1000"), "Alpha-num");
    EXPECT_EQ(pictureKindLabel("@n3"), "Numeric");
    // Text and number pictures get a word as label; a date picture is shown as it stands.
    EXPECT_EQ(pictureKindLabel("@d6b"), "@d6b");
    EXPECT_FALSE(isValidPicture("s20"));
    EXPECT_TRUE(isValidPicture("@s20"));
}

}  // namespace
}  // namespace qv
