// The side table of outside identities: created on first use with the store's mark, pairings
// found both ways, a new pairing of a UID replacing the old one.
#include "store/uid_side_table.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace qv::test {
namespace {

using UidSideTableTest = BackendStoreFixture;

TEST_P(UidSideTableTest, KeepsOneMarkAndPairsUidsWithRecords) {
    UidSideTable side(store);
    std::string mark;
    ASSERT_EQ(side.prepare("mark-1", mark), StoreCode::Ok) << store.lastError().describe();
    EXPECT_EQ(mark, "mark-1");
    ASSERT_EQ(side.prepare("mark-2", mark), StoreCode::Ok);
    EXPECT_EQ(mark, "mark-1") << "the first mark stays";

    EXPECT_FALSE(side.find("uid-a", "task"));
    ASSERT_EQ(side.remember("uid-a", "task", 7, "first"), StoreCode::Ok);
    ASSERT_EQ(side.remember("uid-a", "todo", 8, "other kind"), StoreCode::Ok);
    auto found = side.find("uid-a", "task");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->record, 7);
    EXPECT_EQ(found->text, "first");
    EXPECT_EQ(side.uidOf("todo", 8), "uid-a");

    ASSERT_EQ(side.remember("uid-a", "task", 9, "again"), StoreCode::Ok);
    found = side.find("uid-a", "task");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->record, 9);
    EXPECT_EQ(found->text, "again");
    EXPECT_EQ(side.uidOf("task", 7), "");
}

QV_ON_EVERY_BACKEND(UidSideTableTest);

}  // namespace
}  // namespace qv::test
