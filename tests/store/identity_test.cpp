// Identities on real store files: the first is 1, a deleted highest one is reused, failing
// adds end in "Auto Increment Error", and two processes reserving at once never share one.
#include "store/identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "other_station.h"
#include "scripted_prompter.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

using Identity = BackendStoreFixture;
// Faults staged with SQLite's own SQL.
class IdentityOnSqlite : public BackendStoreFixture {};

// Answers every box with Retry and counts them; for the processes racing for identities.
class RetryPrompter final : public Prompter {
  public:
    // Retry is the answer every time, so a process that loses several races in a row keeps trying
    // and does not end as Cancelled.
    int ask(const MessageBoxRequest&) override {
        ++boxes;
        return kButtonRetry;
    }
    int boxes = 0;
};

// The next identity is the highest one present plus one, not a counter that only climbs. After 3
// is removed the highest is 2, so 3 is handed out again.
TEST_P(Identity, FirstIsOneAndADeletedHighestIdentityIsReused) {
    ScriptedPrompter prompter;
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ScheduleRecord defaults;
    for (int expected : {1, 2, 3}) {
        ASSERT_EQ(ReserveIdentity(tasks, defaults, prompter), ReserveResult::Reserved);
        EXPECT_EQ(tasks.record().ID, expected);
    }
    // remove() acts on the table's current record, so the one to delete is fetched first.
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {3}), StoreCode::Ok);
    ASSERT_EQ(tasks.remove(), StoreCode::Ok);
    ASSERT_EQ(ReserveIdentity(tasks, defaults, prompter), ReserveResult::Reserved);
    EXPECT_EQ(tasks.record().ID, 3);
}

TEST_P(IdentityOnSqlite, ThreeFailedAttemptsAskAndCancelLeavesNothingBehind) {
    ScriptedPrompter prompter;
    Table<ContactRecord> contacts(store);
    ASSERT_EQ(contacts.open(), StoreCode::Ok);
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE INSERT ON \"Contact\" BEGIN "
                      "SELECT RAISE(ABORT, 'no room'); END"),
              StoreCode::Ok);
    // Each box closes a round of failed attempts. Retry starts a second round, which fails as
    // well, and Cancel ends it, giving two boxes.
    prompter.expect(kButtonRetry, "Auto Increment Error");
    prompter.expect(kButtonCancel, "Auto Increment Error");
    EXPECT_EQ(ReserveIdentity(contacts, ContactRecord{}, prompter), ReserveResult::Cancelled);
    // Stops the test here if no box was shown, since the checks below index into the list.
    ASSERT_EQ(prompter.boxes().size(), 2u);
    EXPECT_EQ(prompter.boxes()[0].text,
              "Attempts to automatically number this record have failed.  Error: no room (1811).");
    EXPECT_EQ(prompter.boxes()[0].buttons, kButtonRetry | kButtonCancel);
    EXPECT_EQ(prompter.boxes()[0].defaultButton, kButtonCancel);
    EXPECT_EQ(contacts.count(), 0);
}

TEST_P(Identity, AddingOutsideAFormTakesTheNextFreeIdentity) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    tasks.record() = task(0, 80000, 1, "copy");
    ASSERT_EQ(addWithNextIdentity(tasks), StoreCode::Ok);
    EXPECT_EQ(tasks.record().ID, 1);
    // Leaves a gap from 2 to 4. The next identity is still 6, the highest plus one: gaps are not
    // filled.
    ASSERT_EQ(tasks.add(task(5, 80000, 1)), StoreCode::Ok);
    tasks.record() = task(0, 80000, 1, "copy");
    ASSERT_EQ(addWithNextIdentity(tasks), StoreCode::Ok);
    EXPECT_EQ(tasks.record().ID, 6);
}

TEST_P(Identity, TwoProcessesReservingAtOnceNeverShareOne) {
    constexpr int kEach = 150;
    // The children report on ready, and the parent starts them through go.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    auto reserve = [&](const std::string& outFile) {
        Store own;
        if (own.open(location(), StoreFileKind::Main) != StoreCode::Ok) return 1;
        Table<ScheduleRecord> tasks(own);
        if (tasks.open() != StoreCode::Ok) return 2;
        RetryPrompter retry;
        char byte = 0;
        // Reports that the store and table are open, then blocks until the parent answers. Without
        // this the first child could finish before the second had started, and nothing would
        // compete.
        if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) return 3;
        // Local to this function, so it is flushed and closed on return. The child then leaves
        // through _exit(), which would not flush it.
        std::ofstream out(outFile);
        for (int i = 0; i < kEach; ++i) {
            if (ReserveIdentity(tasks, ScheduleRecord{}, retry) != ReserveResult::Reserved)
                return 4;
            out << tasks.record().ID << "\n";
        }
        return 0;
    };
    std::vector<pid_t> children;
    for (const char* name : {"a.txt", "b.txt"})
        children.push_back(startOtherStation([&, name] { return reserve(folder.file(name)); }));
    char byte = 0;
    for (std::size_t i = 0; i < children.size(); ++i) ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // One byte for each child; both are already waiting or about to read, and each takes one.
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    for (pid_t child : children) EXPECT_EQ(finishOtherStation(child), 0);

    std::set<int> all;
    std::size_t total = 0;
    for (const char* name : {"a.txt", "b.txt"}) {
        std::ifstream in(folder.file(name));
        // total counts the lines while the set drops repeats, so a shared identity makes the set
        // smaller than total.
        for (int id; in >> id; ++total) all.insert(id);
    }
    EXPECT_EQ(total, 2u * kEach);
    EXPECT_EQ(all.size(), 2u * kEach) << "an identity was handed out twice";
    EXPECT_EQ(*all.begin(), 1);
    // 300 different identities with lowest 1 and highest 300 also means that none was skipped.
    EXPECT_EQ(*all.rbegin(), 2 * kEach);
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    EXPECT_EQ(tasks.count(), 2 * kEach);
}

QV_ON_EVERY_BACKEND(Identity);
QV_ON_SQLITE(IdentityOnSqlite);

}  // namespace
}  // namespace qv::test
