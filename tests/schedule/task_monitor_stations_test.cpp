// Task monitors sharing one store, on each backend: several monitors in processes of their
// own, as on several stations, perform each due task exactly once; a monitor whose store goes
// away in the middle of its work (a file locked by another process beyond every wait, a
// database server restarted) tells it once, waits it out and resumes, nothing performed twice
// and nothing lost.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../store/other_station.h"
#include "pg_private_server.h"
#include "pg_test_database.h"
#include "platform/clock.h"
#include "schedule_test_support.h"
#include "store/store_connection.h"
#include "store/store_location.h"
#include "wait_for.h"

namespace qv::test {
namespace {

std::string backendName(const ::testing::TestParamInfo<StoreBackend>& info) {
    return info.param == StoreBackend::Sqlite ? "Sqlite" : "Postgres";
}

// Starting a task's program runs `sh -c 'echo COMMAND >> FILE'` without waiting for it, as
// the launcher starts a program: the line appears once that process has run.
class AppendingPrograms final : public ProgramStart {
  public:
    explicit AppendingPrograms(std::string file) : file_(std::move(file)) {}
    ~AppendingPrograms() override { waitAll(); }
    bool RunProgram(std::string_view command, std::string_view, std::string_view,
                    std::int32_t) override {
        const std::string line = "echo " + std::string(command) + " >> '" + file_ + "'";
        const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0)
            return false;
        started_.push_back(pid);
        return true;
    }
    std::size_t starts() const { return started_.size(); }
    // Waits until every program started so far has ended (its line is written).
    void waitAll() {
        for (pid_t& pid : started_)
            if (pid > 0) ::waitpid(std::exchange(pid, 0), nullptr, 0);
    }

  private:
    std::string file_;
    std::vector<pid_t> started_;
};

std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first enabled task in date order is not due at `now`.
bool nothingDue(ScheduleTable& tasks, const Moment& now) {
    if (tasks.set(ScheduleKey::KeyDateEnabled) != StoreCode::Ok) return false;
    const StoreCode read = tasks.next();
    if (read == StoreCode::NoRecord) return true;
    if (read != StoreCode::Ok) return false;
    const ScheduleRecord& first = tasks.record();
    return first.Disabled || CompareDateTime(now.date, now.time, first.Date, first.Time) < 0;
}

// A monitor of its own over a store connection of its own, with a manual clock that moves a
// second per tick.
struct Station {
    Station(Store& store, const std::string& programsFile, Moment start)
        : clock(start.date, start.time), programs(programsFile), tasks(store) {}

    ManualClock clock;
    ScriptedPrompter prompter;
    Settings settings;
    FakeFrame frame;
    FakeMessages messages;
    AppendingPrograms programs;
    FakeScripts scripts;
    FakeClipboard clipboard;
    RecordingSound sound;
    RecordingLog log;
    ScheduleTable tasks;
    TaskMonitor monitor{tasks.store(),
                        settings,
                        clock,
                        prompter,
                        {frame, messages, programs, scripts, clipboard, sound, log, nullptr}};

    bool open() { return monitor.open() == StoreCode::Ok && tasks.open() == StoreCode::Ok; }
    void tick() {
        monitor.MonitorTick();
        clock.advance(100);
    }
    // Ticks until nothing is due, then waits until `lines` programs started by all stations
    // together have written their lines. While it performs tasks the station ticks back to
    // back, as a station working off a backlog does; false after `idleTicks` ticks that
    // started nothing while a task was still due (a task that never ran).
    bool tickUntilDone(const std::string& programsFile, std::size_t lines, int idleTicks = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::size_t started = programs.starts();
            tick();
            if (programs.starts() != started) continue;
            if (nothingDue(tasks, clock.moment())) {
                programs.waitAll();
                return waitFor([&] { return linesOf(programsFile).size() >= lines; },
                               std::chrono::minutes(1));
            }
            if (--idleTicks == 0) return false;
        }
        return false;
    }
};

class TaskMonitorStationsTest : public ::testing::TestWithParam<StoreBackend> {
  protected:
    void TearDown() override { setTaskScriptItems(nullptr); }

    // Opens the store the stations share: a file in the test's folder, or a database of the
    // test's own on the run's server (or, with `privateServer`, on a server of its own).
    void openSharedStore(bool privateServer = false, StoreOptions options = {}) {
        if (GetParam() == StoreBackend::Sqlite) {
            location.file = mainStorePath(folder.path());
        } else if (privateServer) {
            server = std::make_unique<PgPrivateServer>();
            location.server = server->start();
            ASSERT_FALSE(location.server.empty()) << "the private server did not start";
        } else {
            database = std::make_unique<PgTestDatabase>();
            ASSERT_TRUE(database->ok()) << database->error();
            location.server = database->connection();
        }
        ASSERT_EQ(store.open(location, StoreFileKind::Main, options), StoreCode::Ok)
            << store.lastError().describe();
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        setTaskScriptItems(&scriptPasses);
    }

    // Tasks "task-0" ... running programs of those names, all due in the minute from 9:00.
    std::vector<std::int32_t> addDueTasks(int count) {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < count; ++i) {
            ScheduleRecord task =
                dailyTask("Task " + std::to_string(i), "Run Program", today, hm(9, 0, i));
            task.Command = "task-" + std::to_string(i);
            EXPECT_EQ(AddTaskCopy(tasks, task), StoreCode::Ok);
            ids.push_back(task.ID);
        }
        return ids;
    }

    // Each task's program started exactly once, each task moved to tomorrow with one history
    // record.
    void expectEachPerformedOnce(const std::vector<std::int32_t>& ids) {
        std::map<std::string, int> runs;
        for (const std::string& line : linesOf(programsFile())) ++runs[line];
        EXPECT_EQ(runs.size(), ids.size());
        for (const auto& [command, count] : runs) EXPECT_EQ(count, 1) << command;
        std::map<std::int32_t, ScheduleRecord> stored;
        int history = 0;
        tasks.set(ScheduleKey::KeyID);
        while (tasks.next() == StoreCode::Ok) {
            stored[tasks.record().ID] = tasks.record();
            history += tasks.record().Disabled ? 1 : 0;
        }
        for (std::int32_t id : ids) EXPECT_EQ(stored[id].Date, today + 1) << id;
        EXPECT_EQ(history, static_cast<int>(ids.size())) << "one history record per occurrence";
    }

    std::string programsFile() const { return folder.file("programs.txt"); }

    const Date today = ymd(2026, 12, 14);
    TempFolder folder;
    std::unique_ptr<PgTestDatabase> database;
    std::unique_ptr<PgPrivateServer> server;
    StoreLocation location;
    ScriptFileTaskItems scriptPasses;
    Store store;
    ScheduleTable tasks{store};
};

// One station in a process of its own, started when the parent closes `startSignal`.
int runStation(const StoreLocation& location, const std::string& programsFile, int startSignal,
               Moment start, std::size_t expectedLines) {
    Store store;
    if (store.open(location, StoreFileKind::Main) != StoreCode::Ok) return 11;
    ScriptFileTaskItems scriptPasses;
    setTaskScriptItems(&scriptPasses);
    Station station(store, programsFile, start);
    if (!station.open()) return 12;
    char go = 0;
    if (::read(startSignal, &go, 1) != 0) return 10;
    if (!station.tickUntilDone(programsFile, expectedLines)) return 13;
    return station.prompter.boxes().empty() ? 0 : 14;
}

TEST_P(TaskMonitorStationsTest, TwoMonitorsPerformEachOfFiftyTasksDueInOneMinuteOnce) {
    openSharedStore();
    if (HasFatalFailure()) return;
    const std::vector<std::int32_t> ids = addDueTasks(50);

    int signal[2];
    ASSERT_EQ(::pipe(signal), 0);
    std::vector<pid_t> stations;
    for (int i = 0; i < 2; ++i) {
        stations.push_back(startOtherStation([&] {
            ::close(signal[1]);
            return runStation(location, programsFile(), signal[0], {today, hm(9, 1)}, ids.size());
        }));
    }
    ::close(signal[0]);
    ::close(signal[1]);  // both start together
    for (pid_t station : stations) EXPECT_EQ(finishOtherStation(station), 0);
    expectEachPerformedOnce(ids);
}

// The store stops answering for a while: a SQLite file whose write lock another process
// holds, or the database server stopped and started again.
class StoreGoesAway {
  public:
    StoreGoesAway(StoreBackend backend, const StoreLocation& location, PgPrivateServer* server)
        : backend_(backend), location_(location), server_(server) {}
    void begin() {
        if (backend_ == StoreBackend::Sqlite)
            lock_ = std::make_unique<LockingStation>(location_.file);
        else
            server_->stop();
    }
    bool began() const { return backend_ != StoreBackend::Sqlite || (lock_ && lock_->holding()); }
    void end() {
        if (backend_ == StoreBackend::Sqlite)
            lock_.reset();
        else
            server_->start();
    }

  private:
    StoreBackend backend_;
    StoreLocation location_;
    PgPrivateServer* server_;
    std::unique_ptr<LockingStation> lock_;
};

TEST_P(TaskMonitorStationsTest, AMonitorWaitsOutTheStoreGoingAwayAndResumesWithNothingLost) {
    // A claim waits for another station's write no longer than an ordinary write does.
    StoreOptions shortWaits;
    shortWaits.busyWaitMs = 50;
    openSharedStore(true, shortWaits);
    if (HasFatalFailure()) return;
    const std::vector<std::int32_t> ids = addDueTasks(50);
    Station station(store, programsFile(), {today, hm(9, 1)});
    ASSERT_TRUE(station.open());
    while (station.programs.starts() < 20) station.tick();

    StoreGoesAway outage(GetParam(), location, server.get());
    outage.begin();
    ASSERT_TRUE(outage.began());
    for (int tick = 0; tick < 30; ++tick) station.tick();
    EXPECT_EQ(station.programs.starts(), 20u) << "performed while the store was away";
    EXPECT_EQ(station.log.data("Store Unavailable").size(), 1u) << "told once";
    EXPECT_EQ(station.frame.status, "Store unavailable - trying again");
    EXPECT_TRUE(station.prompter.boxes().empty()) << "an outage shows no box";

    outage.end();
    EXPECT_TRUE(station.tickUntilDone(programsFile(), ids.size(), 200));
    EXPECT_EQ(station.log.data("Store Available").size(), 1u);
    EXPECT_EQ(station.log.data("Store Unavailable").size(), 1u);
    EXPECT_TRUE(station.prompter.boxes().empty());
    expectEachPerformedOnce(ids);
}

INSTANTIATE_TEST_SUITE_P(Backends, TaskMonitorStationsTest,
                         ::testing::Values(StoreBackend::Sqlite, StoreBackend::Postgres),
                         backendName);

}  // namespace
}  // namespace qv::test
