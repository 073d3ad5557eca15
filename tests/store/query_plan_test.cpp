// Every key-ordered read must seek in the key's own index, so that reading on and positioning
// cost the same at any table size. Checked with SQLite's query planner on a real store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/table_catalog.h"
#include "store/table_cursor.h"
#include "store/table_sql.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

// Returns the plan as text, one line for each step. EXPLAIN QUERY PLAN does not run the query, so
// its parameters can stay unbound.
std::string planOf(sqlite3* db, const std::string& query) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + query).c_str(), -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db) << "\n"
        << query;
    std::string plan;
    // Column 3 holds the readable description of the step. After a failed prepare `st` is null,
    // the loop is skipped and the plan stays empty, so a search for the index name in it fails
    // too.
    while (st && sqlite3_step(st) == SQLITE_ROW)
        plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
    sqlite3_finalize(st);
    return plan;
}

class QueryPlan : public StoreFixture {};

TEST_F(QueryPlan, EveryKeySeeksInItsIndexWhenPositionedOrReadingOn) {
    std::vector<const TableDescriptor*> tables = mainStoreTables();
    for (const TableDescriptor* t : tables) {
        std::shared_ptr<void> buffer = t->newRecord();
        TableCursor cursor(store, *t, buffer.get());
        ASSERT_EQ(cursor.open(), StoreCode::Ok) << t->name;
        for (std::size_t k = 0; k < t->keys.size(); ++k) {
            const auto& key = t->keys[k];
            std::string index = t->containerName + "!" + key.name;
            for (bool forward : {true, false}) {
                for (auto [start, count] :
                     {std::pair{sql::Start::AtValues, std::size_t{1}},
                      std::pair{sql::Start::AtValues, key.components.size()},
                      std::pair{sql::Start::AfterRecord, key.components.size()}}) {
                    std::string plan = planOf(StoreTestAccess::handle(store),
                                              sql::readInOrder(*t, static_cast<int>(k), forward,
                                                               start, count, StoreBackend::Sqlite));
                    EXPECT_NE(plan.find("SEARCH"), std::string::npos) << key.name << "\n" << plan;
                    EXPECT_NE(plan.find(index), std::string::npos) << key.name << "\n" << plan;
                    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << key.name << "\n"
                                                                           << plan;
                }
                std::string first =
                    planOf(StoreTestAccess::handle(store),
                           sql::readInOrder(*t, static_cast<int>(k), forward, sql::Start::First, 0,
                                            StoreBackend::Sqlite));
                EXPECT_NE(first.find(index), std::string::npos) << key.name << "\n" << first;
                EXPECT_EQ(first.find("TEMP B-TREE"), std::string::npos) << key.name << "\n"
                                                                        << first;
            }
            std::string lookup = planOf(
                StoreTestAccess::handle(store),
                sql::lookup(*t, static_cast<int>(k), key.components.size(), StoreBackend::Sqlite));
            EXPECT_NE(lookup.find("SEARCH"), std::string::npos) << key.name << "\n" << lookup;
            EXPECT_NE(lookup.find(index), std::string::npos) << key.name << "\n" << lookup;
        }
    }
}

}  // namespace
}  // namespace qv::test
