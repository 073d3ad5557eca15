// Stores (files, and databases on a server): the open-table algorithm and its warnings,
// converting an older structure, the owner password, table locks and the Configuration
// settings with their INI fallback.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "other_station.h"
#include "platform/clock.h"
#include "scripted_prompter.h"
#include "store/change_stamps.h"
#include "store/configuration.h"
#include "store/identity.h"
#include "store/open_table.h"
#include "store_fixture.h"
#include "store_sql.h"
#include "wait_for.h"

namespace qv::test {
namespace {

// The tests put a store into a certain state, often by SQL behind the program's back, then open a
// table or store or use a setting and check the outcome. ScriptedPrompter stands in for the user:
// it gives the expected answers and keeps the boxes shown, so their exact texts can be compared.
// Tests that need a second station start another process and wait for its byte on a pipe before
// going on. The last test needs no store and checks how records are stamped on saving.
class StoreFile : public BackendStoreFixture {
  protected:
    // An answer has to be set with expect before the call that shows the box. An empty boxes()
    // afterwards shows that the user was not asked anything.
    ScriptedPrompter prompter;
};
// What is about SQLite files themselves, or staged with SQLite's own SQL.
class StoreFileOnSqlite : public StoreFile {};

// Holidays as a structure-1 store kept them: no "Annual", a longer name, a field since dropped.
void writeOldHolidays(Store& store, const char* rows) {
    // The row in qv_tables is what marks the table as version 1 and lists its fields. The column
    // is spelled HOLIDAY but listed as Holiday, and the conversion is still expected to find its
    // value. The caller's rows run in the same call, after the table exists.
    ASSERT_EQ(execSql(store,
                      "CREATE TABLE \"Hol\" (\"HolidayDate\" INTEGER, \"HOLIDAY\" TEXT, "
                      "\"Obsolete\" TEXT);"
                      "INSERT INTO qv_tables VALUES ('Hol', 1, 'HolidayDate;Holiday;Obsolete');" +
                          std::string(rows)),
              StoreCode::Ok)
        << store.lastError().describe();
}

TEST_P(StoreFile, OlderStructureIsConvertedFieldByFieldOnOpen) {
    writeOldHolidays(store,
                     "INSERT INTO \"Hol\" VALUES (80000, 'A very long holiday name indeed', 'x');"
                     "INSERT INTO \"Hol\" VALUES (80100, 'Spring', 'y');");
    Table<HolidaysRecord> holidays(store);
    ASSERT_TRUE(OpenTable(holidays, prompter).ok());
    // A conversion that works runs silently, with neither a question nor a notice.
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_EQ(store.storedVersion(holidaysTable()), 2);
    EXPECT_EQ(holidays.count(), 2);
    ASSERT_EQ(holidays.get(HolidaysKey::KeyHolidayDate, {80000}), StoreCode::Ok);
    // The first 20 characters are "A very long holiday " with a blank at the end; without that
    // blank 19 remain.
    EXPECT_EQ(holidays.record().Holiday, "A very long holiday");  // cut to Text 20, no blank
    // A field the old structure did not have starts at zero.
    EXPECT_EQ(holidays.record().Annual, 0);
    // Writing the record back shows that the converted table takes changes as well as reads.
    holidays.record().Annual = 1;
    EXPECT_EQ(holidays.put(), StoreCode::Ok);
}

TEST_P(StoreFile, ConversionThatCannotSucceedEndsWithTheUpgradeMessage) {
    // Two rows on one date cannot live under the unique HOL:KeyHolidayDate.
    writeOldHolidays(store,
                     "INSERT INTO \"Hol\" VALUES (80000, 'One', '');"
                     "INSERT INTO \"Hol\" VALUES (80000, 'Two', '');");
    Table<HolidaysRecord> holidays(store);
    // The second row for date 80000 breaks the unique key of the new structure, so the conversion
    // fails as a whole. The text comes back in the outcome's message and no box is shown, unlike
    // the disk errors below.
    OpenOutcome outcome = OpenTable(holidays, prompter);
    EXPECT_TRUE(outcome.fatal);
    EXPECT_EQ(outcome.message, kUpgradeNeededText);
    // The wording is spelled out here so that a change to the constant does not pass unnoticed.
    EXPECT_EQ(std::string(kUpgradeNeededText),
              "The databases must be upgraded before using this version.  Consult your "
              "documentation for instructions on this.");
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_EQ(store.storedVersion(holidaysTable()), 1) << "the old table is left as it was";
}

TEST_P(StoreFile, NewerStructureEndsWithDiskError) {
    // The temporary table creates Hol and its row in qv_tables and is gone at the end of the
    // statement; only then is the version raised.
    ASSERT_EQ(Table<HolidaysRecord>(store).open(), StoreCode::Ok);
    ASSERT_EQ(execSql(store, "UPDATE qv_tables SET version = 9 WHERE name = 'Hol'"), StoreCode::Ok);
    // Version 9 lies above the program's own 2. There is no conversion downwards, so the open has
    // to end with an error and leave no choice but OK.
    Table<HolidaysRecord> holidays(store);
    prompter.expect(kButtonOk, "File Access Error");
    OpenOutcome outcome = OpenTable(holidays, prompter);
    EXPECT_TRUE(outcome.fatal);
    EXPECT_EQ(outcome.exitText, "Disk Error");
    EXPECT_EQ(prompter.boxes().back().text,
              "File (" + store.path() +
                  "!Hol) could not be opened.  Error: Structure Newer Than This Program (49).");
}

TEST_P(StoreFile, MissingTablesAreCreatedWithoutAQuestion) {
    for (const TableDescriptor* t : mainStoreTables()) {
        // The cursor works on this buffer through a plain pointer, so the buffer is declared first
        // and outlives the cursor.
        std::shared_ptr<void> buffer = t->newRecord();
        TableCursor cursor(store, *t, buffer.get());
        EXPECT_TRUE(OpenTable(cursor, prompter).ok()) << t->name;
    }
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_P(StoreFile, InvalidKeyAsksToRebuildAndNoEndsTheProgram) {
    ASSERT_EQ(Table<ScheduleRecord>(store).open(), StoreCode::Ok);
    // The index name is made of the table's container, "!" and the key's name. Dropping it leaves
    // the records in place but the key missing, which opening has to notice.
    ASSERT_EQ(execSql(store, "DROP INDEX \"s!SCH:KeyDate\""), StoreCode::Ok);
    {
        // This attempt has its own scope, so its table is gone before the second attempt starts.
        // Answering No must not repair anything, or the question would not come up again below.
        Table<ScheduleRecord> tasks(store);
        prompter.expect(kButtonNo, "Invalid Key");
        OpenOutcome outcome = OpenTable(tasks, prompter);
        EXPECT_TRUE(outcome.fatal);
        EXPECT_EQ(outcome.exitText, "Invalid Key!");
        EXPECT_EQ(prompter.boxes().back().text,
                  store.path() + "!s key file is invalid.  Do you want to rebuild the key?");
        EXPECT_EQ(prompter.boxes().back().defaultButton, kButtonYes);
        EXPECT_EQ(prompter.boxes().back().icon, BoxIcon::Exclamation);
    }
    Table<ScheduleRecord> tasks(store);
    prompter.expect(kButtonYes, "Invalid Key");
    EXPECT_TRUE(OpenTable(tasks, prompter).ok());
    ASSERT_EQ(tasks.add(task(1, 80000, 5)), StoreCode::Ok);
    // Finding the record by date and time uses the very key that was dropped, so the rebuilt index
    // is in working order.
    EXPECT_EQ(tasks.get(ScheduleKey::KeyDate, {80000, 5}), StoreCode::Ok);
}

TEST_P(StoreFileOnSqlite, WrongOwnerPasswordIsRefusedAsAnInvalidFile) {
    const std::string path = folder.file("other.SYN");
    {
        // The store goes out of scope before the raw bytes are read, so the file is looked at
        // after it has been closed.
        Store sync;
        ASSERT_EQ(sync.open(path, StoreFileKind::Sync, {"first-one", 1000}), StoreCode::Ok);
        ASSERT_EQ(Table<ScheduleRecord>(sync, syncScheduleTable()).open(), StoreCode::Ok);
    }
    std::ifstream raw(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(raw)), {});
    EXPECT_EQ(bytes.find("first-one"), std::string::npos) << "the password is never stored";

    Store sync;
    prompter.expect(kButtonOk, "Invalid File");
    OpenOutcome outcome = OpenStore(sync, path, StoreFileKind::Sync, prompter, {"other-one", 1000});
    EXPECT_TRUE(outcome.fatal);
    EXPECT_EQ(outcome.exitText, "Invalid File!");
    EXPECT_EQ(prompter.boxes().back().text, "Error: (Invalid Owner Password (50)) accessing " +
                                                path + ".  Press OK to end this application.");
    // A refused open leaves the Store closed and usable: the same object opens the same file with
    // the right password on the next line.
    EXPECT_FALSE(sync.isOpen());
    EXPECT_TRUE(OpenStore(sync, path, StoreFileKind::Sync, prompter, {"first-one", 1000}).ok());
}

TEST_P(StoreFile, OwnerPasswordComesFromTheEnvironmentWhenSet) {
    const std::string built = defaultOwnerPassword();
    // Only the length of the built-in password is checked.
    EXPECT_EQ(built.size(), 9u);
    // The variable holds for the whole process. The checks up to unsetenv are EXPECTs, which carry
    // on after a failure, so it is cleared in either case; left set, it would change the password
    // for the tests that follow.
    setenv("QUILLVANE_OWNER_PASSWORD", "from-the-environment", 1);
    EXPECT_EQ(defaultOwnerPassword(), "from-the-environment");
    Store other;
    // The fixture created this store with the built-in password, so the one from the environment
    // does not fit. After unsetenv the same call succeeds, which shows that the password is looked
    // up anew for each open.
    EXPECT_EQ(other.open(location(), StoreFileKind::Main), StoreCode::InvalidOwner);
    unsetenv("QUILLVANE_OWNER_PASSWORD");
    EXPECT_EQ(other.open(location(), StoreFileKind::Main), StoreCode::Ok);
}

TEST_P(StoreFile, TableLockedByALiveProcessIsRefusedAndAStaleLockIsBroken) {
    ASSERT_EQ(Table<ClipboardRecord>(store).open(), StoreCode::Ok);
    // The child opens a Store of its own instead of using the parent's connection. It sends its
    // byte only once the lock is held, and returns 1 or 2 to tell a failed lock from a failed
    // write.
    auto lockFromChild = [&](bool stayAlive, int signalFd) {
        return startOtherStation([&, stayAlive, signalFd] {
            Store other;
            Table<ClipboardRecord> clips(other);
            if (other.open(location(), StoreFileKind::Main) != StoreCode::Ok ||
                clips.open() != StoreCode::Ok || clips.lock() != StoreCode::Ok)
                return 1;
            char byte = 1;
            if (write(signalFd, &byte, 1) != 1) return 2;
            // Keeps the process, and with it the lock, alive until a signal ends it.
            if (stayAlive) pause();
            return 0;
        });
    };
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    char byte;
    pid_t holder = lockFromChild(true, fds[1]);
    // Blocks until the child reports its lock; without this wait the open below could come too
    // early and succeed.
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    Table<ClipboardRecord> clips(store);
    EXPECT_EQ(clips.cursor().openExisting(), StoreCode::TableLocked);
    // The signal ends the child inside pause(), so it does not reach any unlock of its own and the
    // lock is left behind.
    kill(holder, SIGTERM);
    finishOtherStation(holder);
    // The holder has ended: its lock is stale and goes (on a server, once the server has seen
    // the holder's session end).
    EXPECT_TRUE(waitFor([&] { return clips.cursor().openExisting() == StoreCode::Ok; }))
        << clips.lastError().describe();
    // Opening past the stale lock is not enough: the table must also be free to be locked by this
    // station.
    EXPECT_EQ(clips.lock(), StoreCode::Ok);
    EXPECT_EQ(clips.unlock(), StoreCode::Ok);
}

TEST_P(StoreFile, SettingFoundOnlyInTheIniFileIsCopiedWhenNotBlank) {
    const std::string ini = folder.file("qv98.INI");
    // The stream is a temporary, so the file is written and closed before the first setting is
    // read. UserID has nothing but blanks as its value.
    std::ofstream(ini) << "[Settings]\nDateFormat=d6\nUserID=   \n";
    // The store has no such setting yet, so the file's d6 is taken and the default d1 is not used.
    EXPECT_EQ(readSetting(store, prompter, "DateFormat", "d1", ini), "d6");
    EXPECT_EQ(readSetting(store, prompter, "UserID", "", ini), "");
    EXPECT_EQ(readSetting(store, prompter, "Missing", "fallback", ini), "fallback");

    Table<ConfigurationRecord> cf(store);
    ASSERT_EQ(cf.open(), StoreCode::Ok);
    // The code is looked up in another case than it was stored in, so the key ignores case.
    ASSERT_EQ(cf.get(ConfigurationKey::KeyDataType, {"dateformat"}), StoreCode::Ok);
    EXPECT_EQ(cf.record().DataValue, "d6");
    // The blank value was returned but not stored, so a later entry in the file can still take
    // effect.
    EXPECT_EQ(cf.get(ConfigurationKey::KeyDataType, {"UserID"}), StoreCode::NotFound);
    EXPECT_EQ(cf.get(ConfigurationKey::KeyDataType, {"Missing"}), StoreCode::Ok)
        << "a non-blank default is copied as well";

    // The stored value wins over the file from now on; writing changes it in place.
    std::ofstream(ini) << "[Settings]\nDateFormat=d9\n";
    // The file now says d9, so d6 can only come from the store.
    EXPECT_EQ(readSetting(store, prompter, "DateFormat", "d1", ini), "d6");
    EXPECT_TRUE(writeSetting(store, prompter, "DateFormat", "d12"));
    // Neither the store nor the file knows this code, so writing has to create the record. The
    // read below gives an empty default, which leaves the store as the only source of "value".
    EXPECT_TRUE(writeSetting(store, prompter, "NewKey", "value"));
    EXPECT_EQ(readSetting(store, prompter, "DATEFORMAT", "d1", ini), "d12");
    EXPECT_EQ(readSetting(store, prompter, "NewKey", "", ini), "value");
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_P(StoreFileOnSqlite, SettingErrorsShowTheirExactTexts) {
    // Opening creates the CF table, which the trigger needs.
    Table<ConfigurationRecord> cf(store);
    ASSERT_EQ(cf.open(), StoreCode::Ok);
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE INSERT ON \"CF\" BEGIN "
                      "SELECT RAISE(ABORT, 'read only'); END"),
              StoreCode::Ok);
    prompter.expect(kButtonOk, "Error!");
    // Alarm is a new code, so writing it needs an insert, which the trigger aborts. The trigger's
    // own words, "read only", have to reach the user at the end of the message.
    EXPECT_FALSE(writeSetting(store, prompter, "Alarm", "on"));
    EXPECT_EQ(prompter.boxes().back().text,
              "Error writing configuration information.  Code Alarm - read only");

    ASSERT_EQ(execSql(store, "DROP TABLE \"CF\""), StoreCode::Ok);
    prompter.expect(kButtonOk, "Error!");
    // A failed read gives an empty string and not the default "x"; the default is for a setting
    // that is absent.
    EXPECT_EQ(readSetting(store, prompter, "Alarm", "x", folder.file("none.INI")), "");
    EXPECT_EQ(prompter.boxes().back().text,
              "Error retrieving configuration information code Alarm - no such table: CF");
}

TEST_P(StoreFileOnSqlite, StoreThatCannotBeOpenedEndsWithDiskError) {
    Store other;
    // SQLite creates a missing file but not the folders above it, so this open fails.
    const std::string path = folder.file("missing/folder/QV97");
    prompter.expect(kButtonOk, "File Access Error");
    OpenOutcome outcome = OpenStore(other, path, StoreFileKind::Main, prompter);
    EXPECT_TRUE(outcome.fatal);
    EXPECT_EQ(outcome.exitText, "Disk Error");
    // The text names the path alone. Errors in opening a table add "!" and the table's container
    // to it.
    EXPECT_EQ(prompter.boxes().back().text,
              "File (" + path + ") could not be opened.  Error: Access Denied (5).");
}

TEST_P(StoreFileOnSqlite, EmptyingATableAndRemovingTheWholeFile) {
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    ASSERT_EQ(todo.add(TodoRecord{}), StoreCode::Ok);
    ASSERT_EQ(todo.emptyTable(), StoreCode::Ok);
    EXPECT_EQ(todo.count(), 0);
    // The table is closed before its store, and the store before its file is removed.
    todo.close();
    const std::string path = store.path();
    store.close();
    EXPECT_EQ(Store::removeFile(path), StoreCode::Ok);
    // SQLite may keep a write-ahead log and a shared-memory file beside the database, so both have
    // to be gone as well.
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(std::ifstream(path + suffix).good()) << suffix;
}

// Creating a table inside a running transaction joins it: the caller's writes stay in its
// transaction whether the creation succeeds or fails.
TEST_P(StoreFileOnSqlite, TableCreatedInsideATransactionJoinsIt) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    // An index already holding the name of one of Todo's keys makes creating Todo fail.
    ASSERT_EQ(execSql(store, "CREATE TABLE clash (a); CREATE INDEX \"Todo!" +
                                 todoTable().keys.front().name + "\" ON clash (a)"),
              StoreCode::Ok);
    ASSERT_EQ(store.beginTransaction({&scheduleTable(), &linkTable(), &todoTable()}),
              StoreCode::Ok);
    ASSERT_EQ(tasks.add(task(1, 80000, 1)), StoreCode::Ok);
    Table<TodoRecord> todo(store);
    // Index names are unique across a whole SQLite database, so the clash strikes although the
    // index belongs to another table.
    EXPECT_EQ(todo.open(), StoreCode::StoreSpecific);
    // Only the creation is undone. The task added before it stays in the transaction and is
    // counted at the end.
    EXPECT_FALSE(store.tableExists(todoTable()));
    Table<LinkRecord> links(store);
    ASSERT_EQ(links.open(), StoreCode::Ok) << store.lastError().describe();
    ASSERT_EQ(links.add(LinkRecord{1, 10}), StoreCode::Ok);
    // Still running after one failed and one successful creation: neither may commit or roll back
    // the caller's work.
    ASSERT_TRUE(store.inTransaction());
    ASSERT_EQ(store.commit(), StoreCode::Ok) << store.lastError().describe();

    // A second connection sees committed data only, so its counts show what the commit really
    // kept.
    Store other;
    ASSERT_EQ(other.open(store.path(), StoreFileKind::Main), StoreCode::Ok);
    Table<ScheduleRecord> seenTasks(other);
    Table<LinkRecord> seenLinks(other);
    ASSERT_EQ(seenTasks.open(), StoreCode::Ok);
    ASSERT_EQ(seenLinks.open(), StoreCode::Ok);
    EXPECT_EQ(seenTasks.count(), 1);
    EXPECT_EQ(seenLinks.count(), 1);
}

TEST_P(StoreFileOnSqlite, ProcessKilledInTheMiddleOfABatchLeavesAnIntactStore) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    // Committed on its own before the batch begins, so this is the one record that has to survive.
    ASSERT_EQ(tasks.add(task(1, 80000, 1, "before")), StoreCode::Ok);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t writer = startOtherStation([&] {
        Store other;
        Table<ScheduleRecord> theirs(other);
        if (other.open(store.path(), StoreFileKind::Main) != StoreCode::Ok ||
            theirs.open() != StoreCode::Ok || other.stream() != StoreCode::Ok)
            return 1;
        // The loop has no end of its own. Id 2000 is the 1999th record of the batch; after
        // reporting it the child goes on adding, so the kill meets an unfinished batch.
        for (int id = 2;; ++id) {
            if (theirs.add(task(id, 80000 + id, 1, "batched")) != StoreCode::Ok) return 2;
            char byte = 1;
            if (id == 2000 && write(fds[1], &byte, 1) != 1) return 3;
        }
    });
    char byte;
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    // SIGKILL cannot be caught, so the child gets no chance to commit, roll back or close
    // anything.
    kill(writer, SIGKILL);
    // Minus one stands for an end by signal; the codes 1 to 3 would mean that the child had failed
    // by itself.
    EXPECT_EQ(finishOtherStation(writer), -1);

    Store after;
    ASSERT_EQ(after.open(store.path(), StoreFileKind::Main), StoreCode::Ok);
    // SQLite answers this check with a single row, "ok", when it finds no damage.
    sqlite3_stmt* check = StoreTestAccess::prepare(after, "PRAGMA integrity_check");
    ASSERT_NE(check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    // Ends the statement's read before the store is used further.
    sqlite3_reset(check);
    Table<ScheduleRecord> seen(after);
    ASSERT_EQ(seen.open(), StoreCode::Ok);
    EXPECT_EQ(seen.count(), 1) << "the unfinished batch is gone as a whole";
    // The id is left at 0 because the next call is the one to supply it.
    seen.record() = task(0, 80000, 1);
    EXPECT_EQ(addWithNextIdentity(seen), StoreCode::Ok) << "and the file takes writes again";
}

QV_ON_EVERY_BACKEND(StoreFile);
QV_ON_SQLITE(StoreFileOnSqlite);

TEST(ChangeStamps, SavingStampsUserTimeAndTheFirstIdentity) {
    // A clock that stands still makes the stamped date and time exact values to compare.
    ManualClock clock(80000, 4500);
    ScheduleRecord task;
    task.ID = 12;
    stampChange(task, "ann", clock);
    EXPECT_EQ(task.NetworkUser, "ann");
    EXPECT_EQ(task.LastChangeDate, 80000);
    EXPECT_EQ(task.LastChangeTime, 4500);
    EXPECT_EQ(task.OriginalID, 12);
    // As if the record were saved again under another number: user and time may move on, but the
    // first identity stays 12.
    task.ID = 13;
    stampChange(task, "bob", clock);
    EXPECT_EQ(task.OriginalID, 12) << "set once, on the first save";

    ScriptingRecord item;
    item.ID = 7;
    stampChange(item, "ann", clock);
    EXPECT_EQ(item.OriginalID, 7);

    TodoRecord todo;
    stampChange(todo, "ann", clock, 41);
    EXPECT_EQ(todo.OriginalID, 41) << "the number of records then in Todo";
    EXPECT_EQ(todo.LastChangeTime, 4500);
}

}  // namespace
}  // namespace qv::test
