// Tasks and to-dos that arrive through the command line (add, import --ics; the bus's AddTask
// adds through the same request) are filed under a listed category and stamped as a form's
// save stamps them: the station's user, the moment, and SCH:OriginalID their identity.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <fstream>

#include "platform/clock.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Each test runs the real command-line program as a child process on a temporary folder, then
// opens the store itself to look at the records left there.
class CliArrival : public ::testing::Test {
  protected:
    void SetUp() override {
        // The station's user, as Setup stores it.
        Store store;
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        Table<ConfigurationRecord> settings(store);
        ASSERT_EQ(settings.open(), StoreCode::Ok);
        ASSERT_EQ(settings.add({"UserID", "alice"}), StoreCode::Ok);
        // The lower bound for the change stamps, taken after the settings are stored and before a
        // test runs its first command.
        before = SystemClock().moment();
    }

    // Returns void because the ASSERT macros need it. A failure here ends only this function, not
    // the test that called it, so the checks after the call still run.
    void run(const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral(QV_CLI_PATH),
                      QStringList{"--data", QString::fromStdString(folder.path())} + args);
        ASSERT_TRUE(process.waitForFinished(20000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    template <class R, class Key>
    std::vector<R> all(Key key) {
        // The store is opened anew on each call, after the commands have ended, so the records
        // come from the folder and not from an object kept across runs. The key chooses the
        // reading order, and the loop ends at the first result other than Ok.
        Store store;
        EXPECT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        Table<R> table(store);
        EXPECT_EQ(table.open(), StoreCode::Ok);
        std::vector<R> out;
        EXPECT_EQ(table.set(key), qv::StoreCode::Ok);
        while (table.next() == StoreCode::Ok) out.push_back(table.record());
        return out;
    }

    std::vector<std::string> categories() {
        // The names come in the order of KeyCategory, which is why the tests can compare them with
        // an alphabetical list.
        std::vector<std::string> out;
        for (const auto& c : all<CategoriesRecord>(CategoriesKey::KeyCategory))
            out.push_back(c.Category);
        return out;
    }

    // Stamped at some moment of the run.
    void expectStampedNow(Date date, Time time) {
        // The upper bound is taken at the time of the check. Both ends are inclusive, so a stamp
        // equal to either moment passes.
        const Moment after = SystemClock().moment();
        EXPECT_GE(CompareDateTime(date, time, before.date, before.time), 0);
        EXPECT_LE(CompareDateTime(date, time, after.date, after.time), 0);
    }

    test::TempFolder folder;
    Moment before;
};

TEST_F(CliArrival, AnAddedTaskIsFiledAndStamped) {
    run({"add", "SCH:Description=Backup", "SCH:Category=Errands"});
    run({"add", "SCH:Description=Plants"});
    // The second task names no category, yet the list holds General beside Errands. As the whole
    // list is compared, an empty or repeated name would fail.
    EXPECT_EQ(categories(), (std::vector<std::string>{"Errands", "General"}));
    const auto tasks = all<ScheduleRecord>(ScheduleKey::KeyID);
    ASSERT_EQ(tasks.size(), 2u);
    for (const ScheduleRecord& task : tasks) {
        SCOPED_TRACE(task.Description);
        EXPECT_EQ(task.NetworkUser, "alice");
        // The identity is given out by the store, so OriginalID can only be right if it was filled
        // in once that number was known.
        EXPECT_EQ(task.OriginalID, task.ID);
        expectStampedNow(task.LastChangeDate, task.LastChangeTime);
    }
}

TEST_F(CliArrival, ImportedEventsAndToDosAreFiledAndStamped) {
    const std::string ics = folder.file("in.ics");
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the import reads it. The lines end in CRLF, as iCalendar requires.
    std::ofstream(ics) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                          "BEGIN:VEVENT\r\nUID:one@test\r\nDTSTAMP:20270101T000000Z\r\n"
                          "DTSTART:20990501T093000\r\nSUMMARY:Plant tulips\r\n"
                          "CATEGORIES:Garden\r\nEND:VEVENT\r\n"
                          "BEGIN:VTODO\r\nUID:two@test\r\nDTSTAMP:20270101T000000Z\r\n"
                          "SUMMARY:Buy bulbs\r\nEND:VTODO\r\n"
                          "END:VCALENDAR\r\n";
    run({"import", "--ics", QString::fromStdString(ics)});
    // Garden comes from the event's CATEGORIES line; the to-do has no such line, and General is
    // expected as well.
    EXPECT_EQ(categories(), (std::vector<std::string>{"Garden", "General"}));
    const auto tasks = all<ScheduleRecord>(ScheduleKey::KeyID);
    // The VEVENT becomes a scheduled task and the VTODO a to-do, one record in each table and
    // neither in both.
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].Category, "Garden");
    EXPECT_EQ(tasks[0].NetworkUser, "alice");
    EXPECT_EQ(tasks[0].OriginalID, tasks[0].ID);
    expectStampedNow(tasks[0].LastChangeDate, tasks[0].LastChangeTime);
    const auto todos = all<TodoRecord>(TodoKey::KeyToDo);
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_EQ(todos[0].NetworkUser, "alice");
    expectStampedNow(todos[0].LastChangeDate, todos[0].LastChangeTime);
}

}  // namespace
}  // namespace qv
