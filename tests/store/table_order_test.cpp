// Reading tables in key order: empty-key exclusion, letter case and trailing blanks,
// positioning, and look-ups on a real store file.
#include <gtest/gtest.h>

#include <vector>

#include "store/table.h"
#include "store_fixture.h"

namespace qv::test {
namespace {

using TableOrder = StoreFixture;

std::vector<std::int32_t> idsInOrder(Table<ScheduleRecord>& t, ScheduleKey key) {
    std::vector<std::int32_t> ids;
    t.set(key);
    while (t.next() == StoreCode::Ok) ids.push_back(t.record().ID);
    return ids;
}

TEST_F(TableOrder, TaskWithoutWarningIsAbsentFromAdvancedKeyUntilDateSet) {
    Table<ScheduleRecord> t(store);
    ASSERT_EQ(t.open(), StoreCode::Ok);
    ASSERT_EQ(t.add(task(1, 80000, 100)), StoreCode::Ok);
    auto warned = task(2, 80001, 100);
    warned.AdvanceWarnDate = 79999;
    ASSERT_EQ(t.add(warned), StoreCode::Ok);

    EXPECT_EQ(idsInOrder(t, ScheduleKey::KeyAdvanced), std::vector<std::int32_t>{2});
    EXPECT_EQ(idsInOrder(t, ScheduleKey::KeyDate), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(t.get(ScheduleKey::KeyAdvanced, {0, 0, 0}), StoreCode::NotFound);

    ASSERT_EQ(t.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    t.record().AdvanceWarnDate = 79990;
    ASSERT_EQ(t.put(), StoreCode::Ok);
    EXPECT_EQ(idsInOrder(t, ScheduleKey::KeyAdvanced), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(TableOrder, NextAndPreviousWalkTheKeyBothWaysWithTiesByRow) {
    Table<ScheduleRecord> t(store);
    ASSERT_EQ(t.open(), StoreCode::Ok);
    for (int id : {5, 3, 4, 1, 2}) ASSERT_EQ(t.add(task(id, 80000 + id % 2, 500)), StoreCode::Ok);
    // Dates: odd ids on 80001, even on 80000; equal keys keep the order they were added.
    EXPECT_EQ(idsInOrder(t, ScheduleKey::KeyDate), (std::vector<std::int32_t>{4, 2, 5, 3, 1}));

    t.set(ScheduleKey::KeyID);
    ASSERT_EQ(t.previous(), StoreCode::Ok);
    EXPECT_EQ(t.record().ID, 5);
    ASSERT_EQ(t.previous(), StoreCode::Ok);
    EXPECT_EQ(t.record().ID, 4);
    ASSERT_EQ(t.next(), StoreCode::Ok);
    EXPECT_EQ(t.record().ID, 5);
    EXPECT_EQ(t.next(), StoreCode::NoRecord);

    t.set(ScheduleKey::KeyID, {3});
    ASSERT_EQ(t.next(), StoreCode::Ok);
    EXPECT_EQ(t.record().ID, 3);
    t.set(ScheduleKey::KeyID, {3});
    ASSERT_EQ(t.previous(), StoreCode::Ok);
    EXPECT_EQ(t.record().ID, 3);
    ASSERT_EQ(t.previous(), StoreCode::Ok);
    EXPECT_EQ(t.record().ID, 2);
    EXPECT_EQ(t.count(), 5);
}

}  // namespace
}  // namespace qv::test
