// The event list: texts of each kind of event, merge, and the edits of the Edit Macro window.
#include <gtest/gtest.h>

#include "macroedit/macro_entry.h"
#include "macroedit/macro_list.h"
#include "macroedit/macro_names.h"

namespace qv {
namespace {

// Checks the texts made for macro events and the edits that work on a list of them. MacroEntry::of
// turns an event into its three display texts, and MacroList holds such entries and addresses them
// by position. Since most edits change times or order, the tests compare all times through timesOf
// and use a parameter text to tell which key sits where. Edits that can move an entry return its
// new position, which a caller needs to keep the selection on it.
std::vector<std::uint32_t> timesOf(const MacroList& list) {
    std::vector<std::uint32_t> times;
    for (const auto& entry : list.entries()) times.push_back(entry.event.time);
    return times;
}

TEST(MacroTexts, EachKindOfEventIsNamedAsTheListShowsIt) {
    struct Case {
        MacroEvent event;
        const char* message;
        const char* parameters;
    };
    // For key messages only the low byte of paramL names the key: 0x1E41 holds 0x41, which is "A".
    // WM_CHAR goes through the same key names, so 101 reads NUMPAD5 and not "e". Key 186 has no
    // name and falls back to the H and L form, which message 160 uses too, although it is a mouse
    // message.
    const Case cases[] = {
        {{256, 65, 1, 12, 0}, "WM_KEYDOWN", "A"},
        {{257, 0x1E41, 1, 12, 0}, "WM_KEYUP", "A"},  // the scan code above does not matter
        {{256, 55, 0, 0, 0}, "WM_KEYDOWN", "7"},
        {{260, 18, 0, 0, 0}, "WM_SYSKEYDOWN", "MENU"},
        {{261, 13, 0, 0, 0}, "WM_SYSKEYUP", "RETURN"},
        {{258, 101, 0, 0, 0}, "WM_CHAR", "NUMPAD5"},
        {{256, 123, 0, 0, 0}, "WM_KEYDOWN", "F12"},
        {{256, 145, 0, 0, 0}, "WM_KEYDOWN", "SCROLL"},
        {{256, 16, 0, 0, 0}, "WM_KEYDOWN", "SHIFT"},
        {{256, 186, 1, 0, 0}, "WM_KEYDOWN", "H=1   L=186"},
        {{512, 100, 200, 0, 0}, "WM_MOUSEMOVE", "X=100   Y=200"},
        {{514, 0, 799, 0, 0}, "WM_LBUTTONUP", "X=0   Y=799"},
        {{521, 5, 6, 0, 0}, "WM_MBUTTONDBLCLK", "X=5   Y=6"},
        {{160, 5, 6, 0, 0}, "WM_NCMOUSEMOVE", "H=6   L=5"},
        {{7, 1, 2, 0, 0}, "WM_SETFOCUS", "H=2   L=1"},
        {{1, 0, 0, 0, 0}, "WA_ACTIVE", "H=0   L=0"},
        {{275, 3, 4, 0, 0}, "Msg 275", "H=4   L=3"},
        {{264, 0, 0, 0, 0}, "WM_KEYLAST", "H=0   L=0"},
    };
    for (const Case& c : cases) {
        const MacroEntry entry = MacroEntry::of(c.event);
        // The message number is printed because a failure inside the loop would not show which
        // case it was.
        EXPECT_EQ(entry.messageText, c.message) << c.event.message;
        EXPECT_EQ(entry.parameterText, c.parameters) << c.event.message << " " << c.event.paramL;
        EXPECT_EQ(entry.timeText, std::to_string(c.event.time));
    }
    EXPECT_EQ(MessageConstants().size(), 129u);
    // One table holds VK_, WA_ and WM_ constants, and their values overlap: 16 is also WM_CLOSE
    // and 2 is also WM_DESTROY, but the names expected here win.
    EXPECT_EQ(MessageName(16), "VK_SHIFT");
    EXPECT_EQ(MessageName(2), "WA_CLICKACTIVE");
}

TEST(MacroMerge, InsertsAfterTheSelectedEventAndMovesTheRestBehind) {
    MacroList list;
    list.load({{256, 65, 0, 10, 0}, {257, 65, 0, 20, 0}, {256, 66, 0, 30, 0}});
    list.merge(1, {{256, 67, 0, 5, 0}, {257, 67, 0, 50, 0}});
    // Merged at 20+5 and 20+50 (T = 70); the entry after position 1 moves to 70-20+1+30 = 81.
    EXPECT_EQ(timesOf(list), (std::vector<std::uint32_t>{10, 20, 25, 70, 81}));
    EXPECT_EQ(list.at(2).parameterText, "C");
    EXPECT_EQ(list.at(4).parameterText, "B");

    // Large leading times (kept by loading below a million) become 1 and 2 before merging.
    MacroList absolute;
    absolute.load({{1, 0, 0, 200000, 0}, {1, 0, 0, 300000, 0}, {256, 65, 0, 400, 0}});
    absolute.merge(0, {{256, 66, 0, 3, 0}});
    // The times are 1, 2 and 400 before the merge. The new event lands at 1+3 = 4, and the rest
    // moves by 4-1+1 = 4, to 6 and 404.
    EXPECT_EQ(timesOf(absolute), (std::vector<std::uint32_t>{1, 4, 6, 404}));
    // Into an empty macro the events come as they are.
    MacroList empty;
    empty.merge(0, {{256, 66, 0, 3, 0}, {257, 66, 0, 9, 0}});
    EXPECT_EQ(timesOf(empty), (std::vector<std::uint32_t>{3, 9}));
}

TEST(MacroEdits, AddGoesJustBeforeTheSelectedEventAndDeleteRemovesIt) {
    MacroList list;
    list.load({{256, 65, 0, 10, 0}, {257, 65, 0, 20, 0}});
    // The new event's time is one less than the 20 of the selected event, which puts it at
    // position 1.
    EXPECT_EQ(list.add({256, 66, 0, 19, 0}), 1u);
    EXPECT_EQ(list.add({256, 67, 0, 0, 0}), 0u);  // made from an event at 0: before it
    EXPECT_EQ(list.at(0).parameterText, "C");
    list.remove(0);
    EXPECT_EQ(timesOf(list), (std::vector<std::uint32_t>{10, 19, 20}));
}

TEST(MacroEdits, ChangingAKeyPressTakesItsOwnReleaseAlongButNoOtherKey) {
    MacroList list;
    list.load({{256, 65, 1, 10, 0}, {257, 65, 1, 20, 0}, {256, 67, 1, 30, 0}, {257, 68, 1, 40, 0}});
    list.change(0, {256, 66, 0, 10, 0});
    // The release of key 65 follows to key 66 and takes over the new high parameter, but keeps its
    // own time of 20.
    EXPECT_EQ(list.at(1).parameterText, "B");
    EXPECT_EQ(list.at(1).event.paramH, 0u);
    list.change(2, {256, 69, 1, 30, 0});
    // Key 67 was pressed but the next release is of key 68, so that one must stay as it is.
    EXPECT_EQ(list.at(3).parameterText, "D");
    // A changed time re-sorts; the returned index follows the entry.
    EXPECT_EQ(list.change(0, {256, 66, 0, 35, 0}), 2u);
    EXPECT_EQ(timesOf(list), (std::vector<std::uint32_t>{20, 30, 35, 40}));
}

TEST(MacroEdits, FasterKeepsTimesStrictlyIncreasingSlowerStretchesThem) {
    MacroList list;
    list.load(
        {{256, 65, 0, 0, 0}, {257, 65, 0, 100, 0}, {256, 66, 0, 101, 0}, {257, 66, 0, 4000, 0}});
    list.faster();
    // Halving gives 0, 50, 50 and 2000. The first is raised to 1 and the second 50 to 51, so that
    // no two events share a time.
    EXPECT_EQ(timesOf(list), (std::vector<std::uint32_t>{1, 50, 51, 2000}));
    list.slower();
    // Slower doubles the adjusted times, so it does not bring back the original 0, 100, 101 and
    // 4000.
    EXPECT_EQ(timesOf(list), (std::vector<std::uint32_t>{2, 100, 102, 4000}));
    EXPECT_EQ(list.at(3).timeText, "4000");
    MacroList huge;
    huge.load({{256, 65, 0, 5, 0}, {256, 65, 0, 3000000000u, 0}});
    huge.slower();
    // Twice 3000000000 does not fit into 32 bits; the time stops at the largest value instead of
    // wrapping round to an early one.
    EXPECT_EQ(timesOf(huge), (std::vector<std::uint32_t>{10, 4294967295u}));
}

TEST(MacroEdits, FilterMouseRemovesMouseAndButtonEventsAndKeepsKeys) {
    MacroList list;
    list.load({{513, 1, 1, 1, 0},
               {256, 65, 0, 2, 0},
               {512, 1, 1, 3, 0},
               {160, 1, 1, 4, 0},
               {257, 65, 0, 5, 0},
               {33, 0, 0, 6, 0},
               {7, 0, 0, 7, 0}});
    // 33 is named VK_PRIOR (the first entry with that value), not WM_MOUSEACTIVATE: it stays.
    EXPECT_EQ(list.filterMouse(), 3u);
    EXPECT_EQ(timesOf(list), (std::vector<std::uint32_t>{2, 5, 6, 7}));
}

TEST(MacroEdits, MovingExchangesTimesWithTheNeighbour) {
    MacroList list;
    list.load({{256, 65, 0, 10, 0}, {256, 66, 0, 20, 0}, {256, 67, 0, 30, 0}});
    EXPECT_EQ(list.moveUp(0), 0u);
    EXPECT_EQ(timesOf(list), (std::vector<std::uint32_t>{10, 20, 30}));
    EXPECT_EQ(list.moveUp(2), 1u);
    EXPECT_EQ(list.at(1).parameterText, "C");
    // The times stay with the positions and only the events change places, so the order by time
    // holds and the key texts are needed to see the move.
    EXPECT_EQ(timesOf(list), (std::vector<std::uint32_t>{10, 20, 30}));
    EXPECT_EQ(list.moveDown(0), 1u);
    EXPECT_EQ(list.at(0).parameterText, "C");
    EXPECT_EQ(list.at(1).parameterText, "A");
    // The last entry has no neighbour below: nothing moves and its own position comes back.
    EXPECT_EQ(list.moveDown(2), 2u);
}

TEST(MacroEntryText, ParameterTextsAreReadBack) {
    struct Case {
        const char* text;
        std::uint32_t low, high;
    };
    const Case cases[] = {
        {"X=100   Y=200", 100, 200},
        {"X=1024   Y=5", 102, 5},
        {"H=1   L=186", 186, 1},
        {"RETURN", 13, 0},
        {"A", 65, 0},
        {"F12", 123, 0},
    };
    for (const Case& c : cases) {
        // Both start at 7 so that a high value of 0 for a key name proves that it was written.
        std::uint32_t low = 7, high = 7;
        EXPECT_TRUE(applyParameterText(c.text, low, high)) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
    }
    std::uint32_t low = 7, high = 8;
    EXPECT_FALSE(applyParameterText("nothing", low, high));
    // A text that cannot be read must leave the low value as it was.
    EXPECT_EQ(low, 7u);
    EXPECT_EQ(BasicEntryMessages().size(), 14u);
    EXPECT_EQ(AdvancedEntryMessages().size(), 26u);
}

}  // namespace
}  // namespace qv
