// Reading tables in key order: empty-key exclusion, letter case and trailing blanks,
// positioning, and look-ups on a real store file.
#include <gtest/gtest.h>

#include <vector>

#include "store/table.h"
#include "store_fixture.h"

namespace qv::test {
namespace {

using TableOrder = BackendStoreFixture;

// Setting a key without values puts the position before its first record, and next() then walks it
// to the end. The walk moves the table's current record, so callers position again before they use
// record().
std::vector<std::int32_t> idsInOrder(Table<ScheduleRecord>& t, ScheduleKey key) {
    std::vector<std::int32_t> ids;
    t.set(key);
    while (t.next() == StoreCode::Ok) ids.push_back(t.record().ID);
    return ids;
}

TEST_P(TableOrder, TaskWithoutWarningIsAbsentFromAdvancedKeyUntilDateSet) {
    Table<ScheduleRecord> t(store);
    ASSERT_EQ(t.open(), StoreCode::Ok);
    ASSERT_EQ(t.add(task(1, 80000, 100)), StoreCode::Ok);
    auto warned = task(2, 80001, 100);
    warned.AdvanceWarnDate = 79999;
    ASSERT_EQ(t.add(warned), StoreCode::Ok);

    // Task 1 was added without a warning date, so only task 2 is in KeyAdvanced, while KeyDate
    // holds both.
    EXPECT_EQ(idsInOrder(t, ScheduleKey::KeyAdvanced), std::vector<std::int32_t>{2});
    EXPECT_EQ(idsInOrder(t, ScheduleKey::KeyDate), (std::vector<std::int32_t>{1, 2}));
    // Asking for the empty values does not reach task 1 either: a record that a key leaves out
    // cannot be found through it.
    EXPECT_EQ(t.get(ScheduleKey::KeyAdvanced, {0, 0, 0}), StoreCode::NotFound);

    ASSERT_EQ(t.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    // 79990 lies before the 79999 of task 2, so once put() has brought task 1 into the key it
    // comes first, as the next check expects.
    t.record().AdvanceWarnDate = 79990;
    ASSERT_EQ(t.put(), StoreCode::Ok);
    EXPECT_EQ(idsInOrder(t, ScheduleKey::KeyAdvanced), (std::vector<std::int32_t>{1, 2}));
}

TEST_P(TableOrder, NextAndPreviousWalkTheKeyBothWaysWithTiesByRow) {
    Table<ScheduleRecord> t(store);
    ASSERT_EQ(t.open(), StoreCode::Ok);
    for (int id : {5, 3, 4, 1, 2}) ASSERT_EQ(t.add(task(id, 80000 + id % 2, 500)), StoreCode::Ok);
    // Dates: odd ids on 80001, even on 80000; equal keys keep the order they were added.
    EXPECT_EQ(idsInOrder(t, ScheduleKey::KeyDate), (std::vector<std::int32_t>{4, 2, 5, 3, 1}));

    // A key set without values can be walked from either end: previous() starts at the last
    // record, 5, just as next() in idsInOrder starts at the first.
    t.set(ScheduleKey::KeyID);
    ASSERT_EQ(t.previous(), StoreCode::Ok);
    EXPECT_EQ(t.record().ID, 5);
    ASSERT_EQ(t.previous(), StoreCode::Ok);
    EXPECT_EQ(t.record().ID, 4);
    ASSERT_EQ(t.next(), StoreCode::Ok);
    EXPECT_EQ(t.record().ID, 5);
    EXPECT_EQ(t.next(), StoreCode::NoRecord);

    // With a value the position lies at that key, and the first move in either direction gives
    // record 3 itself. Only the second previous() goes on to 2.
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

TEST_P(TableOrder, CaseInsensitiveKeysOrderAndFindEitherCaseAndIgnoreTrailingBlanks) {
    Table<CategoriesRecord> cat(store);
    ASSERT_EQ(cat.open(), StoreCode::Ok);
    cat.record().Category = "work   ";
    ASSERT_EQ(cat.add(), StoreCode::Ok);
    EXPECT_EQ(cat.record().Category, "work") << "texts are written without trailing blanks";
    cat.record().Category = "Home";
    ASSERT_EQ(cat.add(), StoreCode::Ok);

    // The value looked up is treated like the stored one: its trailing blank is dropped and its
    // case ignored, so "WORK " finds "work".
    ASSERT_EQ(cat.get(CategoriesKey::KeyCategory, {"WORK "}), StoreCode::Ok);
    EXPECT_EQ(cat.record().Category, "work");
    cat.record().Category = "Work";
    EXPECT_EQ(cat.add(), StoreCode::DuplicateKey) << "unique key ignores letter case";

    // Todo's KeyToDo compares exactly; its KeyCategory ignores case.
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    // Lower case is added before upper case on purpose, so that the two keys below give different
    // orders.
    for (const char* text : {"b", "B", "a", "A"}) {
        todo.clearRecord();
        todo.record().ToDo = text;
        todo.record().Category = text;
        ASSERT_EQ(todo.add(), StoreCode::Ok);
    }
    std::vector<std::string> exact, folded;
    todo.set(TodoKey::KeyToDo);
    while (todo.next() == StoreCode::Ok) exact.push_back(todo.record().ToDo);
    // An exact comparison goes by character code, which puts the capitals first: A is 65, B 66, a
    // 97 and b 98.
    EXPECT_EQ(exact, (std::vector<std::string>{"A", "B", "a", "b"}));
    todo.set(TodoKey::KeyCategory);
    while (todo.next() == StoreCode::Ok) folded.push_back(todo.record().Category);
    // With case ignored, "a" and "A" are equal, and equal keys keep the order in which they were
    // added, so the small letter comes first in each pair.
    EXPECT_EQ(folded, (std::vector<std::string>{"a", "A", "b", "B"}));
    EXPECT_EQ(todo.get(TodoKey::KeyToDo, {"a  "}), StoreCode::Ok);
    EXPECT_EQ(todo.record().ToDo, "a");
}

TEST_P(TableOrder, UniquenessCountsOnlyRecordsTheKeyHolds) {
    Table<LinkRecord> link(store);
    ASSERT_EQ(link.open(), StoreCode::Ok);
    // Two all-empty links are held by no key, so they do not collide.
    ASSERT_EQ(link.add(LinkRecord{}), StoreCode::Ok);
    ASSERT_EQ(link.add(LinkRecord{}), StoreCode::Ok);
    ASSERT_EQ(link.add(LinkRecord{3, 7}), StoreCode::Ok);
    // The refused add leaves nothing behind: the count stays at the two empty links and the one
    // 3/7 link.
    EXPECT_EQ(link.add(LinkRecord{3, 7}), StoreCode::DuplicateKey);
    EXPECT_EQ(link.count(), 3);
    // The current record (the 3/7 link added last) never duplicates itself.
    EXPECT_EQ(link.duplicateKey(), -1);
    // Without a current record the buffer is judged as a new one, so 3/7 now collides with the
    // stored link. duplicateKey() names the key that collides, or gives -1 when none does.
    link.cursor().clearCurrent();
    link.record() = LinkRecord{3, 7};
    EXPECT_EQ(link.duplicateKey(), static_cast<int>(LinkKey::KeyClient));
    link.record() = LinkRecord{3, 8};
    EXPECT_EQ(link.duplicateKey(), -1);
}

TEST_P(TableOrder, WatchedRecordChangedThroughAnotherConnectionRefusesTheWrite) {
    Table<HolidaysRecord> mine(store);
    ASSERT_EQ(mine.open(), StoreCode::Ok);
    ASSERT_EQ(mine.add(HolidaysRecord{80000, "New Year", 1}), StoreCode::Ok);

    // A second Store on the same file stands in for another station, with no second process
    // needed.
    Store other;
    ASSERT_EQ(other.open(location(), StoreFileKind::Main), StoreCode::Ok);
    Table<HolidaysRecord> theirs(other);
    ASSERT_EQ(theirs.open(), StoreCode::Ok);

    // watch() comes before the get() because it applies to the read that follows, whose version
    // the later write is compared with. The reget() further down is made without it.
    mine.watch();
    ASSERT_EQ(mine.get(HolidaysKey::KeyHolidayDate, {80000}), StoreCode::Ok);
    ASSERT_EQ(theirs.get(HolidaysKey::KeyHolidayDate, {80000}), StoreCode::Ok);
    theirs.record().Holiday = "Theirs";
    ASSERT_EQ(theirs.put(), StoreCode::Ok);

    mine.record().Holiday = "Mine";
    // A refused put() changes nothing in the store, and remove() is refused for the same reason.
    // The reget() then shows the other station's text still there.
    EXPECT_EQ(mine.put(), StoreCode::ChangedByAnotherStation);
    EXPECT_EQ(mine.remove(), StoreCode::ChangedByAnotherStation);
    ASSERT_EQ(mine.reget(mine.position()), StoreCode::Ok);
    EXPECT_EQ(mine.record().Holiday, "Theirs");
    // Without watch the write goes through.
    mine.record().Holiday = "Mine";
    EXPECT_EQ(mine.put(), StoreCode::Ok);
}

TEST_P(TableOrder, StreamedAddsAreVisibleAfterFlushAndUseCountsCloseTheTable) {
    Table<WindowLookupRecord> a(store), b(store);
    ASSERT_EQ(a.open(), StoreCode::Ok);
    ASSERT_EQ(b.open(), StoreCode::Ok);
    // Both Table objects use the same table of one store, so they share one use count, and each
    // close() below takes one off it.
    EXPECT_EQ(store.useCount(windowLookupTable()), 2);
    ASSERT_EQ(store.stream(), StoreCode::Ok);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(a.add(WindowLookupRecord{"Window " + std::to_string(i), 80000, i + 1}),
                  StoreCode::Ok);
    ASSERT_EQ(store.flush(), StoreCode::Ok);
    // The rows are counted through a separate connection, which shows that flush() has carried the
    // streamed adds out of the one that wrote them.
    Store other;
    ASSERT_EQ(other.open(location(), StoreFileKind::Main), StoreCode::Ok);
    Table<WindowLookupRecord> seen(other);
    ASSERT_EQ(seen.open(), StoreCode::Ok);
    EXPECT_EQ(seen.count(), 50);
    a.close();
    EXPECT_EQ(store.useCount(windowLookupTable()), 1);
    b.close();
    EXPECT_EQ(store.useCount(windowLookupTable()), 0);
}

TEST_P(TableOrder, TextsAndMemosAreCutToTheirWidths) {
    Table<ScheduleRecord> t(store);
    ASSERT_EQ(t.open(), StoreCode::Ok);
    auto r = task(1, 80000, 1, std::string(60, 'x'));
    // The text is 999 + 2 = 1001 bytes long and the limit falls between the last two. The
    // character is dropped whole, leaving 999 bytes and no broken half.
    r.Message = std::string(999, 'm') + "\xc3\xa9";  // a two-byte character across the limit
    r.AlarmFile = std::string(300, 'f');
    ASSERT_EQ(t.add(r), StoreCode::Ok);
    // The record is read again by its key, so the checks below look at what was stored.
    ASSERT_EQ(t.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    EXPECT_EQ(t.record().Description, std::string(40, 'x'));
    EXPECT_EQ(t.record().Message, std::string(999, 'm'));
    EXPECT_EQ(t.record().AlarmFile.size(), 254u);
}

QV_ON_EVERY_BACKEND(TableOrder);

}  // namespace
}  // namespace qv::test
