// The task forms and wizards on a real store, offscreen: each is driven through its pages and
// the stored task is checked.
#include <gtest/gtest.h>

#include <filesystem>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../store/other_station.h"
#include "core/ini_file.h"
#include "modal_driver.h"
#include "recording_sound.h"
#include "schedule/task_tables.h"
#include "schedule/ui/browse_schedule.h"
#include "schedule/ui/schedule_exceptions_window.h"
#include "schedule/ui/schedule_windows.h"
#include "schedule/ui/task_form.h"
#include "schedule/ui/task_forms_for_lists.h"
#include "script/script_files.h"
#include "scripted_prompter.h"
#include "store/configuration.h"
#include "store/open_table.h"
#include "store/ui/form/form_pager.h"
#include "store/ui/list/record_list_window.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

class TaskFormsTest : public ::testing::Test {
  protected:
    // The store has to be open before a table on it can be. A fatal failure in SetUp makes the
    // test body be skipped, so the tests themselves need not check that the fixture's tables
    // opened.
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        setTaskScriptItems(&scriptPasses);  // copies carry their items as in the program
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        ASSERT_EQ(items.open(), StoreCode::Ok);
        Table<CategoriesRecord> categories(store);
        ASSERT_EQ(categories.open(), StoreCode::Ok);
        for (const char* name : {"Work", "Home"})  // General comes with the store
            ASSERT_EQ(categories.add({name}), StoreCode::Ok);
        settings.UserID = "alice";
        settings.DateFormat = "d1";
        // The chooser shows nothing: it notes what it was asked and returns nextFile at once. A
        // test therefore sets nextFile before it clicks a browse button and inspects dialogs
        // afterwards.
        parts.chooseFile = [this](QWidget*, const QString& title, const QString& start,
                                  const QStringList& filters) {
            dialogs.push_back({title, start, filters});
            return nextFile;
        };
    }

    // Forms still open end with the test, while their store is there.
    void TearDown() override {
        // No event loop runs between the tests, so forms that asked to be deleted later are still
        // waiting. Delivering those events first means the loop below meets just the forms that
        // were left open.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A form placed in a child area has a sub-window as its parent and is not top-level, so it
        // is not found here; it goes with the area that holds it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TaskForm*>(w)) delete w;
        }
        // The hook was given the address of a fixture member, which is destroyed right after
        // TearDown. It is cleared last because forms deleted above may still be around until then.
        setTaskScriptItems(nullptr);
    }

    // Imitates a user's entry. QLineEdit::setText resets the modified flag and emits no
    // editingFinished, so the flag is set after the text and the signal is sent by hand. Tests
    // that call setText alone skip the checks made on leaving a field and leave them to OK.
    static void type(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }

    // Reads through the fixture's handle and returns a copy, so an earlier result stays as it was
    // when another task is read. The lookup is an EXPECT because ASSERT cannot be used in a
    // function that returns a value; after a failed lookup the returned fields mean nothing.
    ScheduleRecord stored(std::int32_t id) {
        EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {id}), StoreCode::Ok);
        return tasks.record();
    }

    struct Dialog {
        QString title, start;
        QStringList filters;
    };

    ScriptFileTaskItems scriptPasses;  // DeleteScript and CopyScript, as the program installs
    // Members are destroyed in reverse order, so the tables go before the store they refer to, and
    // the store goes before the folder its file lies in. Keep that order when adding members.
    TempFolder folder;
    Store store;
    ScheduleTable tasks{store};
    ScriptingTable items{store};
    ScriptedPrompter prompter;
    // The dates and times written in the tests are chosen around this moment: 12/14/26 is today,
    // 12/13/26 is past, 9:00AM is earlier than now. Moving the clock means reworking them.
    ManualClock clock{dateFromYmd(2026, 12, 14), timeFromHms(9, 30, 0)};  // a Monday
    Settings settings;
    RecordingSound sound;
    // The last entry is the start folder, which comes back in the Path of replies as "Reply to:
    // /home/alice/qv". The two INI files lie in the temporary folder, so a test can write them
    // beforehand or inspect them afterwards.
    TaskFormParts parts{store,
                        prompter,
                        clock,
                        settings,
                        sound,
                        folder.file("qv98.INI"),
                        folder.file("POSITION.INI"),
                        "/home/alice/qv"};
    std::vector<Dialog> dialogs;
    QString nextFile;
};

TEST_F(TaskFormsTest, UpdateScheduleAddsAProgramTaskWithNoCommandAsNA) {
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Adding a Schedule Task");
    QStringList tabs;
    for (int i = 0; i < form->tabs()->count(); ++i) tabs << form->tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"&Task", "&Command", "&Message", "&When", "&Advanced"}));
    EXPECT_EQ(form->taskType()->value(), "Both");
    EXPECT_EQ(form->date()->edit()->text(), "12/14/26");
    EXPECT_EQ(tasks.count(), 1);  // the identity is reserved at once
    // ... by a record the monitor passes over until the form is done.
    EXPECT_EQ(stored(1).Disabled, 1);
    // The stored record and the form differ on purpose while the form is open: the reserved one is
    // disabled, the form shows what OK will store. That is why Disabled reads 0 at the end of the
    // test.
    EXPECT_FALSE(form->flag("SCH:Disabled")->box()->isChecked());

    form->taskType()->button("Run Program")->click();
    // Tab 2 is Message and tab 1 is Command in the list above. A task that just runs a program has
    // no use for the message page.
    EXPECT_FALSE(form->tabs()->isTabVisible(2));
    EXPECT_TRUE(form->tabs()->isTabVisible(1));
    form->category()->combo()->setCurrentText("Work");
    form->description()->edit()->setText("Backup");
    form->ok();
    EXPECT_TRUE(prompter.allAnswersUsed());
    const ScheduleRecord task = stored(1);
    EXPECT_EQ(task.TaskType, "Run Program");
    // The command was left blank, and OK filled in the placeholder. The None task in the next test
    // shows that a type without a command keeps the field empty.
    EXPECT_EQ(task.Command, "N/A");
    EXPECT_EQ(task.Category, "Work");
    EXPECT_EQ(task.Description, "Backup");
    EXPECT_EQ(task.ScheduleType, "Day of Week");
    // Saturday stands for the weekday default: a new task starts as Day of Week with the weekday
    // boxes checked, which later tests count on when they click a box to exclude a day.
    EXPECT_EQ(task.Saturday, 1);
    EXPECT_EQ(task.EveryType, "hour(s)");
    EXPECT_EQ(task.NetworkUser, "alice");
    // A new task names itself as its original, so this equals its own ID.
    EXPECT_EQ(task.OriginalID, 1);
    EXPECT_EQ(task.LastChangeDate, clock.today());
    EXPECT_EQ(task.Disabled, 0);
}

TEST_F(TaskFormsTest, NoneHidesTheTimeAndScheduleTypesShowTheirFields) {
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    form->taskType()->button("None")->click();
    EXPECT_TRUE(form->time()->widget()->isHidden());
    EXPECT_FALSE(form->tabs()->isTabVisible(1));
    EXPECT_TRUE(form->tabs()->isTabVisible(2));

    form->scheduleType()->button("Custom")->click();
    // Custom swaps the two ways of repeating: the interval field appears, while the group with the
    // weekday and occurrence boxes goes away. Day of Week below does the reverse.
    EXPECT_FALSE(form->every()->widget()->isHidden());
    EXPECT_FALSE(form->exceptButton()->isHidden());
    EXPECT_TRUE(form->everyGroup()->isHidden());
    form->scheduleType()->button("Day of Week")->click();
    EXPECT_TRUE(form->exceptButton()->isHidden());
    EXPECT_TRUE(form->every()->widget()->isHidden());
    EXPECT_FALSE(form->flag("SCH:Monday")->widget()->isHidden());
    // The weekday boxes serve both Day of Week and Day of Month, but the occurrence boxes such as
    // Every1st belong to Day of Month, so they stay hidden until that type is chosen.
    EXPECT_TRUE(form->flag("SCH:Every1st")->widget()->isHidden());
    form->scheduleType()->button("Day of Month")->click();
    EXPECT_FALSE(form->flag("SCH:Every1st")->widget()->isHidden());
    // The last day of the month leaves no weekday or occurrence to choose, so those boxes are
    // disabled. The box itself must remain enabled, or the choice could not be undone.
    form->flag("SCH:LastDayofMonth")->box()->click();
    EXPECT_FALSE(form->flag("SCH:Every1st")->widget()->isEnabled());
    EXPECT_FALSE(form->flag("SCH:Monday")->widget()->isEnabled());
    EXPECT_TRUE(form->flag("SCH:LastDayofMonth")->widget()->isEnabled());
    form->scheduleType()->button("Yearly")->click();
    EXPECT_TRUE(form->everyGroup()->isHidden());
    EXPECT_FALSE(form->exceptButton()->isHidden());
    form->scheduleType()->button("Once")->click();
    EXPECT_TRUE(form->exceptButton()->isHidden());
    EXPECT_TRUE(form->everyGroup()->isHidden());

    form->ok();
    const ScheduleRecord task = stored(1);
    EXPECT_EQ(task.TaskType, "None");
    // Times count hundredths of a second starting from 1 at midnight. 23:59:54 is 86394 seconds,
    // so 23:59:54.99 is 8639499 hundredths after midnight, stored as 8639500. The time field is
    // hidden for None, so the form supplies this late hour itself.
    EXPECT_EQ(task.Time, 8639500);  // 23:59:54.99
    EXPECT_EQ(task.ScheduleType, "Once");
    EXPECT_EQ(task.Command, "");
}

TEST_F(TaskFormsTest, WrongDatesAndLateWarningsAreRefusedAndCancelLeavesNothing) {
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    // Set without the signal of a finished entry, so the bad date is first met by OK. The form has
    // to stay open and leave the stored record alone.
    form->date()->edit()->setText("12/32/26");
    prompter.expect(kButtonOk, "Invalid Date");
    form->ok();
    // rfind with position 0 matches only at the start of the text, so this is a prefix test; the
    // rest of the message is left open and printed on failure.
    EXPECT_EQ(prompter.boxes().back().text.rfind(
                  "The value of Next Date to Perform Task is not a date: \"12/32/26\".", 0),
              0u)
        << prompter.boxes().back().text;
    EXPECT_TRUE(form->editing());
    EXPECT_EQ(stored(1).Description, "");  // still only the reserved record

    type(form->date()->edit(), "12/15/26");  // a Tuesday: every weekday is checked
    type(form->time()->edit(), "10:00AM");
    prompter.expect(kButtonOk, "");
    // The warning falls a day after the task on 12/15/26. Unlike a date that merely mismatches the
    // schedule, a late warning is refused and its field emptied.
    type(form->warnDate()->edit(), "12/16/26");
    EXPECT_EQ(prompter.boxes().back().text, "Advanced Warning cannot be after scheduled task.");
    EXPECT_EQ(form->warnDate()->edit()->text(), "");
    prompter.expect(kButtonOk, "");
    // On the task's own day the time decides. 10:05AM is five minutes past the task's 10:00AM and
    // is emptied again, while 10:00AM itself passes further down: a warning may coincide with its
    // task.
    type(form->warnDate()->edit(), "12/15/26");
    type(form->warnTime()->edit(), "10:05AM");
    EXPECT_EQ(form->warnTime()->edit()->text(), "");
    type(form->warnDate()->edit(), "12/15/26");
    type(form->warnTime()->edit(), "10:00AM");
    EXPECT_TRUE(prompter.allAnswersUsed());

    // A date the weekday choice excludes only warns.
    form->flag("SCH:Friday")->box()->click();
    // The click above cleared Friday, and 12/18/26 is a Friday. The box just informs: the date
    // stays in the field after it.
    prompter.expect(kButtonOk, "Warning");
    type(form->date()->edit(), "12/18/26");
    EXPECT_EQ(prompter.boxes().back().text, "Date given does not match schedule type.");
    EXPECT_EQ(form->date()->edit()->text(), "12/18/26");

    // Cancelling removes the record reserved on opening, so the count falls from 1 back to 0.
    form->reject();
    EXPECT_EQ(tasks.count(), 0);
}

TEST_F(TaskFormsTest, ATaskWithoutDateIsRefusedAtOk) {
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    form->description()->edit()->setText("Nowhere");
    // Emptying the field raises no box by itself; the single box counted below comes from OK.
    type(form->date()->edit(), "");
    prompter.expect(kButtonOk, "Warning");
    form->ok();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes().back().text, "Enter the date on which to perform the task.");
    EXPECT_TRUE(form->editing());
    // The refusal also turns to the page holding the missing date, so the user sees the field that
    // needs an entry.
    EXPECT_EQ(form->currentPageTitle(), "&When");
    EXPECT_EQ(stored(1).Description, "");  // still only the reserved record

    type(form->date()->edit(), "12/15/26");
    form->ok();
    EXPECT_FALSE(form->editing());
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(stored(1).Date, dateFromYmd(2026, 12, 15));
    EXPECT_EQ(stored(1).Description, "Nowhere");
}

TEST_F(TaskFormsTest, ANewTasksDateFollowsItsScheduleUntilOneIsEntered) {
    TaskForm* form = UpdateSchedule(parts, {});  // on Monday 12/14/26
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->date()->edit()->text(), "12/14/26");
    // Clicking clears the box, since weekdays start checked. With Monday excluded the date steps
    // from Monday 12/14 to Tuesday 12/15; clearing Tuesday and Wednesday as well takes it to
    // Thursday 12/17.
    form->flag("SCH:Monday")->box()->click();
    EXPECT_EQ(form->date()->edit()->text(), "12/15/26");
    form->flag("SCH:Tuesday")->box()->click();
    form->flag("SCH:Wednesday")->box()->click();
    EXPECT_EQ(form->date()->edit()->text(), "12/17/26");
    form->scheduleType()->button("Day of Month")->click();
    form->flag("SCH:LastDayofMonth")->box()->click();
    // The date is worked out from the clock's month, whose last day is the 31st, and not from the
    // 12/17 that was showing.
    EXPECT_EQ(form->date()->edit()->text(), "12/31/26");
    form->flag("SCH:LastDayofMonth")->box()->click();
    form->scheduleType()->button("Day of Week")->click();
    // Going back gives Thursday again, so the weekday choices outlast a visit to another schedule
    // type.
    EXPECT_EQ(form->date()->edit()->text(), "12/17/26");

    // A date entered is the user's: the schedule no longer moves it.
    type(form->date()->edit(), "12/18/26");
    prompter.expect(kButtonOk, "Warning");
    form->flag("SCH:Friday")->box()->click();
    type(form->date()->edit(), "12/18/26");
    EXPECT_EQ(prompter.boxes().back().text, "Date given does not match schedule type.");
    // With Friday already cleared this excludes Thursday too. A date still following the schedule
    // would have moved on; the entered one keeps its place although it no longer matches.
    form->flag("SCH:Thursday")->box()->click();
    EXPECT_EQ(form->date()->edit()->text(), "12/18/26");
    EXPECT_TRUE(prompter.allAnswersUsed());
    form->reject();
}

TEST_F(TaskFormsTest, APastOnceTaskIsAskedAboutAtOk) {
    const struct {
        const char* date;
        const char* time;
        const char* question;
    } cases[] = {
        {"12/13/26", "10:00AM",
         "You have selected a date earlier than today.  Do you wish to use this date?"},
        {"12/14/26", "9:00AM",
         "You have selected a time earlier than now.  Do you wish to use this time?"},
    };
    // Each form reserves the next ID when it opens, so the first case stores task 1 and the second
    // task 2.
    std::int32_t id = 0;
    for (const auto& c : cases) {
        TaskForm* form = UpdateSchedule(parts, {});  // Monday 12/14/26 at 9:30
        ASSERT_NE(form, nullptr);
        ++id;
        form->scheduleType()->button("Once")->click();
        type(form->date()->edit(), c.date);
        type(form->time()->edit(), c.time);
        // No returns to the form with nothing lost, so the same form can be confirmed again with
        // Yes. No is also the default button, which keeps a careless Enter from storing a past
        // task.
        prompter.expect(kButtonNo, "Confirm");
        form->ok();
        ASSERT_EQ(prompter.boxes().size(), 1u) << c.date;
        EXPECT_EQ(prompter.boxes().back().text, c.question);
        EXPECT_EQ(prompter.boxes().back().defaultButton, kButtonNo);
        EXPECT_TRUE(form->editing());
        prompter.expect(kButtonYes, "Confirm");
        form->ok();
        EXPECT_FALSE(form->editing());
        EXPECT_TRUE(prompter.allAnswersUsed());
        EXPECT_EQ(stored(id).ScheduleType, "Once");
        // Drops the boxes already seen. The next case expects exactly one box, and the last check
        // of the test expects none at all.
        prompter.clear();
    }
    // Due now or later, or disabled, it is not asked about.
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    form->scheduleType()->button("Once")->click();
    // The clock stands at exactly 9:30, so this is the boundary: a time equal to now does not
    // count as past.
    type(form->time()->edit(), "9:30AM");
    form->ok();
    EXPECT_FALSE(form->editing());
    form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    form->scheduleType()->button("Once")->click();
    // Yesterday's date would raise the question, but a disabled task is not going to run, so OK
    // accepts it in silence.
    type(form->date()->edit(), "12/13/26");
    form->flag("SCH:Disabled")->box()->click();
    form->ok();
    EXPECT_FALSE(form->editing());
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(TaskFormsTest, AWarningLeftAfterTheTaskIsRefusedAtOk) {
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    type(form->date()->edit(), "12/16/26");
    type(form->time()->edit(), "10:00AM");
    type(form->warnDate()->edit(), "12/15/26");
    type(form->warnTime()->edit(), "10:00AM");
    // After this line the task and its warning both stand at 12/15 10:00AM, which is allowed.
    // Moving the task to 9:00AM then leaves the warning an hour late, without the warning fields
    // having been touched.
    type(form->date()->edit(), "12/15/26");  // the task moves before its warning
    type(form->time()->edit(), "9:00AM");
    prompter.expect(kButtonOk, "");
    // OK checks the pair again because the entry checks on the warning fields cannot see a later
    // change of the task. It empties both fields, so the second OK finds no warning and stores 0.
    form->ok();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes().back().text, "Advanced Warning cannot be after scheduled task.");
    EXPECT_TRUE(form->editing());
    EXPECT_EQ(form->warnDate()->edit()->text(), "");
    EXPECT_EQ(form->warnTime()->edit()->text(), "");
    form->ok();
    EXPECT_FALSE(form->editing());
    EXPECT_EQ(stored(1).AdvanceWarnDate, 0);
    EXPECT_EQ(stored(1).Date, dateFromYmd(2026, 12, 15));
}

TEST_F(TaskFormsTest, TheAlarmUsesTheFileLastChosen) {
    // Written before the form opens, as if left by an earlier session. Checking the alarm box
    // below is what brings this name into the field.
    IniFile(parts.settingsIni).writeString("Settings", "LastWAVFile", "/home/alice/bell.wav");
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->alarmFile()->widget()->isEnabled());
    EXPECT_FALSE(form->browseSound()->isEnabled());
    form->alarm()->box()->click();
    EXPECT_TRUE(form->alarmFile()->widget()->isEnabled());
    EXPECT_EQ(form->alarmFile()->edit()->text(), "/home/alice/bell.wav");

    nextFile = "/home/alice/sounds/GONG.WAV";
    form->browseSound()->click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Select WAV File for Alarm");
    EXPECT_EQ(dialogs[0].filters, QStringList{"WAV Files (*.wav *.WAV)"});
    EXPECT_EQ(form->alarmFile()->edit()->text(), "/home/alice/sounds/GONG.WAV");
    // The choice is remembered as soon as it is made, while the form is still open. A new IniFile
    // is made for reading so that the value comes from the file.
    EXPECT_EQ(IniFile(parts.settingsIni).readString("Settings", "LastWAVFile"),
              "/home/alice/sounds/GONG.WAV");
    form->playSound()->click();
    EXPECT_EQ(sound.played, std::vector<std::string>{"/home/alice/sounds/GONG.WAV"});
    form->ok();
    EXPECT_EQ(stored(1).AlarmFile, "/home/alice/sounds/GONG.WAV");
    EXPECT_EQ(stored(1).Alarm, 1);
}

TEST_F(TaskFormsTest, AChosenProgramsFolderBecomesTheStartInFolder) {
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    nextFile = "/usr/bin/xterm";
    form->browseProgram()->click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Choose a Program to Start");
    EXPECT_EQ(dialogs[0].filters, (QStringList{"All Files (*)", "Executables (*)"}));
    EXPECT_EQ(form->command()->edit()->text(), "/usr/bin/xterm");
    // The start folder was blank, so it takes the folder part of the chosen program.
    EXPECT_EQ(form->startIn()->edit()->text(), "/usr/bin");
    form->startIn()->edit()->setText("/tmp");
    nextFile = "/opt/tool/run";
    form->browseProgram()->click();
    // A start folder already filled in decides where the chooser begins, and it survives the
    // choice: /opt/tool does not replace /tmp, although the command changes.
    EXPECT_EQ(dialogs[1].start, "/tmp");
    EXPECT_EQ(form->startIn()->edit()->text(), "/tmp");
    form->ok();
    EXPECT_EQ(stored(1).Command, "/opt/tool/run");
    EXPECT_EQ(stored(1).Path, "/tmp");
}

TEST_F(TaskFormsTest, ACopyBringsItsScriptItemsAndAChangeSeesAnotherStation) {
    ScheduleRecord original;
    original.ID = 5;
    original.TaskType = "Both";
    original.ScheduleType = "Once";
    original.Date = dateFromYmd(2026, 12, 20);
    original.Time = timeFromHms(9, 0, 0);
    original.Description = "Original";
    // These describe the state of the original and not the plan, so they are set here to prove
    // that a copy starts without them.
    original.Completed = original.Disabled = original.AdvanceWarned = 1;
    ASSERT_EQ(tasks.add(original), StoreCode::Ok);
    for (int sequence : {1, 2}) {
        ScriptingRecord item;
        item.ID = 5;
        item.Sequence = sequence;
        item.Action = "Wait";
        ASSERT_EQ(items.add(item), StoreCode::Ok);
    }
    // For an insert the third value points to the record to copy from. The original has ID 5, so
    // the copy is reserved as 6 and its script items must be filed under 6.
    TaskForm* form = UpdateSchedule(parts, {FormRequest::Insert, 0, &original});
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->description()->edit()->text(), "Original");
    form->ok();
    const ScheduleRecord copy = stored(6);
    EXPECT_EQ(copy.Description, "Original");
    // The flags hold 0 or 1, so a sum of 0 means that none of the three was carried over.
    EXPECT_EQ(copy.Completed + copy.Disabled + copy.AdvanceWarned, 0);
    int copiedItems = 0;
    // Positions the key at ID 6; next then walks forward in key order, and the loop ends at the
    // first item of another task or at the end of the table.
    items.set(ScriptingKey::KeyID, {6});
    while (items.next() == StoreCode::Ok && items.record().ID == 6) ++copiedItems;
    EXPECT_EQ(copiedItems, 2);

    // A copy given up leaves neither the task nor its copied script items behind.
    TaskForm* dropped = UpdateSchedule(parts, {FormRequest::Insert, 0, &original});
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->record().ID, 7);
    dropped->reject();
    EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {7}), StoreCode::NotFound);
    items.set(ScriptingKey::KeyID, {7});
    // After positioning at 7, either nothing follows or the next item belongs to a later task.
    // Both mean that no item of the dropped copy is left.
    EXPECT_TRUE(items.next() != StoreCode::Ok || items.record().ID != 7);

    TaskForm* change = UpdateSchedule(parts, {FormRequest::Change, 5});
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->windowTitle(), "Changing a Schedule Task");
    // The form has read task 5 by now, so this write makes its picture of the record out of date.
    // The lambda's result names the step that failed: 1 opening the store, 2 finding the task, 3
    // writing it.
    ASSERT_EQ(runOtherStation([&] {
                  Store other;
                  if (other.open(store.path(), StoreFileKind::Main) != StoreCode::Ok) return 1;
                  ScheduleTable t(other);
                  if (t.open() != StoreCode::Ok || t.get(ScheduleKey::KeyID, {5}) != StoreCode::Ok)
                      return 2;
                  t.record().Description = "Changed elsewhere";
                  return t.put() == StoreCode::Ok ? 0 : 3;
              }),
              0);
    change->description()->edit()->setText("Mine");
    prompter.expect(kButtonOk, "Update Operation Error");
    // The save is refused and the form reloads the other station's text, so "Mine" is lost and has
    // to be entered again. Closing with Cancel then leaves the other change in place.
    change->ok();
    EXPECT_EQ(prompter.boxes().back().text, "This record was changed by another station.");
    EXPECT_EQ(change->description()->edit()->text(), "Changed elsewhere");
    change->reject();
    EXPECT_EQ(stored(5).Description, "Changed elsewhere");
}

// Turns the pages named in path, n for next and b for back, and lists the page titles. The
// starting page comes first, so a path of two steps gives three titles. The form stays on the last
// page, from which the next walk continues.
QStringList walk(TaskForm* form, const QString& path) {
    QStringList titles{form->currentPageTitle()};
    for (QChar step : path) {
        if (step == 'n') form->pager()->next();
        if (step == 'b') form->pager()->back();
        titles << form->currentPageTitle();
    }
    return titles;
}

TEST_F(TaskFormsTest, AddMessageWizardPagesAndFinish) {
    TaskForm* form = AddMessageWizard(parts);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Add Message Wizard");
    FormPager* pager = form->pager();
    // The first page has nowhere to go back to, and Finish waits for the last page. There Next
    // gives way to it, and the default button moves along, so Enter does the obvious thing on
    // either kind of page.
    EXPECT_TRUE(pager->backButton()->isHidden());
    EXPECT_TRUE(pager->finishButton()->isHidden());
    EXPECT_EQ(walk(form, "nn"), (QStringList{"&Message", "&When", "&Advanced"}));
    EXPECT_FALSE(pager->finishButton()->isHidden());
    EXPECT_TRUE(pager->finishButton()->isDefault());
    EXPECT_TRUE(pager->nextButton()->isHidden());
    pager->back();
    EXPECT_TRUE(pager->finishButton()->isHidden());
    EXPECT_TRUE(pager->nextButton()->isDefault());
    EXPECT_EQ(form->category()->combo()->currentText(), "General");
    form->description()->edit()->setText("Call Bob");
    form->message()->edit()->setFocus();
    // setFocus delivers a focus event only in an active window, and this form was not activated.
    // The signal is therefore sent by hand, and the blank message takes over the description.
    emit form->message()->entered();
    EXPECT_EQ(form->message()->edit()->toPlainText(), "Call Bob");
    pager->next();
    pager->finishButton()->click();
    const ScheduleRecord task = stored(1);
    EXPECT_EQ(task.TaskType, "Display Message");
    EXPECT_EQ(task.Category, "General");
    EXPECT_EQ(task.Message, "Call Bob");
    EXPECT_EQ(task.Command, "");  // no "N/A" for a message wizard
}

TEST_F(TaskFormsTest, TheDescriptionPutIntoTheMessageIsSelectedSoTypingReplacesIt) {
    TaskForm* form = AddTaskWizard(parts);
    ASSERT_NE(form, nullptr);
    form->show();
    form->activateWindow();
    // Keyboard focus needs an active window. Without this wait the focus check and the typed keys
    // below could come too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->pager()->next();
    form->description()->edit()->setText("Pay rent");
    // The description sits on the Category page. Two more steps pass Command and reach Message,
    // where arriving gives the focus to the blank message and fills it.
    form->pager()->next();
    form->pager()->next();
    ASSERT_EQ(form->currentPageTitle(), "&Message");
    ASSERT_TRUE(form->message()->edit()->hasFocus());
    EXPECT_EQ(form->message()->edit()->textCursor().selectedText(), "Pay rent");
    // Real key events replace a selection. Had the description been inserted without being
    // selected, the typed text would have been joined to it.
    QTest::keyClicks(form->message()->edit(), "Rent is due today.");
    EXPECT_EQ(form->message()->edit()->toPlainText(), "Rent is due today.");
    form->reject();
}

TEST_F(TaskFormsTest, AddTaskWizardSkipsPagesBothWays) {
    TaskForm* form = AddTaskWizard(parts);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Add Task Wizard");
    EXPECT_EQ(walk(form, "nnnnn"),
              (QStringList{"&Task", "&Category", "&Command", "&Message", "&When", "&Advanced"}));
    EXPECT_EQ(walk(form, "bbbbb"),
              (QStringList{"&Advanced", "&When", "&Message", "&Command", "&Category", "&Task"}));
    form->taskType()->button("Display Message")->click();
    // The walk back ended on the Task page, so this one starts there. Display Message leaves out
    // Command, and Run Program further down leaves out Message.
    EXPECT_EQ(walk(form, "nnnn"),
              (QStringList{"&Task", "&Category", "&Message", "&When", "&Advanced"}));
    EXPECT_FALSE(form->pager()->backButton()->isHidden());
    EXPECT_EQ(walk(form, "bbbb"),
              (QStringList{"&Advanced", "&When", "&Message", "&Category", "&Task"}));
    EXPECT_TRUE(form->pager()->backButton()->isHidden());
    form->taskType()->button("Run Program")->click();
    EXPECT_EQ(walk(form, "nnnn"),
              (QStringList{"&Task", "&Category", "&Command", "&When", "&Advanced"}));
    // Changing the type after passing a page does not change the way back.
    form->pager()->back();
    // Two steps back from Advanced, over When, lead to Command, because Message was not passed
    // under Run Program. Switching to Both here would put Message into a fresh walk forward, but
    // the way back follows the pages actually visited.
    form->pager()->back();
    form->taskType()->button("Both")->click();
    EXPECT_EQ(walk(form, "bb"), (QStringList{"&Command", "&Category", "&Task"}));
    form->pager()->next();
    form->pager()->next();
    form->pager()->next();
    form->pager()->next();
    // Five steps from Task now reach Advanced, since Both includes Command as well as Message.
    // Finish is shown only on that last page.
    form->pager()->next();
    form->pager()->finishButton()->click();
    EXPECT_EQ(stored(1).TaskType, "Both");
    EXPECT_EQ(stored(1).Command, "N/A");
}

TEST_F(TaskFormsTest, AddProgramWizardAndCancel) {
    TaskForm* form = AddProgramWizard(parts);
    ASSERT_NE(form, nullptr);
    // This wizard asks for the command first and the category after the time, so its order differs
    // from that of the task wizard.
    EXPECT_EQ(walk(form, "nnn"), (QStringList{"&Command", "&When", "&Category", "&Advanced"}));
    EXPECT_EQ(form->flag("SCH:SkipNextTime")->box()->text(), "&Skip First Time");
    nextFile = "/usr/bin/xclock";
    form->browseProgram()->click();
    EXPECT_EQ(dialogs.back().title, "Select an application to start");
    EXPECT_EQ(tasks.count(), 1);
    // The wizard's Cancel button removes the reserved record just as reject does on the tabbed
    // form.
    form->cancelButton()->click();
    EXPECT_EQ(tasks.count(), 0);
}

TEST_F(TaskFormsTest, RescheduleCopiesTheTaskAndMovesTheSkip) {
    ScheduleRecord weekly;
    weekly.ID = 3;
    weekly.TaskType = "Display Message";
    weekly.ScheduleType = "Day of Week";
    weekly.Monday = 1;
    weekly.Date = dateFromYmd(2026, 12, 21);
    weekly.Time = timeFromHms(8, 0, 0);
    weekly.Description = "Standup";
    weekly.Message = "Daily standup";
    // The original is disabled so that the check on the copy below means something: a rescheduled
    // occurrence has to be able to run.
    weekly.Disabled = 1;
    ASSERT_EQ(tasks.add(weekly), StoreCode::Ok);

    TaskForm* form = SpecialEventWizard(parts, 3);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Reschedule");
    EXPECT_EQ(form->record().ID, 4);
    // The pages follow the copied type: Display Message brings no Command page, and the category
    // is not asked for again.
    EXPECT_EQ(walk(form, "nnn"), (QStringList{"&Task", "&Message", "&When", "&Advanced"}));
    EXPECT_EQ(walk(form, "bbb"), (QStringList{"&Advanced", "&When", "&Message", "&Task"}));
    form->pager()->next();
    form->pager()->next();
    EXPECT_EQ(form->skipNext()->box()->text(), "Skip next regular occurance of task being copied");
    type(form->date()->edit(), "12/22/26");
    // The skip is meant for the original: task 3 gets SkipNextTime so that the moved occurrence
    // does not run twice, while copy 4 keeps 0.
    form->skipNext()->box()->click();
    form->pager()->next();
    form->pager()->finishButton()->click();
    EXPECT_TRUE(prompter.allAnswersUsed());

    const ScheduleRecord copy = stored(4);
    EXPECT_EQ(copy.ScheduleType, "Once");
    EXPECT_EQ(copy.Date, dateFromYmd(2026, 12, 22));
    EXPECT_EQ(copy.Message, "Daily standup");
    EXPECT_EQ(copy.Disabled, 0);
    EXPECT_EQ(copy.SkipNextTime, 0);
    EXPECT_EQ(stored(3).SkipNextTime, 1);
}

TEST_F(TaskFormsTest, ExceptionsEnableByTheirRulesAndStayOnTheTask) {
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    form->scheduleType()->button("Monthly")->click();
    bool holidaysOpened = false;
    // Set after the form was opened and still expected to be called, so the form has to look it up
    // in the caller's parts and not in a copy made on opening. Parts must therefore stay alive
    // while a form uses them.
    parts.openHolidays = [&](QWidget*) { holidaysOpened = true; };
    // Registered before the click on the exceptions button, because that click does not return
    // until the modal window has been closed.
    const auto windowShown =
        whenModal<ScheduleExceptionsWindow>([&](ScheduleExceptionsWindow* window) {
            EXPECT_EQ(window->windowTitle(), "Exceptions");
            EXPECT_FALSE(window->action()->widget()->isEnabled());
            EXPECT_FALSE(window->begin()->widget()->isEnabled());
            // Weekends and weekdays shut each other out: checking one disables the other. The
            // action stays disabled until there is an exception for it to act on.
            window->weekends()->box()->click();
            EXPECT_FALSE(window->weekdays()->widget()->isEnabled());
            EXPECT_TRUE(window->action()->widget()->isEnabled());
            // Weekends has to be cleared first, as the weekdays box is disabled while it is
            // checked.
            window->weekends()->box()->click();
            window->weekdays()->box()->click();
            EXPECT_FALSE(window->weekends()->widget()->isEnabled());
            window->timeRange()->box()->click();
            EXPECT_TRUE(window->end()->widget()->isEnabled());
            window->begin()->edit()->setText("8:00AM");
            window->end()->edit()->setText("9:00AM");
            window->action()->button("Next Day")->click();
            window->defineHolidays()->click();
            window->closeWindow();
        });
    form->exceptButton()->click();
    EXPECT_TRUE(holidaysOpened);
    // Closing the window puts its choices into the record held by the form. They would reach the
    // store with the form's OK, which this test does not press.
    EXPECT_EQ(form->record().ExceptWeekdays, 1);
    EXPECT_EQ(form->record().ExceptWeekends, 0);
    EXPECT_EQ(form->record().ShiftType, "Next Day");
    EXPECT_EQ(form->record().ExceptTimeBegin, timeFromHms(8, 0, 0));
    form->reject();
}

TEST_F(TaskFormsTest, AStoredCutChoiceShowsAsItsChoice) {
    ScheduleRecord task;
    // The field keeps 20 characters of the 24 in "Skip (to Next Valid Day)". A comparison for
    // equality would find no button, so the cut text has to be matched to the choice it begins.
    task.ShiftType = "Skip (to Next Valid ";  // the choice cut to the field's width
    ScheduleExceptionsWindow window(task, prompter, FieldPictures{}, {}, nullptr);
    EXPECT_TRUE(window.action()->button("Skip (to Next Valid Day)")->isChecked());
    EXPECT_EQ(window.action()->value(), "Skip (to Next Valid Day)");
    window.closeWindow();
    // Looking without changing leaves the record as it was: the full text is not written back over
    // the cut one.
    EXPECT_EQ(task.ShiftType, "Skip (to Next Valid ");
}

// A task filed under a category the list no longer holds keeps it through the form's OK,
// whether other categories are listed or none at all.
TEST_F(TaskFormsTest, TheFormKeepsACategoryTheListLacks) {
    for (const bool othersListed : {true, false}) {
        SCOPED_TRACE(othersListed ? "others listed" : "none listed");
        const std::int32_t id = othersListed ? 1 : 2;
        ScheduleRecord task;
        task.ID = id;
        task.Description = "Passport";
        task.TaskType = "Display Message";
        task.ScheduleType = "Once";
        task.Date = dateFromYmd(2026, 12, 20);
        task.Time = timeFromHms(9, 0, 0);
        task.Category = "Travel";
        ASSERT_EQ(tasks.add(task), StoreCode::Ok);
        Table<CategoriesRecord> categories(store);
        ASSERT_EQ(categories.open(), StoreCode::Ok);
        categories.set(CategoriesKey::KeyCategory);
        while (categories.next() == StoreCode::Ok) {
            // "Travel" was not among the categories added in SetUp, so the first round removes
            // nothing and merely makes sure of it. The second round removes the whole list,
            // leaving the form no category to offer.
            if (!othersListed || categories.record().Category == "Travel") {
                ASSERT_EQ(categories.remove(), StoreCode::Ok);
            }
        }
        TaskForm* form = UpdateSchedule(parts, {FormRequest::Change, id});
        ASSERT_NE(form, nullptr);
        form->ok();
        EXPECT_FALSE(form->editing());
        EXPECT_EQ(stored(id).Category, "Travel");
    }
}

TEST_F(TaskFormsTest, FastAddMarksTheTaskWithTheReplyPath) {
    const auto formShown = whenModal<TaskForm>([&](TaskForm* form) {
        EXPECT_EQ(form->windowTitle(), "Reply...");
        QStringList tabs;
        for (int i = 0; i < form->tabs()->count(); ++i) tabs << form->tabs()->tabText(i);
        EXPECT_EQ(tabs, (QStringList{"&Message", "&When", "&Advanced"}));
        EXPECT_EQ(form->scheduleType()->value(), "Once");
        form->description()->edit()->setText("Re: lunch");
        form->ok();
    });
    // Runs the reply form modally; the callback above fills it and presses OK, and the result
    // tells that a task was stored. The reply path goes into Path, the field that holds the start
    // folder of program tasks.
    EXPECT_TRUE(FastAdd(parts));
    const ScheduleRecord task = stored(1);
    EXPECT_EQ(task.Path, "Reply to: /home/alice/qv");
    EXPECT_EQ(task.TaskType, "Display Message");
    EXPECT_EQ(task.Description, "Re: lunch");
}

TEST_F(TaskFormsTest, SavingAMovedOccurrenceStoresTheTaskAndItsOneOffCopy) {
    ScheduleRecord weekly;
    weekly.ID = 1;
    weekly.TaskType = "Display Message";
    weekly.ScheduleType = "Day of Week";
    weekly.Sunday = weekly.Monday = weekly.Tuesday = weekly.Wednesday = weekly.Thursday =
        weekly.Friday = weekly.Saturday = 1;
    weekly.Date = dateFromYmd(2026, 12, 19);  // a Saturday
    weekly.Time = timeFromHms(9, 0, 0);
    // Saturday 12/19 is excepted. The next day, Sunday 12/20, is a weekend too, so the shift goes
    // on to Monday 12/21.
    weekly.ExceptWeekends = 1;
    weekly.ShiftType = "Next Day";
    ASSERT_EQ(tasks.add(weekly), StoreCode::Ok);
    TaskForm* form = UpdateSchedule(parts, {FormRequest::Change, 1});
    ASSERT_NE(form, nullptr);
    form->description()->edit()->setText("Weekly");
    form->ok();
    EXPECT_TRUE(prompter.boxes().empty());  // no other station: our own write is not one
    EXPECT_FALSE(form->editing());
    const ScheduleRecord task = stored(1);
    EXPECT_EQ(task.Description, "Weekly");
    // The weekly task keeps its Saturday date and gets SkipNextTime, so that occurrence is passed
    // over. The one-off copy, named by ExceptionLink, takes its place on Monday.
    EXPECT_EQ(task.Date, dateFromYmd(2026, 12, 19));
    EXPECT_EQ(task.SkipNextTime, 1);
    EXPECT_EQ(task.ExceptionLink, 2);
    EXPECT_EQ(task.NetworkUser, "alice");
    const ScheduleRecord copy = stored(2);
    EXPECT_EQ(copy.ScheduleType, "Once");
    EXPECT_EQ(copy.Date, dateFromYmd(2026, 12, 21));
}

TEST_F(TaskFormsTest, ACopyOfAnExceptedTaskLeavesTheOriginalsMovedOccurrence) {
    ScheduleRecord weekly;
    weekly.ID = 1;
    weekly.TaskType = "Display Message";
    weekly.ScheduleType = "Day of Week";
    weekly.Saturday = weekly.Monday = 1;
    weekly.Date = dateFromYmd(2026, 12, 19);  // a Saturday
    weekly.Time = timeFromHms(9, 0, 0);
    weekly.ExceptWeekends = 1;
    weekly.ShiftType = "Next Day";
    weekly.Description = "Weekly";
    ASSERT_EQ(tasks.add(weekly), StoreCode::Ok);
    TaskForm* form = UpdateSchedule(parts, {FormRequest::Change, 1});
    ASSERT_NE(form, nullptr);
    form->ok();
    ASSERT_EQ(stored(1).ExceptionLink, 2);

    // Read after the save, so the record used as the template carries ExceptionLink 2. Copied as
    // it stands, it would make two tasks claim the same moved occurrence.
    const ScheduleRecord original = stored(1);
    TaskForm* copy = UpdateSchedule(parts, {FormRequest::Insert, 0, &original});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->record().ExceptionLink, 0);
    // Saving the copy, task 3, applies the weekend exception afresh and creates task 4 for it.
    // Task 2 has to remain untouched.
    copy->ok();
    EXPECT_FALSE(copy->editing());
    EXPECT_EQ(stored(2).Date, dateFromYmd(2026, 12, 21));  // still the original's
    EXPECT_EQ(stored(1).ExceptionLink, 2);
    EXPECT_EQ(stored(3).ExceptionLink, 4);  // the copy's own moved occurrence
    EXPECT_EQ(stored(4).ScheduleType, "Once");
}

TEST_F(TaskFormsTest, AMovedOccurrenceSavedOverAnotherStationsChangeWritesNothing) {
    ScheduleRecord weekly;
    weekly.ID = 1;
    weekly.TaskType = "Display Message";
    weekly.ScheduleType = "Day of Week";
    weekly.Sunday = weekly.Monday = weekly.Tuesday = weekly.Wednesday = weekly.Thursday =
        weekly.Friday = weekly.Saturday = 1;
    weekly.Date = dateFromYmd(2026, 12, 19);  // a Saturday
    weekly.Time = timeFromHms(9, 0, 0);
    weekly.ExceptWeekends = 1;
    weekly.ShiftType = "Next Day";
    weekly.Description = "Weekly";
    ASSERT_EQ(tasks.add(weekly), StoreCode::Ok);
    TaskForm* form = UpdateSchedule(parts, {FormRequest::Change, 1});
    ASSERT_NE(form, nullptr);
    // Saving this task takes two writes, the task itself and its moved copy. The other station's
    // change makes the first invalid, and the test checks that the second does not slip through
    // alone.
    ASSERT_EQ(runOtherStation([&] {
                  Store other;
                  if (other.open(store.path(), StoreFileKind::Main) != StoreCode::Ok) return 1;
                  ScheduleTable t(other);
                  if (t.open() != StoreCode::Ok || t.get(ScheduleKey::KeyID, {1}) != StoreCode::Ok)
                      return 2;
                  t.record().Description = "Changed elsewhere";
                  return t.put() == StoreCode::Ok ? 0 : 3;
              }),
              0);
    form->description()->edit()->setText("Mine");
    prompter.expect(kButtonOk, "Update Operation Error");
    form->ok();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes().back().text, "This record was changed by another station.");
    EXPECT_TRUE(form->editing());
    EXPECT_EQ(form->description()->edit()->text(), "Changed elsewhere");
    // Neither the task nor the moved occurrence's copy was written.
    EXPECT_EQ(stored(1).Description, "Changed elsewhere");
    EXPECT_EQ(stored(1).ExceptionLink, 0);
    // A count of 1 shows that no one-off copy stayed behind; the link of 0 above shows that the
    // task does not point to one.
    EXPECT_EQ(tasks.count(), 1);

    // Saved again over what is now shown, the task and its copy are written together.
    form->ok();
    EXPECT_FALSE(form->editing());
    EXPECT_EQ(stored(1).ExceptionLink, 2);
    EXPECT_EQ(stored(2).Date, dateFromYmd(2026, 12, 21));
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(TaskFormsTest, ACancelledRetryLeavesNoCopyOfTheMovedOccurrence) {
    ScheduleRecord weekly;
    weekly.ID = 1;
    weekly.TaskType = "Display Message";
    weekly.ScheduleType = "Day of Week";
    weekly.Saturday = weekly.Monday = 1;
    weekly.Date = dateFromYmd(2026, 12, 19);  // a Saturday
    weekly.Time = timeFromHms(9, 0, 0);
    weekly.ExceptWeekends = 1;
    weekly.ShiftType = "Next Day";
    ASSERT_EQ(tasks.add(weekly), StoreCode::Ok);
    // A second task without the exception, which must survive the failed save. It makes the final
    // count tell more than an empty table would.
    ScheduleRecord other = weekly;
    other.ID = 5;
    other.ExceptWeekends = 0;
    ASSERT_EQ(tasks.add(other), StoreCode::Ok);
    TaskForm* form = UpdateSchedule(parts, {FormRequest::Change, 1});
    ASSERT_NE(form, nullptr);
    // Another station deletes the task meanwhile: the save fails and is not tried again.
    ASSERT_EQ(runOtherStation([&] {
                  Store other;
                  if (other.open(store.path(), StoreFileKind::Main) != StoreCode::Ok) return 1;
                  ScheduleTable t(other);
                  if (t.open() != StoreCode::Ok || t.get(ScheduleKey::KeyID, {1}) != StoreCode::Ok)
                      return 2;
                  return t.remove() == StoreCode::Ok ? 0 : 3;
              }),
              0);
    form->description()->edit()->setText("Mine");
    prompter.expect(kButtonOk, "Update Operation Error");
    // Answers the question that follows the error box. Refusing to try again closes the form,
    // although the task was not stored.
    prompter.expect(kButtonNo, "Record Update Error");
    form->ok();
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_FALSE(form->editing());
    // Creating the one-off copy must be undone together with the failed write of the task. A copy
    // left behind would make this 2.
    EXPECT_EQ(tasks.count(), 1);  // only the other task: no copy of the moved occurrence
}

// Tells for each box whether the store was inside a transaction when it was shown.
class TransactionProbe final : public Prompter {
  public:
    explicit TransactionProbe(Store& store) : store_(store) {}
    // Looks at the store at the very moment the box would appear and answers with the default
    // button, so the save carries on without a queue of answers.
    int ask(const MessageBoxRequest& request) override {
        boxes.push_back({request.caption, store_.inTransaction()});
        return request.defaultButton;
    }
    std::vector<std::pair<std::string, bool>> boxes;

  private:
    Store& store_;
};

TEST_F(TaskFormsTest, BoxesOfTheExceptionsWaitUntilTheSavesTransactionHasEnded) {
    ScheduleRecord custom;
    custom.ID = 1;
    custom.TaskType = "Display Message";
    custom.ScheduleType = "Custom";
    custom.Every = 1;  // no unit: the time range's search cannot step
    custom.Date = dateFromYmd(2026, 12, 15);
    custom.Time = timeFromHms(9, 0, 0);
    // 9:00 lies between 8:00 and 10:00, so the task falls under the exception and the save has to
    // look for a later time. With no unit it cannot, which raises the box this test is about.
    custom.ExceptTime = 1;
    custom.ExceptTimeBegin = timeFromHms(8, 0, 0);
    custom.ExceptTimeEnd = timeFromHms(10, 0, 0);
    ASSERT_EQ(tasks.add(custom), StoreCode::Ok);
    TransactionProbe probe(store);
    // The same parts as the fixture's with the probe in place of the prompter. The store is
    // shared, so the probe sees the transaction of the very store the form saves to.
    TaskFormParts probed{store,
                         probe,
                         clock,
                         settings,
                         sound,
                         parts.settingsIni,
                         parts.placementIni,
                         parts.startFolder};
    TaskForm* form = UpdateSchedule(probed, {FormRequest::Change, 1});
    ASSERT_NE(form, nullptr);
    form->description()->edit()->setText("Stretch");
    form->ok();
    EXPECT_FALSE(form->editing());
    ASSERT_EQ(probe.boxes.size(), 1u);
    EXPECT_EQ(probe.boxes[0].first, "Invalid Units");
    // A box waits for the user, and shown inside the transaction it would keep that open for as
    // long as nobody answers. The save itself still has to succeed, as the next check shows.
    EXPECT_FALSE(probe.boxes[0].second) << "shown inside the save's transaction";
    EXPECT_EQ(stored(1).Description, "Stretch");
}

TEST_F(TaskFormsTest, ListsRunTheFormModallyAndLearnWhatWasStored) {
    // Add from a category page on a picked day.
    const auto formShown = whenModal<TaskForm>([](TaskForm* form) {
        EXPECT_EQ(form->category()->combo()->currentText(), "Home");
        form->description()->edit()->setText("Plants");
        form->ok();
    });
    UpdateScheduleRequest add;
    add.category = "Home";
    // A day picked in a list takes the place of today as the date of the new task, even with the
    // clock standing in December.
    add.day = dateFromYmd(2027, 1, 4);
    EXPECT_EQ(execUpdateSchedule(parts, add, nullptr), 1);
    EXPECT_EQ(stored(1).Date, dateFromYmd(2027, 1, 4));
    EXPECT_EQ(stored(1).Category, "Home");
    // The window's placement is kept under its own section, which has to exist once the form has
    // been closed.
    const auto sections = IniFile(parts.placementIni).sections();
    EXPECT_NE(std::find(sections.begin(), sections.end(), "UpdateSchedule"), sections.end());

    // Cancel stores nothing.
    const auto formShown2 =
        whenModal<TaskForm>([](TaskForm* form) { form->cancelButton()->click(); });
    // 0 tells the list that nothing was stored; a stored task is reported by its ID. The copy
    // reserved for rescheduling is gone again, so the count stays 1.
    EXPECT_EQ(execSpecialEventWizard(parts, 1, nullptr), 0);
    EXPECT_EQ(tasks.count(), 1);

    // Delete asks first and takes the script items along.
    ScriptingRecord item;
    item.ID = 1;
    item.Sequence = 1;
    item.Action = "Wait";
    ASSERT_EQ(items.add(item), StoreCode::Ok);
    prompter.expect(kButtonOk, "Confirm Delete");
    // A delete request opens no form, so the result is null even though it succeeds. The answer
    // has to be queued first because the question comes up within this call.
    EXPECT_EQ(UpdateSchedule(parts, {FormRequest::Delete, 1}), nullptr);
    EXPECT_EQ(tasks.count(), 0);
    EXPECT_EQ(items.count(), 0);
}

TEST_F(TaskFormsTest, AFormInTheChildAreaTakesItsSubWindowAlongWhenItCloses) {
    QMdiArea area;
    area.show();
    parts.area = &area;
    for (bool finish : {true, false}) {
        TaskForm* form = AddMessageWizard(parts);
        ASSERT_NE(form, nullptr);
        // A QPointer turns null when its object is deleted, which lets the test ask about the
        // sub-window after it is gone.
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(area.subWindowList().size(), 1);
        if (finish) {
            form->ok();
        } else {
            sub->close();  // the sub-window's own close box is Cancel
        }
        // Closing just schedules the deletion, and no event loop is running here, so the pending
        // delete events are delivered by hand before looking.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sub.isNull());
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
    // The finished pass stored one task, and the cancelled one took its reserved record back.
    EXPECT_EQ(tasks.count(), 1);
}

TEST_F(TaskFormsTest, TheCalendarButtonsPickDatesAsIfTyped) {
    struct Call {
        Date start;
        QString title;
        bool anyDay;
        std::string scheduleType;
    };
    std::vector<Call> calls;
    Date answer = dateFromYmd(2026, 12, 20);
    // Stands in for the calendar window: it notes how it was called and returns answer. That is
    // captured by reference, so assigning a new day below changes the next pick.
    parts.calendar = [&](QWidget*, Date start, const QString& title, bool anyDay,
                         const ScheduleRecord& task) {
        calls.push_back({start, title, anyDay, task.ScheduleType});
        return answer;
    };
    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->date()->calendarButton()->isEnabled());
    form->flag("SCH:Sunday")->box()->click();  // Sundays no longer match
    prompter.expect(kButtonOk, "Warning");
    // The picked 12/20/26 is a Sunday, which was just excluded, so it gets the same warning as a
    // typed date and is kept in the same way.
    form->date()->calendarButton()->click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].start, clock.today());
    EXPECT_EQ(calls[0].title, "Select Date");
    // The task's date is picked with the schedule in mind, so anyDay is false and the record goes
    // along. A warning may fall on whatever day, and its button passes true.
    EXPECT_FALSE(calls[0].anyDay);
    EXPECT_EQ(calls[0].scheduleType, "Day of Week");
    EXPECT_EQ(form->date()->edit()->text(), "12/20/26");
    EXPECT_TRUE(prompter.allAnswersUsed());  // the date only warned

    // The day before the task, so the check against late warnings lets it pass without a box.
    answer = dateFromYmd(2026, 12, 19);
    form->warnDate()->calendarButton()->click();
    EXPECT_TRUE(calls[1].anyDay);
    EXPECT_EQ(form->warnDate()->edit()->text(), "12/19/26");
    form->ok();
    EXPECT_EQ(stored(1).Date, dateFromYmd(2026, 12, 20));
    EXPECT_EQ(stored(1).AdvanceWarnDate, dateFromYmd(2026, 12, 19));
}

TEST_F(TaskFormsTest, TheScheduleListCopiesAndReschedulesThroughTheForms) {
    ScheduleWindows lists(ScheduleWindowParts{store, prompter, settings, clock, folder.path(),
                                              nullptr, parts.placementIni, nullptr});
    // Joins the lists to the task forms. The copy and reschedule actions below run through the
    // functions this puts in place.
    connectScheduleLists(parts, lists);
    ScheduleRecord original;
    original.ID = 5;
    original.TaskType = "Display Message";
    original.ScheduleType = "Day of Week";
    original.Monday = 1;
    original.Date = dateFromYmd(2026, 12, 21);
    original.Description = "Original";
    ASSERT_EQ(tasks.add(original), StoreCode::Ok);
    for (int sequence : {1, 2}) {
        ScriptingRecord item;
        item.ID = 5;
        item.Sequence = sequence;
        item.Action = "Wait";
        ASSERT_EQ(items.add(item), StoreCode::Ok);
    }
    BrowseScheduleWindow* browse = lists.BrowseSchedule();
    ASSERT_NE(browse, nullptr);

    const auto formShown = whenModal<TaskForm>([](TaskForm* form) {
        EXPECT_EQ(form->windowTitle(), "Adding a Schedule Task");
        EXPECT_EQ(form->description()->edit()->text(), "Original");
        form->description()->edit()->setText("Copied");
        form->ok();
    });
    // The list passes the ID of the task to copy. The call returns after the modal form has
    // closed, so the result can be read at once: the copy is 6, next after 5.
    lists.openTaskForm(*browse, {RecordAction::Copy, 5, {}, 0});
    EXPECT_EQ(stored(6).Description, "Copied");
    int copiedItems = 0;
    items.set(ScriptingKey::KeyID, {6});
    while (items.next() == StoreCode::Ok && items.record().ID == 6) ++copiedItems;
    EXPECT_EQ(copiedItems, 2);

    const auto formShown2 = whenModal<TaskForm>([this](TaskForm* form) {
        EXPECT_EQ(form->windowTitle(), "Reschedule");
        form->pager()->next();
        form->pager()->next();
        type(form->date()->edit(), "12/22/26");
        form->skipNext()->box()->click();
        form->pager()->next();
        form->pager()->finishButton()->click();
    });
    // Checked before it is called in the next line. The reschedule function returns the ID of the
    // stored one-off task, 7, as 6 went to the copy.
    ASSERT_TRUE(lists.forms().reschedule);
    EXPECT_EQ(lists.forms().reschedule(5, browse), 7);
    EXPECT_EQ(stored(7).ScheduleType, "Once");
    EXPECT_EQ(stored(5).SkipNextTime, 1);
    browse->close();
}

TEST_F(TaskFormsTest, ReplyAddsTheTaskToTheStoreOfTheReplyFolder) {
    TempFolder replyFolder;
    // The reply works on a store in another folder, and the program must find itself in its old
    // working folder afterwards.
    const QString current = QDir::currentPath();
    const auto formShown = whenModal<TaskForm>([&](TaskForm* form) {
        form->description()->edit()->setText("Answer");
        form->ok();
    });
    EXPECT_TRUE(ReplyWithFastAdd(parts, nullptr, replyFolder.path()));
    EXPECT_EQ(QDir::currentPath(), current);
    // Nothing was added to the program's own store; the reply is looked for in a store opened
    // afresh in the reply folder. Its Path still names the program's folder, so the receiver knows
    // where an answer goes.
    EXPECT_EQ(tasks.count(), 0);
    Store there;
    ASSERT_EQ(there.open(mainStorePath(replyFolder.path()), StoreFileKind::Main), StoreCode::Ok);
    ScheduleTable replies(there);
    ASSERT_EQ(replies.open(), StoreCode::Ok);
    ASSERT_EQ(replies.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    EXPECT_EQ(replies.record().Description, "Answer");
    EXPECT_EQ(replies.record().Path, "Reply to: /home/alice/qv");
}

// A reply folder that is blank or not there is the program's own folder: the reply is added
// to its store, without a word about a disk.
TEST_F(TaskFormsTest, AReplyWithoutAReplyFolderIsAddedInTheProgramsOwnFolder) {
    TempFolder elsewhere;
    // An empty name, one of blanks, and a folder that does not exist: each has to lead to the
    // program's own store.
    const std::vector<std::string> folders = {"", "   ", elsewhere.file("missing/folder")};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string description = "Answer " + std::to_string(i + 1);
        const auto formShown = whenModal<TaskForm>([&](TaskForm* form) {
            form->description()->edit()->setText(QString::fromStdString(description));
            form->ok();
        });
        EXPECT_TRUE(ReplyWithFastAdd(parts, nullptr, folders[i])) << "'" << folders[i] << "'";
        // The replies follow one another in the same store, so reply i gets ID i + 1. Reading
        // through the fixture's table proves which store received it.
        EXPECT_EQ(stored(static_cast<std::int32_t>(i + 1)).Description, description);
    }
    EXPECT_TRUE(prompter.boxes().empty());
    // Asking for a missing folder must not create it, not even its first level.
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("missing")));
}

// The reply form reads and writes the reply folder's store (its task, the holidays its
// "Define Holidays..." lists), and keeps the program's own settings (LastWAVFile) in the
// program's store.
TEST_F(TaskFormsTest, TheReplyFormWorksOnTheReplyStoreAndKeepsItsSettingsInTheProgramsOwn) {
    TempFolder replyFolder;
    {
        // Kept in a block so that this store is closed again before the reply form opens the same
        // file.
        Store there;
        ASSERT_EQ(there.open(mainStorePath(replyFolder.path()), StoreFileKind::Main),
                  StoreCode::Ok);
        Table<HolidaysRecord> holidays(there);
        ASSERT_EQ(holidays.open(), StoreCode::Ok);
        ASSERT_EQ(holidays.add({dateFromYmd(2026, 12, 24), "Their holiday", 0}), StoreCode::Ok);
    }
    Table<HolidaysRecord> ours(store);
    ASSERT_EQ(ours.open(), StoreCode::Ok);
    // A different name in the program's own list. If the form listed holidays from the wrong
    // store, this one would show up.
    ASSERT_EQ(ours.add({dateFromYmd(2026, 12, 25), "Our holiday", 0}), StoreCode::Ok);
    bool programsListOpened = false;
    // The program's own callbacks would open lists on the program's store, so for a reply they
    // must not be used. The flags are checked after the form has closed.
    parts.openHolidays = [&programsListOpened](QWidget*) { programsListOpened = true; };
    bool programsScriptsOpened = false;
    parts.openScript = [&programsScriptsOpened](QWidget*, std::int32_t) {
        programsScriptsOpened = true;
    };
    QStringList listed;
    const auto formShown = whenModal<TaskForm>([&](TaskForm* form) {
        form->description()->edit()->setText("Answer");
        ASSERT_NE(form->alarmFile(), nullptr);
        type(form->alarmFile()->edit(), "/sounds/reply.wav");
        emit form->alarmFile()->accepted();
        // The windows are nested three deep, and each callback is registered just before the click
        // that opens its window. They close from the inside out, each closing letting the click
        // that waited for it return.
        const auto exceptionsShown =
            whenModal<ScheduleExceptionsWindow>([&](ScheduleExceptionsWindow* exceptions) {
                ASSERT_TRUE(exceptions->defineHolidays()->isEnabled());
                const auto dialogShown = whenModal<QDialog>([&](QDialog* dialog) {
                    auto* list = dialog->findChild<RecordListWindow*>();
                    ASSERT_NE(list, nullptr);
                    // Column 1 shows the holiday's name. It is trimmed because the list is
                    // compared with the bare text.
                    for (int row = 0; row < list->model()->rowCount(); ++row)
                        listed << list->model()->index(row, 1).data().toString().trimmed();
                    dialog->reject();
                });
                exceptions->defineHolidays()->click();
                static_cast<QDialog*>(exceptions)->reject();
            });
        form->exceptButton()->click();
        form->ok();
    });
    EXPECT_TRUE(ReplyWithFastAdd(parts, nullptr, replyFolder.path()));
    EXPECT_EQ(listed, QStringList{"Their holiday"});
    EXPECT_FALSE(programsListOpened);
    EXPECT_FALSE(programsScriptsOpened);
    // The INI name given here belongs to a file this test does not write, so the value can only
    // come from the store that is asked.
    EXPECT_EQ(readSetting(store, prompter, "LastWAVFile", {}, folder.file("none.INI")),
              "/sounds/reply.wav");
    Store there;
    ASSERT_EQ(there.open(mainStorePath(replyFolder.path()), StoreFileKind::Main), StoreCode::Ok);
    // The last chosen sound is a setting of the program and must not leak into the reply folder's
    // store. The alarm file itself is part of the task and does go there, as checked below.
    EXPECT_EQ(readSetting(there, prompter, "LastWAVFile", {}, folder.file("none.INI")), "");
    ScheduleTable replies(there);
    ASSERT_EQ(replies.open(), StoreCode::Ok);
    ASSERT_EQ(replies.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    EXPECT_EQ(replies.record().AlarmFile, "/sounds/reply.wav");
    EXPECT_EQ(tasks.count(), 0);
}

}  // namespace
}  // namespace qv::test

// A QApplication must exist before the first widget and outlive the last, so it is made ahead of
// the tests and stays until they have run. It takes its own options out of argc and argv, and
// Google Test then reads what is left.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
