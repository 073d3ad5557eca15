// Figures of the schedule rules and the task monitor: the cost of one idle monitor tick with
// 100, 10,000 and 100,000 tasks (on SQLite, and on PostgreSQL beside it when a server is given),
// and ComputeNextRun per call for each schedule type beside libical's icalrecur_iterator_next on
// the equivalent RFC 5545 rule.
#include <libical/ical.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_backends.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "schedule/schedule_rules.h"
#include "schedule/task_monitor.h"
#include "store/store_pg_notifier.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

// Answers each question with its default button at once, so nothing waits for a user while the
// clock runs.
class QuietPrompter final : public Prompter {
  public:
    int ask(const MessageBoxRequest& request) override { return request.defaultButton; }
};

// A window that shows nothing: the setters drop what they get, so the tick figure holds no
// drawing. It reports itself minimized and in the tray throughout, as the restore calls change
// nothing.
class IdleFrame final : public MonitorFrame {
  public:
    std::string productTitle() const override { return "Quillvane 1.7"; }
    void setTitle(std::string_view) override {}
    void setStatusText(std::string_view) override {}
    std::string takeStatusFlash() override { return {}; }
    void setScriptIndicator(std::string_view) override {}
    void setTimerInterval(int) override {}
    bool isMinimized() const override { return true; }
    void restoreFromMinimized() override {}
    bool isInTray() const override { return true; }
    void restoreFromTray() override {}
    void setTrayTip(std::string_view) override {}
    void setTrayIcon(std::string_view) override {}
    void refreshScheduleLists() override {}
};

class NoMessages final : public MessageDisplay {
  public:
    int openMessageWindows() const override { return 0; }
    void ShowMessage(const MessageSlots&) override {}
    void ShowMessageWithReplyPath(const MessageSlots&) override {}
};

class NoPrograms final : public ProgramStart {
  public:
    // Reports a successful start although no process is created, so a caller has no failure to
    // handle.
    bool RunProgram(std::string_view, std::string_view, std::string_view, std::int32_t) override {
        return true;
    }
};

class NoScripts final : public TaskScripts {
  public:
    void LoadTaskScript(std::int32_t) override {}
    void RunnerTick() override {}
    bool isEmpty() const override { return true; }
};

class NoClipboard final : public ClipboardCheck {
  public:
    void CheckClipboard() override {}
};

class NoSound final : public Sound {
  public:
    bool playFile(const std::string&) override { return false; }
    bool beep() override { return false; }
};

class NoLog final : public EventLogSink {
  public:
    void LogEvent(std::string_view, std::string_view) override {}
};

// A store with `count` enabled tasks, all due after the measured moment, a tenth of them with
// an advance warning not yet due, and as many history records.
void fillStore(Store& store, int count) {
    ScheduleTable tasks(store);
    tasks.open();
    store.stream();
    // Each pass adds two rows from one record: a live task, then a history row with its ID moved
    // up by count. With count 100 the live IDs are 1 to 100 and the history IDs 101 to 200, so
    // they cannot collide.
    for (int i = 0; i < count; ++i) {
        ScheduleRecord task;
        task.ID = i + 1;
        task.Description = "Task " + std::to_string(i);
        task.TaskType = "Run Program";
        task.ScheduleType = "Day of Week";
        task.Category = "General";
        task.Date = dateFromYmd(2027, 1, 1) + i % 300;
        task.Time = timeFromHms(8 + i % 10, i % 60);
        // The earliest warning, for i = 0, falls on 2026-12-31, still after the 2026-12-14 at
        // which the measuring clock starts.
        if (i % 10 == 0) {
            task.AdvanceWarnDate = task.Date - 1;
            task.AdvanceWarnTime = task.Time;
        }
        tasks.add(task);
        // The record is reused, so the history row keeps the live task's description, time and any
        // warning date; only the fields set from here on differ.
        task.ID = count + i + 1;
        task.Disabled = 1;
        task.Completed = 1;
        // The latest of these dates is 2026-10-27, 48 days before the measuring clock starts, so
        // with HistoryExpires at 30 the whole history is old by the first tick.
        task.Date = dateFromYmd(2026, 1, 1) + i % 300;
        task.AdvanceWarned = 1;
        tasks.add(task);
    }
    store.flush();
}

// With `watched` the monitor follows the store's change notifier as the program wires it, and
// keeps its reads while no write is told; without it every tick reads.
double idleTickMicroseconds(int taskCount, const bench::BenchStore& where, bool watched) {
    // A negative figure stands for none taken, as when the store does not open.
    double result = -1;
    {
        Store store;
        if (where.open(store) != StoreCode::Ok) return -1;
        fillStore(store, taskCount);
        Settings settings;
        settings.HistoryExpires = 30;
        // Time moves only through advance(), so thousands of idle intervals pass without any
        // waiting.
        ManualClock clock(dateFromYmd(2026, 12, 14), timeFromHms(9, 0));
        QuietPrompter prompter;
        IdleFrame frame;
        NoMessages messages;
        NoPrograms programs;
        NoScripts scripts;
        NoClipboard clipboard;
        NoSound sound;
        NoLog log;
        // The objects passed in are declared before the monitor and so destroyed after it; keep
        // that order, as it works with them throughout the ticks.
        TaskMonitor monitor(store, settings, clock, prompter,
                            {frame, messages, programs, scripts, clipboard, sound, log, nullptr});
        // Owned here and handed to the monitor as a bare pointer, so it is declared outside the if
        // to live through the timed loop. It stays null when the monitor is not watched.
        std::unique_ptr<StoreChangeNotifier> changes;
        if (watched) {
            changes = makeStoreChangeNotifier(store, where.location());
            monitor.setStoreChanges(changes.get());
        }
        monitor.open();
        // Kept ahead of the timed loop, where this one-off work would be averaged into the idle
        // figure.
        monitor.MonitorTick();  // the day's history removal happens on the first tick
        constexpr int kTicks = 20000;
        const auto start = Clock::now();
        for (int i = 0; i < kTicks; ++i) {
            clock.advance(kIdleInterval);
            monitor.MonitorTick();
        }
        result = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kTicks;
    }
    return result;
}

// One recurrence in two notations. The ratio main prints means something only while task and rule
// describe the same series, so change them together.
struct RuleCase {
    const char* name;
    ScheduleRecord task;
    const char* rule;
};

// Builds a task starting on Monday 2027-01-04 at 9:00, the start libicalNanoseconds uses too.
// Weekdays run from 0 for Sunday to 6 for Saturday, ordinals from 1 to 4 with 5 for the last. They
// index the arrays below unchecked, so callers must keep to these ranges.
ScheduleRecord ruleTask(const char* type, std::initializer_list<int> weekdays = {},
                        std::initializer_list<int> ordinals = {}) {
    ScheduleRecord task;
    task.ScheduleType = type;
    task.Date = dateFromYmd(2027, 1, 4);
    task.Time = timeFromHms(9, 0);
    // Pointers to the members let a number choose a flag: weekdays {1, 3, 5} set Monday, Wednesday
    // and Friday.
    std::uint8_t* days[] = {&task.Sunday,   &task.Monday, &task.Tuesday, &task.Wednesday,
                            &task.Thursday, &task.Friday, &task.Saturday};
    for (int w : weekdays) *days[w] = 1;
    std::uint8_t* weeks[] = {&task.Every1st, &task.Every2nd, &task.Every3rd, &task.Every4th,
                             &task.EveryLast};
    // Ordinals start at 1 but the array at 0: ordinal 5 picks weeks[4], which is EveryLast.
    for (int k : ordinals) *weeks[k - 1] = 1;
    return task;
}

ScheduleRecord customRule(int every, const char* unit) {
    ScheduleRecord task = ruleTask("Custom");
    task.Every = every;
    task.EveryType = unit;
    return task;
}

std::vector<RuleCase> ruleCases() {
    ScheduleRecord monthEnd = ruleTask("Day of Month");
    monthEnd.LastDayofMonth = 1;
    // Moved from the 4th to the 31st so that the starting date is itself a month end.
    monthEnd.Date = dateFromYmd(2027, 1, 31);
    return {
        {"Day of Week (Mon, Wed, Fri)", ruleTask("Day of Week", {1, 3, 5}),
         "FREQ=WEEKLY;BYDAY=MO,WE,FR"},
        {"Day of Month (1st Monday)", ruleTask("Day of Month", {1}, {1}), "FREQ=MONTHLY;BYDAY=1MO"},
        {"Day of Month (last Friday)", ruleTask("Day of Month", {5}, {5}),
         "FREQ=MONTHLY;BYDAY=-1FR"},
        {"Day of Month (Month End)", monthEnd, "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"Monthly", ruleTask("Monthly"), "FREQ=MONTHLY"},
        {"Yearly", ruleTask("Yearly"), "FREQ=YEARLY"},
        {"Custom 90 minutes", customRule(90, "minute(s)"), "FREQ=MINUTELY;INTERVAL=90"},
        {"Custom 7 hours", customRule(7, "hour(s)"), "FREQ=HOURLY;INTERVAL=7"},
        {"Custom 3 days", customRule(3, "day(s)"), "FREQ=DAILY;INTERVAL=3"},
        {"Custom 2 weeks", customRule(2, "week(s)"), "FREQ=WEEKLY;INTERVAL=2"},
        {"Custom 2 months", customRule(2, "month(s)"), "FREQ=MONTHLY;INTERVAL=2"},
    };
}

// Shared by both timing loops, so the two averages rest on the same number of calls.
constexpr int kCalls = 200000;

// Each call goes on from the date and time now in the task, so the figure averages over a long run
// of occurrences, not one repeated case.
double computeNextRunNanoseconds(const ScheduleRecord& start) {
    QuietPrompter prompter;
    ScheduleRecord task = start;
    long long sink = 0;
    const auto begin = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
        // Keeps the dates bounded. The yearly task reaches 9000-01-04 after 6973 calls and goes
        // back to 2027; the one of 3 days covers only some 1640 years and is not reset.
        if (task.Date > dateFromYmd(9000, 1, 1)) task = start;
        ComputeNextRun(task, task.Date, task.Time, prompter);
        sink += task.Date;
    }
    const double ns =
        std::chrono::duration<double, std::nano>(Clock::now() - begin).count() / kCalls;
    // Makes the sum matter to the program, so the optimizer cannot drop the calls as unused.
    if (sink == 42) std::puts("");
    return ns;
}

double libicalNanoseconds(const char* rule) {
    // Zeroes the fields not set below, so minute and second stay 0 and the start is 9:00:00.
    icaltimetype start = icaltime_null_time();
    start.year = 2027;
    start.month = 1;
    start.day = 4;
    start.hour = 9;
    const icalrecurrencetype recurrence = icalrecurrencetype_from_string(rule);
    icalrecur_iterator* iterator = icalrecur_iterator_new(recurrence, start);
    long long sink = 0;
    const auto begin = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
        icaltimetype next = icalrecur_iterator_next(iterator);
        // A null time means the iterator has run out. A new one takes its place and gives its
        // first occurrence at once, so the pass still adds a real date; the rebuilding counts in
        // the measured time.
        if (icaltime_is_null_time(next) || next.year > 9000) {
            icalrecur_iterator_free(iterator);
            iterator = icalrecur_iterator_new(recurrence, start);
            next = icalrecur_iterator_next(iterator);
        }
        sink += next.day;
    }
    const double ns =
        std::chrono::duration<double, std::nano>(Clock::now() - begin).count() / kCalls;
    icalrecur_iterator_free(iterator);
    if (sink == 42) std::puts("");
    return ns;
}

}  // namespace
}  // namespace qv

// A fresh folder under /tmp for one SQLite store (removed with its BenchStore).
std::string temporaryFolder() {
    // mkdtemp replaces the six trailing capitals with a unique name.
    std::string pattern = "/tmp/qv-schedule-bench-" + std::string(6, 'X');
    // mkdtemp writes the name into its argument, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    return folder.data();
}

// With an argument "tick" or "rules" only that part runs; "--server CONNECTION" (or QV_TEST_PG)
// measures the tick on PostgreSQL beside SQLite.
int main(int argc, char** argv) {
    // Runs before argv[1] is read, so that a leading "--server" is not taken for the name of a
    // part.
    qv::bench::takeServerArgument(argc, argv);
    // Empty selects both parts; a word other than "tick" or "rules" matches neither, and nothing
    // is measured.
    const std::string part = argc > 1 ? argv[1] : "";
    if (part.empty() || part == "tick") {
        std::printf(
            "Idle monitor tick (target under 100 us, flat in the table's size; PostgreSQL within "
            "3 x SQLite)\n");
        for (int count : {100, 10000, 100000}) {
            for (bool watched : {false, true}) {
                const std::string label =
                    "  " + std::to_string(count) + " tasks, per tick, " +
                    (watched ? "with the store's change notifier" : "reading on every tick");
                // Each measurement gets a new folder and store, so no rows carry over from the one
                // before. The temporary BenchStore lasts until the call has returned, and its
                // folder with it.
                const double lite = qv::idleTickMicroseconds(
                    count, *qv::bench::BenchStore::sqlite(temporaryFolder()), watched);
                // Stays -1 when no server is given or postgres() yields no store; printPair gets
                // that in place of a figure.
                double pg = -1;
                if (qv::bench::serverGiven()) {
                    if (auto server = qv::bench::BenchStore::postgres())
                        pg = qv::idleTickMicroseconds(count, *server, watched);
                }
                qv::bench::printPair(
                    label.c_str(), lite, pg, "us",
                    count == 10000 ? "PostgreSQL within 3 x SQLite" : "figure only");
            }
        }
    }
    if (part.empty() || part == "rules") {
        std::printf("\nNext occurrence per call: ComputeNextRun beside icalrecur_iterator_next\n");
        std::printf("  %-30s %12s %12s %8s\n", "schedule type", "ours ns", "libical ns", "ratio");
        for (const qv::RuleCase& c : qv::ruleCases()) {
            const double ours = qv::computeNextRunNanoseconds(c.task);
            const double theirs = qv::libicalNanoseconds(c.rule);
            // A ratio below 1 means ComputeNextRun is the faster: 150 ns beside 300 ns prints
            // 0.50.
            std::printf("  %-30s %12.1f %12.1f %8.2f\n", c.name, ours, theirs, ours / theirs);
        }
    }
    return 0;
}
