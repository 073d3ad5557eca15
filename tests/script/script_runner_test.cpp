// The runner against recording fakes and a settable clock: ticks, waits, conditions, block
// skipping, the stop command, status texts and the event log.
#include "script/script_runner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "core/fixed_text.h"
#include "platform/null_desktop.h"
#include "runner_fakes.h"
#include "script/script_timing.h"
#include "scripted_prompter.h"

namespace qv {
namespace {

constexpr Date kDay = 82000;
// Times here count hundredths of a second, so this puts half a second between the items of a
// script.
constexpr int kDelay = 50;

ScriptItem item(std::string action) {
    ScriptItem result;
    result.Action = std::move(action);
    return result;
}
ScriptItem keys(std::string text) {
    ScriptItem result = item("Send Keystrokes");
    result.Keystrokes = std::move(text);
    return result;
}
// The And/Or word travels in DDEApplicationName. With "And" and 0 seconds the wait depends on the
// window alone, with an empty window on the seconds alone, and a "~" before the title waits for
// the window to go.
ScriptItem wait(int seconds, std::string andOr, std::string window = {}) {
    ScriptItem result = item("Wait");
    result.SecondsToWait = seconds;
    result.DDEApplicationName = std::move(andOr);
    result.WaitForWindow = std::move(window);
    return result;
}
ScriptItem ifWindow(std::string title, std::string existance) {
    ScriptItem result = item("If Window...");
    result.WindowTitleToCheckFor = std::move(title);
    result.WindowExistance = std::move(existance);
    return result;
}
ScriptItem ifTime(std::string condition, int seconds) {
    ScriptItem result = item("If Time Elapsed...");
    result.IfTimeElapsed = std::move(condition);
    result.TimeElapsed = seconds;
    return result;
}
// The name goes into Path and the value into Command, the same layout that the item form writes.
ScriptItem setValue(std::string name, std::string value) {
    ScriptItem result = item("Set Value");
    result.Path = std::move(name);
    result.Command = std::move(value);
    return result;
}
ScriptItem endIf() {
    return item("...End If");
}

// The runner is built from the members above it, so they must be declared first. Tests reach it
// through load() and tick(), and read the results from values, log, desktop, launcher, bus and
// statuses.
class ScriptRunnerTest : public ::testing::Test {
  protected:
    ScriptRunnerTest() {
        // emplace_back() makes a string of its own from the view, which need not stay valid after
        // the call.
        runner.setStatusSink([this](std::string_view text) { statuses.emplace_back(text); });
    }

    // Due times are counted from the clock's present moment, so set the clock before loading. A
    // second call puts its script behind the first, and each script gets an "**End**" entry, even
    // an empty one.
    void load(std::vector<ScriptItem> items) {
        appendTaskScript(queue, clock, kDelay, std::move(items));
    }
    // One timer tick every half second, as while a script runs.
    void tick() {
        clock.advance(50);
        runner.RunnerTick();
    }
    // At most 400 ticks, which is 200 seconds on the test clock. A script that hangs fails here
    // instead of looping without end.
    void runUntilEmpty(int maxTicks = 400) {
        for (int i = 0; i < maxTicks && !queue.isEmpty(); ++i) tick();
        ASSERT_TRUE(queue.isEmpty()) << "the script did not end";
    }
    std::vector<std::string> queuedActions() const {
        std::vector<std::string> result;
        for (const auto& entry : queue.snapshot()) result.push_back(entry.item.Action);
        return result;
    }
    std::vector<std::string> scriptLog() const { return log.data("Script"); }

    ManualClock clock{kDay, timeFromHms(9, 0)};
    ScriptQueue queue;
    test::ScriptedPrompter prompter;
    test::RecordingLog log;
    ValueList values{clock};
    test::RecordingDesktop desktop;
    test::RecordingLauncher launcher;
    test::RecordingBus bus;
    Settings settings;
    test::ClockPacer pacer{clock};
    ScriptRunner runner{
        {queue, clock, prompter, log, values, desktop, launcher, bus, settings, pacer}};
    std::vector<std::string> statuses;
};

TEST_F(ScriptRunnerTest, TwoTasksRunOneAfterTheOtherAndTheStatusEndsCompleted) {
    // "[A]" is replaced when the item runs, not when it is loaded, so B receives the 1 that the
    // first item has just stored.
    load({setValue("A", "1"), setValue("B", "[A]")});
    load({setValue("C", "3")});
    runUntilEmpty();
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"Set Value", "Set Value", "**End**",
                                                     "Set Value", "**End**"}));
    EXPECT_EQ(values.GetValue("B"), "1");
    EXPECT_EQ(values.GetValue("C"), "3");
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back(), "Script Completed");
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(ScriptRunnerTest, NothingRunsBeforeItsDueMomentAndTheStatusShowsTheComingItem) {
    load({setValue("A", "1")});  // due at 09:00:01.50
    runner.RunnerTick();
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_TRUE(statuses.empty()) << "more than a second away: no status yet";
    // Now 0.90 seconds remain of the 1.50, which is within the second in which the coming item is
    // announced.
    clock.advance(60);
    runner.RunnerTick();
    EXPECT_EQ(queue.size(), 2u) << "due within a second: shown, not run";
    EXPECT_EQ(statuses, (std::vector<std::string>{"Set Value-A = 1"}));
    // 60 + 91 = 151 hundredths, just past the due moment at 150, so the item runs and the end
    // marker is the next to be shown.
    clock.advance(91);
    runner.RunnerTick();
    EXPECT_EQ(queuedActions(), (std::vector<std::string>{"**End**"}));
    EXPECT_EQ(statuses.back(), "**End**") << "an item without description shows its action";
}

TEST_F(ScriptRunnerTest, TheStatusOfAQueuedIfTimeElapsedShowsItsSecondsNotItsDeadline) {
    load({ifTime("Greater Than", 30), endIf()});
    // Asked directly and without a tick, since a tick this early would not send a status yet.
    EXPECT_EQ(runner.statusText(), "If Time Elapsed...-30 seconds");
}

TEST_F(ScriptRunnerTest, ALoneEndMarkerIsLoggedAndRemovedOnItsDueTick) {
    load({});
    runUntilEmpty();
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"**End**"}));
    EXPECT_EQ(statuses.back(), "Script Completed");
}

TEST_F(ScriptRunnerTest, AnOverdueQueueRunsOneItemPerTick) {
    load({setValue("A", "1"), setValue("B", "2"), setValue("C", "3")});
    // All four entries, three items and the end marker, are overdue by now. A tick still takes
    // just one: 4, then 3, then 2 remain.
    clock.advance(100000);  // the monitor was inactive meanwhile
    runner.RunnerTick();
    EXPECT_EQ(queue.size(), 3u);
    runner.RunnerTick();
    EXPECT_EQ(queue.size(), 2u);
}

TEST_F(ScriptRunnerTest, AnAndWaitOfTenSecondsHoldsTheNextItemThatLong) {
    load({setValue("A", "1"), wait(10, "And"), setValue("B", "2")});
    const Time start = clock.now();
    while (values.GetValue("B").empty() && clock.now() < start + 5000) tick();
    const Time firstItem = start + 150;
    // The first item is due at 150, the wait adds 1000 and the spacing 50, so B cannot be set
    // before start + 1200. The upper bound allows two ticks more.
    EXPECT_GE(clock.now(), firstItem + 1000 + kDelay);
    EXPECT_LT(clock.now(), firstItem + 1000 + kDelay + 100);
}

// A script file's "Wait","3000000000" (read as the largest number the field holds), and a
// negative one, would hold the script for decades or move it back: each is refused and
// logged, the rest of the script runs at its own pace.
TEST_F(ScriptRunnerTest, AWaitOutsideTheFieldsRangeIsRefusedAndTheScriptGoesOn) {
    // The first value above the limit, the largest 32-bit number and a negative one. All three
    // must be refused in the same way.
    for (const int seconds : {kLongestWaitSeconds + 1, 2147483647, -5}) {
        SCOPED_TRACE(seconds);
        log.lines.clear();
        std::vector<std::string> failures;
        // The observer refers to this round's vector, so each round installs its own before it
        // ticks.
        runner.setFailureObserver(
            [&](const ScriptQueueEntry&, std::string_view why) { failures.emplace_back(why); });
        values.SetValue("B", "");
        for (const std::string andOr : {"And", "Or"}) {
            // Both forms are tried, as an "Or" wait has a window that could end it and an "And"
            // wait does not. The loop stops once B is set, so the end marker is still queued and
            // the next load goes behind it.
            load({wait(seconds, andOr, andOr == "Or" ? "Never There" : ""), setValue("B", "2")});
            const Time start = clock.now();
            while (values.GetValue("B").empty() && clock.now() < start + 5000) tick();
            EXPECT_EQ(values.GetValue("B"), "2") << andOr;
            // Ten seconds are ample for two items at normal spacing. A refused wait must not hold
            // the script, not even for the largest allowed time.
            EXPECT_LT(clock.now(), start + 1000) << andOr;
            values.SetValue("B", "");
        }
        // One failure for the "And" form and one for the "Or" form, so a refused wait is not tried
        // again on later ticks.
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_NE(failures[0].find("outside 0 to 999999 seconds"), std::string::npos);
        const auto logged = log.data("Script");
        EXPECT_NE(std::find(logged.begin(), logged.end(),
                            "Wait " + std::to_string(seconds) + " s refused: outside 0-999999"),
                  logged.end());
    }
}

TEST_F(ScriptRunnerTest, AnOrWaitEndsAtItsSecondsWhenTheWindowNeverComes) {
    load({wait(10, "Or", "Never There"), setValue("B", "2")});
    const Time start = clock.now();
    while (values.GetValue("B").empty() && clock.now() < start + 5000) tick();
    // Due one moment after start, deadline 10 s later, then the spacing that followed it.
    EXPECT_GE(clock.now(), start + 100 + 1000);
    // With the bound above this gives a window from 11 to 13.5 seconds after the start. Nothing
    // was found, so nothing may receive the focus.
    EXPECT_LT(clock.now(), start + 100 + 1000 + kDelay + 200);
    EXPECT_TRUE(desktop.focused.empty());
}

TEST_F(ScriptRunnerTest, AnOrWaitEndsWhenTheWindowAppearsAndGivesItTheFocus) {
    load({wait(60, "Or", "Editor"), setValue("B", "2")});
    // Five of the 60 seconds pass and the wait is still at the head. Once the window opens, a
    // single tick ends the wait and focuses it.
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(queuedActions().front(), "Wait");
    const WindowId editor = desktop.open("Editor");
    tick();
    EXPECT_EQ(desktop.focused, (std::vector<WindowId>{editor}));
    EXPECT_EQ(queuedActions().front(), "Set Value");
    runUntilEmpty();
    EXPECT_EQ(values.GetValue("B"), "2");
}

TEST_F(ScriptRunnerTest, ATildeWaitEndsWhenTheWindowIsGoneAndShiftsTheLaterItems) {
    const WindowId saving = desktop.open("Saving");
    load({wait(0, "And", "~Saving"), setValue("A", "1"), setValue("B", "2")});
    tick();
    tick();
    tick();  // the wait is at the head and due now
    ASSERT_EQ(queuedActions().front(), "Wait");
    const std::vector<ScriptQueueEntry> before = queue.snapshot();
    const Time waitStart = clock.now();
    // These 14 ticks and the one after the close make 750 hundredths. That is the value of waited,
    // which each later entry must be moved by.
    for (int i = 0; i < 14; ++i) tick();  // 7 seconds
    EXPECT_EQ(queuedActions().front(), "Wait") << "the window is still there";
    desktop.close(saving);
    tick();
    const Time waited = clock.now() - waitStart;
    const std::vector<ScriptQueueEntry> after = queue.snapshot();
    ASSERT_EQ(after.size(), before.size() - 1);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The index is one higher in the old snapshot because the wait was at its head and has
        // left the queue.
        EXPECT_EQ(after[i].DueTime, before[i + 1].DueTime + waited) << "entry " << i;
    }
    EXPECT_TRUE(desktop.focused.empty()) << "a disappearing window is not focused";
}

TEST_F(ScriptRunnerTest, AWindowWaitAcrossMidnightShiftsByTheTimeReallyWaited) {
    clock.set(kDay, kLastTimeOfDay - 1000);  // 23:59:50
    load({wait(0, "And", "Editor"), setValue("A", "1")});
    tick();
    tick();
    tick();
    ASSERT_EQ(queuedActions().front(), "Wait");
    const Time waitStart = clock.now();
    const ScriptQueueEntry before = queue.snapshot()[1];
    // Midnight counts as 1, so 2001 is 20 seconds into the new day. The wait began at
    // kLastTimeOfDay - 850, which makes a shift of 850 + 2001 = 2851. Subtracting the two clock
    // times alone would give a large negative number.
    clock.set(kDay + 1, 2001);  // 00:00:20 the next day
    desktop.open("Editor");
    runner.RunnerTick();
    const ScriptQueueEntry after = queue.snapshot()[0];
    // The whole shift goes into the due time and the date stays, so a due time may lie beyond the
    // last moment of its day.
    EXPECT_EQ(after.DueDate, before.DueDate);
    EXPECT_EQ(after.DueTime, before.DueTime + (kLastTimeOfDay - waitStart) + 2001);
}

// The clock is set back an hour while a window wait runs: the wait still sees the window come
// and the items behind it keep their distance from the wait's end instead of waiting an hour.
TEST_F(ScriptRunnerTest, AClockSetBackDuringAWindowWaitNeitherStallsNorDelaysTheScript) {
    clock.set(kDay, timeFromHms(10, 0));
    load({wait(0, "And", "Editor"), setValue("A", "1")});
    for (int i = 0; i < 4; ++i) tick();
    ASSERT_EQ(queuedActions().front(), "Wait");
    const ScriptQueueEntry before = queue.snapshot()[1];
    // The distance between the next item and the present moment, taken before the clock jumps. It
    // must still hold afterwards, with a second to spare.
    const Time gap = before.DueTime - clock.now();
    clock.set(kDay, timeFromHms(9, 0));
    // One tick with the window still absent, so the runner meets a clock that is earlier than the
    // start of its wait.
    tick();
    desktop.open("Editor");
    tick();
    ASSERT_EQ(queuedActions().front(), "Set Value") << "the wait ended when the window came";
    const ScriptQueueEntry after = queue.snapshot()[0];
    EXPECT_EQ(after.DueDate, kDay);
    // If the old due time were kept, the item would be about an hour away, or 360000 hundredths.
    EXPECT_LE(after.DueTime - clock.now(), gap + 100);
    for (int i = 0; i < 10 && !queue.isEmpty(); ++i) tick();
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(values.GetValue("A"), "1");
}

TEST_F(ScriptRunnerTest, AStopDuringAWindowWaitLeavesNoStaleStartForTheNextWait) {
    load({wait(0, "And", "Editor"), setValue("A", "1")});
    // A start moment left over from this wait would add some 20 seconds to the shift of the next
    // one. The limit of 200 hundredths below is far under that.
    for (int i = 0; i < 40; ++i) tick();  // 20 seconds of waiting
    queue.stopAll();
    load({wait(0, "And", "Editor"), setValue("B", "2")});
    tick();
    tick();
    tick();
    const std::vector<ScriptQueueEntry> before = queue.snapshot();
    desktop.open("Editor");
    tick();
    const std::vector<ScriptQueueEntry> after = queue.snapshot();
    ASSERT_EQ(after.size(), 2u);
    // Both entries are the "Set Value" of the second script: it stood behind the wait before and
    // is at the head now.
    EXPECT_LT(after[0].DueTime - before[1].DueTime, 200) << "shifted by this wait only";
}

TEST_F(ScriptRunnerTest, AFailedIfWindowRemovesItsBlockWithNestedBlocks) {
    desktop.open("Editor");
    // The inner "...End If" must not end the skipping, or C would be set. The nested block
    // therefore has to be counted, and the skip runs on to the second "...End If".
    load({ifWindow("Editor", "Window Doesn't Exist"), setValue("A", "1"), ifTime("Greater Than", 0),
          setValue("B", "2"), endIf(), setValue("C", "3"), endIf(), setValue("D", "4")});
    runUntilEmpty();
    EXPECT_EQ(values.GetValue("A"), "");
    EXPECT_EQ(values.GetValue("B"), "");
    EXPECT_EQ(values.GetValue("C"), "");
    EXPECT_EQ(values.GetValue("D"), "4");
    // Skipped items leave no line, but the "...End If" that closes the failed block does.
    EXPECT_EQ(scriptLog(),
              (std::vector<std::string>{"If Window...", "...End If", "Set Value", "**End**"}));
}

TEST_F(ScriptRunnerTest, AnIfWindowThatHoldsRunsItsBlock) {
    desktop.open("Editor");
    load({ifWindow("Editor", "Window Exists"), setValue("A", "1"), endIf(),
          ifWindow("Other*", "Window Doesn't Exist"), setValue("B", "2"), endIf()});
    runUntilEmpty();
    EXPECT_EQ(values.GetValue("A"), "1");
    EXPECT_EQ(values.GetValue("B"), "2");
}

TEST_F(ScriptRunnerTest, IfTimeElapsedLessHoldsAndGreaterFailsTenSecondsIn) {
    // Some ten seconds of the script have passed at the first test and little more at the second.
    // "Less Than" 30 therefore holds and "Greater Than" 30 fails.
    load({wait(10, "And"), ifTime("Less Than", 30), setValue("LESS", "1"), endIf(),
          ifTime("Greater Than", 30), setValue("GREATER", "1"), endIf()});
    runUntilEmpty();
    EXPECT_EQ(values.GetValue("LESS"), "1");
    EXPECT_EQ(values.GetValue("GREATER"), "");
}

TEST_F(ScriptRunnerTest, IfTimeElapsedGreaterHoldsOnceTheTimeHasPassed) {
    // The same two tests as above with a wait of 40 seconds, past the limit of 30, so the results
    // change places.
    load({wait(40, "And"), ifTime("Greater Than", 30), setValue("GREATER", "1"), endIf(),
          ifTime("Less Than", 30), setValue("LESS", "1"), endIf()});
    runUntilEmpty();
    EXPECT_EQ(values.GetValue("GREATER"), "1");
    EXPECT_EQ(values.GetValue("LESS"), "");
}

TEST_F(ScriptRunnerTest, AnIfWithoutEndIfEatsIntoTheNextScriptUpToItsFirstEndIf) {
    desktop.open("Editor");
    // The skip looks for an "...End If" and does not stop at the end marker of its own script. It
    // removes B, that marker and C, and D is the first item to run again.
    load({setValue("A", "1"), ifWindow("Editor", "Window Doesn't Exist"), setValue("B", "2")});
    load({setValue("C", "3"), endIf(), setValue("D", "4")});
    runUntilEmpty();
    EXPECT_EQ(values.GetValue("A"), "1");
    EXPECT_EQ(values.GetValue("B"), "");
    EXPECT_EQ(values.GetValue("C"), "");
    EXPECT_EQ(values.GetValue("D"), "4");
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"Set Value", "If Window...", "...End If",
                                                     "Set Value", "**End**"}));
}

TEST_F(ScriptRunnerTest, AnIfWithoutEndIfAtTheEndOfTheQueueEmptiesIt) {
    desktop.open("Editor");
    load({ifWindow("Editor", "Window Doesn't Exist"), setValue("B", "2")});
    runUntilEmpty();
    // With no "...End If" anywhere in the queue, the end marker is removed as well and no
    // "**End**" line appears. The closing status is still sent.
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"If Window..."}));
    EXPECT_EQ(statuses.back(), "Script Completed");
}

TEST_F(ScriptRunnerTest, ExitScriptLeavesTheNextScriptAlone) {
    load({setValue("A", "1"), item("Exit Script"), setValue("B", "2")});
    load({setValue("C", "3")});
    runUntilEmpty();
    EXPECT_EQ(values.GetValue("B"), "");
    EXPECT_EQ(values.GetValue("C"), "3");
    // The exit leaves no line of its own. It drops the rest of its script up to the end marker,
    // which still runs, and so the second script stays whole, unlike after an If without "...End
    // If".
    EXPECT_EQ(scriptLog(),
              (std::vector<std::string>{"Set Value", "**End**", "Set Value", "**End**"}));
}

TEST_F(ScriptRunnerTest, IfValueLogsItsResultAndSkipsOnFalse) {
    load({setValue("N", "5"),
          [] {
              // "If Value..." borrows fields: the value's name is in Command, the comparison in
              // WindowTitleToCheckFor and the other side in WaitForWindow. This one asks whether 5
              // > 7.
              ScriptItem test = item("If Value...");
              test.Command = "N";
              test.WindowTitleToCheckFor = ">";
              test.WaitForWindow = "7";
              return test;
          }(),
          setValue("BIG", "1"), endIf()});
    runUntilEmpty();
    EXPECT_EQ(values.GetValue("BIG"), "");
    const std::vector<std::string> lines = scriptLog();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], padText("If Value...", 27) + " *FALSE*");
}

TEST_F(ScriptRunnerTest, AnUnknownActionIsReportedAndTheScriptGoesOn) {
    prompter.expect(kButtonOk, "Script Error");
    load({item("Other"), setValue("A", "1")});
    runUntilEmpty();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    // The action is padded to 27 here as well: "Other" has 5 characters and 22 blanks follow.
    EXPECT_EQ(prompter.boxes()[0].text, "Invalid script option:  Other" + std::string(22, ' '));
    EXPECT_EQ(values.GetValue("A"), "1");
}

TEST_F(ScriptRunnerTest, ATickWhileAMessageBoxIsOpenDoesNothing) {
    ScriptItem message = item("Display Message");
    message.DDEApplicationName = "Hold on";
    load({message, setValue("A", "1")});
    // A real message box runs an event loop in which the timer goes on firing. This prompter
    // imitates that by calling the runner again from inside ask().
    struct TickingPrompter final : Prompter {
        std::function<void()> whileOpen;
        int ask(const MessageBoxRequest&) override {
            whileOpen();  // the frame's timer fires inside the box's event loop
            return kButtonOk;
        }
    } ticking;
    ScriptRunner boxRunner{
        {queue, clock, ticking, log, values, desktop, launcher, bus, settings, pacer}};
    ticking.whileOpen = [&] {
        // Five seconds pass, enough to make the next item due. If the inner tick did any work, it
        // would take "Set Value" off the queue or open the same message again.
        clock.advance(500);
        boxRunner.RunnerTick();
    };
    for (int i = 0; i < 4; ++i) {
        clock.advance(50);
        boxRunner.RunnerTick();
    }
    EXPECT_EQ(queuedActions(), (std::vector<std::string>{"Set Value", "**End**"}))
        << "the message was performed once and the item behind it waited for the box";
}

TEST_F(ScriptRunnerTest, DisplayMessageShowsTranslatedTextAndTitle) {
    prompter.expect(kButtonOk, "Note for Ann");
    ScriptItem message = item("Display Message");
    message.DDEApplicationName = "Size is [S]";
    message.DDEApplicationTopic = "Note for [WHO]";
    // Text and title are translated when the message is shown, so they see the values that the two
    // items before it stored. The expected caption "Note for Ann" checks the title.
    load({setValue("S", "12"), setValue("WHO", "Ann"), message});
    runUntilEmpty();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Size is 12");
}

TEST_F(ScriptRunnerTest, DebugModeShowsTheBoxesOfConditionsAndWaits) {
    settings.Debug = 1;
    desktop.open("Editor");
    ScriptItem focus = item("Set Focus");
    focus.FocusOnWindow = "Nowhere";
    // The answers are used in the order in which the boxes open, so this list fixes the sequence:
    // the failed focus, the passed test, two boxes for the completed wait and the failed test.
    prompter.expect(kButtonOk, "Failed Set Focus");
    prompter.expect(kButtonOk, "Test passed");
    prompter.expect(kButtonOk, "Debug");  // Completed wait.
    prompter.expect(kButtonOk, "Debug");  // Switched to window:
    prompter.expect(kButtonOk, "Test failed");
    load({focus, ifWindow("Editor", "Window Exists"), endIf(), wait(0, "And", "Editor"),
          ifWindow("Editor", "Window Doesn't Exist"), endIf()});
    runUntilEmpty();
    // This shows that no expected box stayed away, and the count of five that no further one
    // opened.
    EXPECT_TRUE(prompter.allAnswersUsed());
    ASSERT_EQ(prompter.boxes().size(), 5u);
    EXPECT_EQ(prompter.boxes()[0].text, "Nowhere");
    EXPECT_EQ(prompter.boxes()[2].text, "Completed wait.");
    EXPECT_EQ(prompter.boxes()[3].text, "Switched to window:\rEditor");
    EXPECT_EQ(prompter.boxes()[4].text, "Removing task items.");
}

TEST_F(ScriptRunnerTest, SendEmailWithoutMailSetUpSaysSoInTheLog) {
    // The message is put into the queue directly and not through load(), so there is no end marker
    // and the log has just two lines. The reason comes first, the action after it.
    queue.queueMessage(12, clock.today(), clock.now());
    runUntilEmpty();
    const std::vector<std::string> lines = scriptLog();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("mail is not set up"), std::string::npos);
    EXPECT_EQ(lines[1], "Send Email");
}

TEST_F(ScriptRunnerTest, AStopDuringAMessageBoxLandsAfterTheTick) {
    ScriptItem message = item("Display Message");
    message.DDEApplicationName = "Hold on";
    load({message, setValue("A", "1")});
    struct StoppingPrompter final : Prompter {
        ScriptQueue* queue = nullptr;
        int ask(const MessageBoxRequest&) override {
            // The runner is in the middle of an item, so the stop must not empty the queue under
            // it. The entries are still there right after the call and go once the tick is over.
            // Outside a tick stopAll() empties the queue at once.
            queue->stopAll();  // the tray's stop command while the box is open
            EXPECT_FALSE(queue->isEmpty());
            return kButtonOk;
        }
    } stopping;
    stopping.queue = &queue;
    ScriptRunner boxRunner{
        {queue, clock, stopping, log, values, desktop, launcher, bus, settings, pacer}};
    for (int i = 0; i < 10 && !queue.isEmpty(); ++i) {
        clock.advance(50);
        boxRunner.RunnerTick();
    }
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(values.GetValue("A"), "");
}

// The first character of the options tells whether to wait for the program's end: "1" waits, while
// "0" or an empty text goes on. waitLimit is in seconds, and with 0 no time-out ends the wait.
ScriptItem startProgram(std::string command, std::string options, int waitLimit = 0) {
    ScriptItem result = item("Start Program");
    result.Command = std::move(command);
    result.DDEApplicationName = std::move(options);
    result.TimeElapsed = waitLimit;
    return result;
}

TEST_F(ScriptRunnerTest, TheStopCommandDuringWaitForProgramEndLeavesTheProgramRunning) {
    load({startProgram("long-job --now", "1"), setValue("A", "1")});
    for (int i = 0; i < 20; ++i) tick();
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].program, "long-job");
    // Once the program is started, the item stays at the head under this new action name and holds
    // back the items behind it.
    EXPECT_EQ(queuedActions().front(), "Wait for Program End");
    EXPECT_EQ(statuses.back(), "Wait for Program End-long-job --now");
    queue.stopAll();
    EXPECT_TRUE(queue.isEmpty());
    // The stop drops the queue entries and nothing else: the launcher is not asked to end the
    // program.
    EXPECT_TRUE(launcher.ended.empty());
    EXPECT_EQ(launcher.status.state, ProcessState::Running);
    EXPECT_EQ(values.GetValue("A"), "");
}

TEST_F(ScriptRunnerTest, WaitForProgramEndEndsWithTheProgramWhateverItsExitCode) {
    load({startProgram("job", "1"), setValue("A", "1")});
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(queuedActions().front(), "Wait for Program End");
    // An exit code other than 0 counts as an end like any other, so the script goes on to the next
    // item.
    launcher.status = {ProcessState::Exited, 3};
    runUntilEmpty();
    EXPECT_EQ(values.GetValue("A"), "1");
    const std::vector<std::string> lines = scriptLog();
    // A start that waits is logged under its second name when the wait is over. There is no "Start
    // Program" line before it.
    EXPECT_EQ(lines.front(), "Wait for Program End");
}

TEST_F(ScriptRunnerTest, WaitForProgramEndEndsAtItsTimeOutWhileTheProgramRuns) {
    load({startProgram("job", "1", 30), setValue("A", "1")});
    const Time start = clock.now();
    while (values.GetValue("A").empty() && clock.now() < start + 10000) tick();
    // The limit is 30 seconds, or 3000 hundredths. The further 400 leave room for the first due
    // moment, the spacing and the ticks. The program is left running.
    EXPECT_GE(clock.now(), start + 3000);
    EXPECT_LT(clock.now(), start + 3400);
    EXPECT_EQ(launcher.status.state, ProcessState::Running);
}

TEST_F(ScriptRunnerTest, AStartWithoutTheWaitOptionMovesOnAtOnce) {
    load({startProgram("editor \"my notes.txt\"", "0"), setValue("A", "1")});
    runUntilEmpty();
    ASSERT_EQ(launcher.starts.size(), 1u);
    // The quotes keep the name with its blank together as one argument and are not passed on.
    EXPECT_EQ(launcher.starts[0].arguments, (std::vector<std::string>{"my notes.txt"}));
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"Start Program", "Set Value", "**End**"}));
}

TEST_F(ScriptRunnerTest, CloseProgramAndDdeGoToTheLauncherAndTheBus) {
    ScriptItem close = item("Close Program");
    close.Command = "xterm";
    ScriptItem dde = item("DDE");
    dde.DDEApplicationName = "org.example.Probe";
    dde.DDEApplicationTopic = "/probe";
    // The first word is the method and the rest its arguments, with quotes holding "hello there"
    // together as one.
    dde.DDECommand = "org.example.Probe.Say \"hello there\"";
    load({close, dde});
    runUntilEmpty();
    EXPECT_EQ(launcher.ended, (std::vector<std::string>{"xterm"}));
    ASSERT_EQ(bus.calls.size(), 1u);
    EXPECT_EQ(bus.calls[0].method, "org.example.Probe.Say");
    EXPECT_EQ(bus.calls[0].arguments, (std::vector<std::string>{"hello there"}));
}

TEST_F(ScriptRunnerTest, SendKeystrokesTypesIntoTheDesktopWithValuesAndKeyNames) {
    load({setValue("WHO", "Ann"), keys("Hi [WHO][Enter]")});
    runUntilEmpty();
    EXPECT_EQ(desktop.allTyped(), "Hi Ann");
    // "[Enter]" goes out as key code 13 and is absent from the typed text, while "[WHO]" is a
    // value and becomes part of it.
    EXPECT_EQ(desktop.keyCodes, (std::vector<int>{13}));
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"Set Value", "Send Keystrokes", "**End**"}));
}

TEST_F(ScriptRunnerTest, EachItemIsAnnouncedOnceEvenWhileItWaits) {
    std::vector<std::string> announced;
    runner.setItemObserver(
        [&announced](const ScriptQueueEntry& entry) { announced.push_back(entry.item.Action); });
    load({wait(0, "And", "Editor"), startProgram("job", "1"), setValue("A", "1")});
    for (int i = 0; i < 10; ++i) tick();
    desktop.open("Editor");
    for (int i = 0; i < 10; ++i) tick();
    launcher.status = {ProcessState::Exited, 0};
    runUntilEmpty();
    // The window wait is looked at on many ticks but announced once. The started program appears
    // twice because its wait for the end counts as a new action.
    EXPECT_EQ(announced, (std::vector<std::string>{"Wait", "Start Program", "Wait for Program End",
                                                   "Set Value", "**End**"}));
}

TEST_F(ScriptRunnerTest, SetFocusGivesTheMatchingWindowTheFocus) {
    desktop.open("Notes - Editor");
    const WindowId target = desktop.open("Quillvane Target");
    // Opened last, so the target is neither the first nor the newest window and cannot receive the
    // focus by its place alone.
    desktop.open("Terminal");
    ScriptItem focus = item("Set Focus");
    focus.FocusOnWindow = "Quillvane Target";
    load({focus});
    runUntilEmpty();
    EXPECT_EQ(desktop.focused, (std::vector<WindowId>{target}));
    EXPECT_TRUE(prompter.boxes().empty()) << "no debug box outside debug mode";
}

// Where no window can be reached, each step that needs one says so once in the log and fails
// as it would for a missing window; everything else in the script runs.
TEST_F(ScriptRunnerTest, WithoutWindowAccessWindowStepsFailOnceEachAndTheRestRuns) {
    // Writes its notices to the same log as the runner, which lets the test check their place
    // between the steps.
    NullDesktop nowhere(&log);
    ScriptRunner blind{
        {queue, clock, prompter, log, values, nowhere, launcher, bus, settings, pacer}};
    ScriptItem focus = item("Set Focus");
    focus.FocusOnWindow = "Editor";
    ScriptItem closeFront = item("Close Program");
    ScriptItem message = item("Display Message");
    message.DDEApplicationTopic = "Note";
    message.DDEApplicationName = "done";
    load({focus, keys("Hello[Enter]"), ifWindow("Editor", "Window Exists"),
          setValue("Skipped", "1"), endIf(), wait(0, "And", "Editor"), closeFront,
          setValue("A", "1"), startProgram("job", ""), message});
    prompter.expect(kButtonOk, "Note");
    // runUntilEmpty() would tick the fixture's own runner, so this loop drives the one without
    // windows.
    for (int i = 0; i < 400 && !queue.isEmpty(); ++i) {
        clock.advance(50);
        blind.RunnerTick();
    }
    ASSERT_TRUE(queue.isEmpty()) << "a window wait without windows must not last for ever";
    // Each of the five steps that need a window has one notice directly before its own line. The
    // steps behind them are logged as usual.
    EXPECT_EQ(scriptLog(),
              (std::vector<std::string>{
                  std::string(kNoWindowAccess), "Set Focus", std::string(kNoWindowAccess),
                  "Send Keystrokes", std::string(kNoWindowAccess), "If Window...", "...End If",
                  std::string(kNoWindowAccess), "Wait", std::string(kNoWindowAccess),
                  "Close Program", "Set Value", "Start Program", "Display Message", "**End**"}));
    EXPECT_EQ(values.GetValue("A"), "1");
    EXPECT_EQ(values.GetValue("Skipped"), "")
        << "a window test that cannot be made skips its block";
    EXPECT_EQ(launcher.starts.size(), 1u);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "done");
}

// Where input reaches the focused window but no window can be listed (GNOME), the steps that
// need the list say so once each and fail; keystrokes are typed into the focused window.
TEST_F(ScriptRunnerTest, WithoutAWindowListWindowStepsFailOnceEachAndKeysAreTyped) {
    // The window opened next does exist, but the runner cannot find it in a list, so steps that
    // look for a title must fail all the same.
    desktop.windowList = false;
    desktop.open("Editor");
    ScriptItem focus = item("Set Focus");
    focus.FocusOnWindow = "Editor";
    load({focus, keys("Hello[Enter]"), ifWindow("Editor", "Window Exists"),
          setValue("Skipped", "1"), endIf(), wait(0, "And", "Editor"), item("Close Program"),
          setValue("A", "1")});
    for (int i = 0; i < 400 && !queue.isEmpty(); ++i) {
        clock.advance(50);
        runner.RunnerTick();
    }
    ASSERT_TRUE(queue.isEmpty());
    const std::string none(kNoWindowList);
    // Four notices this time, as "Send Keystrokes" needs no list. The wait ends with its notice
    // instead of holding the script.
    EXPECT_EQ(scriptLog(),
              (std::vector<std::string>{none, "Set Focus", "Send Keystrokes", none, "If Window...",
                                        "...End If", none, "Wait", none, "Close Program",
                                        "Set Value", "**End**"}));
    EXPECT_EQ(desktop.allTyped(), "Hello");
    EXPECT_EQ(desktop.keyCodes.size(), 1u) << "[Enter]";
    EXPECT_TRUE(desktop.focused.empty());
    // "Close Program" is blank here and means the window in front. Without a list no window may be
    // asked to close.
    EXPECT_TRUE(desktop.closeRequests.empty());
    EXPECT_EQ(values.GetValue("Skipped"), "");
    EXPECT_EQ(values.GetValue("A"), "1");
}

}  // namespace
}  // namespace qv
