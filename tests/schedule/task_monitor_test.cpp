// The task monitor on a real store with a settable clock and recording hand-offs.
#include "schedule/task_monitor.h"

#include <gtest/gtest.h>

#include "../store/other_station.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "schedule/schedule_exceptions.h"
#include "schedule_test_support.h"
#include "scripted_prompter.h"

namespace qv::test {
namespace {

// Plays out schedules against the monitor on a clock that moves only when a test moves it. A test
// stores schedule rows, queues the prompter's answers, and then ticks at chosen moments; the
// hand-offs record what the monitor asked for, and the store shows how the rows were moved, copied
// or removed. The store, settings, clock and recorders are shared by all ticks of a test, so
// counts add up from one tick to the next and the order of ticks matters. Answers must be queued
// before the tick that raises their box.
class TaskMonitorTest : public MonitorFixture<ManualClock> {
  protected:
    TaskMonitorTest() : MonitorFixture(ManualClock{ymd(2026, 12, 14), hm(8, 0)}) {}

    // Looks for a line whose label and data both match exactly. It tells nothing about order or
    // number, so a line logged twice passes too; tests that expect silence check log.lines itself.
    bool logged(const std::string& label, const std::string& data) {
        for (const auto& line : log.lines)
            if (line.first == label && line.second == data) return true;
        return false;
    }
};

TEST_F(TaskMonitorTest, TasksDueTogetherRunOnConsecutiveTicksEarliestFirst) {
    // The later task is stored first, so an order of running that followed the rows instead of the
    // due times would fail here.
    const std::int32_t later =
        addTask(dailyTask("Later", "Run Program", ymd(2026, 12, 14), hm(9, 0, 30)));
    const std::int32_t earlier =
        addTask(dailyTask("Earlier", "Run Program", ymd(2026, 12, 14), hm(9, 0)));
    tickAt(ymd(2026, 12, 14), hm(8, 59));
    EXPECT_TRUE(programs.calls.empty());
    EXPECT_EQ(frame.status, "Next: Earlier");

    // Both tasks are overdue by now, yet one tick runs one task. The second has to wait for the
    // next tick, a second later.
    tickAt(ymd(2026, 12, 14), hm(9, 1));
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].taskId, earlier);
    tickAt(ymd(2026, 12, 14), hm(9, 1, 1));
    ASSERT_EQ(programs.calls.size(), 2u);
    EXPECT_EQ(programs.calls[1].taskId, later);
    // A third tick finds nothing due, because each run has already moved its task to the 15th.
    tickAt(ymd(2026, 12, 14), hm(9, 1, 2));
    EXPECT_EQ(programs.calls.size(), 2u);
    EXPECT_EQ(readTask(earlier).Date, ymd(2026, 12, 15));
    EXPECT_EQ(readTask(later).Date, ymd(2026, 12, 15));
    EXPECT_EQ(history().size(), 2u);
}

class TaskMonitorWriteFailureTest : public TaskMonitorTest {
  protected:
    TaskMonitorWriteFailureTest() { options.busyWaitMs = 20; }

    std::vector<std::string> logged(const std::string& label) { return log.data(label); }
};

TEST_F(TaskMonitorWriteFailureTest, DueTasksWaitOutALockedStoreAndRunOnceWhenItAnswers) {
    const std::int32_t backup =
        addTask(dailyTask("Backup", "Run Program", ymd(2026, 12, 14), hm(9, 0)));
    const std::int32_t other =
        addTask(dailyTask("Other", "Run Program", ymd(2026, 12, 14), hm(9, 0, 30)));
    LockingStation lock(store.path());
    ASSERT_TRUE(lock.holding());
    // Two minutes of ticks with the store locked: no claim commits, so nothing is performed.
    for (int second = 0; second <= 120; ++second)
        tickAt(ymd(2026, 12, 14), hm(9, 1) + second * 100);
    EXPECT_TRUE(programs.calls.empty()) << "performed without a claim";
    EXPECT_TRUE(prompter.boxes().empty()) << "an outage shows no box";
    EXPECT_EQ(logged("Store Unavailable").size(), 1u) << "the outage is told once";
    EXPECT_EQ(frame.status, "Store unavailable - trying again");

    // Tried after 1, 2, 4, ... seconds, at most a minute apart: after 9:01:00, 9:01:01,
    // 9:01:03, 9:01:07, 9:01:15, 9:01:31 and 9:02:03, the next try is at 9:03:03.
    lock.release();
    tickAt(ymd(2026, 12, 14), hm(9, 3, 1));
    tickAt(ymd(2026, 12, 14), hm(9, 3, 2));
    EXPECT_TRUE(programs.calls.empty()) << "tried before its back-off had passed";
    tickAt(ymd(2026, 12, 14), hm(9, 3, 3));
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].taskId, backup);
    EXPECT_EQ(logged("Store Available").size(), 1u);
    EXPECT_EQ(frame.status, "Next: Backup") << "the outage text is gone";
    tickAt(ymd(2026, 12, 14), hm(9, 3, 4));
    ASSERT_EQ(programs.calls.size(), 2u);
    EXPECT_EQ(programs.calls[1].taskId, other);
    for (int second = 0; second < 10; ++second)
        tickAt(ymd(2026, 12, 14), hm(9, 3, 5) + second * 100);
    EXPECT_EQ(programs.calls.size(), 2u);
    EXPECT_EQ(readTask(backup).Date, ymd(2026, 12, 15));
    EXPECT_EQ(readTask(other).Date, ymd(2026, 12, 15));
    EXPECT_EQ(history().size(), 2u);
    EXPECT_EQ(logged("Store Unavailable").size(), 1u);
}

TEST_F(TaskMonitorWriteFailureTest, ATaskChangedDuringAnOutageKeepsThatChange) {
    const std::int32_t backup =
        addTask(dailyTask("Backup", "Run Program", ymd(2026, 12, 14), hm(9, 0)));
    {
        LockingStation lock(store.path());
        ASSERT_TRUE(lock.holding());
        tickAt(ymd(2026, 12, 14), hm(9, 1));
    }
    // A form moves the task to another day before the monitor tries again.
    ScheduleRecord moved = readTask(backup);
    moved.Date = ymd(2026, 12, 20);
    ASSERT_EQ(storeTask(tasks, moved), StoreCode::Ok);
    tickAt(ymd(2026, 12, 14), hm(9, 3));
    EXPECT_EQ(readTask(backup).Date, ymd(2026, 12, 20));
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(programs.calls.empty());
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(TaskMonitorTest, MissedBeyondTenMinutesIsSkippedWithHistory) {
    ScheduleRecord task = dailyTask("Backup", "Both", ymd(2026, 12, 14), hm(9, 0));
    task.SkipIfMissed = 1;
    task.Alarm = 1;
    task.AlarmFile = "/sounds/alarm.wav";
    const std::int32_t id = addTask(task);
    // Fifteen minutes late is beyond the ten-minute limit, so SkipIfMissed drops the message and
    // the program of this "Both" task without asking.
    tickAt(ymd(2026, 12, 14), hm(9, 15));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(programs.calls.empty());
    EXPECT_TRUE(prompter.boxes().empty());
    // This automatic skip leaves no log line, unlike a skip the user chooses by answering No.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(sound.played.size(), 1u);  // the alarm still sounds
    // The skipped task moves on just as one that ran; left on the 14th it would be due again at
    // the next tick.
    EXPECT_EQ(readTask(id).Date, ymd(2026, 12, 15));
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].Description, "(Skipped) Backup");
    // History keeps the date of the occurrence that was passed over, not the new one, and counts
    // it as completed although nothing ran.
    EXPECT_EQ(history()[0].Date, ymd(2026, 12, 14));
    EXPECT_EQ(history()[0].Completed, 1);
}

TEST_F(TaskMonitorTest, FiveMinutesLateRunsNormally) {
    ScheduleRecord task = dailyTask("Backup", "Both", ymd(2026, 12, 14), hm(9, 0));
    task.SkipIfMissed = 1;
    task.Message = "Time to back up";
    addTask(task);
    // SkipIfMissed is on here as well, but five minutes are within the limit. "Both" then gives
    // one message and one program start, and the history description carries no prefix.
    tickAt(ymd(2026, 12, 14), hm(9, 5));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message.title, "Backup");
    EXPECT_EQ(messages.shown[0].message.text, "Time to back up");
    EXPECT_EQ(programs.calls.size(), 1u);
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].Description, "Backup");
}

TEST_F(TaskMonitorTest, LateJustAfterMidnightCountsFromTheDayBefore) {
    ScheduleRecord task = dailyTask("Late night", "Run Program", ymd(2026, 12, 13), hm(23, 55));
    task.SkipIfMissed = 1;
    addTask(task);
    // From 23:55 to 0:02 is seven minutes, within the limit. Comparing the times of day alone, or
    // the dates alone, would get this wrong: the one gives a negative lateness, the other a whole
    // day.
    tickAt(ymd(2026, 12, 14), hm(0, 2));
    EXPECT_EQ(programs.calls.size(), 1u);
}

TEST_F(TaskMonitorTest, MissedTaskQuestionNoLogsAndMovesOn) {
    ScheduleRecord task = dailyTask("Report", "Run Program", ymd(2026, 12, 13), hm(9, 0));
    // Warn turns a long-missed program task into a question. SkipIfMissed is not set here, so the
    // task is not dropped before the question can be asked.
    task.Warn = 1;
    const std::int32_t id = addTask(task);
    const std::int32_t next =
        addTask(dailyTask("Next one", "Run Program", ymd(2026, 12, 14), hm(9, 10)));
    // The answer has to be waiting before the tick, since the box is answered while the tick is
    // still running.
    prompter.expect(kButtonNo, "Missed Task");
    tickAt(ymd(2026, 12, 14), hm(9, 20));
    ASSERT_EQ(prompter.boxes().size(), 1u);
    const MessageBoxRequest& box = prompter.boxes()[0];
    EXPECT_EQ(box.text, "Report was not run.  Run it now?");
    EXPECT_EQ(box.icon, BoxIcon::Question);
    EXPECT_EQ(box.buttons, kButtonYes | kButtonNo);
    EXPECT_EQ(box.defaultButton, kButtonNo);
    EXPECT_TRUE(programs.calls.empty());
    EXPECT_TRUE(logged("Missed task skipped", "Report"));
    // The date jumps from the 13th to the 15th: at 9:20 today's 9:00 is already past, so it is not
    // offered as a new occurrence.
    EXPECT_EQ(readTask(id).Date, ymd(2026, 12, 15));

    // The question took up the previous tick, so the 9:10 task gets its turn now. It is eleven
    // minutes late, but without SkipIfMissed it runs all the same.
    tickAt(ymd(2026, 12, 14), hm(9, 21));
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].taskId, next);
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(TaskMonitorTest, MissedMessageTaskIsShownWithoutQuestion) {
    ScheduleRecord task = dailyTask("Birthday", "Display Message", ymd(2026, 12, 13), hm(9, 0));
    task.Warn = 1;
    addTask(task);
    // The task is 23 hours late and has Warn set, as in the test before, but a task that just
    // displays a message does so without asking first.
    tickAt(ymd(2026, 12, 14), hm(8, 0));
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(TaskMonitorTest, ConfirmTaskNoSkipsWithPrefixedHistory) {
    ScheduleRecord task = dailyTask("Defragment", "Run Program", ymd(2026, 12, 14), hm(9, 0));
    // UserSkip asks even when the task is exactly on time, so this question does not depend on
    // lateness as the missed-task one does.
    task.UserSkip = 1;
    addTask(task);
    prompter.expect(kButtonNo, "Confirm Task");
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    EXPECT_EQ(prompter.boxes().at(0).text, "Defragment is due to run.  Run it now?");
    EXPECT_TRUE(programs.calls.empty());
    // A refused confirmation leaves both traces: a log line with the plain description and a
    // history row with the prefix.
    EXPECT_TRUE(logged("Task skipped", "Defragment"));
    EXPECT_EQ(history().at(0).Description, "(Skipped) Defragment");

    // The No moved the task to the 15th instead of disabling it, so it comes due again there and a
    // Yes lets it run.
    prompter.expect(kButtonYes, "Confirm Task");
    tickAt(ymd(2026, 12, 15), hm(9, 0));
    EXPECT_EQ(programs.calls.size(), 1u);
}

TEST_F(TaskMonitorTest, SkippedDescriptionIsCutToItsWidth) {
    ScheduleRecord task =
        dailyTask(std::string(40, 'D'), "Run Program", ymd(2026, 12, 14), hm(9, 0));
    task.UserSkip = 1;
    addTask(task);
    prompter.expect(kButtonNo);
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    // The prefix takes 10 characters, so 30 of the 40 D's fit into a description 40 wide. The end
    // of the description is lost, never the prefix.
    EXPECT_EQ(history().at(0).Description, "(Skipped) " + std::string(30, 'D'));
}

TEST_F(TaskMonitorTest, BeepInAnyLetterCaseAndAnAlarmWithoutSoundFileBeep) {
    for (const char* alarm : {"BEEP", "beep", "BeEp  ", "", "   "}) {
        // The "None" type leaves the alarm as the sole effect. Each pass adds a "Once" task for
        // the same moment; the one from the pass before is already completed, so it cannot add a
        // second beep.
        ScheduleRecord task = makeTask("Alarm", "None", "Once", ymd(2026, 12, 14), hm(9, 0));
        task.Alarm = 1;
        task.AlarmFile = alarm;
        addTask(task);
        // The counter is set back in each pass because the recorder lives as long as the test, and
        // the check below expects exactly one beep per spelling.
        sound.beeps = 0;
        tickAt(ymd(2026, 12, 14), hm(9, 0));
        EXPECT_EQ(sound.beeps, 1) << alarm;
        EXPECT_TRUE(sound.played.empty()) << alarm;
    }
}

TEST_F(TaskMonitorTest, SkipNextTimePassesOverOnce) {
    ScheduleRecord task = dailyTask("Water", "Both", ymd(2026, 12, 14), hm(9, 0));
    // This flag silences the whole occurrence, alarm included, whereas a task skipped for being
    // late still sounds its alarm.
    task.SkipNextTime = 1;
    task.Alarm = 1;
    task.AlarmFile = "BEEP";
    const std::int32_t id = addTask(task);
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(programs.calls.empty());
    EXPECT_EQ(sound.beeps, 0);
    const ScheduleRecord moved = readTask(id);
    // Clearing the flag in the same step as the move is what limits the skip to one occurrence; if
    // it stayed set, the task would never run again.
    EXPECT_EQ(moved.SkipNextTime, 0);
    EXPECT_EQ(moved.Date, ymd(2026, 12, 15));
    ASSERT_EQ(history().size(), 1u);
    // The passed-over occurrence does reach history, but without the "(Skipped)" prefix.
    EXPECT_EQ(history()[0].Description, "Water");

    tickAt(ymd(2026, 12, 15), hm(9, 0));
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(TaskMonitorTest, OnceWithNoHistoryDisappearsWithItsScript) {
    ScheduleRecord task = makeTask("One-off", "Run Program", "Once", ymd(2026, 12, 14), hm(9, 0));
    // NoHistory on a "Once" task leaves nothing to keep after the run: there is no next date to
    // move to and no history row to turn into.
    task.NoHistory = 1;
    const std::int32_t id = addTask(task);
    addScriptItems(id, 3);
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    // The braces build a vector with one element, the id. The script was handed over once, even
    // though the task and its three items are gone after the tick.
    EXPECT_EQ(scripts.loaded, std::vector<std::int32_t>{id});
    EXPECT_FALSE(taskExists(id));
    EXPECT_EQ(scriptItemCount(id), 0);
    EXPECT_TRUE(allTasks().empty());
}

TEST_F(TaskMonitorTest, OnceBecomesItsOwnHistory) {
    ScheduleRecord task = makeTask("One-off", "Run Program", "Once", ymd(2026, 12, 14), hm(9, 0));
    const std::int32_t id = addTask(task);
    addScriptItems(id, 2);
    // Running three minutes late keeps the planned time and the actual time apart, so the checks
    // below can tell which one is stored where.
    tickAt(ymd(2026, 12, 14), hm(9, 3));
    const ScheduleRecord done = readTask(id);
    // The row is changed in place and keeps its ID: Disabled and Completed together mark it as
    // history. Date and Time stay at the planned 9:00, while LastRunTime holds 9:03.
    EXPECT_EQ(done.Disabled, 1);
    EXPECT_EQ(done.Completed, 1);
    EXPECT_EQ(done.Date, ymd(2026, 12, 14));
    EXPECT_EQ(done.Time, hm(9, 0));
    EXPECT_EQ(done.LastRunTime, hm(9, 3));
    EXPECT_EQ(scriptItemCount(id), 0);  // SaveScripts is off
    // One row in all shows that no separate history copy was added beside it, as happens for a
    // recurring task.
    EXPECT_EQ(allTasks().size(), 1u);
}

TEST_F(TaskMonitorTest, SaveScriptsCopiesTheScriptIntoHistory) {
    settings.SaveScripts = true;
    const std::int32_t id =
        addTask(dailyTask("Scripted", "Run Program", ymd(2026, 12, 14), hm(9, 0)));
    addScriptItems(id, 2);
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    ASSERT_EQ(history().size(), 1u);
    // The items are copied under the history row's own ID, and the originals stay with the task,
    // which needs them for its next run.
    EXPECT_EQ(scriptItemCount(history()[0].ID), 2);
    EXPECT_EQ(scriptItemCount(id), 2);
}

TEST_F(TaskMonitorTest, AdvanceWarningWarnsOncePerOccurrenceAndKeepsItsDistance) {
    ScheduleRecord task =
        makeTask("Pay rent", "Display Message", "Monthly", ymd(2026, 12, 16), hm(9, 0));
    task.Message = "  Transfer the rent  ";
    // The warning is set two days before the task. This distance, not the date itself, is what has
    // to survive the move to the next month.
    task.AdvanceWarnDate = ymd(2026, 12, 14);
    task.AdvanceWarnTime = hm(9, 0);
    const std::int32_t id = addTask(task);

    tickAt(ymd(2026, 12, 14), hm(8, 59));
    EXPECT_TRUE(prompter.boxes().empty());
    prompter.expect(kButtonOk, "Advanced Warning");
    tickAt(ymd(2026, 12, 14), hm(9, 1));
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "DEC 16,2026 9:00AM\nTransfer the rent");
    EXPECT_TRUE(logged("Advanced Warning", "Pay rent"));
    // The warning time is still past and the task still ahead, yet no second box comes up, because
    // the first one was recorded in the row.
    tickAt(ymd(2026, 12, 15), hm(9, 1));
    EXPECT_EQ(prompter.boxes().size(), 1u);

    tickAt(ymd(2026, 12, 16), hm(9, 0));
    ASSERT_EQ(messages.shown.size(), 1u);
    const ScheduleRecord moved = readTask(id);
    // The task goes from 16 December to 16 January, and the warning follows two days ahead of it,
    // on the 14th, at its old time. AdvanceWarned is back at 0, or the new occurrence would never
    // warn.
    EXPECT_EQ(moved.Date, ymd(2027, 1, 16));
    EXPECT_EQ(moved.AdvanceWarnDate, ymd(2027, 1, 14));
    EXPECT_EQ(moved.AdvanceWarnTime, hm(9, 0));
    EXPECT_EQ(moved.AdvanceWarned, 0);

    // Neither the history record nor the moved task warns again before its time.
    tickAt(ymd(2026, 12, 16), hm(9, 1));
    tickAt(ymd(2027, 1, 13), hm(12, 0));
    EXPECT_EQ(prompter.boxes().size(), 1u);
    prompter.expect(kButtonOk, "Advanced Warning");
    tickAt(ymd(2027, 1, 14), hm(9, 1));
    EXPECT_EQ(prompter.boxes().size(), 2u);
}

// One case of the warning text: the type and command put into the task, and the body expected
// below the line with date and time. The pointers refer to string literals, so copying a case is
// harmless.
struct WarningTextCase {
    const char* taskType;
    const char* command;
    const char* expectBody;
};

class AdvanceWarningTextTest : public TaskMonitorTest,
                               public ::testing::WithParamInterface<WarningTextCase> {};

TEST_P(AdvanceWarningTextTest, BodyFollowsTheTaskType) {
    ScheduleRecord task =
        makeTask("Task", GetParam().taskType, "Monthly", ymd(2026, 12, 16), hm(14, 30));
    // The message is filled in for each case, so the "Run Program" case proves that it is left out
    // there, just as the "Display Message" case proves it for the command.
    task.Message = "Message";
    task.Command = GetParam().command;
    task.AdvanceWarnDate = ymd(2026, 12, 14);
    addTask(task);
    prompter.expect(kButtonOk, "Advanced Warning");
    tickAt(ymd(2026, 12, 14), hm(14, 0));
    ASSERT_EQ(prompter.boxes().size(), 1u);
    // The std::string on the left makes the + a concatenation; two plain character pointers could
    // not be added. The expected line also shows 14:30 written in twelve-hour form.
    EXPECT_EQ(prompter.boxes()[0].text,
              std::string("DEC 16,2026 2:30PM\n") + GetParam().expectBody);
}

// The spacing is part of what is checked: the command has two blanks before it when it stands
// alone and one when it follows the message. "None" is worded like "Both", and the last case ends
// after the message with no command line.
INSTANTIATE_TEST_SUITE_P(
    Types, AdvanceWarningTextTest,
    ::testing::Values(WarningTextCase{"Display Message", "ignored", "Message"},
                      WarningTextCase{"Run Program", "backup.sh", "Command:  backup.sh"},
                      WarningTextCase{"Both", "backup.sh", "Message\nCommand: backup.sh"},
                      WarningTextCase{"None", "backup.sh", "Message\nCommand: backup.sh"},
                      WarningTextCase{"None", "", "Message"}));

TEST_F(TaskMonitorTest, SkippedOccurrenceGivesNoWarningButClearsIt) {
    ScheduleRecord task =
        makeTask("Quiet", "Display Message", "Monthly", ymd(2026, 12, 16), hm(9, 0));
    task.SkipNextTime = 1;
    task.AdvanceWarnDate = ymd(2026, 12, 14);
    task.AdvanceWarnTime = hm(9, 0);
    const std::int32_t id = addTask(task);
    tickAt(ymd(2026, 12, 14), hm(10, 0));
    EXPECT_TRUE(prompter.boxes().empty());
    // The warning is marked as given although no box appeared. Without the mark, it would be
    // considered again on later ticks.
    EXPECT_EQ(readTask(id).AdvanceWarned, 1);
}

TEST_F(TaskMonitorTest, HistoryExpiresZeroKeepsHistory) {
    settings.HistoryExpires = 0;
    ScheduleRecord old = dailyTask("Old", "None", ymd(2020, 1, 1), hm(9, 0));
    // Disabled and Completed together make this row history, which is what the expiry looks for;
    // nearly seven years of age would otherwise make it a sure candidate.
    old.Disabled = old.Completed = 1;
    addTask(old);
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    EXPECT_EQ(allTasks().size(), 1u);
    // The missing log line shows that zero switches the removal off, rather than running it and
    // finding nothing.
    EXPECT_FALSE(logged("History", "Checked for tasks needing removal"));
}

TEST_F(TaskMonitorTest, HistoryExpiresRemovesOnceADay) {
    settings.HistoryExpires = 30;
    // With 30 days to keep, the limit on 14 December falls on 14 November. This row lies exactly
    // on it and goes; the next one, dated 15 November, is 29 days old and stays.
    ScheduleRecord old = dailyTask("Old", "None", ymd(2026, 11, 14), hm(9, 0));
    old.Disabled = old.Completed = 1;
    const std::int32_t oldId = addTask(old);
    addScriptItems(oldId, 2);
    ScheduleRecord recent = dailyTask("Recent", "None", ymd(2026, 11, 15), hm(9, 0));
    recent.Disabled = recent.Completed = 1;
    const std::int32_t recentId = addTask(recent);
    // This row is far older but was never completed, so it is a disabled task and not history. It
    // stays until RemoveUncompleted is turned on.
    ScheduleRecord uncompleted = dailyTask("Disabled", "None", ymd(2026, 1, 1), hm(9, 0));
    uncompleted.Disabled = 1;
    const std::int32_t uncompletedId = addTask(uncompleted);

    tickAt(ymd(2026, 12, 14), hm(9, 0));
    EXPECT_FALSE(taskExists(oldId));
    EXPECT_EQ(scriptItemCount(oldId), 2);  // SaveScripts off: items are left
    EXPECT_TRUE(taskExists(recentId));
    EXPECT_TRUE(taskExists(uncompletedId));
    EXPECT_EQ(frame.refreshes, 1);

    // The setting changes after the day's removal has run, so the 18:00 tick does not act on it
    // yet.
    settings.RemoveUncompleted = true;
    tickAt(ymd(2026, 12, 14), hm(18, 0));
    EXPECT_TRUE(taskExists(uncompletedId));  // once a day
    // The first tick of the new day removes again. The recent row has now reached 30 days and goes
    // along with the uncompleted one.
    tickAt(ymd(2026, 12, 15), hm(0, 1));
    EXPECT_FALSE(taskExists(uncompletedId));
    EXPECT_FALSE(taskExists(recentId));
}

TEST_F(TaskMonitorTest, HistoryExpiresMinusOneRemovesTodaysHistoryNextDay) {
    settings.HistoryExpires = -1;
    settings.SaveScripts = true;
    const std::int32_t id = addTask(dailyTask("Daily", "None", ymd(2026, 12, 14), hm(9, 0)));
    addScriptItems(id, 1);
    tickAt(ymd(2026, 12, 14), hm(8, 0));  // the day's removal runs before the task is due
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    ASSERT_EQ(history().size(), 1u);
    // The ID is kept because the row will be gone when its script items are counted at the end.
    const std::int32_t historyId = history()[0].ID;
    EXPECT_EQ(scriptItemCount(historyId), 1);
    tickAt(ymd(2026, 12, 14), hm(23, 0));
    EXPECT_EQ(history().size(), 1u);
    // One second into the next day, the history dated the 14th is removed, and with SaveScripts on
    // its copied item goes too. The daily task, now on the 15th, is untouched.
    tickAt(ymd(2026, 12, 15), hm(0, 0, 1));
    EXPECT_TRUE(history().empty());
    EXPECT_EQ(scriptItemCount(historyId), 0);
    EXPECT_TRUE(taskExists(id));
}

TEST_F(TaskMonitorTest, SixtyOpenMessageWindowsGiveAPlainBox) {
    ScheduleRecord task = dailyTask("Stand up", "Display Message", ymd(2026, 12, 14), hm(9, 0));
    task.Message = "Stretch your legs   ";
    addTask(task);
    // At 60 open windows the message falls back to a box with the task's description as caption
    // and the text without its trailing blanks; at 59 it still gets a window.
    messages.open = 60;
    prompter.expect(kButtonOk, "Stand up");
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Stretch your legs");
    EXPECT_TRUE(messages.shown.empty());

    messages.open = 59;
    tickAt(ymd(2026, 12, 15), hm(9, 0));
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(TaskMonitorTest, ReplyPathMessagesGetTheirPath) {
    ScheduleRecord task = dailyTask("Mail", "Display Message", ymd(2026, 12, 14), hm(9, 0));
    // The "Reply to:" mark in Path is cut off before the rest is passed on as the reply path, and
    // the message is flagged as one to be replied to.
    task.Path = "Reply to:/home/user/replies";
    task.Alarm = 1;
    task.AlarmFile = "/sounds/ding.wav";
    addTask(task);
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].replyPath);
    EXPECT_EQ(messages.shown[0].message.replyPath, "/home/user/replies");
    EXPECT_EQ(messages.shown[0].message.soundFile, "/sounds/ding.wav");
}

TEST_F(TaskMonitorTest, InactiveMonitorRunsNothing) {
    settings.StartUpActive = false;
    addTask(dailyTask("Due", "Both", ymd(2026, 12, 14), hm(9, 0)));
    // Items of a script already queued are waiting too. The step count of zero below shows that an
    // inactive monitor holds them back as well as the due task.
    scripts.queued = 3;
    tickAt(ymd(2026, 12, 14), hm(10, 0));
    EXPECT_EQ(frame.title, "Quillvane 1.7 (Inactive)");
    EXPECT_EQ(frame.status, "Inactive");
    EXPECT_EQ(frame.indicator, "");
    EXPECT_EQ(frame.timer, 250);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(scripts.steps, 0);

    // Either setting is enough to stop the monitor: StartUpActive is on again, but inactivatedMode
    // alone still keeps the overdue task from running.
    settings.StartUpActive = true;
    settings.inactivatedMode = true;
    tickAt(ymd(2026, 12, 14), hm(10, 1));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TaskMonitorTest, RunningScriptSpeedsTheTimerAndAnimatesTheTray) {
    scripts.itemsPerScript = 2;
    frame.inTray = true;
    addTask(makeTask("Scripted", "Run Program", "Once", ymd(2026, 12, 14), hm(9, 0)));
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    // The tick that starts the script also takes its first step and sets the short interval, 50
    // instead of the 125 seen once the queue is empty.
    EXPECT_EQ(frame.timer, 50);
    EXPECT_EQ(frame.indicator, "*");
    EXPECT_EQ(scripts.steps, 1);
    tickAt(ymd(2026, 12, 14), hm(9, 0, 1));
    tickAt(ymd(2026, 12, 14), hm(9, 0, 2));
    EXPECT_TRUE(scripts.isEmpty());
    tickAt(ymd(2026, 12, 14), hm(9, 0, 3));
    EXPECT_EQ(frame.timer, 125);
    EXPECT_EQ(frame.indicator, "");
    // The icon goes through three pictures and returns to the plain one, so the tray is not left
    // on a picture from the middle of the animation.
    EXPECT_EQ(frame.trayIcons,
              (std::vector<std::string>{"tray_ico", "trayb_ico", "trayc_ico", "tray_ico"}));
}

TEST_F(TaskMonitorTest, FailedProgramStartQueuesNoScript) {
    programs.starts = false;
    addTask(dailyTask("Broken", "Run Program", ymd(2026, 12, 14), hm(9, 0)));
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    // The start is attempted and recorded, but it reports failure, so no script is loaded for a
    // program that is not there. The run still counts and goes into history, so it is not tried
    // again on the next tick.
    EXPECT_EQ(programs.calls.size(), 1u);
    EXPECT_TRUE(scripts.loaded.empty());
    EXPECT_EQ(history().size(), 1u);
}

TEST_F(TaskMonitorTest, TitleStatusAndTrayTipFollowTheNextTask) {
    addTask(dailyTask(std::string(40, 'x'), "None", ymd(2026, 12, 20), hm(16, 45)));
    frame.minimized = true;
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    const std::string title = "Quillvane 1.7 - " + std::string(40, 'x') + " DEC 20,2026 4:45PM";
    EXPECT_EQ(frame.title, title);
    // The tip is the title cut to 63 characters. The title here has 75: 16 before the description,
    // 40 for it and 19 for the date and time, so the tip ends after "DEC 20".
    EXPECT_EQ(frame.trayTip, title.substr(0, 63));
    EXPECT_EQ(frame.status, "Next: " + std::string(40, 'x'));

    // Once the frame is not minimized, the title drops the task. The flash text takes the place of
    // the status for this tick and is cleared, so the next task can be shown again afterwards.
    frame.minimized = false;
    frame.flash = "Sending Email...";
    tickAt(ymd(2026, 12, 14), hm(9, 1));
    EXPECT_EQ(frame.title, "Quillvane 1.7");
    EXPECT_EQ(frame.status, "Sending Email...");
    EXPECT_EQ(frame.flash, "");
}

TEST_F(TaskMonitorTest, NoEnabledTaskClearsTheStatus) {
    ScheduleRecord disabled = dailyTask("Off", "None", ymd(2026, 12, 14), hm(9, 0));
    disabled.Disabled = 1;
    addTask(disabled);
    // The old text proves that the tick writes an empty status, and does not merely leave the
    // field alone when it finds no enabled task.
    frame.status = "old";
    tickAt(ymd(2026, 12, 14), hm(10, 0));
    EXPECT_EQ(frame.title, "Quillvane 1.7");
    EXPECT_EQ(frame.status, "");
}

TEST_F(TaskMonitorTest, MessageTaskRestoresTheFrameFromTheTray) {
    frame.minimized = true;
    frame.inTray = true;
    addTask(dailyTask("Note", "Display Message", ymd(2026, 12, 14), hm(9, 0)));
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    EXPECT_EQ(frame.restoredFromMinimized, 1);
    EXPECT_EQ(frame.restoredFromTray, 1);

    // A modal message and no MaximizeOnRun leave the frame where it is.
    settings.UseModalMessage = true;
    frame.minimized = true;
    frame.inTray = true;
    tickAt(ymd(2026, 12, 15), hm(9, 0));
    EXPECT_EQ(frame.restoredFromTray, 1);
    // The tick before left the frame in the tray, so it does not have to be put there again for
    // this run to restore it, which brings the count to 2.
    settings.MaximizeOnRun = true;
    tickAt(ymd(2026, 12, 16), hm(9, 0));
    EXPECT_EQ(frame.restoredFromTray, 2);
}

TEST_F(TaskMonitorTest, ClipboardCheckRunsEveryTickWhenOn) {
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    EXPECT_EQ(clipboard.checks, 0);
    settings.MonitorClipboard = true;
    // The monitor is made inactive on purpose: the clipboard check depends on its own setting and
    // goes on while tasks are held back.
    settings.StartUpActive = false;
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    tickAt(ymd(2026, 12, 14), hm(9, 1));
    EXPECT_EQ(clipboard.checks, 2);
}

TEST_F(TaskMonitorTest, WindowTitlesAreSampledOneATick) {
    settings.MonitorWindows = true;
    settings.MaxWindows = 2;
    addTask(dailyTask("Later", "None", ymd(2026, 12, 20), hm(9, 0)));
    desktop.windows = {{1, "Editor", 0}, {2, "Terminal", 0}, {3, "Browser", 0}};
    Table<WindowLookupRecord> windows(store);
    ASSERT_EQ(windows.open(), StoreCode::Ok);
    // "Terminal" is stored with a date two weeks back, which makes it the oldest row and the one
    // to give way when the table is full.
    windows.add(WindowLookupRecord{"Terminal", ymd(2026, 12, 1), hm(8, 0)});

    tickAt(ymd(2026, 12, 14), hm(9, 0));  // collects the titles
    EXPECT_EQ(desktop.listings, 1);
    EXPECT_EQ(windows.count(), 1);
    // From here each tick takes one title from the list: "Editor" is new and fills the table up to
    // its two rows.
    tickAt(ymd(2026, 12, 14), hm(9, 1));
    EXPECT_EQ(windows.count(), 2);
    tickAt(ymd(2026, 12, 14), hm(9, 2));  // "Terminal" is known already
    EXPECT_EQ(windows.count(), 2);
    // Meeting "Terminal" again did not renew its age, so it is still older than "Editor" and is
    // the one removed.
    tickAt(ymd(2026, 12, 14), hm(9, 3));  // "Browser" pushes out the oldest row
    EXPECT_EQ(windows.count(), 2);
    EXPECT_NE(windows.get(WindowLookupKey::KeyTitle, {std::string("Browser")}),
              StoreCode::NotFound);
    EXPECT_EQ(windows.get(WindowLookupKey::KeyTitle, {std::string("Terminal")}),
              StoreCode::NotFound);
    // All three titles are used up, so this tick asks the desktop for a new list.
    tickAt(ymd(2026, 12, 14), hm(9, 4));
    EXPECT_EQ(desktop.listings, 2);
}

TEST_F(TaskMonitorTest, RunNowPerformsWithoutMovingOrHistory) {
    ScheduleRecord task = dailyTask("Manual", "Both", ymd(2026, 12, 13), hm(9, 0));
    task.Warn = 1;
    const std::int32_t id = addTask(task);
    // RunTaskNow works on the record it is given, so the local one needs the ID that the store
    // handed out.
    task.ID = id;
    // The clock still stands at 8:00 on the 14th, 23 hours after the planned time, so the question
    // for missed tasks comes up here too.
    prompter.expect(kButtonYes, "Missed Task");
    monitor.RunTaskNow(task);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(readTask(id).Date, ymd(2026, 12, 13));
    EXPECT_TRUE(history().empty());

    prompter.expect(kButtonNo, "Missed Task");
    monitor.RunTaskNow(task);
    EXPECT_EQ(messages.shown.size(), 1u);
    // A No stops the run without a log line, whereas the same answer during a tick is logged.
    EXPECT_TRUE(log.lines.empty());

    messages.open = 60;
    task.Warn = 0;
    // The plain box has no caption here, while the same fallback in a tick carries the task's
    // description.
    prompter.expect(kButtonOk, "");
    monitor.RunTaskNow(task);
    EXPECT_EQ(prompter.boxes().back().caption, "");
}

TEST_F(TaskMonitorTest, IntervalTaskTickedOnItsExactMomentRunsOnce) {
    ScheduleRecord task = makeTask("Poll", "Run Program", "Custom", ymd(2026, 12, 14), hm(9, 0));
    task.Every = 15;
    task.EveryType = "minute(s)";
    const std::int32_t id = addTask(task);
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    // Times count in hundredths of a second, so this is 1.25 s later. The first tick must move the
    // task clear of 9:00, or this one would run it again.
    tickAt(ymd(2026, 12, 14), hm(9, 0) + 125);
    EXPECT_EQ(programs.calls.size(), 1u);
    // The next time is the planned 9:00 plus 15 minutes.
    EXPECT_EQ(readTask(id).Time, hm(9, 15));
}

TEST_F(TaskMonitorTest, MovedOccurrenceRunsAsItsCopy) {
    addHoliday(ymd(2026, 12, 25));
    ScheduleRecord task = makeTask("Payroll", "Run Program", "Custom", ymd(2026, 12, 18), hm(9, 0));
    task.Every = 1;
    task.EveryType = "week(s)";
    task.ExceptHolidays = 1;
    // When a date falls on a holiday, the run is to take place the day before. The recurring row
    // keeps its regular date, and a copy carries the shifted one.
    task.ShiftType = "Previous Day";
    const std::int32_t id = addTask(task);
    addScriptItems(id, 2);

    tickAt(ymd(2026, 12, 18), hm(9, 0));  // moves to the 25th, a holiday: copy on the 24th
    const ScheduleRecord recurring = readTask(id);
    EXPECT_EQ(recurring.Date, ymd(2026, 12, 25));
    // The flag and the link belong together: the copy runs on the 24th in place of this row, so
    // the row itself must pass over the 25th or the job would be done twice.
    EXPECT_EQ(recurring.SkipNextTime, 1);
    ASSERT_NE(recurring.ExceptionLink, 0);
    const std::int32_t copyId = recurring.ExceptionLink;

    tickAt(ymd(2026, 12, 24), hm(9, 0));
    ASSERT_EQ(programs.calls.size(), 2u);
    EXPECT_EQ(programs.calls[1].taskId, copyId);
    // The script is loaded under the copy's ID too, not under that of the recurring task.
    EXPECT_EQ(scripts.loaded.back(), copyId);
    tickAt(ymd(2026, 12, 25), hm(9, 0));
    EXPECT_EQ(programs.calls.size(), 2u);
    // Passing over the holiday moves the row one week on, to 1 January, and clears the flag so
    // that this occurrence runs from the row itself again.
    EXPECT_EQ(readTask(id).Date, ymd(2027, 1, 1));
    EXPECT_EQ(readTask(id).SkipNextTime, 0);
}

TEST_F(TaskMonitorTest, AMovedOccurrenceRunsAfterTheTaskIsSavedAgain) {
    addHoliday(ymd(2027, 1, 1));
    ScheduleRecord task =
        makeTask("Pay rent", "Display Message", "Monthly", ymd(2027, 1, 1), hm(9, 0));
    task.ExceptHolidays = 1;
    task.ExceptWeekends = 1;
    task.ShiftType = "Next Day";
    const std::int32_t id = addTask(task);
    // Saved twice, as a form saves it: the second time the task already carries the skip of
    // its excepted occurrence.
    ExceptionContext context{tasks, items, holidays, clock, prompter};
    for (int save = 0; save < 2; ++save) {
        ScheduleRecord edited = readTask(id);
        ASSERT_TRUE(ApplyExceptions(edited, true, context));
    }
    const std::int32_t copyId = readTask(id).ExceptionLink;
    ASSERT_NE(copyId, 0);
    EXPECT_EQ(readTask(copyId).Date, ymd(2027, 1, 4));  // past the holiday and the weekend
    EXPECT_EQ(allTasks().size(), 2u);                   // the first save's copy was replaced

    tickAt(ymd(2027, 1, 1), hm(9, 0));
    EXPECT_TRUE(messages.shown.empty());
    tickAt(ymd(2027, 1, 4), hm(9, 0));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].message.title, "Pay rent");
}

class LockedStoreMonitorTest : public TaskMonitorTest {
  protected:
    // The shorter wait must be set before the base SetUp, which does its work with these options.
    // Each write against the held lock then gives up quickly.
    void SetUp() override {
        options.busyWaitMs = 50;
        TaskMonitorTest::SetUp();
    }
};

TEST_F(LockedStoreMonitorTest, AnotherStationsLongTransactionHoldsTheClaimWithoutABox) {
    const std::int32_t id = addTask(dailyTask("Locked", "None", ymd(2026, 12, 14), hm(9, 0)));
    Store other;
    ASSERT_EQ(other.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
    ASSERT_EQ(other.beginTransaction({&scheduleTable()}), StoreCode::Ok);
    ScheduleTable otherTasks(other);
    ASSERT_EQ(otherTasks.open(), StoreCode::Ok);
    ASSERT_EQ(otherTasks.get(ScheduleKey::KeyID, {std::int64_t{id}}), StoreCode::Ok);
    ASSERT_EQ(otherTasks.put(), StoreCode::Ok);  // holds the write lock

    tickAt(ymd(2026, 12, 14), hm(9, 0));
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_EQ(frame.status, "Store unavailable - trying again");
    ASSERT_EQ(log.data("Store Unavailable").size(), 1u);
    EXPECT_NE(log.data("Store Unavailable")[0].find("Busy"), std::string::npos)
        << log.data("Store Unavailable")[0];
    ASSERT_EQ(other.rollback(), StoreCode::Ok);
    EXPECT_EQ(readTask(id).Date, ymd(2026, 12, 14));  // not claimed: moved on the next try

    tickAt(ymd(2026, 12, 14), hm(9, 0, 1));
    EXPECT_EQ(readTask(id).Date, ymd(2026, 12, 15));
    EXPECT_EQ(readTask(id).LastRunTime, hm(9, 0, 1));
    EXPECT_EQ(history().size(), 1u);
}

}  // namespace
}  // namespace qv::test
