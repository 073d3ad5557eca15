// The task monitor keeping its reads while the store is unchanged: on idle ticks it reads
// nothing, yet whatever another process writes to the store file is acted on by the next tick.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <utility>

#include "../store/other_station.h"
#include "platform/clock.h"
#include "platform/file_watch.h"
#include "schedule_test_support.h"
#include "store/store_file_notifier.h"
#include "store_sql.h"

namespace qv::test {
namespace {

// Runs the monitor tick by tick on a hand-set clock and counts page lookups on its connection to
// tell a tick that read the store from one that did not. SetUp attaches a real StoreFileNotifier,
// elsewhere() writes through a second connection, and settle() brings the monitor to the state
// where ticks read nothing. The tests then look at the status line, the programs started and the
// boxes shown. The last two swap in a notifier that misses writes, leaving the monitor to its own
// rereading.
class TaskMonitorWatchTest : public MonitorFixture<ManualClock> {
  protected:
    TaskMonitorWatchTest() : MonitorFixture(ManualClock{ymd(2026, 12, 14), hm(8, 0)}) {}

    void SetUp() override {
        MonitorFixture::SetUp();
        changes = std::make_unique<StoreFileNotifier>(store);
        ASSERT_TRUE(changes->watching());
        monitor.setStoreChanges(changes.get());
    }
    void TearDown() override {
        // The monitor holds a plain pointer, and changes is destroyed before the base fixture's
        // members, so it is detached here first.
        monitor.setStoreChanges(nullptr);
        MonitorFixture::TearDown();
    }

    // Pages the monitor's connection has fetched: moves whenever it reads a record.
    long pagesFetched() {
        long total = 0;
        // Hits count as well as misses: a read served wholly from SQLite's page cache raises only
        // the hit counter.
        for (int counter : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS}) {
            int current = 0;
            int highest = 0;
            // The final 0 leaves the counter running, so sums taken at two moments can be
            // compared.
            sqlite3_db_status(StoreTestAccess::handle(store), counter, &current, &highest, 0);
            total += current;
        }
        return total;
    }
    // One idle tick, 1.25 s after the previous one; true when it read the store.
    bool idleTick() {
        clock.advance(kIdleInterval);
        // Taken right around the tick, because the test's own reads and writes may use the same
        // connection.
        const long before = pagesFetched();
        monitor.MonitorTick();
        return pagesFetched() != before;
    }
    // Another process changes the Schedule table through its own connection.
    void elsewhere(const std::function<bool(ScheduleTable&)>& change) {
        const std::string path = store.path();
        // The result names the step that failed: 1 opening the store, 2 opening the table, 3 the
        // change itself. A failed ASSERT here leaves only elsewhere(), not the calling test.
        ASSERT_EQ(runOtherStation([&] {
                      Store other;
                      if (other.open(path, StoreFileKind::Main) != StoreCode::Ok) return 1;
                      ScheduleTable table(other);
                      if (table.open() != StoreCode::Ok) return 2;
                      return change(table) ? 0 : 3;
                  }),
                  0);
    }
    static std::function<bool(ScheduleTable&)> adding(ScheduleRecord task) {
        return [task](ScheduleTable& table) mutable {
            return AddTaskCopy(table, task) == StoreCode::Ok;
        };
    }
    // Finds the task by ID, edits the table's current record and writes it back; a missing ID
    // gives false, which elsewhere() reports as 3.
    static std::function<bool(ScheduleTable&)> changing(std::int32_t id,
                                                        std::function<void(ScheduleRecord&)> edit) {
        return [id, edit](ScheduleTable& table) {
            if (table.get(ScheduleKey::KeyID, {std::int64_t{id}}) != StoreCode::Ok) return false;
            edit(table.record());
            return table.put() == StoreCode::Ok;
        };
    }
    // Ticks until the monitor keeps its reads.
    void settle() {
        // Two ticks read after a write, so three leave one to spare; the fourth must read nothing.
        for (int i = 0; i < 3; ++i) idleTick();
        ASSERT_FALSE(idleTick());
    }

    std::unique_ptr<StoreFileNotifier> changes;
};

// The command equals the description, so a started program tells which task it came from.
ScheduleRecord programTask(std::string description, Date date, Time time) {
    ScheduleRecord task = dailyTask(description, "Run Program", date, time);
    task.Command = description;
    return task;
}

TEST_F(TaskMonitorWatchTest, IdleTicksReadOnlyAfterAWriteAndAtTheSafetyNet) {
    addTask(programTask("later", ymd(2026, 12, 14), hm(10, 0)));
    EXPECT_TRUE(idleTick());
    EXPECT_TRUE(idleTick()) << "the tick after a write reads again";
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(idleTick()) << i;
    EXPECT_EQ(frame.status, "Next: later");

    // A write to any table of the store file counts: the store cannot tell which.
    addHoliday(ymd(2026, 12, 25));
    std::vector<int> reading;
    // Tick 0 is the first after the holiday's write. The safety net counts from that read, not
    // from the repeat at tick 1: the next one is at kRereadTicks, not one later. The inclusive
    // bound lets the second net read show.
    for (int tick = 0; tick <= 2 * MonitorReadReuse::kRereadTicks; ++tick)
        if (idleTick()) reading.push_back(tick);
    const std::vector<int> expected{0, 1, MonitorReadReuse::kRereadTicks,
                                    2 * MonitorReadReuse::kRereadTicks};
    EXPECT_EQ(reading, expected);
    EXPECT_TRUE(programs.calls.empty());
}

TEST_F(TaskMonitorWatchTest, ATaskAddedByAnotherProcessRunsOnItsTime) {
    addTask(programTask("later", ymd(2026, 12, 14), hm(10, 0)));
    settle();
    elsewhere(adding(programTask("sooner", ymd(2026, 12, 14), hm(8, 5))));
    // One second before the new task is due: the status must already name it, but nothing may run
    // yet.
    clock.set(ymd(2026, 12, 14), hm(8, 4, 59));
    monitor.MonitorTick();
    EXPECT_EQ(frame.status, "Next: sooner") << "seen on the first tick after the commit";
    EXPECT_TRUE(programs.calls.empty());
    settle();
    tickAt(ymd(2026, 12, 14), hm(8, 5));
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].command, "sooner");
    EXPECT_EQ(history().size(), 1u);
}

TEST_F(TaskMonitorWatchTest, ATaskMovedOrDisabledByAnotherProcessIsNotRunFromTheOldRead) {
    const std::int32_t standup = addTask(programTask("standup", ymd(2026, 12, 14), hm(9, 0)));
    const std::int32_t review = addTask(programTask("review", ymd(2026, 12, 14), hm(9, 30)));
    settle();
    elsewhere(changing(standup, [](ScheduleRecord& task) { task.Disabled = 1; }));
    elsewhere(changing(review, [](ScheduleRecord& task) {
        task.Time = timeFromHms(9, 45, 0);
        task.Description = "review moved";
    }));
    idleTick();
    EXPECT_EQ(frame.status, "Next: review moved");
    settle();
    // 9:00 and 9:30 are the times in the old read; a program started at either would come from
    // stale records.
    tickAt(ymd(2026, 12, 14), hm(9, 0));
    tickAt(ymd(2026, 12, 14), hm(9, 30));
    EXPECT_TRUE(programs.calls.empty());
    tickAt(ymd(2026, 12, 14), hm(9, 45));
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].taskId, review);
}

TEST_F(TaskMonitorWatchTest, AWarningSetByAnotherProcessIsGivenOnTheNextTick) {
    const std::int32_t id = addTask(programTask("report", ymd(2026, 12, 14), hm(12, 0)));
    settle();
    elsewhere(changing(id, [](ScheduleRecord& task) {
        task.AdvanceWarnDate = task.Date;
        // 7:00 has already passed on a clock that starts at 8:00, so the warning is due as soon as
        // the change is seen.
        task.AdvanceWarnTime = timeFromHms(7, 0, 0);
    }));
    prompter.expect(kButtonOk, "Advanced Warning");
    idleTick();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_TRUE(log.lines.size() == 1 && log.lines[0].first == "Advanced Warning");
    EXPECT_EQ(readTask(id).AdvanceWarned, 1);
    for (int i = 0; i < 5; ++i) idleTick();
    EXPECT_EQ(prompter.boxes().size(), 1u) << "a warning is given once";
}

// A watch that misses every write after its first answer: what the monitor does when a change
// escapes the real watch.
class DeafWatch final : public FileWatch {
  public:
    // std::exchange returns the old value and stores false: true on the first call, false on each
    // later one.
    bool takeChanges() override { return std::exchange(first_, false); }

  private:
    bool first_ = true;
};

TEST_F(TaskMonitorWatchTest, WithAWriteUnseenAKeptReadThatFallsDueIsReadAgainBeforeItRuns) {
    StoreFileNotifier deaf(store, std::make_unique<DeafWatch>());
    monitor.setStoreChanges(&deaf);
    const std::int32_t id = addTask(programTask("backup", ymd(2026, 12, 14), hm(8, 1)));
    settle();
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{id}}), StoreCode::Ok);
    // ID and time stay the same, so the task falls due either way; only the command shows whether
    // the record was fetched again.
    tasks.record().Command = "backup --full";
    ASSERT_EQ(tasks.put(), StoreCode::Ok);
    tickAt(ymd(2026, 12, 14), hm(8, 1));
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].command, "backup --full");
    // deaf is a local and is gone before TearDown runs, so the monitor gets the fixture's notifier
    // back.
    monitor.setStoreChanges(changes.get());
}

TEST_F(TaskMonitorWatchTest, WithAWriteUnseenAnEarlierTaskIsFoundByTheSafetyNetRead) {
    StoreFileNotifier deaf(store, std::make_unique<DeafWatch>());
    monitor.setStoreChanges(&deaf);
    addTask(programTask("later", ymd(2026, 12, 14), hm(10, 0)));
    settle();
    // Already due when it is written, so the only delay left is the wait for the next safety net
    // read.
    elsewhere(adding(programTask("sooner", ymd(2026, 12, 14), hm(8, 0))));
    int ticks = 0;
    // Stops at the first run; the bound is one full reread interval, of which settle() has already
    // used a part.
    while (programs.calls.empty() && ticks < MonitorReadReuse::kRereadTicks) {
        idleTick();
        ++ticks;
    }
    ASSERT_EQ(programs.calls.size(), 1u) << "not run within " << ticks << " ticks";
    EXPECT_EQ(programs.calls[0].command, "sooner");
    monitor.setStoreChanges(changes.get());
}

}  // namespace
}  // namespace qv::test
