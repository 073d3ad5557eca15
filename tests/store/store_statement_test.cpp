// Statements with bound values on a store's connection, as the table engine uses them.
#include <gtest/gtest.h>

#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

// Every test here starts with an empty table t. Its UNIQUE name column is what the failed-step
// test runs into.
class StoreStatementTest : public BackendStoreFixture {
  protected:
    void SetUp() override {
        BackendStoreFixture::SetUp();
        ASSERT_EQ(execSql(store, "CREATE TABLE t (n INTEGER, name TEXT UNIQUE)"), StoreCode::Ok);
    }
    // The pointer is borrowed: the connection keeps its statements by their text, as the SELECT
    // check below shows, so nothing here frees it.
    StoreStatement* insert() {
        return StoreTestAccess::statement(store, "INSERT INTO t VALUES (?, ?)");
    }
};

TEST_P(StoreStatementTest, BoundValuesAreStoredAndReadBack) {
    StoreStatement* add = insert();
    ASSERT_NE(add, nullptr);
    // This string outlives the step that uses it, as a text bound in place needs. The one given to
    // bindText below is gone before step() runs, so that call has to keep the text itself.
    std::string name = "first";
    add->bindInteger(1, 41);
    add->bindTextInPlace(2, name);
    EXPECT_EQ(add->step(), StoreStatement::Step::Done);
    add->reset();
    add->clearBindings();
    add->bindInteger(1, 42);
    {
        const std::string passing = "second";
        add->bindText(2, passing);
    }
    EXPECT_EQ(add->step(), StoreStatement::Step::Done);
    add->reset();
    add->clearBindings();
    add->bindInteger(1, 43);  // the name left unbound: a missing value
    EXPECT_EQ(add->step(), StoreStatement::Step::Done);
    add->reset();

    StoreStatement* read = StoreTestAccess::statement(store, "SELECT n, name FROM t ORDER BY n");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(StoreTestAccess::statement(store, "SELECT n, name FROM t ORDER BY n"), read)
        << "cached for the connection";
    std::vector<std::pair<std::int64_t, std::string>> rows;
    while (read->step() == StoreStatement::Step::Row)
        rows.emplace_back(read->integerAt(0), std::string(read->textAt(1)));
    read->reset();
    // The name left unbound in row 43 reads back as an empty text.
    EXPECT_EQ(rows, (std::vector<std::pair<std::int64_t, std::string>>{
                        {41, "first"}, {42, "second"}, {43, ""}}));
}

TEST_P(StoreStatementTest, AFailedStepGivesTheStoresOwnError) {
    StoreStatement* add = insert();
    add->bindInteger(1, 1);
    add->bindText(2, "same");
    ASSERT_EQ(add->step(), StoreStatement::Step::Done);
    add->reset();
    // reset() alone keeps the bound values, so this step inserts 1 and "same" again and breaks the
    // UNIQUE rule.
    EXPECT_EQ(add->step(), StoreStatement::Step::Failed);
    add->reset();
    // The error is fetched after reset(), so it must outlast that call.
    EXPECT_EQ(StoreTestAccess::failStatement(store, *add), StoreCode::DuplicateKey);
    EXPECT_EQ(store.lastError().code, StoreCode::DuplicateKey);
    // A text that cannot be prepared gives null, and its error replaces the DuplicateKey left
    // before.
    EXPECT_EQ(StoreTestAccess::statement(store, "SELECT nothing FROM nowhere"), nullptr);
    EXPECT_EQ(store.lastError().code, StoreCode::StoreSpecific);
}

QV_ON_EVERY_BACKEND(StoreStatementTest);

}  // namespace
}  // namespace qv::test
