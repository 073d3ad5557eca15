// The store-change notifier of a store file or of a store on a server, asked by hand (no
// event loop): what it tells its subscribers of writes by another process, and how
// subscriptions end.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "other_station.h"
#include "platform/file_watch.h"
#include "store/store_file_notifier.h"
#include "store/store_pg_notifier.h"
#include "store_fixture.h"

namespace qv::test {
namespace {

class StoreChangeNotifierTest : public BackendStoreFixture {
  protected:
    void SetUp() override {
        BackendStoreFixture::SetUp();
        Table<ScheduleRecord> tasks(store);
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
    }
    void addElsewhere(std::int32_t id) {
        const StoreLocation where = location();
        ASSERT_EQ(runOtherStation([&] {
                      Store other;
                      if (other.open(where, StoreFileKind::Main) != StoreCode::Ok) return 1;
                      Table<ScheduleRecord> table(other);
                      if (table.open() != StoreCode::Ok) return 2;
                      return table.add(task(id, 80000, 100, "Elsewhere")) == StoreCode::Ok ? 0 : 3;
                  }),
                  0);
    }
};

TEST_P(StoreChangeNotifierTest, TellsEverySubscriberOfAnotherProcesssWriteOnce) {
    std::unique_ptr<StoreChangeNotifier> notifier = makeStoreChangeNotifier(store, location());
    StoreChangeNotifier& changes = *notifier;
    ASSERT_TRUE(changes.watching());
    int first = 0;
    int second = 0;
    auto a = changes.subscribe([&] { ++first; });
    auto b = changes.subscribe([&] { ++second; });
    changes.check();
    EXPECT_EQ(first, 0) << "nothing was written";
    addElsewhere(1);
    changes.check();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    changes.check();
    EXPECT_EQ(first, 1) << "told once";

    b.end();
    addElsewhere(2);
    changes.check();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1) << "an ended subscription is not called";
}

TEST_P(StoreChangeNotifierTest, ASubscriberMayEndAnotherWhileBeingTold) {
    std::unique_ptr<StoreChangeNotifier> notifier = makeStoreChangeNotifier(store, location());
    StoreChangeNotifier& changes = *notifier;
    int later = 0;
    std::optional<StoreChangeNotifier::Subscription> second;
    auto first = changes.subscribe([&] { second.reset(); });
    second = changes.subscribe([&] { ++later; });
    addElsewhere(1);
    changes.check();
    EXPECT_EQ(later, 0);
}

TEST_P(StoreChangeNotifierTest, ASubscriptionOutlivingItsNotifierEndsQuietly) {
    auto changes = makeStoreChangeNotifier(store, location());
    StoreChangeNotifier::Subscription kept = changes->subscribe([] {});
    EXPECT_TRUE(kept.active());
    changes.reset();
    EXPECT_FALSE(kept.active());
    kept.end();
}

// A watch that cannot tell: the notifier compares the store's change signature instead.
class BlindWatch final : public FileWatch {
  public:
    bool takeChanges() override { return true; }
    bool watching() const override { return false; }
};

// A store file's watch.
class StoreFileNotifierTest : public StoreChangeNotifierTest {};

TEST_P(StoreFileNotifierTest, WithoutAWatchItTellsOnlyWhatTheSignatureShows) {
    StoreFileNotifier changes(store, std::make_unique<BlindWatch>());
    EXPECT_FALSE(changes.watching());
    int told = 0;
    auto subscription = changes.subscribe([&] { ++told; });
    changes.check();
    EXPECT_EQ(told, 0);
    addElsewhere(1);
    changes.check();
    EXPECT_EQ(told, 1);
    changes.check();
    EXPECT_EQ(told, 1);
}

// A server's listener.
class StorePgNotifierTest : public StoreChangeNotifierTest {};

// A server that cannot be listened to: the notifier compares the store's change signature.
TEST_P(StorePgNotifierTest, WithoutItsListenerItTellsOnlyWhatTheSignatureShows) {
    StoreLocation refused = location();
    refused.server += " user=nobody_here";
    StorePgNotifier changes(store, refused);
    EXPECT_FALSE(changes.watching());
    int told = 0;
    auto subscription = changes.subscribe([&] { ++told; });
    changes.check();
    EXPECT_EQ(told, 0);
    addElsewhere(1);
    changes.check();
    EXPECT_EQ(told, 1);
    changes.check();
    EXPECT_EQ(told, 1);
}

QV_ON_EVERY_BACKEND(StoreChangeNotifierTest);
QV_ON_SQLITE(StoreFileNotifierTest);
QV_ON_SERVER(StorePgNotifierTest);

}  // namespace
}  // namespace qv::test
