// Field parsing and quoting of delimited lines.
#include <gtest/gtest.h>

#include "exchange/delimited_picture.h"
#include "exchange/delimited_text.h"

namespace qv {
namespace {

// The flag beside the text tells an empty quoted field from an empty unquoted one: the line
// `"",,"z"` gives an empty text twice, first with true and then with false.
struct SplitCase {
    std::string line;
    std::vector<std::pair<std::string, bool>> fields;  // text, quoted
};

TEST(DelimitedText, SplitsLinesAsTheFormatSays) {
    // Blanks alone make no field, so a line of blanks gives an empty list, and blanks after a last
    // comma add nothing to the fields before it. Two commas side by side do enclose an empty
    // field.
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
    // The size is asserted first because the loop indexes both lists with the same i. A wrong size
    // ends the whole test, so the rows after it are not run.
    for (const SplitCase& c : cases) {
        const auto fields = splitDelimitedLine(c.line);
        ASSERT_EQ(fields.size(), c.fields.size()) << c.line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].text, c.fields[i].first) << c.line;
            EXPECT_EQ(fields[i].quoted, c.fields[i].second) << c.line;
        }
    }
}

TEST(DelimitedText, ARecordRunsOnAcrossLineEndsInsideQuotes) {
    struct Case {
        std::string content;
        std::vector<std::pair<std::string, std::size_t>> records;  // text, first line
        bool unterminated = false;
    };
    const Case cases[] = {
        {"a,b\nc,d\n", {{"a,b", 1}, {"c,d", 2}}},
        {"\"x\ny\",1\r\n2,3", {{"\"x\ny\",1", 1}, {"2,3", 3}}},
        {"\"x\r\ny\r\nz\"\rnext", {{"\"x\r\ny\r\nz\"", 1}, {"next", 4}}},
        {"\"say \"\"\n\"\"\",2\n3", {{"\"say \"\"\n\"\"\",2", 1}, {"3", 3}}},
        {"ab\"c\nd", {{"ab\"c", 1}, {"d", 2}}},          // a mark inside an unquoted field is text
        {"\"a\"x\"y\nb", {{"\"a\"x\"y", 1}, {"b", 2}}},  // after the closing mark: passed over
        {"1,\"a,\n\nb\"", {{"1,\"a,\n\nb\"", 1}}},
        {"\n\n1\n", {{"", 1}, {"", 2}, {"1", 3}}},
        {"1\n\"open\nto the end", {{"1", 1}, {"\"open\nto the end", 2}}, true},
    };
    for (const Case& c : cases) {
        const auto records = splitDelimitedRecords(c.content);
        ASSERT_EQ(records.size(), c.records.size()) << c.content;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].text, c.records[i].first) << c.content;
            EXPECT_EQ(records[i].line, c.records[i].second) << c.content;
            // An open mark takes in the rest of the content, so the flag of a case is expected on
            // its last record and false is expected on those before it.
            EXPECT_EQ(records[i].unterminated, c.unterminated && i + 1 == records.size())
                << c.content;
        }
    }
    // The quoted value comes back with its line ends.
    const auto fields = splitDelimitedLine(splitDelimitedRecords("\"x\ny\",1\n")[0].text);
    ASSERT_EQ(fields.size(), 2U);
    EXPECT_EQ(fields[0].text, "x\ny");
}

TEST(DelimitedText, QuotesAndReadsBackEveryValue) {
    for (const std::string value :
         {"plain", "with \"quotes\" inside", "comma, inside", "\"", "äöü € 😀", "two\nlines"}) {
        const std::string quoted = quoteDelimited(value);
        // Two copies joined by a comma show that the closing mark of the first ends its field. A
        // value holding a comma or a mark would otherwise give more or fewer than two fields.
        const auto fields = splitDelimitedLine(quoted + "," + quoted);
        ASSERT_EQ(fields.size(), 2U) << value;
        EXPECT_EQ(fields[0].text, value);
        EXPECT_EQ(fields[1].text, value);
    }
    // Trailing blanks are dropped on writing, so reading back restores a value exactly if it has
    // none at its end, as is true of the values above.
    EXPECT_EQ(quoteDelimited("trailing   "), "\"trailing\"");
}

TEST(DelimitedText, HeaderNamesAndLimits) {
    EXPECT_EQ(delimitedHeaderName("TDO:ToDo"), "TDO:ToDo");
    // The opening bracket becomes a blank, the comma an underscore and the closing bracket a
    // blank, so the name keeps its length and ends in a blank.
    EXPECT_EQ(delimitedHeaderName("SCH:Day[1,2]"), "SCH:Day 1_2 ");
    // Lengths are in characters, not bytes. The text has 1 + 2 + 4 + 1 = 8 bytes but four
    // characters, and cutting to three keeps the first 7 bytes without splitting the emoji.
    EXPECT_EQ(cutToCharacters("aé😀b", 3), "aé😀");
    EXPECT_EQ(characterCount("aé😀b"), 4U);
    EXPECT_EQ(lineAsUtf8("caf\xE9"), "café");                           // Latin-1 read as such
    EXPECT_EQ(lineAsUtf8("café"), "café");                              // valid UTF-8 kept
    // Each of the three bytes is read as one Latin-1 character and written as two bytes: ED
    // becomes C3 AD, A0 becomes C2 A0 and 80 becomes C2 80.
    EXPECT_EQ(lineAsUtf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");  // a surrogate is not UTF-8
}

TEST(DelimitedPicture, KindsAndLabels) {
    // The letter after the sign decides the kind in either case, and the digits or the suffix
    // behind it do not change it.
    EXPECT_EQ(pictureKind("@s20"), PictureKind::Text);
    EXPECT_EQ(pictureKind("@N30.9"), PictureKind::Number);
    EXPECT_EQ(pictureKind("@d6b"), PictureKind::Date);
    EXPECT_EQ(pictureKind("@t3"), PictureKind::Time);
    EXPECT_EQ(pictureKind("@p###"), PictureKind::Other);
    // Text and number pictures are shown as a word, while a date picture is its own label. The
    // import window's column list shows such labels too.
    EXPECT_EQ(pictureKindLabel("@S1000"), "Alpha-num");
    EXPECT_EQ(pictureKindLabel("@n3"), "Numeric");
    EXPECT_EQ(pictureKindLabel("@d6b"), "@d6b");
    EXPECT_FALSE(isValidPicture("s20"));
    EXPECT_TRUE(isValidPicture("@s20"));
}

}  // namespace
}  // namespace qv
