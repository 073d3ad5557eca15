/*
 * Checks how text is made fit to show in a message and which text a field may hold. Escaping makes
 * control characters, invalid bytes and backslashes visible, quoting also shortens long values,
 * and the two field checks return a description of the first problem or nothing. The memo check
 * differs from the one-line check in letting tabs and line ends through.
 */
#include "core/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(ShownText, ControlsInvalidBytesAndBackslashesAreEscaped) {
    EXPECT_EQ(escapedText("plain äö"), "plain äö");
    EXPECT_EQ(escapedText("a\tb\nc\rd"), "a\\tb\\nc\\rd");
    EXPECT_EQ(escapedText("\x1b[31mred"), "\\x1b[31mred");
    EXPECT_EQ(escapedText("C:\\dir"), "C:\\\\dir");
    EXPECT_EQ(escapedText("\xff\xc3"), "\\xff\\xc3");
    // The bytes C2 85 are valid UTF-8 for the control character U+0085, so they are shown as one
    // code point and not as two bytes.
    EXPECT_EQ(escapedText("\x7f \xc2\x85"), "\\x7f \\u0085");
}

TEST(ShownText, AQuotedValueIsCutAndSaysItsLength) {
    EXPECT_EQ(quotedValue("short"), "\"short\"");
    const std::string text(100000, 'x');
    EXPECT_EQ(quotedValue(text),
              "\"" + std::string(kQuotedCharacters, 'x') + "...\" (100000 bytes)");
    // A value of exactly the limit stays whole and gets no length note.
    EXPECT_EQ(quotedValue(std::string(kQuotedCharacters, 'y')),
              "\"" + std::string(kQuotedCharacters, 'y') + "\"");
}

TEST(ShownText, OneLineFieldsRefuseControlsAndInvalidUtf8) {
    struct Case {
        const char* text;
        bool oneLine;
        bool memo;
    };
    const Case cases[] = {
        {"Backup €", true, true},
        {"two\nlines", false, true},
        {"tab\there", false, true},
        {"esc\x1b[2J", false, false},
        {"bad \xff", false, false},
        {"overlong \xc0\xaf", false, false},
        {"surrogate \xed\xa0\x80", false, false},
        {"nul", true, true},
        {"cut \xe2\x82", false, false},
        {"del\x7f", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!oneLineProblem(c.text).has_value(), c.oneLine) << c.text;
        EXPECT_EQ(!memoProblem(c.text).has_value(), c.memo) << c.text;
    }
    // Positions count bytes from 1: a and b take the first two, so the escape is byte 3.
    EXPECT_EQ(*oneLineProblem("ab\x1b"), "a control character (\\x1b) at byte 3");
    EXPECT_EQ(*oneLineProblem("ab\xff"), "a byte that is not UTF-8 at byte 3");
    EXPECT_TRUE(oneLineProblem("a\xf4\x90\x80\x80").has_value());  // past U+10FFFF
    EXPECT_FALSE(oneLineProblem("\xf0\x9f\x98\x80").has_value());
}

}  // namespace
}  // namespace qv
