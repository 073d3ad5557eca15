// quillvane-cli set, enable, disable and remove on a data folder without a running program:
// the checks of add, the change stamps and category list of a form's save, the delete rule of
// the task lists, exit codes; and the watched write that refuses a change another station
// made meanwhile.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "other_station.h"
#include "platform/clock.h"
#include "schedule/task_requests.h"
#include "schedule_test_support.h"
#include "store/table.h"

namespace qv::test {
namespace {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The fixture's own store stays open in the test process while the commands change the same folder
// from another one. Helpers such as readTask therefore show what a second station would see.
class CliChange : public StoreFixture {
  protected:
    CliResult run(const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral(QV_CLI_PATH),
                      QStringList{"--data", QString::fromStdString(folder.path())} + args);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // timeout the result is still built, and the caller's checks go on with it.
        EXPECT_TRUE(process.waitForFinished(20000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
    std::int32_t addDaily(const std::string& description) {
        return addTask(dailyTask(description, "Display Message", ymd(2030, 1, 1), hm(9, 0)));
    }
    bool categoryListed(const std::string& name) {
        Table<CategoriesRecord> categories(store);
        EXPECT_EQ(categories.open(), StoreCode::Ok);
        // Looks the name up by key; any result other than Ok, not just a missing record, counts as
        // not listed.
        return categories.get(CategoriesKey::KeyCategory, {name}) == StoreCode::Ok;
    }
};

TEST_F(CliChange, SetChangesOnlyTheFieldsGivenAndStampsTheTaskAsAFormSave) {
    Table<ConfigurationRecord> settings(store);
    ASSERT_EQ(settings.open(), StoreCode::Ok);
    ASSERT_EQ(settings.add({"UserID", "alice"}), StoreCode::Ok);
    ScheduleRecord weekly = dailyTask("Backup", "Run Program", ymd(2030, 1, 7), hm(9, 0));
    // Both days are set so that clearing Tuesday alone can show whether Monday survives.
    weekly.Monday = weekly.Tuesday = 1;
    const std::int32_t id = addTask(weekly);
    const Moment before = SystemClock().moment();

    // One call covers several cases: "SCH:description" in lower case must find its field, the line
    // break in the message must survive as part of a single argument, and Errands is a category
    // that has to be added to the list.
    const CliResult changed =
        run({"set", QString::number(id), "SCH:Time=07:30", "SCH:description=Early backup",
             "SCH:Tuesday=0", "SCH:Category=Errands", "SCH:Message=Two\nlines"});
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    EXPECT_EQ(changed.out, "");
    EXPECT_EQ(changed.err, "");
    const ScheduleRecord task = readTask(id);
    EXPECT_EQ(task.Time, hm(7, 30));
    EXPECT_EQ(task.Description, "Early backup");
    // Date and TaskType were not named in the command and must keep their values.
    EXPECT_EQ(task.Date, ymd(2030, 1, 7));
    EXPECT_EQ(task.TaskType, "Run Program");
    // A day named alone changes only itself.
    EXPECT_EQ(task.Monday, 1);
    EXPECT_EQ(task.Tuesday, 0);
    EXPECT_EQ(task.Message, "Two\nlines");
    EXPECT_TRUE(categoryListed("Errands"));
    EXPECT_EQ(task.NetworkUser, "alice");
    EXPECT_EQ(task.OriginalID, id);
    EXPECT_GE(CompareDateTime(task.LastChangeDate, task.LastChangeTime, before.date, before.time),
              0);

    // A date off the schedule is taken with the warning add gives.
    const CliResult warned = run({"set", QString::number(id), "SCH:Date=2030-01-09"});
    // Of the two days only Monday is still set, and 9 January 2030 is a Wednesday. The mismatch is
    // reported on the error stream, but the exit code stays 0 and the date is stored.
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_EQ(warned.err, "quillvane-cli: warning: Date given does not match schedule type.\n");
    EXPECT_EQ(readTask(id).Date, ymd(2030, 1, 9));
}

// As a save from the task's form: a date moved onto an excepted day makes the one-off copy of
// the moved occurrence, and the next change replaces that copy.
TEST_F(CliChange, SetAppliesTheExceptedDaysAndReplacesTheEarlierCopy) {
    ScheduleRecord weekly = dailyTask("Report", "Display Message", ymd(2030, 1, 7), hm(9, 0));
    // Weekends are excepted and the shift goes to the next day. From Saturday the 12th that leads
    // past Sunday the 13th, which is excepted too, to Monday the 14th.
    weekly.ExceptWeekends = 1;
    weekly.ShiftType = "Next Day";
    const std::int32_t id = addTask(weekly);
    // 2030-01-12 is a Saturday: the occurrence moves to Monday the 14th.
    ASSERT_EQ(run({"set", QString::number(id), "SCH:Date=2030-01-12"}).exitCode, 0);
    const ScheduleRecord moved = readTask(id);
    // The task itself keeps the date that was asked for. It is marked to skip that occurrence, and
    // ExceptionLink names the one-off copy that carries the moved date.
    EXPECT_EQ(moved.Date, ymd(2030, 1, 12));
    EXPECT_EQ(moved.SkipNextTime, 1);
    ASSERT_NE(moved.ExceptionLink, 0);
    const ScheduleRecord copy = readTask(moved.ExceptionLink);
    EXPECT_EQ(copy.ScheduleType, "Once");
    EXPECT_EQ(copy.Date, ymd(2030, 1, 14));

    // The 19th is a Saturday again, so the new copy falls on Monday the 21st. SkipNextTime, set by
    // the first change, is cleared in the same command.
    ASSERT_EQ(
        run({"set", QString::number(id), "SCH:Date=2030-01-19", "SCH:SkipNextTime=0"}).exitCode, 0);
    const ScheduleRecord again = readTask(id);
    EXPECT_FALSE(taskExists(moved.ExceptionLink));
    ASSERT_NE(again.ExceptionLink, 0);
    EXPECT_EQ(readTask(again.ExceptionLink).Date, ymd(2030, 1, 21));
    // The task and its new copy: the earlier copy must be gone, not merely unlinked.
    EXPECT_EQ(allTasks().size(), 2u);
}

TEST_F(CliChange, RefusalsSayWhyInOneLineWithTheExitCodeOfTheirKind) {
    ScheduleRecord custom = dailyTask("Stretch", "None", ymd(2030, 1, 1), hm(9, 0));
    custom.ScheduleType = "Custom";
    // Every is only held to the range of 1 to 999999 for a Custom schedule here, so the task needs
    // that type for the refusal of "SCH:Every=0". The value 90 lies inside the range and serves to
    // show that nothing was overwritten.
    custom.Every = 90;
    const std::int32_t id = addTask(custom);
    const QString task = QString::number(id);
    struct Refusal {
        QStringList args;
        int exitCode;
        std::string message;
    };
    // Exit code 1 stands for a task that does not exist, 2 for arguments that cannot be used. The
    // fixture holds a single task, so 99 is free. In the row that gives the time twice, the names
    // differ only in case and still count as the same field.
    const Refusal refusals[] = {
        {{"set", "99", "SCH:Time=07:00"}, 1, "no task 99"},
        {{"enable", "99"}, 1, "no task 99"},
        {{"disable", "99"}, 1, "no task 99"},
        {{"remove", "99"}, 1, "no task 99"},
        {{"set", task, "SCH:Time=7"},
         2,
         "bad value for SCH:Time \"7\": not a time (HH:MM or HH:MM:SS)"},
        {{"set", task, "SCH:Nope=1"}, 2, "unknown field SCH:Nope"},
        {{"set", task, "SCH:ID=5"}, 2, "SCH:ID is assigned by the store (the next free identity)"},
        {{"set", task, "SCH:Time=07:00", "SCH:time=08:00"}, 2, "SCH:Time is given twice"},
        {{"set", task, "SCH:Every=0"},
         2,
         "bad value for SCH:Every \"0\": a Custom schedule repeats every 1 to 999999 units"},
        {{"set", task, "Time"}, 2, "\"Time\" is not FIELD=VALUE"},
        {{"set", task}, 2, "nothing to change (FIELD=VALUE ...)"},
        {{"set"}, 2, "which task? (set TASK-ID FIELD=VALUE ...)"},
        {{"remove", "one"}, 2, "bad task identity \"one\""},
        {{"enable", "0"}, 2, "bad task identity \"0\""},
        {{"disable", task, "now"}, 2, "unexpected argument \"now\""},
    };
    for (const Refusal& refusal : refusals) {
        const CliResult refused = run(refusal.args);
        EXPECT_EQ(refused.exitCode, refusal.exitCode) << refusal.message;
        // The complete error text is compared, so a second line or a missing line end would fail.
        EXPECT_EQ(refused.err, "quillvane-cli: " + refusal.message + "\n");
    }
    const ScheduleRecord kept = readTask(id);
    EXPECT_EQ(kept.Every, 90);
    // The task was added without a change stamp, so a date of 0 shows that none of the refused
    // commands got as far as stamping it.
    EXPECT_EQ(kept.LastChangeDate, 0);
}

TEST_F(CliChange, EnableAndDisableSetTheDisabledFlag) {
    const std::int32_t id = addDaily("Standup");
    ASSERT_EQ(run({"disable", QString::number(id)}).exitCode, 0);
    EXPECT_EQ(readTask(id).Disabled, 1);
    // Switching a task off counts as a change and is stamped like one.
    EXPECT_NE(readTask(id).LastChangeDate, 0);
    // Without further options the listing leaves disabled tasks out, and this was the only task.
    EXPECT_EQ(run({"tasks"}).out, "");
    ASSERT_EQ(run({"enable", QString::number(id)}).exitCode, 0);
    EXPECT_EQ(readTask(id).Disabled, 0);
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // output begins with the task's identity and time.
    EXPECT_EQ(run({"tasks"}).out.rfind(std::to_string(id) + "\t2030-01-01 09:00:00", 0), 0u);
}

TEST_F(CliChange, RemoveTakesTheScriptItemsAndTheMovedOccurrencesCopyButNoStrangerUnderAnOldLink) {
    ScheduleRecord recurring = dailyTask("Report", "Both", ymd(2030, 1, 5), hm(9, 0));
    const std::int32_t id = addTask(recurring);
    ScheduleRecord copy = recurring;
    copy.ScheduleType = "Once";
    copy.Date = ymd(2030, 1, 7);
    const std::int32_t copyId = addTask(copy);
    // The link can only be set in a second step, because the copy's identity is not known until
    // the copy has been added.
    ScheduleRecord linked = readTask(id);
    linked.ExceptionLink = copyId;
    ASSERT_EQ(storeTask(tasks, linked), StoreCode::Ok);
    addScriptItems(id, 2);
    addScriptItems(copyId, 2);
    // A task whose old copy is gone and whose link now names an unrelated task.
    ScheduleRecord stale = dailyTask("Stale", "None", ymd(2030, 1, 1), hm(8, 0));
    // The stranger is a recurring task with a description of its own, not a one-off copy of the
    // stale task. The link alone must not be enough to have it removed.
    const std::int32_t stranger = addDaily("Stranger");
    stale.ExceptionLink = stranger;
    const std::int32_t staleId = addTask(stale);
    addScriptItems(stranger, 1);

    const CliResult removed = run({"remove", QString::number(id)});
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(removed.out, "");
    EXPECT_FALSE(taskExists(id));
    EXPECT_FALSE(taskExists(copyId));
    EXPECT_EQ(scriptItemCount(id), 0);
    EXPECT_EQ(scriptItemCount(copyId), 0);

    ASSERT_EQ(run({"remove", QString::number(staleId)}).exitCode, 0);
    EXPECT_FALSE(taskExists(staleId));
    // The stranger keeps its script item as well as its record, although the removed task pointed
    // to it.
    EXPECT_TRUE(taskExists(stranger));
    EXPECT_EQ(scriptItemCount(stranger), 1);
}

TEST_F(CliChange, ChangesNeedAStore) {
    // The folder exists but "none" inside it is never created, so the commands get a path without
    // a store.
    TempFolder empty;
    for (const char* command : {"set", "enable", "disable", "remove"}) {
        QStringList args{"--data", QString::fromStdString(empty.path() + "/none"), command, "1"};
        // Without a field to change, set would be refused for its arguments with exit code 2, and
        // the missing store would not be what is tested.
        if (std::string(command) == "set") args << "SCH:Time=07:00";
        QProcess process;
        process.start(QStringLiteral(QV_CLI_PATH), args);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 1) << command;
        EXPECT_EQ(process.readAllStandardError().toStdString(),
                  "quillvane-cli: no store in " + empty.path() + "/none\n");
    }
}

// Another station changes the task between the request's reading and its writing: the write
// is refused with the message of the task's update rule and the other station's change stays.
TEST_F(CliChange, AChangeAnotherStationMadeMeanwhileIsNotWrittenOver) {
    const std::int32_t id = addDaily("Standup");
    const std::string path = mainStorePath(folder.path());
    SystemClock clock;
    // The last argument is called after the task has been read and before it is written, which
    // places the other station's change exactly between the two.
    const TaskChange change = changeRequestedTask(store, id, {{"SCH:Time", "07:30"}}, clock, [&] {
        // The status tells which step failed in the other station: 1 for opening the store, 2 for
        // finding the task, 3 for writing it.
        const int status = runOtherStation([&] {
            Store other;
            if (other.open(path, StoreFileKind::Main) != StoreCode::Ok) return 1;
            ScheduleTable otherTasks(other);
            if (otherTasks.open() != StoreCode::Ok ||
                otherTasks.get(ScheduleKey::KeyID, {std::int64_t{id}}) != StoreCode::Ok)
                return 2;
            // The other station changes the description while the request changes the time. The
            // write is still refused, so the rule looks at the record as a whole and does not
            // merge separate fields.
            otherTasks.record().Description = "Renamed elsewhere";
            return otherTasks.put() == StoreCode::Ok ? 0 : 3;
        });
        ASSERT_EQ(status, 0);
    });
    EXPECT_EQ(change.result, TaskChange::Result::Failed);
    EXPECT_EQ(change.error, "This record was changed by another station.");
    const ScheduleRecord stored = readTask(id);
    EXPECT_EQ(stored.Description, "Renamed elsewhere");
    EXPECT_EQ(stored.Time, hm(9, 0));

    // Read again, the same change goes through.
    EXPECT_EQ(changeRequestedTask(store, id, {{"SCH:Time", "07:30"}}, clock).result,
              TaskChange::Result::Done);
    EXPECT_EQ(readTask(id).Time, hm(7, 30));
    // The second call started from the record as the other station left it, so the new time is
    // stored together with the new description.
    EXPECT_EQ(readTask(id).Description, "Renamed elsewhere");
}

}  // namespace
}  // namespace qv::test
