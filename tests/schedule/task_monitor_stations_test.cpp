// Several task monitors sharing one store, each in a process of its own as on several
// stations: a due task is performed by exactly one of them.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../store/other_station.h"
#include "platform/clock.h"
#include "schedule_test_support.h"

namespace qv::test {
namespace {

// Starting a task's program runs `sh -c 'echo COMMAND >> FILE'` without waiting for it, as
// the launcher starts a program: the line appears once that process has run.
class AppendingPrograms final : public ProgramStart {
  public:
    explicit AppendingPrograms(std::string file) : file_(std::move(file)) {}
    ~AppendingPrograms() override {
        for (pid_t pid : started_) ::waitpid(pid, nullptr, 0);
    }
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

// The station's first enabled task in date order is not due at `now`.
bool nothingDue(ScheduleTable& tasks, const Moment& now) {
    if (tasks.set(ScheduleKey::KeyDateEnabled) != StoreCode::Ok) return false;
    const StoreCode read = tasks.next();
    if (read == StoreCode::NoRecord) return true;
    if (read != StoreCode::Ok) return false;
    const ScheduleRecord& first = tasks.record();
    return first.Disabled || CompareDateTime(now.date, now.time, first.Date, first.Time) < 0;
}

// One station: its own connection to the store and its own monitor with a manual clock that
// moves a second per tick. It ticks until `expectedLines` programs have been started by all
// stations together and nothing is due any more. Exit status 0, or why it stopped.
int runStation(const std::string& storePath, const std::string& programsFile, int startSignal,
               Moment start, std::size_t expectedLines) {
    Store store;
    if (store.open(storePath, StoreFileKind::Main) != StoreCode::Ok) return 11;
    ScriptFileTaskItems scriptPasses;
    setTaskScriptItems(&scriptPasses);
    ManualClock clock(start.date, start.time);
    ScriptedPrompter prompter;
    Settings settings;
    FakeFrame frame;
    FakeMessages messages;
    AppendingPrograms programs(programsFile);
    FakeScripts scripts;
    FakeClipboard clipboard;
    RecordingSound sound;
    RecordingLog log;
    TaskMonitor monitor(store, settings, clock, prompter,
                        {frame, messages, programs, scripts, clipboard, sound, log, nullptr});
    ScheduleTable tasks(store);
    if (monitor.open() != StoreCode::Ok || tasks.open() != StoreCode::Ok) return 12;
    char go = 0;
    if (::read(startSignal, &go, 1) != 0) return 10;  // the parent closes it to start everyone
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // While it performs tasks, the station ticks back to back, as a station working off a
    // backlog does; it looks at the others' progress only on ticks that performed nothing.
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) return 13;
        const std::size_t started = programs.starts();
        monitor.MonitorTick();
        clock.advance(100);
        if (programs.starts() == started && linesOf(programsFile).size() >= expectedLines &&
            nothingDue(tasks, clock.moment()))
            break;
    }
    return prompter.boxes().empty() ? 0 : 14;
}

class TaskMonitorStationsTest : public StoreFixture {
  protected:
    std::string programsFile() const { return folder.path() + "/programs.txt"; }

    // Runs `stations` monitors at once from `start` until they have started `expected`
    // programs together and are idle; each must end well.
    void runStations(int stations, Moment start, std::size_t expected) {
        int signal[2];
        ASSERT_EQ(::pipe(signal), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < stations; ++i) {
            children.push_back(startOtherStation([&] {
                ::close(signal[1]);
                return runStation(store.path(), programsFile(), signal[0], start, expected);
            }));
        }
        ::close(signal[0]);
        ::close(signal[1]);
        for (pid_t child : children) EXPECT_EQ(finishOtherStation(child), 0);
    }
};

TEST_F(TaskMonitorStationsTest, TwoMonitorsPerformEachOfFiftyTasksDueInOneMinuteOnce) {
    constexpr int kTasks = 50;
    const Date today = ymd(2026, 12, 14);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < kTasks; ++i) {
        ScheduleRecord task =
            dailyTask("Task " + std::to_string(i), "Run Program", today, hm(9, 0, i));
        task.Command = "task-" + std::to_string(i);
        ids.push_back(addTask(task));
    }

    runStations(2, {today, hm(9, 1)}, kTasks);

    std::map<std::string, int> runs;
    for (const std::string& line : linesOf(programsFile())) ++runs[line];
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(kTasks));
    for (const auto& [command, count] : runs) EXPECT_EQ(count, 1) << command << " ran twice";
    for (std::int32_t id : ids) EXPECT_EQ(readTask(id).Date, ymd(2026, 12, 15)) << id;
    int history = 0;
    for (const ScheduleRecord& task : allTasks()) history += task.Disabled ? 1 : 0;
    EXPECT_EQ(history, kTasks) << "one history record per performed occurrence";
}

}  // namespace
}  // namespace qv::test
