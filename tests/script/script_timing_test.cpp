// The due moments LoadTaskScript gives a task's items, and the shared queue's hand-offs.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "script/script_queue.h"
#include "script/script_timing.h"

namespace qv {
namespace {

// Loads small tasks through appendTaskScript under a hand-set clock and compares the due moments
// the queue ends up with, end markers included. Times count in hundredths of a second, so a
// ten-second wait shows up as 1000. A task's start is two delays after now, or one delay after the
// last queued entry when that is later, and the items then add their own delays to it. The last
// tests open a TickScope, during which additions and stops are held back until the scope closes,
// while removeHead acts at once.
constexpr Date kDay = 82000;
constexpr int kDelay = 50;

// For a "Wait" item the third argument decides how it is timed: "And" or "Or" travels in
// DDEApplicationName.
ScriptItem item(std::string action, int seconds = 0, std::string andOr = {}) {
    ScriptItem result;
    result.Action = std::move(action);
    result.SecondsToWait = seconds;
    result.DDEApplicationName = std::move(andOr);
    return result;
}

// The part of a queue entry the timing tests compare. The defaulted equality lets whole vectors go
// into one EXPECT_EQ, so a missing or extra entry fails as well as a wrong moment.
struct Due {
    std::string action;
    Date date;
    Time time;
    bool operator==(const Due&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Due;
// without it a failure would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Due& due) {
    return out << due.action << "@" << due.date << "/" << due.time;
}

std::vector<Due> dues(const ScriptQueue& queue) {
    std::vector<Due> result;
    for (const auto& entry : queue.snapshot()) {
        result.push_back({entry.item.Action, entry.DueDate, entry.DueTime});
    }
    return result;
}

class ScriptTimingTest : public ::testing::Test {
  protected:
    // Stands at nine o'clock unless a test sets it, which is what makes exact due times possible.
    ManualClock clock{kDay, timeFromHms(9, 0)};
    ScriptQueue queue;
    const Time nine = timeFromHms(9, 0);
};

// The start is nine + 100 and an ordinary item adds its delay before it is stamped, giving 150 and
// 200. The end marker adds none and shares the last item's moment.
TEST_F(ScriptTimingTest, ItemsAreSpacedByTheDelayFromTwoDelaysAfterNow) {
    appendTaskScript(queue, clock, kDelay, {item("Send Keystrokes"), item("Set Focus")});
    EXPECT_EQ(dues(queue), (std::vector<Due>{{"Send Keystrokes", kDay, nine + 150},
                                             {"Set Focus", kDay, nine + 200},
                                             {"**End**", kDay, nine + 200}}));
}

// The first end marker is due at nine + 200. One delay leads to the second start at 250, another
// to its item at 300, so scripts loaded back to back don't overlap.
TEST_F(ScriptTimingTest, ASecondTaskStartsOneDelayAfterTheFirstOnesEndMarker) {
    appendTaskScript(queue, clock, kDelay, {item("Send Keystrokes"), item("Set Focus")});
    appendTaskScript(queue, clock, kDelay, {item("Display Message")});
    const std::vector<Due> all = dues(queue);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3], (Due{"Display Message", kDay, nine + 200 + kDelay + kDelay}));
    EXPECT_EQ(all[4], (Due{"**End**", kDay, nine + 300}));
}

// With no item to add a delay, the marker shows the bare start: nine plus two delays.
TEST_F(ScriptTimingTest, ATaskWithoutItemsQueuesALoneEndMarker) {
    appendTaskScript(queue, clock, kDelay, {});
    EXPECT_EQ(dues(queue), (std::vector<Due>{{"**End**", kDay, nine + 100}}));
}

// Three items and a marker make four entries per task, so the "And" task is at indices 0 to 3 and
// the "Or" task at 4 to 7.
TEST_F(ScriptTimingTest, AndWaitAddsItsSecondsAndOrWaitAddsNothing) {
    appendTaskScript(queue, clock, kDelay,
                     {item("Send Keystrokes"), item("Wait", 10, "And"), item("Set Focus")});
    appendTaskScript(queue, clock, kDelay,
                     {item("Send Keystrokes"), item("Wait", 10, "Or"), item("Set Focus")});
    const std::vector<ScriptQueueEntry> all = queue.snapshot();
    ASSERT_EQ(all.size(), 8u);
    // "And": the next item is 10 seconds plus one delay after the item before the wait.
    EXPECT_EQ(all[1].DueTime, all[0].DueTime + 1000);
    EXPECT_EQ(all[2].DueTime, all[0].DueTime + 1000 + kDelay);
    // "Or" without a window adds no time at all; its deadline is cleared until it runs.
    EXPECT_EQ(all[5].DueTime, all[4].DueTime);
    EXPECT_EQ(all[6].DueTime, all[4].DueTime + kDelay);
    EXPECT_EQ(all[5].item.TimeElapsed, 0);
}

// Read as "And", the lower-case spelling would push the next item to 1050 after the wait instead
// of 50.
TEST_F(ScriptTimingTest, AHandWrittenLowerCaseOrIsTimedAsTheOrWaitItRunsAs) {
    appendTaskScript(queue, clock, kDelay, {item("Wait", 10, "or"), item("Set Focus")});
    const std::vector<ScriptQueueEntry> all = queue.snapshot();
    EXPECT_EQ(all[1].DueTime, all[0].DueTime + kDelay);
}

// The condition is due right at the start, 100, the keystrokes one delay later, and the closing
// item and marker stay at 150.
TEST_F(ScriptTimingTest, IfActionsAndEndIfAddNoDelay) {
    appendTaskScript(queue, clock, kDelay,
                     {item("If Window..."), item("Send Keystrokes"), item("...End If")});
    EXPECT_EQ(dues(queue), (std::vector<Due>{{"If Window...", kDay, nine + 100},
                                             {"Send Keystrokes", kDay, nine + 150},
                                             {"...End If", kDay, nine + 150},
                                             {"**End**", kDay, nine + 150}}));
}

TEST_F(ScriptTimingTest, IfTimeElapsedHoldsItsDeadlineFromTheStartOfTheScript) {
    ScriptItem elapsed = item("If Time Elapsed...");
    elapsed.TimeElapsed = 30;
    appendTaskScript(queue, clock, kDelay, {item("Wait", 10, "And"), elapsed});
    const std::vector<ScriptQueueEntry> all = queue.snapshot();
    // Loading reuses both fields: SecondsToWait now holds the day of the deadline, and TimeElapsed
    // changes from a number of seconds to a time of day.
    EXPECT_EQ(all[1].item.SecondsToWait, kDay);
    // The 30 seconds count from the script's start at nine + 100, not from the end of the
    // ten-second wait before it, which would give 1000 more.
    EXPECT_EQ(all[1].item.TimeElapsed, nine + 100 + 3000);
}

TEST_F(ScriptTimingTest, DueMomentsCarryPastMidnight) {
    // The start, 100 later, still falls on this day at kLastTimeOfDay - 20, but the first item's
    // further 50 crosses midnight by 30.
    clock.set(kDay, kLastTimeOfDay - 120);
    ScriptItem elapsed = item("If Time Elapsed...");
    elapsed.TimeElapsed = 86400;  // a new item's default: one day
    appendTaskScript(queue, clock, kDelay, {item("Send Keystrokes"), elapsed});
    const std::vector<ScriptQueueEntry> all = queue.snapshot();
    EXPECT_EQ(all[0].DueDate, kDay + 1);
    EXPECT_EQ(all[0].DueTime, 30);
    EXPECT_EQ(all[1].item.SecondsToWait, kDay + 1);
    // One whole day after the start gives the same time of day on the next date, so only the date
    // moves.
    EXPECT_EQ(all[1].item.TimeElapsed, kLastTimeOfDay - 20);
}

// The date is compared before the time: 500 is earlier in the day than nine o'clock, yet the entry
// is later because it belongs to tomorrow. The item is due at 500 + 50 + 50.
TEST_F(ScriptTimingTest, ALaterDayInTheQueueMovesTheStartToThatDay) {
    ScriptQueueEntry tomorrow = endMarkerEntry(kDay + 1, 500);
    queue.append({tomorrow});
    appendTaskScript(queue, clock, kDelay, {item("Set Focus")});
    const std::vector<Due> all = dues(queue);
    EXPECT_EQ(all[1], (Due{"Set Focus", kDay + 1, 500 + kDelay + kDelay}));
}

TEST(ScriptQueueHandOff, AppendsAndStopDuringATickLandWhenItEnds) {
    ManualClock clock{kDay, 100};
    ScriptQueue queue;
    appendTaskScript(queue, clock, kDelay, {item("Set Focus")});
    {
        // The scope's end is what applies the held-back calls, so the final state has to be read
        // after the closing brace.
        ScriptQueue::TickScope tick(queue);
        queue.stopAll();
        queue.queueMessage(7, kDay, 100);
        EXPECT_EQ(queue.size(), 2u) << "nothing changes under the runner's feet";
        queue.removeHead();
        EXPECT_EQ(queue.size(), 1u);
    }
    // Order matters here: the stop clears the left-over end marker and the message is added
    // afterwards. The other way round, the stop would wipe out the message too.
    const std::vector<ScriptQueueEntry> all = queue.snapshot();
    ASSERT_EQ(all.size(), 1u) << "the stop, then the message, after the tick";
    EXPECT_EQ(all[0].item.Action, "Send Email");
    EXPECT_EQ(all[0].item.EmailID, 7);
    EXPECT_EQ(queue.stopCount(), 1u);
}

// Due moments are worked out when the append lands, not when it is called. Behind the entry at
// 5000 the item would be due at 5100; with that entry removed it is 100 + 100 + 50 = 250.
TEST(ScriptQueueHandOff, ATaskLoadedDuringATickIsTimedBehindTheQueueAsItThenIs) {
    ManualClock clock{kDay, 100};
    ScriptQueue queue;
    queue.append({endMarkerEntry(kDay, 5000)});
    {
        ScriptQueue::TickScope tick(queue);
        appendTaskScript(queue, clock, kDelay, {item("Set Focus")});
        queue.removeHead();
    }
    // The earlier entry was gone when the append landed: timed from now.
    EXPECT_EQ(dues(queue), (std::vector<Due>{{"Set Focus", kDay, 250}, {"**End**", kDay, 250}}));
}

}  // namespace
}  // namespace qv
