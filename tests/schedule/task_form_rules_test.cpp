// The task forms' own rules without windows: defaults, what each record shows, the field
// actions and the OK steps, with a real settings file and store.
#include "schedule/task_form_rules.h"

#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "schedule/task_tables.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

// Calls the task form rules directly on schedule records and checks the fields, layouts and
// message boxes that result. A test fills a record, asks rules() for the rules of one kind of
// form, applies a step and reads the record back. Answers to expected boxes are queued in the
// prompter before the step that shows them. The rules objects are short-lived, so what has to last
// from one to the next goes through the settings file in the temporary folder. The last test also
// uses a real store, because passing on a skip changes saved tasks.
class TaskFormRulesTest : public ::testing::Test {
  protected:
    // Builds a new object on each call, over the same clock, prompter and settings file. The user
    // name and the folder are plain values that show up again in the stamp and in the reply path.
    TaskFormRules rules(TaskFormKind kind) {
        return TaskFormRules(kind, clock, prompter, "alice", ini, nullptr, "/home/alice/qv");
    }

    // Must stay above the settings path, whose initializer asks this folder for a file name.
    TempFolder folder;
    std::string ini = folder.file("qv98.INI");
    // A fixed Monday at 09:30, so defaults and stamps can be compared exactly.
    ManualClock clock{dateFromYmd(2026, 12, 14), timeFromHms(9, 30, 0)};
    ScriptedPrompter prompter;
};

TEST_F(TaskFormRulesTest, EachFormStartsWithItsDefaults) {
    struct Case {
        TaskFormKind kind;
        const char* taskType;
        const char* scheduleType;
        const char* category;
    } cases[] = {
        {TaskFormKind::UpdateSchedule, "Both", "Day of Week", ""},
        {TaskFormKind::AddProgramWizard, "Run Program", "Day of Week", "General"},
        {TaskFormKind::AddMessageWizard, "Display Message", "Day of Week", "General"},
        {TaskFormKind::AddTaskWizard, "Both", "Day of Week", "General"},
        {TaskFormKind::FastAdd, "Display Message", "Once", "General"},
    };
    for (const Case& c : cases) {
        ScheduleRecord task;
        rules(c.kind).fillDefaults(task);
        EXPECT_EQ(task.TaskType, c.taskType);
        EXPECT_EQ(task.ScheduleType, c.scheduleType);
        EXPECT_EQ(task.Category, c.category);
        EXPECT_EQ(task.Date, clock.today());
        EXPECT_EQ(task.Time, clock.now());
        // Each flag is expected to be 0 or 1, so a sum of 7 means that all the weekdays are on.
        EXPECT_EQ(task.Sunday + task.Monday + task.Tuesday + task.Wednesday + task.Thursday +
                      task.Friday + task.Saturday,
                  7);
        EXPECT_EQ(task.EveryLast, 1);
        EXPECT_EQ(task.Warn, 1);
        EXPECT_EQ(task.Every, 1);
        EXPECT_EQ(task.EveryType, "hour(s)");
    }
    // Only UpdateSchedule starts on the day picked in the list.
    ScheduleRecord picked;
    // The same picked date goes to two forms. The wizard ignores it and keeps the clock's date.
    rules(TaskFormKind::UpdateSchedule).fillDefaults(picked, dateFromYmd(2027, 1, 5));
    EXPECT_EQ(picked.Date, dateFromYmd(2027, 1, 5));
    ScheduleRecord wizard;
    rules(TaskFormKind::AddTaskWizard).fillDefaults(wizard, dateFromYmd(2027, 1, 5));
    EXPECT_EQ(wizard.Date, clock.today());
}

TEST_F(TaskFormRulesTest, WhatARecordShows) {
    // Builds a record from just the fields varied here; the rest keep their defaults, so a
    // difference in layout comes from these three.
    auto layoutOf = [](const char* taskType, const char* scheduleType, bool monthEnd = false) {
        ScheduleRecord task;
        task.TaskType = taskType;
        task.ScheduleType = scheduleType;
        task.LastDayofMonth = monthEnd;
        return taskFormLayout(task);
    };
    // The task type decides between command, message and time, while the schedule type decides the
    // day and interval fields. Exceptions are absent for "Once" and "Day of Week" and present for
    // the other schedule types tried here.
    TaskFormLayout l = layoutOf("Run Program", "Once");
    EXPECT_TRUE(l.command && !l.message && l.time);
    EXPECT_FALSE(l.weekdays || l.ordinals || l.monthEnd || l.every || l.except);
    l = layoutOf("Display Message", "Day of Week");
    EXPECT_TRUE(!l.command && l.message && l.time && l.weekdays);
    EXPECT_FALSE(l.ordinals || l.except || l.every);
    l = layoutOf("None", "Monthly");
    // A "None" task has no time field, which fits its time being set by taskTypeChosen().
    EXPECT_TRUE(!l.command && l.message && !l.time && l.except);
    EXPECT_FALSE(l.weekdays || l.every);
    l = layoutOf("Both", "Yearly");
    EXPECT_TRUE(l.command && l.message && l.except && !l.weekdays);
    l = layoutOf("Both", "Day of Month");
    EXPECT_TRUE(l.ordinals && l.monthEnd && l.weekdays && l.except && l.ordinalsEnabled);
    l = layoutOf("Both", "Day of Month", true);
    // With the last day of the month chosen, the week ordinals no longer apply and are disabled.
    EXPECT_FALSE(l.ordinalsEnabled);
    l = layoutOf("Both", "Custom");
    EXPECT_TRUE(l.every && l.except && !l.weekdays && !l.ordinals);
}

TEST_F(TaskFormRulesTest, NoneTaskFallsDueAtTheEndOfItsDay) {
    ScheduleRecord task;
    task.TaskType = "None";
    task.Time = timeFromHms(9, 0, 0);
    rules(TaskFormKind::UpdateSchedule).taskTypeChosen(task);
    // Times count hundredths of a second and a day has 8640000 of them, so this value lies about
    // five seconds before midnight. Choosing "None" replaces the 09:00 set above, while "Both"
    // leaves it alone.
    EXPECT_EQ(task.Time, 8639500);
    task.TaskType = "Both";
    task.Time = timeFromHms(9, 0, 0);
    rules(TaskFormKind::UpdateSchedule).taskTypeChosen(task);
    EXPECT_EQ(task.Time, timeFromHms(9, 0, 0));
}

TEST_F(TaskFormRulesTest, DateNotMatchingTheScheduleOnlyWarnsAndDefaultWarningIsApplied) {
    ScheduleRecord task;
    task.ScheduleType = "Day of Week";
    task.Monday = 1;
    task.Date = dateFromYmd(2026, 12, 15);  // a Tuesday
    task.Time = timeFromHms(0, 10, 0);
    task.AdvanceWarnDate = dateFromYmd(2026, 12, 1);
    // Monday is the one weekday set, so the Tuesday date brings up a box. The answer must be
    // queued before dateAccepted() is called.
    prompter.expect(kButtonOk, "Warning");
    rules(TaskFormKind::UpdateSchedule).dateAccepted(task);
    EXPECT_EQ(prompter.boxes().back().text, "Date given does not match schedule type.");
    // The box is a warning and no refusal: the date stays as entered.
    EXPECT_EQ(task.Date, dateFromYmd(2026, 12, 15));
    EXPECT_EQ(task.AdvanceWarnDate, dateFromYmd(2026, 12, 1));  // no default warning set

    // Written through a separate object on the same path. The rules built afterwards pick the
    // values up from there, without being told of the change.
    IniFile settings(ini);
    settings.writeString("Warning", "Active", "1");
    settings.writeString("Warning", "DateWarning", "2");
    settings.writeString("Warning", "TimeWarning", "90000");  // 15 minutes
    task.Date = dateFromYmd(2026, 12, 14);                    // a Monday: no warning box
    rules(TaskFormKind::UpdateSchedule).dateAccepted(task);
    EXPECT_TRUE(prompter.allAnswersUsed());
    // 00:10 less 15 minutes lies on the day before the date less two days.
    EXPECT_EQ(task.AdvanceWarnDate, dateFromYmd(2026, 12, 11));
    // December 14 less two days is the 12th. Taking 15 minutes from 00:10 gives five minutes
    // before midnight, so the date drops once more to the 11th and the time becomes 23:55. The old
    // warning date of December 1 is overwritten.
    EXPECT_EQ(task.AdvanceWarnTime, timeFromHms(23, 55, 0));
}

TEST_F(TaskFormRulesTest, AWarningAfterTheTaskIsCleared) {
    const Date day = dateFromYmd(2026, 12, 20);
    const Time at = timeFromHms(10, 0, 0);
    struct Case {
        Date warnDate;
        Time warnTime;
        bool kept;
    } cases[] = {
        {day + 1, timeFromHms(8, 0, 0), false},
        {day, timeFromHms(10, 0, 1), false},
        {day, at, true},
        {day - 1, timeFromHms(23, 0, 0), true},
    };
    // The date counts before the time of day: 08:00 on the next day is too late, while 23:00 on
    // the day before is fine. A warning at the very moment of the task is kept, and one second
    // later it is cleared.
    for (const Case& c : cases) {
        ScheduleRecord task;
        task.Date = day;
        task.Time = at;
        task.AdvanceWarnDate = c.warnDate;
        task.AdvanceWarnTime = c.warnTime;
        // Drops the boxes of earlier cases, so back() below can't return one of theirs.
        prompter.clear();
        if (!c.kept) prompter.expect(kButtonOk, "");
        EXPECT_EQ(rules(TaskFormKind::UpdateSchedule).warningAccepted(task), c.kept);
        EXPECT_TRUE(prompter.allAnswersUsed());
        if (c.kept) {
            EXPECT_EQ(task.AdvanceWarnDate, c.warnDate);
        } else {
            // A refused warning loses both its date and its time, so no half-set warning remains.
            EXPECT_EQ(task.AdvanceWarnDate, 0);
            EXPECT_EQ(task.AdvanceWarnTime, 0);
            EXPECT_EQ(prompter.boxes().back().text,
                      "Advanced Warning cannot be after scheduled task.");
        }
    }
}

TEST_F(TaskFormRulesTest, TheAlarmFileLastUsedIsRemembered) {
    // One object serves all the steps, yet the remembered path is in the settings file, as the
    // read after the first step shows.
    const TaskFormRules r = rules(TaskFormKind::UpdateSchedule);
    ScheduleRecord task;
    task.Alarm = 1;
    task.AlarmFile = "/home/alice/sounds/bell.wav";
    r.alarmFileAccepted(task);
    EXPECT_EQ(IniFile(ini).readString("Settings", "LastWAVFile"), "/home/alice/sounds/bell.wav");

    ScheduleRecord other;
    r.alarmChosen(other);  // alarm still off: nothing
    EXPECT_EQ(other.AlarmFile, "");
    other.Alarm = 1;
    // The remembered file is filled in when the alarm is on and the record names no file. The
    // steps around this one check each condition by itself.
    r.alarmChosen(other);
    EXPECT_EQ(other.AlarmFile, "/home/alice/sounds/bell.wav");
    other.AlarmFile = "/tmp/own.wav";
    r.alarmChosen(other);  // a file of its own stays
    EXPECT_EQ(other.AlarmFile, "/tmp/own.wav");
    other.AlarmFile = "";
    r.alarmFileAccepted(other);  // blanked: filled again
    EXPECT_EQ(other.AlarmFile, "/home/alice/sounds/bell.wav");
}

TEST_F(TaskFormRulesTest, OkStepsOfEachForm) {
    struct Case {
        TaskFormKind kind;
        const char* taskType;
        const char* command;
    } cases[] = {
        {TaskFormKind::UpdateSchedule, "Run Program", "N/A"},
        {TaskFormKind::UpdateSchedule, "Both", "N/A"},
        {TaskFormKind::UpdateSchedule, "Display Message", ""},
        {TaskFormKind::AddProgramWizard, "Run Program", "N/A"},
        {TaskFormKind::AddTaskWizard, "Both", "N/A"},
        {TaskFormKind::AddMessageWizard, "Both", ""},
        {TaskFormKind::SpecialEventWizard, "Run Program", ""},
    };
    // A blank command becomes "N/A" where the form is meant to start a program. The message and
    // special event wizards leave it blank even for task types that run one.
    for (const Case& c : cases) {
        ScheduleRecord task;
        task.TaskType = c.taskType;
        rules(c.kind).beforeExceptions(task);
        EXPECT_EQ(task.Command, c.command) << c.taskType;
    }
    ScheduleRecord reply;
    reply.TaskType = "Display Message";
    reply.Path = "/elsewhere";
    rules(TaskFormKind::FastAdd).beforeExceptions(reply);
    // For a message from the fast form the path holds the reply folder, and an existing path is
    // overwritten.
    EXPECT_EQ(reply.Path, "Reply to: /home/alice/qv");

    EXPECT_TRUE(rules(TaskFormKind::UpdateSchedule).replacesOldCopy());
    EXPECT_FALSE(rules(TaskFormKind::AddTaskWizard).replacesOldCopy());
    EXPECT_FALSE(rules(TaskFormKind::SpecialEventWizard).appliesExceptions());

    ScheduleRecord stamped;
    stamped.ID = 12;
    rules(TaskFormKind::AddTaskWizard).stamp(stamped);
    EXPECT_EQ(stamped.NetworkUser, "alice");
    EXPECT_EQ(stamped.LastChangeDate, clock.today());
    // The stamp copies the record's own identity, so the identity has to be set before stamp() is
    // called.
    EXPECT_EQ(stamped.OriginalID, 12);
}

TEST_F(TaskFormRulesTest, SmallRules) {
    // The folder is the part before the last slash, without the slash. A bare program name has
    // none and gives an empty folder.
    EXPECT_EQ(programFolder("/usr/bin/xterm"), "/usr/bin");
    EXPECT_EQ(programFolder("xterm"), "");
    ScheduleRecord task;
    TaskFormRules::programChosen(task, "/opt/tool/run");
    EXPECT_EQ(task.Path, "/opt/tool");
    TaskFormRules::programChosen(task, "/usr/bin/other");
    EXPECT_EQ(task.Path, "/opt/tool");  // a folder already set stays
    task.Description = "Call Bob  ";
    TaskFormRules::messageEntered(task);
    // The message is taken from the description without its trailing spaces. Once filled it is
    // left alone, so the later description "Other" doesn't replace it.
    EXPECT_EQ(task.Message, "Call Bob");
    task.Description = "Other";
    TaskFormRules::messageEntered(task);
    EXPECT_EQ(task.Message, "Call Bob");

    ScheduleRecord ex;
    // The action appears once an exception is set. Weekend and weekday exceptions shut each other
    // out, so setting one hides the other, and the time range needs ExceptTime.
    EXPECT_FALSE(exceptionsLayout(ex).action);
    ex.ExceptWeekends = 1;
    EXPECT_FALSE(exceptionsLayout(ex).weekdays);
    EXPECT_TRUE(exceptionsLayout(ex).weekends && exceptionsLayout(ex).action);
    ex.ExceptWeekends = 0;
    ex.ExceptWeekdays = 1;
    EXPECT_FALSE(exceptionsLayout(ex).weekends);
    ex.ExceptWeekdays = 0;
    ex.ExceptHolidays = 1;
    EXPECT_TRUE(exceptionsLayout(ex).action);
    EXPECT_FALSE(exceptionsLayout(ex).timeRange);
    ex.ExceptTime = 1;
    EXPECT_TRUE(exceptionsLayout(ex).timeRange);

    ScheduleRecord special;
    special.ScheduleType = "Day of Week";
    // All three flags start at 1, so the checks can tell those that are cleared from Completed,
    // which must survive.
    special.Disabled = special.AdvanceWarned = special.Completed = 1;
    TaskFormRules::prepareSpecialEvent(special);
    EXPECT_EQ(special.ScheduleType, "Once");
    EXPECT_EQ(special.Disabled + special.AdvanceWarned, 0);
    EXPECT_EQ(special.Completed, 1);
}

TEST_F(TaskFormRulesTest, RescheduleMovesTheSkipToTheTaskItCopied) {
    Store store;
    ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
    ScheduleTable tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ScheduleRecord regular;
    regular.ID = 1;
    regular.Description = "Weekly";
    ASSERT_EQ(tasks.add(regular), StoreCode::Ok);
    ScheduleRecord copy = regular;
    copy.ID = 2;
    copy.SkipNextTime = 1;
    ASSERT_EQ(tasks.add(copy), StoreCode::Ok);

    // The skip is meant for the regular task and not for its copy, so it moves from record 2 to
    // record 1. Both are read again from the table, which shows that the change was saved and not
    // just made in memory.
    EXPECT_TRUE(passSkipToOriginal(store, prompter, copy, 1));
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {2}), StoreCode::Ok);
    EXPECT_EQ(tasks.record().SkipNextTime, 0);
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    EXPECT_EQ(tasks.record().SkipNextTime, 1);

    // The task copied from is gone meanwhile.
    copy.SkipNextTime = 1;
    prompter.expect(kButtonOk, "");
    // No task has identity 7, so the call fails and tells the user.
    EXPECT_FALSE(passSkipToOriginal(store, prompter, copy, 7));
    // rfind() with position 0 matches at the start of the text alone. The error detail after the
    // prefix is left open.
    EXPECT_EQ(prompter.boxes().back().text.rfind("Could not set SKIP status  ID #7 Error: ", 0), 0u)
        << prompter.boxes().back().text;
}

}  // namespace
}  // namespace qv::test
