// Every key-ordered read on PostgreSQL seeks in the key's own index, whatever the database's
// collation: the first record of a case-insensitive key (an expression index) and of a key
// compared byte by byte, and reading on after a record with the row's tie-break. Checked with
// the server's planner on a real database with enough records for an index to pay.
#include <gtest/gtest.h>

#include "store/table_catalog.h"
#include "store/table_cursor.h"
#include "store/table_sql.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

class PgQueryPlan : public BackendStoreFixture {
  protected:
    // The server's plan for the statement, with its values bound.
    std::string planOf(const std::string& query, const std::vector<KeyValue>& values) {
        StoreStatement* st = StoreTestAccess::statement(store, "EXPLAIN " + query);
        EXPECT_NE(st, nullptr) << store.lastError().describe() << "\n" << query;
        if (!st) return {};
        int index = 1;
        for (const KeyValue& value : values) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                st->bindText(index++, *text);
            } else {
                st->bindInteger(index++, std::get<std::int64_t>(value));
            }
        }
        std::string plan;
        while (st->step() == StoreStatement::Step::Row) plan += std::string(st->textAt(0)) + "\n";
        st->reset();
        st->clearBindings();
        return plan;
    }
};

TEST_P(PgQueryPlan, KeysetReadsOfCaseInsensitiveAndByteOrderedKeysUseTheirIndexes) {
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    ASSERT_EQ(store.stream(), StoreCode::Ok);
    for (int i = 0; i < 3000; ++i) {
        todo.clearRecord();
        todo.record().ToDo = (i % 2 ? "Task " : "task ") + std::to_string(i);
        todo.record().Category = (i % 3 ? "Home " : "home ") + std::to_string(i % 50);
        ASSERT_EQ(todo.add(), StoreCode::Ok);
    }
    ASSERT_EQ(store.flush(), StoreCode::Ok);
    ASSERT_EQ(execSql(store, "ANALYZE " + sql::tableName(todoTable())), StoreCode::Ok)
        << store.lastError().describe();

    const TableDescriptor& t = todoTable();
    for (TodoKey key : {TodoKey::KeyCategory, TodoKey::KeyToDo}) {
        const int k = static_cast<int>(key);
        const std::string index = t.containerName + "!" + t.keys[k].name;
        for (bool forward : {true, false}) {
            const std::string first =
                planOf(sql::readInOrder(t, k, forward, sql::Start::First, 0, store.backend()), {});
            EXPECT_NE(first.find("Index Scan"), std::string::npos) << index << "\n" << first;
            EXPECT_NE(first.find(index), std::string::npos) << index << "\n" << first;
            EXPECT_EQ(first.find("Sort"), std::string::npos) << index << "\n" << first;

            const std::string after =
                planOf(sql::readInOrder(t, k, forward, sql::Start::AfterRecord, 1, store.backend()),
                       {KeyValue(std::string("home 2")), KeyValue(std::int64_t{40})});
            EXPECT_NE(after.find("Index"), std::string::npos) << index << "\n" << after;
            EXPECT_NE(after.find(index), std::string::npos) << index << "\n" << after;
            EXPECT_EQ(after.find("Sort"), std::string::npos) << index << "\n" << after;
        }
        const std::string lookup =
            planOf(sql::lookup(t, k, 1, store.backend()), {KeyValue(std::string("HOME 7"))});
        EXPECT_NE(lookup.find(index), std::string::npos) << index << "\n" << lookup;
    }
}

QV_ON_SERVER(PgQueryPlan);

}  // namespace
}  // namespace qv::test
