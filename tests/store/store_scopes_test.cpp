// The scopes of a store connection: what each keeps and undoes, seen from a second connection
// to the same file.
#include <gtest/gtest.h>

#include "store/store_scopes.h"
#include "store_fixture.h"

namespace qv::test {
namespace {

// Two connections are open on one store: tasks writes through the fixture's store, and seen reads
// through other, which sees only what has been committed. Each test opens a Transaction, Savepoint
// or ReadSnapshot in a block, lets the block's end run its destructor, and then checks both the
// state of the connection and the count seen from outside. The last two tests use other to watch
// the change signature instead.
class StoreScopesTest : public BackendStoreFixture {
  protected:
    void SetUp() override {
        // The base opens the main store first; the second connection then joins what is already
        // there.
        BackendStoreFixture::SetUp();
        ASSERT_EQ(other.open(location(), StoreFileKind::Main), StoreCode::Ok);
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        ASSERT_EQ(seen.open(), StoreCode::Ok);
    }

    StoreCode addTask(std::int32_t id) {
        return tasks.add(task(id, 80000, 100, "T" + std::to_string(id)));
    }
    std::int64_t countSeen() { return seen.count(); }

    Store other;
    // Both tables are declared after other, and the fixture's store belongs to the base class, so
    // each table is destroyed before its connection.
    Table<ScheduleRecord> tasks{store};
    Table<ScheduleRecord> seen{other};
};

TEST_P(StoreScopesTest, TransactionLeftWithoutCommitIsRolledBack) {
    {
        Transaction write(store, {&tasks.descriptor()});
        ASSERT_EQ(write.code(), StoreCode::Ok);
        ASSERT_EQ(addTask(1), StoreCode::Ok);
    }
    // No rollback is called here: leaving the block without commit has to end the transaction as
    // well as drop its record.
    EXPECT_FALSE(store.inTransaction());
    EXPECT_EQ(countSeen(), 0);
    {
        Transaction write(store, {&tasks.descriptor()});
        ASSERT_EQ(addTask(2), StoreCode::Ok);
        ASSERT_EQ(write.commit(), StoreCode::Ok);
    }
    EXPECT_EQ(countSeen(), 1);
}

TEST_P(StoreScopesTest, TransactionInsideAnotherIsRefusedAndLeavesItAlone) {
    Transaction outer(store, {&tasks.descriptor()});
    ASSERT_EQ(outer.code(), StoreCode::Ok);
    {
        Transaction inner(store, {&tasks.descriptor()});
        EXPECT_EQ(inner.code(), StoreCode::InTransaction);
    }
    // The refused inner scope owns nothing, so its destructor must not roll back the outer
    // transaction. Task 1 is then written and committed through the outer one.
    EXPECT_TRUE(store.inTransaction());
    ASSERT_EQ(addTask(1), StoreCode::Ok);
    ASSERT_EQ(outer.commit(), StoreCode::Ok);
    EXPECT_EQ(countSeen(), 1);
}

TEST_P(StoreScopesTest, SavepointUndoesItsOwnWritesAndKeepsTheTransactions) {
    // Starts the batch the savepoints live in; nothing reaches the second connection before the
    // flush.
    ASSERT_EQ(store.stream(), StoreCode::Ok);
    ASSERT_EQ(addTask(1), StoreCode::Ok);
    {
        Savepoint kept(store);
        ASSERT_EQ(kept.code(), StoreCode::Ok);
        ASSERT_EQ(addTask(2), StoreCode::Ok);
        ASSERT_EQ(kept.release(), StoreCode::Ok);
    }
    {
        Savepoint dropped(store);
        // Neither released nor rolled back, so the end of the block undoes task 3.
        ASSERT_EQ(addTask(3), StoreCode::Ok);
    }
    {
        Savepoint failed(store);
        ASSERT_EQ(addTask(4), StoreCode::Ok);
        // The second task 4 fails on its key, and the rollback then takes the first one away too.
        EXPECT_EQ(addTask(4), StoreCode::DuplicateKey);
        failed.rollback();
        // The failure stays the error to report.
        EXPECT_EQ(store.lastError().code, StoreCode::DuplicateKey);
    }
    ASSERT_EQ(store.flush(), StoreCode::Ok);
    // Of the tasks 1 to 4 only 1, written outside any savepoint, and 2, whose savepoint was
    // released, are left.
    EXPECT_EQ(countSeen(), 2);
    EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{2}}), StoreCode::Ok);
    EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{3}}), StoreCode::NotFound);
}

TEST_P(StoreScopesTest, ReadSnapshotHoldsItsViewUntilItEnds) {
    Table<ScheduleRecord> reader(other);
    ASSERT_EQ(reader.open(), StoreCode::Ok);
    ASSERT_EQ(addTask(1), StoreCode::Ok);
    {
        ReadSnapshot snapshot(other);
        ASSERT_TRUE(snapshot.active());
        EXPECT_EQ(reader.count(), 1);
        ASSERT_EQ(addTask(2), StoreCode::Ok);
        // Task 2 is already committed by the first connection, but the snapshot goes on showing
        // one record until the block ends; then the same reader counts 2.
        EXPECT_EQ(reader.count(), 1);
        // The snapshot's connection cannot write meanwhile.
        Transaction write(other, {&reader.descriptor()});
        EXPECT_EQ(write.code(), StoreCode::InTransaction);
    }
    EXPECT_EQ(reader.count(), 2);
}

TEST_P(StoreScopesTest, ReadSnapshotInsideATransactionLeavesItRunning) {
    Transaction write(store, {&tasks.descriptor()});
    {
        ReadSnapshot snapshot(store);
        // With a transaction already running the snapshot does not become active, so its end must
        // leave that transaction to its owner.
        EXPECT_FALSE(snapshot.active());
    }
    EXPECT_TRUE(store.inTransaction());
    ASSERT_EQ(write.commit(), StoreCode::Ok);
}

TEST_P(StoreScopesTest, ChangeSignatureMovesWithCommitsOfEitherConnection) {
    const std::int64_t start = other.changeSignature();
    // The signature is good only for comparing: it stays the same while nothing is committed and
    // differs after a commit.
    EXPECT_EQ(other.changeSignature(), start);
    ASSERT_EQ(addTask(1), StoreCode::Ok);
    const std::int64_t afterOther = other.changeSignature();
    EXPECT_NE(afterOther, start);
    ASSERT_EQ(seen.get(ScheduleKey::KeyID, {std::int64_t{1}}), StoreCode::Ok);
    seen.record().Description = "Changed";
    // This commit comes from the watching connection itself and has to move its signature too.
    ASSERT_EQ(seen.put(), StoreCode::Ok);
    EXPECT_NE(other.changeSignature(), afterOther);
    Store closed;
    // A store that was never opened gives 0 and no error.
    EXPECT_EQ(closed.changeSignature(), 0);
}

TEST_P(StoreScopesTest, ChangeSignatureMovesWithATransactionThatOnlyCreatedATable) {
    const std::int64_t start = other.changeSignature();
    {
        Transaction write(store, {&todoTable()});
        ASSERT_EQ(write.code(), StoreCode::Ok);
        Table<TodoRecord> todo(store);
        ASSERT_EQ(todo.open(), StoreCode::Ok);
        ASSERT_EQ(write.commit(), StoreCode::Ok);
    }
    EXPECT_NE(other.changeSignature(), start);
}

QV_ON_EVERY_BACKEND(StoreScopesTest);

}  // namespace
}  // namespace qv::test
