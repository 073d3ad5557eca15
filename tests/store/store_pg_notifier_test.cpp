// The listener of a store on a server, with an event loop: another station's commit reaches
// the subscribers by the server's notification alone, without anyone asking.
#include "store/store_pg_notifier.h"

#include "store/store_scopes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "other_station.h"
#include "store_fixture.h"
#include "wait_for.h"

namespace qv::test {
namespace {

using StorePgListener = BackendStoreFixture;

// A notifier watches the store while a second process commits one task to the same database. The
// test itself does not query the store for changes; it only waits for the subscriber's counter to
// rise.
TEST_P(StorePgListener, AnotherStationsCommitIsToldWithoutAsking) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    StorePgNotifier changes(store, location());
    ASSERT_TRUE(changes.watching());
    int told = 0;
    auto subscription = changes.subscribe([&] { ++told; });
    // Fetched before the other process starts, which opens its own connection there. Its return
    // codes 1 to 4 tell which step failed.
    const StoreLocation where = location();
    ASSERT_EQ(runOtherStation([&] {
                  Store other;
                  if (other.open(where, StoreFileKind::Main) != StoreCode::Ok) return 1;
                  Table<ScheduleRecord> table(other);
                  if (table.open() != StoreCode::Ok) return 2;
                  Transaction write(other, {&table.descriptor()});
                  if (table.add(task(1, 80000, 100, "Elsewhere")) != StoreCode::Ok) return 3;
                  return write.commit() == StoreCode::Ok ? 0 : 4;
              }),
              0);
    // Checks for at least one call, since how many notifications one commit brings is left open.
    EXPECT_TRUE(waitFor([&] { return told > 0; })) << "the notification did not arrive";
}

QV_ON_SERVER(StorePgListener);

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) {
    // Qt's event loop needs an application object, so this program has its own main and creates it
    // before any test runs.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
