// Searching the viewed log: matching rules and the questions at either end of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messaging/log_file_reader.h"
#include "messaging/log_search.h"
#include "scripted_prompter.h"

namespace qv {
namespace {

// The tests go from a single line to a whole search: lineMatches decides about one line,
// findInLines walks the lines from the highlight and asks before it wraps, and LogLines cuts raw
// text into the lines that are searched. The fixture's find passes its lines through a callback
// and its prompter for the questions. A starting index means the highlighted line, and no index
// means that nothing is highlighted. An answer has to be queued before a search that wraps.
TEST(LogLineMatch, WholeWordCaseAndFirstOccurrence) {
    struct Case {
        const char* line;
        const char* text;
        bool wholeWord;
        bool matchCase;
        bool matches;
    };
    // With whole words, only the first occurrence is tried: in "Programs Program" it is followed
    // by "s", so the line fails although a full word comes later.
    const Case cases[] = {
        {"Run Program   notepad", "program", false, false, true},
        {"Run Program   notepad", "program", false, true, false},
        {"Run Program   notepad", "Program", true, true, true},
        {"Programs ran", "Program", true, false, false},
        {"a Programs", "Program", true, false, false},        // the letter after is the line's last
        {"Program", "Program", true, false, true},            // alone on the line
        {"xx Program    ", "Program", true, false, true},     // trailing blanks end the text
        {"Programs Program", "Program", true, false, false},  // only the first one counts
        {"", "a", false, false, false},
    };
    for (const Case& c : cases) {
        LogSearch s{c.text, c.wholeWord, c.matchCase, true};
        EXPECT_EQ(lineMatches(c.line, s), c.matches) << c.line << " / " << c.text;
    }
}

class LogSearchTest : public ::testing::Test {
  protected:
    // The callback hands out views into the fixture's strings, so the lines must not change during
    // a search.
    std::optional<std::size_t> find(LogSearch s, std::optional<std::size_t> from) {
        return findInLines(
            lines.size(), [this](std::size_t i) { return std::string_view(lines[i]); }, s, from,
            prompter);
    }
    std::vector<std::string> lines{"Started", "Script Start Program", "Message hello",
                                   "Script Send Keys", "Exit Quillvane"};
    test::ScriptedPrompter prompter;
};

TEST_F(LogSearchTest, SearchesFromTheLineAfterTheHighlight) {
    EXPECT_EQ(find({"script", false, false, true}, std::nullopt), 1u);
    EXPECT_EQ(find({"script", false, false, true}, 1u), 3u);
    EXPECT_EQ(find({"script", false, false, false}, 3u), 1u);
}

TEST_F(LogSearchTest, PassingTheEndAsksToStartAgain) {
    prompter.expect(kButtonYes, "End of File Error");
    EXPECT_EQ(find({"script", false, false, true}, 3u), 1u);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text,
              "The end of the viewed file was encountered.  Do you want to start again from the "
              "beginning?");

    prompter.expect(kButtonNo, "End of File Error");
    EXPECT_EQ(find({"script", false, false, true}, 4u), std::nullopt) << "asked at once";

    prompter.expect(kButtonYes, "Beginning of File Error");
    EXPECT_EQ(find({"exit", false, false, false}, 0u), 4u);
    EXPECT_EQ(prompter.boxes().back().text,
              "The beginning of the viewed file was encountered.  Do you want to start again "
              "from the end of the file?");
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(LogSearchTest, TheHighlightedLineItselfIsSearchedAfterWrapping) {
    prompter.expect(kButtonYes, "End of File Error");
    EXPECT_EQ(find({"Exit", false, false, true}, 4u), 4u);
}

TEST(LogLines, SplitsCrLfLinesAndLongLines) {
    LogLines lines;
    // The text is cut in the middle of a line; "sec" has to wait for "ond" in the next piece.
    lines.append("first\r\nsec");
    lines.append("ond\r\n");
    // A line holds at most 255 characters, so 300 become 255 and 45. There is no line end, so
    // finish is needed to deliver the rest.
    lines.append(std::string(300, 'x'));
    lines.finish();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.line(0), "first");
    EXPECT_EQ(lines.line(1), "second");
    EXPECT_EQ(lines.line(2).size(), 255u);
    EXPECT_EQ(lines.line(3).size(), 45u);
}

}  // namespace
}  // namespace qv
