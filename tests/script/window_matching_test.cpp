// Title patterns and the child-text test against a scripted list of windows.
#include <gtest/gtest.h>

#include "recording_desktop.h"
#include "script/send_keys.h"
#include "script/window_matching.h"

namespace qv::testing {
namespace {

// Tests the search for a window by title pattern, optionally narrowed by the text of a child, on a
// made-up desktop. SetUp lists the windows from front to back, and the search must return the
// first one that passes both tests, or 0 if there is none. The table covers the pattern forms,
// while the other tests look at how often children are read, how lists are cut and how focus is
// given. The recording desktop counts child reads and notes focus calls, so side effects can be
// checked as well.
class WindowMatchingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order matters. 13 and 15 share a title, so a search by title alone must stop at 13,
        // and 15 can be reached only through its child texts.
        desktop.windows = {
            {11, "Document Notepad - Editor", 0},
            {12, "Untitled - Notepad", 0},
            {13, "Connect To", 0},
            {14, "notepad.exe", 0},
            {15, "Connect To", 0},
            {16, "Grüße aus Köln", 0},
        };
        desktop.children[13] = {{"push button", "Cancel"}, {"label", "<>"}};
        desktop.children[15] = {{"push button", "&Connect"}, {"label", "Server unreachable"}};
    }
    test::RecordingDesktop desktop;
};

struct PatternCase {
    const char* pattern;
    const char* childText;
    WindowId expected;
};

class PatternCases : public WindowMatchingTest,
                     public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternCases, FirstMatchingWindowFrontToBack) {
    EXPECT_EQ(FindWindowByPattern(desktop, GetParam().pattern, GetParam().childText),
              GetParam().expected)
        << GetParam().pattern << " / " << GetParam().childText;
}

// A star at the end asks for a prefix and one at the start for a contained text; without a star
// the whole title must match. So "*notepad" finds 11, the front window with that word anywhere,
// "Notepad*" finds 14, and plain "notepad" finds nothing. Child text is matched as a part in any
// case: "unreach" is found in "Server unreachable".
INSTANTIATE_TEST_SUITE_P(
    Forms, PatternCases,
    ::testing::Values(PatternCase{"CONNECT TO", "", 13},     // capitals, front one of two
                      PatternCase{"Connect To   ", "", 13},  // trailing blanks
                      PatternCase{"~Connect To", "", 13},    // tilde dropped
                      PatternCase{"Untitled - *", "", 12},   // prefix
                      PatternCase{"Notepad*", "", 14},       // prefix, not "later" words
                      PatternCase{"*notepad", "", 11},       // contains, any case
                      PatternCase{"*Notepad -", "", 11},
                      PatternCase{"notepad.exe", "", 14},  // literal title
                      PatternCase{"notepad", "", 0},       // exact only
                      PatternCase{"", "", 0},              // blank pattern
                      PatternCase{"   ", "", 0},
                      PatternCase{"grüße AUS köln", "", 16},      // non-ASCII case folding
                      PatternCase{"Connect To", "connect", 15},   // child text skips the front one
                      PatternCase{"Connect To", "&Connect", 15},  // mnemonic written out
                      PatternCase{"Connect To", "unreach", 15},
                      PatternCase{"Connect To", "OK", 0},      // no child contains it
                      PatternCase{"Connect To", "   ", 13}));  // blank child text passes

TEST_F(WindowMatchingTest, ChildrenAreReadOnlyForTitlesThatMatch) {
    // "*Connect" fits the titles of 13 and 15 only. The children of 13 do not contain "Server" and
    // those of 15 do, which makes two reads; the other four windows cost none.
    EXPECT_EQ(FindWindowByPattern(desktop, "*Connect", "Server"), 15u);
    EXPECT_EQ(desktop.childReads, 2);
}

TEST_F(WindowMatchingTest, WindowListCutsTitlesAndSkipsUntitled) {
    // Six windows plus these two make eight, and the one with an empty title is skipped, which
    // leaves seven. The long title then stands last in the list.
    desktop.windows.push_back({17, "", 0});
    desktop.windows.push_back({18, std::string(300, 'x'), 0});
    const auto list = BuildWindowList(desktop);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list.back().title.size(), kWindowTextWidth);
    EXPECT_EQ(list.front().handle, 11u);
}

TEST_F(WindowMatchingTest, WindowListCutsTitlesAndChildTextsOnWholeCharacters) {
    std::string emojis;
    // Each of these characters takes four bytes in UTF-8. The expected text is therefore 4 *
    // kWindowTextWidth bytes long, and a cut by bytes would come out shorter or split a character.
    for (int i = 0; i < 300; ++i) emojis += "\U0001F600";
    desktop.windows = {{21, emojis, 0}};
    desktop.children[21] = {{"label", emojis}};
    const std::string expected = emojis.substr(0, 4 * kWindowTextWidth);
    const auto list = BuildWindowList(desktop);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, expected);
    const auto children = BuildChildWindowList(desktop, 21);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].text, expected);
}

TEST_F(WindowMatchingTest, GiveFocusIgnoresNoWindow) {
    // Handle 0 stands for no window, so this call must not reach the desktop; the record then
    // holds just 12.
    GiveFocus(desktop, 0);
    GiveFocus(desktop, 12);
    EXPECT_EQ(desktop.focused, (std::vector<WindowId>{12}));
}

}  // namespace
}  // namespace qv::testing
