// A large import runs as one transaction with the loose keys dropped and built again: checked
// on the real store file through a second connection, as another station sees it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "exchange/delimited_import.h"
#include "scripted_prompter.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "store/table_sql.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv {
namespace {

using test::ScriptedPrompter;

// The store file as another station sees it: its own connection.
class OtherStation {
  public:
    // A read-only connection of its own sees what has been committed, not the changes in a
    // transaction still open on the store's connection.
    explicit OtherStation(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~OtherStation() { sqlite3_close(db_); }

    // The keys of the table as the file holds them: index name -> its SQL.
    std::map<std::string, std::string> keys(const TableDescriptor& table) {
        std::map<std::string, std::string> out;
        sqlite3_stmt* list = nullptr;
        const std::string sql = "PRAGMA index_list(" + sql::quote(table.containerName) + ")";
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW) {
            // Column 1 of index_list holds the index name.
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(list, 1));
            sqlite3_stmt* text = nullptr;
            sqlite3_prepare_v2(db_, "SELECT sql FROM sqlite_master WHERE name = ?", -1, &text,
                               nullptr);
            // SQLITE_TRANSIENT makes SQLite keep its own copy of the name.
            sqlite3_bind_text(text, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            // SQLite holds no SQL text for an index it made itself for a constraint, so a null
            // column becomes an empty string.
            out[name] = sqlite3_step(text) == SQLITE_ROW && sqlite3_column_text(text, 0)
                            ? reinterpret_cast<const char*>(sqlite3_column_text(text, 0))
                            : "";
            sqlite3_finalize(text);
        }
        // sqlite3_close refuses to close a connection that still has statements, so both are
        // finalized.
        sqlite3_finalize(list);
        return out;
    }

    std::int64_t count(const TableDescriptor& table) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT count(*) FROM " + sql::tableName(table);
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
        // -1 marks a query that failed, which no real count can equal.
        const std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Every key of the descriptor, exactly as the store declares it.
std::map<std::string, std::string> declaredKeys(const TableDescriptor& table) {
    // Uses the same index names and SQL text as the store, so comparing the maps finds a missing
    // key, an extra one and one built differently.
    std::map<std::string, std::string> out;
    for (const auto& key : table.keys)
        out[table.containerName + "!" + key.name] = sql::createIndex(table, key, StoreBackend::Sqlite);
    return out;
}

// Starts with three tasks of identities 1 to 3, so the first imported task gets 4, and totals in
// the tests are the imported number plus 3.
class BulkImport : public test::StoreFixture {
  protected:
    void SetUp() override {
        // The base has to run first, because the table is opened on the store it prepares.
        test::StoreFixture::SetUp();
        Table<ScheduleRecord> schedule(store);
        ASSERT_TRUE(OpenTable(schedule, prompter).ok());
        // Their dates, 82001 to 82003, lie below the imported ones, which start at 83001.
        for (std::int32_t id = 1; id <= 3; ++id)
            ASSERT_EQ(schedule.add(task(id, 82000 + id, 0, "Local " + std::to_string(id))),
                      StoreCode::Ok);
    }

    // A file of `records` tasks: description, category, date as a day number.
    void writeTasks(int records, const std::string& bad = {}) {
        // No header record is written: the first line is already a task, "Imported 1","Cat
        // 1",83001.
        std::ofstream out(path, std::ios::binary);
        for (int i = 1; i <= records; ++i) {
            // The bad description goes to the middle record: with 40 records it is number 20, so
            // 19 good ones come before it.
            const std::string description =
                i == records / 2 && !bad.empty() ? bad : "Imported " + std::to_string(i);
            out << '"' << description << "\",\"Cat " << i % 7 << "\"," << 83000 + i << "\n";
        }
    }

    // Builds the file, the assignment and the pass in that order. The first two are kept in the
    // fixture so that they outlive the pass a test holds.
    std::unique_ptr<DelimitedImport> importer(
        DelimitedImport::Writing writing = DelimitedImport::Writing::OneTransaction) {
        file = std::make_unique<DelimitedImportFile>();
        std::string problem;
        EXPECT_EQ(file->open(path, problem), DelimitedImportFile::Status::Ok) << problem;
        const DelimitedOperation& op = delimitedOperation(DelimitedTable::Schedule);
        assignment = std::make_unique<ImportAssignment>(*file, op);
        // Finds a field's position by its name, so these tests don't depend on the order of the
        // target list.
        const auto target = [&](const std::string& name) {
            const auto& targets = op.importTargets;
            return static_cast<std::size_t>(std::find(targets.begin(), targets.end(), name) -
                                            targets.begin());
        };
        // The first argument is the field of the table, the second the column of the file, both
        // counted from 0.
        assignment->assign(target("SCH:Description"), 0);
        assignment->assign(target("SCH:Category"), 1);
        assignment->assign(target("SCH:Date"), 2);  // a day number
        // The false says that the file has no header record, so its first line is imported too.
        auto pass = std::make_unique<DelimitedImport>(store, *assignment, false, prompter);
        // The way of writing has to be set before begin(), after which bulk() reports what was
        // chosen.
        pass->setWriting(writing);
        return pass;
    }

    // The identities of the table, and every task found again through the task-name key.
    std::set<std::int32_t> identities(Store& in) {
        // Walks the table through a key that a bulk import drops and builds again, so a record
        // missing from that key is missing here. The set also folds repeated identities into one,
        // which the sizes checked by the tests would show.
        Table<ScheduleRecord> schedule(in);
        EXPECT_EQ(schedule.open(), StoreCode::Ok);
        std::set<std::int32_t> out;
        schedule.set(ScheduleKey::KeyTaskName);
        while (schedule.next() == StoreCode::Ok) out.insert(schedule.record().ID);
        return out;
    }

    const TableDescriptor& table = scheduleTable();
    std::string path = folder.file("tasks.csv");
    // Declared before the assignment that is made from it, so it is destroyed after it.
    std::unique_ptr<DelimitedImportFile> file;
    std::unique_ptr<ImportAssignment> assignment;
    ScriptedPrompter prompter;
};

TEST_F(BulkImport, OtherStationsSeeEveryKeyThroughoutAndTheRecordsAtTheEnd) {
    writeTasks(60);
    auto pass = importer();
    ASSERT_TRUE(pass->begin());
    EXPECT_TRUE(pass->bulk());
    OtherStation other(mainStorePath(folder.path()));
    // A true result means there is more to do, so the transaction is still open while the other
    // station looks.
    ASSERT_TRUE(pass->step());
    // Mid-import: the other station sees the table as it was, with all its keys.
    EXPECT_EQ(other.keys(table), declaredKeys(table));
    EXPECT_EQ(other.count(table), 3);
    // Steps until the records are in and the dropped keys are back.
    while (pass->step()) {
    }
    pass->finish();
    EXPECT_FALSE(pass->failed());
    EXPECT_EQ(pass->imported(), 60U);
    EXPECT_EQ(other.keys(table), declaredKeys(table));
    // The 3 local tasks and the 60 imported ones, now visible outside the transaction.
    EXPECT_EQ(other.count(table), 63);

    // A fresh open finds the keys valid, and every record is held by them.
    Store fresh;
    ASSERT_EQ(fresh.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
    const std::set<std::int32_t> ids = identities(fresh);
    EXPECT_EQ(ids.size(), 63U);
    // 63 different identities with 63 as the highest: the numbering went on from 3 without a gap.
    EXPECT_EQ(*ids.rbegin(), 63);
    Table<ScheduleRecord> schedule(fresh);
    ASSERT_EQ(schedule.open(), StoreCode::Ok);
    // The date key is another one that had to be rebuilt: day 83030 belongs to record 30.
    ASSERT_EQ(schedule.get(ScheduleKey::KeyDate, {std::int64_t{83030}}), StoreCode::Ok);
    EXPECT_EQ(schedule.record().Description, "Imported 30");
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(BulkImport, CancelKeepsWhatWasImportedAndEveryKey) {
    writeTasks(100);
    auto pass = importer();
    ASSERT_TRUE(pass->begin());
    ASSERT_TRUE(pass->bulk());
    ASSERT_TRUE(pass->step(25));
    ASSERT_TRUE(pass->step(25));
    // With no more steps to come, finish() itself has to build the keys again and commit the 50
    // records.
    pass->finish();  // Cancel between steps
    EXPECT_EQ(pass->imported(), 50U);
    OtherStation other(mainStorePath(folder.path()));
    EXPECT_EQ(other.keys(table), declaredKeys(table));
    // 3 local tasks and two steps of 25.
    EXPECT_EQ(other.count(table), 53);
    EXPECT_EQ(identities(store).size(), 53U);
}

TEST_F(BulkImport, AfterCancelTheStepsOnlyBuildTheKeysAgain) {
    writeTasks(100);
    auto pass = importer();
    ASSERT_TRUE(pass->begin());
    ASSERT_TRUE(pass->bulk());
    ASSERT_TRUE(pass->step(25));
    // From here on no more records are read; what is left is to restore the keys, one in each
    // step.
    pass->cancel();
    int steps = 0;
    while (pass->step(25)) ++steps;
    EXPECT_EQ(steps, 12);  // one a key: every key of Schedule but the unique identity
    EXPECT_FALSE(pass->bulk());
    // The last of those steps also ends the transaction, before finish() is called.
    EXPECT_FALSE(store.inTransaction());
    pass->finish();
    EXPECT_EQ(pass->imported(), 25U);
    OtherStation other(mainStorePath(folder.path()));
    EXPECT_EQ(other.keys(table), declaredKeys(table));
    EXPECT_EQ(other.count(table), 28);
}

TEST_F(BulkImport, ARefusedAddStopsTheImportKeepingTheRecordsBeforeItAndEveryKey) {
    // The trigger stands in for a database error in the middle of the import. ABORT undoes the
    // refused insert alone and leaves the transaction open, so the earlier records can still be
    // committed.
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER refuse BEFORE INSERT ON s WHEN NEW.Description = 'Bad' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              StoreCode::Ok);
    writeTasks(40, "Bad");
    auto pass = importer();
    ASSERT_TRUE(pass->begin());
    ASSERT_TRUE(pass->bulk());
    // The box must be announced before the steps run, since the import shows it while stepping.
    prompter.expect(kButtonOk, "Cannot ADD to Schedule!");
    while (pass->step()) {
    }
    pass->finish();
    EXPECT_TRUE(pass->failed());
    EXPECT_EQ(pass->imported(), 19U);
    OtherStation other(mainStorePath(folder.path()));
    EXPECT_EQ(other.keys(table), declaredKeys(table));
    // 3 local tasks and the 19 stored before the refused one.
    EXPECT_EQ(other.count(table), 22);
    EXPECT_FALSE(store.inTransaction());
}

TEST_F(BulkImport, TheIdentityKeyStaysInForce) {
    writeTasks(50);
    auto pass = importer();
    ASSERT_TRUE(pass->begin());
    ASSERT_TRUE(pass->bulk());
    ASSERT_TRUE(pass->step(10));  // identities 4..13
    // Another part of the program takes the identity the import would give next.
    Table<ScheduleRecord> schedule(store);
    ASSERT_EQ(schedule.open(), StoreCode::Ok);
    // 13 went to the tenth imported task. Being refused here shows that the unique key was not
    // dropped with the others.
    EXPECT_EQ(schedule.add(task(13, 82000, 0, "Taken")), StoreCode::DuplicateKey);
    // This takes 14, so the import has to notice and go on with 15; its remaining 40 records end
    // at 54.
    ASSERT_EQ(schedule.add(task(14, 82000, 0, "Taken")), StoreCode::Ok);
    while (pass->step()) {
    }
    pass->finish();
    EXPECT_FALSE(pass->failed());
    EXPECT_EQ(pass->imported(), 50U);
    const std::set<std::int32_t> ids = identities(store);
    EXPECT_EQ(ids.size(), 54U);  // 3 before, "Taken", 50 imported: no identity twice
    EXPECT_EQ(*ids.rbegin(), 54);
}

TEST_F(BulkImport, ATableWithoutUniqueKeysGetsEveryKeyBack) {
    {
        // The inner block closes the stream, so the whole file is written before the import opens
        // it.
        std::ofstream out(path, std::ios::binary);
        for (int i = 1; i <= 40; ++i) out << i % 10 << ",\"Call " << i << "\"\n";
    }
    DelimitedImportFile todos;
    std::string problem;
    ASSERT_EQ(todos.open(path, problem), DelimitedImportFile::Status::Ok) << problem;
    const DelimitedOperation& op = delimitedOperation(DelimitedTable::Todo);
    ImportAssignment assigned(todos, op);
    // Fields are given by position here; the assertion on position 3 below guards against a
    // changed list.
    assigned.assign(1, 0);  // TDO:Priority
    assigned.assign(3, 1);  // TDO:ToDo
    ASSERT_EQ(op.importTargets[3], "TDO:ToDo");
    DelimitedImport pass(store, assigned, false, prompter);
    pass.setWriting(DelimitedImport::Writing::OneTransaction);
    ASSERT_TRUE(pass.begin());
    // The table has no unique key to leave in place, so all its keys are dropped and have to come
    // back.
    ASSERT_TRUE(pass.bulk());
    while (pass.step()) {
    }
    pass.finish();
    EXPECT_EQ(pass.imported(), 40U);
    OtherStation other(mainStorePath(folder.path()));
    EXPECT_EQ(other.keys(todoTable()), declaredKeys(todoTable()));
    EXPECT_EQ(other.count(todoTable()), 40);
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    // Record 17 was written with priority 17 % 10, so finding it by text must give 7.
    ASSERT_EQ(todo.get(TodoKey::KeyToDo, {std::string("Call 17")}), StoreCode::Ok);
    EXPECT_EQ(todo.record().Priority, 7);
}

TEST(BulkImportChoice, OneTransactionForLargeFilesThatOutweighTheTable) {
    struct Case {
        std::size_t existing;
        std::size_t incoming;
        bool oneTransaction;
    };
    // The pairs sit on both sides of the limits. Size alone does not decide: 100000 records go in
    // one transaction into an empty table, but not into one that holds three.
    const Case cases[] = {
        {0, 1999, false},       // too few to pay for building the keys again
        {0, 2000, true},        //
        {3, 100000, false},     // the other stations would wait too long
        {0, 100000, true},      //
        {50000, 50000, true},   // as many as the table holds
        {50001, 49999, false},  // fewer than the table holds: keys kept up record by record
    };
    for (const Case& c : cases)
        EXPECT_EQ(DelimitedImport::oneTransactionPays(c.existing, c.incoming), c.oneTransaction)
            << c.existing << " + " << c.incoming;
}

TEST_F(BulkImport, ASmallFileGoesInBatchesOnItsOwn) {
    writeTasks(60);
    // Automatic leaves the choice to the import: 60 records are far below the 2000 from which one
    // transaction pays.
    auto pass = importer(DelimitedImport::Writing::Automatic);
    ASSERT_TRUE(pass->begin());
    EXPECT_FALSE(pass->bulk());
    while (pass->step()) {
    }
    pass->finish();
    EXPECT_EQ(pass->imported(), 60U);
    // Imported in batches, the records get identities and keys just the same: 3 and 60 make 63.
    EXPECT_EQ(identities(store).size(), 63U);
}

}  // namespace
}  // namespace qv
