// Copying a whole main store into another SQLite store, and the per-table check that tells a
// faithful copy from a target that differs.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/store_copy.h"
#include "store/table.h"
#include "store/table_catalog.h"
#include "store/uid_side_table.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

class StoreCopyTest : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_EQ(target.open(targetFolder.file("QV97"), StoreFileKind::Main), StoreCode::Ok);
        Table<ScheduleRecord> tasks(store);
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        for (std::int32_t id = 1; id <= 40; ++id) {
            // Dates take 7 values and times 5, so the pairs repeat after 35 ids: tasks 1 and 36
            // both stand at date 60001, time 3600. The copy therefore also meets equal date and
            // time pairs here.
            ScheduleRecord r =
                task(id, 60000 + id % 7, 3600 * (id % 5), "Task " + std::to_string(id));
            // Nothing here adds to Categories directly, yet the first test expects Work and Home
            // to be found there.
            r.Category = id % 2 ? "Work" : "Home";
            r.Message = "Memo of " + std::to_string(id);
            ASSERT_EQ(tasks.add(r), StoreCode::Ok) << store.lastError().describe();
        }
        Table<TodoRecord> todos(store);
        ASSERT_EQ(todos.open(), StoreCode::Ok);
        for (int i = 0; i < 5; ++i) {
            TodoRecord r;
            r.ToDo = "Same words";  // equal key values: the copy keeps their order
            r.Priority = 1;
            r.Notes = "Note " + std::to_string(i);
            ASSERT_EQ(todos.add(r), StoreCode::Ok);
        }
    }

    // The result refers into the given list, so the list must outlive it. A list made within the
    // same expression lasts only to the end of that expression.
    const TableComparison& comparisonOf(const std::vector<TableComparison>& tables,
                                        const std::string& name) {
        const auto found = std::find_if(tables.begin(), tables.end(),
                                        [&](const TableComparison& t) { return t.table == name; });
        EXPECT_NE(found, tables.end()) << name;
        return *found;
    }

    // Declared before the target, so the store is destroyed first and its folder after it.
    TempFolder targetFolder;
    Store target;
};

TEST_F(StoreCopyTest, EveryTableArrivesWithEqualCountsAndDigests) {
    const StoreCopyOutcome outcome = copyStore(store, target, false);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // Every main table and the side table of outside identities.
    ASSERT_EQ(outcome.tables.size(), mainStoreTables().size() + 1);
    for (const TableComparison& table : outcome.tables) {
        EXPECT_TRUE(table.same()) << table.table;
        // A digest of full length on the source side shows that the equality above was not one
        // between blank digests.
        EXPECT_EQ(table.source.digest.size(), 64u);
    }
    // Equal sides alone do not say that the data arrived; the exact counts do.
    EXPECT_EQ(comparisonOf(outcome.tables, "Schedule").target.records, 40);
    EXPECT_EQ(comparisonOf(outcome.tables, "Todo").target.records, 5);
    // Work, Home and the table's own General, each once.
    EXPECT_EQ(comparisonOf(outcome.tables, "Categories").target.records, 3);

    Table<ScheduleRecord> copied(target);
    ASSERT_EQ(copied.open(), StoreCode::Ok);
    ASSERT_EQ(copied.get(ScheduleKey::KeyID, {std::int64_t{17}}), StoreCode::Ok);
    EXPECT_EQ(copied.record().Description, "Task 17");
    EXPECT_EQ(copied.record().Message, "Memo of 17");
}

TEST_F(StoreCopyTest, OutsideIdentitiesAndTheStoresMarkComeAlong) {
    UidSideTable source(store);
    std::string mark;
    ASSERT_EQ(source.prepare("source-mark", mark), StoreCode::Ok);
    ASSERT_EQ(source.remember("uid-1@example", "task", 17, "Task 17"), StoreCode::Ok);
    const StoreCopyOutcome outcome = copyStore(store, target, false);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // One record for the remembered identity and one for the mark, which is kept in the same
    // table.
    EXPECT_EQ(comparisonOf(outcome.tables, "qv_ical_uid").target.records, 2);

    UidSideTable copied(target);
    std::string copiedMark;
    // The mark offered here is not taken, because the copy already brought one: prepare hands back
    // the stored "source-mark".
    ASSERT_EQ(copied.prepare("another-mark", copiedMark), StoreCode::Ok);
    EXPECT_EQ(copiedMark, "source-mark");
    const auto found = copied.find("uid-1@example", "task");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->record, 17);
    EXPECT_EQ(found->text, "Task 17");

    // Remembering an identity in the target alone must show up as a difference, so the side table
    // is compared like the main ones.
    ASSERT_EQ(copied.remember("uid-2@example", "task", 18, "Task 18"), StoreCode::Ok);
    std::string error;
    EXPECT_FALSE(comparisonOf(compareStores(store, target, error), "qv_ical_uid").same());
}

TEST_F(StoreCopyTest, ATargetHoldingRecordsIsRefusedUnlessReplaced) {
    Table<TodoRecord> held(target);
    ASSERT_EQ(held.open(), StoreCode::Ok);
    TodoRecord r;
    r.ToDo = "Already here";
    ASSERT_EQ(held.add(r), StoreCode::Ok);

    // Without leave to replace, one held record is enough for a refusal. The refused flag tells
    // this apart from a copy that failed, and the held record must still be there.
    const StoreCopyOutcome refused = copyStore(store, target, false);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(held.count(), 1);

    const StoreCopyOutcome replaced = copyStore(store, target, true);
    EXPECT_TRUE(replaced.ok) << replaced.error;
    // 5 and not 6: the record held before is gone, not merged with the copied ones.
    EXPECT_EQ(held.count(), 5);
}

TEST_F(StoreCopyTest, ATargetThatDiffersIsDetected) {
    ASSERT_TRUE(copyStore(store, target, false).ok);
    Table<ScheduleRecord> copied(target);
    ASSERT_EQ(copied.open(), StoreCode::Ok);
    ASSERT_EQ(copied.get(ScheduleKey::KeyID, {std::int64_t{3}}), StoreCode::Ok);
    // One added character leaves the record count equal at 40, so only the digest can reveal this
    // change.
    copied.record().Message = "Memo of 3.";
    ASSERT_EQ(copied.put(), StoreCode::Ok);
    Table<TodoRecord> todos(target);
    ASSERT_EQ(todos.open(), StoreCode::Ok);
    // Any of the five records would do; setting the key order and taking the next one removes the
    // first in that order.
    ASSERT_EQ(todos.set(TodoKey::KeyDone), StoreCode::Ok);
    ASSERT_EQ(todos.next(), StoreCode::Ok);
    ASSERT_EQ(todos.remove(), StoreCode::Ok);

    std::string error;
    const std::vector<TableComparison> tables = compareStores(store, target, error);
    ASSERT_EQ(error, "");
    const TableComparison& schedule = comparisonOf(tables, "Schedule");
    EXPECT_FALSE(schedule.same());
    EXPECT_EQ(schedule.source.records, schedule.target.records);
    EXPECT_FALSE(comparisonOf(tables, "Todo").same());
    EXPECT_EQ(comparisonOf(tables, "Todo").target.records, 4);
    EXPECT_TRUE(comparisonOf(tables, "Categories").same());
}

TEST_F(StoreCopyTest, ACopyTheTargetAltersOnTheWayFailsItsCheck) {
    // The target's Schedule exists and rewrites every record it is given.
    Table<ScheduleRecord> prepared(target);
    // Opening creates the table in the target, which has to exist before a trigger can be put on
    // it.
    ASSERT_EQ(prepared.open(), StoreCode::Ok);
    ASSERT_EQ(
        execSql(target, "CREATE TRIGGER garble AFTER INSERT ON \"" + scheduleTable().containerName +
                            "\" BEGIN UPDATE \"" + scheduleTable().containerName +
                            "\" SET Description = 'garbled' WHERE rowid = NEW.rowid; END"),
        StoreCode::Ok);
    const StoreCopyOutcome outcome = copyStore(store, target, false);
    // Each insert succeeds, so there is no error to report; ok is false purely because the
    // comparison after the copy finds different content.
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, "");
    EXPECT_FALSE(comparisonOf(outcome.tables, "Schedule").same());
    EXPECT_TRUE(comparisonOf(outcome.tables, "Todo").same());
}

}  // namespace
}  // namespace qv::test
