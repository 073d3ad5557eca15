// Splitting command lines by quoting: every character but the quote and the blank is itself.
#include <gtest/gtest.h>

#include "script/command_line.h"

namespace qv {
namespace {

// Each case pairs a raw command line with the words it should give, and the parameterized test
// prints the line when a case fails. The last test goes the other way, joining words into a line
// and splitting that line again. Only quotes and blanks have a meaning here, so shell syntax such
// as $(id) must come through as plain text.
struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, GivesTheWords) {
    EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().words) << GetParam().line;
}

// A quote may open inside a word: a"b c"d gives the single word ab cd. The final case ends in \",
// where the backslash stays literal and the quote opens an empty, unclosed part, leaving just the
// backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"   \t ", {}}, SplitCase{"prog", {"prog"}},
                      SplitCase{"  prog   a  b ", {"prog", "a", "b"}},
                      SplitCase{"\"/opt/My Tools/prog\" -x \"two words\"",
                                {"/opt/My Tools/prog", "-x", "two words"}},
                      SplitCase{"prog \"\" end", {"prog", "", "end"}},
                      SplitCase{"prog a\"b c\"d", {"prog", "ab cd"}},
                      SplitCase{"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},
                      SplitCase{"prog \"unclosed quote", {"prog", "unclosed quote"}},
                      SplitCase{"prog ; touch /tmp/x", {"prog", ";", "touch", "/tmp/x"}},
                      SplitCase{"prog \"; touch /tmp/x\"", {"prog", "; touch /tmp/x"}},
                      SplitCase{"prog $(id) `id` $HOME *.txt a|b c>d 'q r' \\\"",
                                {"prog", "$(id)", "`id`", "$HOME", "*.txt", "a|b", "c>d", "'q",
                                 "r'", "\\"}}));

// The empty word is the delicate one: unless the join writes something for it, the split would
// lose it.
TEST(JoinCommandLine, SplitsBackIntoTheSameWords) {
    const std::vector<std::string> words = {"/opt/My Tools/prog", "",          "plain",
                                            "say \"hi\"",         "tab\there", "$(id)"};
    EXPECT_EQ(splitCommandLine(joinCommandLine(words)), words);
    EXPECT_EQ(joinCommandLine({"a", "b c"}), "a \"b c\"");
}

}  // namespace
}  // namespace qv
