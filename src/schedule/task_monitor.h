// The task monitor: driven by the frame's timer, it performs the earliest due task, gives
// advance warnings, removes old history once a day, steps a running script and keeps the
// frame's title, status and tray up to date. Everything it starts elsewhere goes through the
// hand-offs of monitor_handoffs.h.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "core/event_log_sink.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/prompter.h"
#include "platform/sound.h"
#include "schedule/monitor_handoffs.h"
#include "schedule/monitor_read_reuse.h"
#include "schedule/monitor_store_outage.h"
#include "schedule/task_tables.h"
#include "store/store.h"
#include "store/warnings.h"

namespace qv {

// Timer intervals of the frame, in hundredths of a second.
inline constexpr int kIdleInterval = 125;
inline constexpr int kScriptInterval = 50;
inline constexpr int kInactiveInterval = 250;
// From this many open message windows on, a task's message comes in a plain box.
inline constexpr int kMaxMessageWindows = 60;
// A task more than this late (hundredths) counts as missed for SCH:SkipIfMissed.
inline constexpr Time kMissedAfter = 60000;
// The longest a claim of a due task waits for another station's write (milliseconds).
inline constexpr int kClaimWaitMs = 2000;

// Everything the monitor hands work to. `desktop` may be null: no window titles are sampled.
struct MonitorHandoffs {
    MonitorFrame& frame;
    MessageDisplay& messages;
    ProgramStart& programs;
    TaskScripts& scripts;
    ClipboardCheck& clipboard;
    Sound& sound;
    EventLogSink& log;
    Desktop* desktop = nullptr;
};

class TaskMonitor {
  public:
    // `settings` is read afresh on every tick, so changes made in Setup apply at once.
    TaskMonitor(Store& store, const Settings& settings, const Clock& clock, Prompter& prompter,
                const MonitorHandoffs& handoffs);
    TaskMonitor(const TaskMonitor&) = delete;
    TaskMonitor& operator=(const TaskMonitor&) = delete;

    // Opens the tables the monitor keeps for its life (Schedule, Scripting, Holidays,
    // WindowLookup). Returns the first failure.
    StoreCode open();
    // The store's change notifier: while it tells of no write, idle ticks reuse the last reads
    // of the next task and the next warning instead of reading again. Without one, every tick
    // reads. The notifier must outlive the monitor or be unset.
    void setStoreChanges(StoreChangeNotifier* changes) { reads_.setNotifier(changes); }

    // One pass of the monitor. A tick that arrives while a box of the previous one is still
    // open (a nested event loop) returns at once.
    void MonitorTick();
    // Title, status and tray tip for the next task; performs it when due.
    void CheckNextTask();
    // Performs the due task, read on this tick at `readVersion` (TableCursor::version), and
    // moves it to its next occurrence. Several stations may share the store: the task is
    // claimed first, by moving it on (with its history) in one transaction that fails when
    // the task changed since it was read, and performed only when that transaction committed.
    void RunDueTask(const ScheduleRecord& task, std::int64_t readVersion);
    // Gives the earliest pending advance warning when it is due.
    void CheckAdvanceWarning();
    // Removes expired history, at most once a day; true when it ran.
    bool RemoveExpiredHistory();
    // Asks every open schedule list to redisplay.
    void RefreshScheduleLists();
    // Records one title of the desktop's top-level windows in WindowLookup.
    void SampleWindowTitles();
    // "Run Now" of the schedule list: performs the task once, without moving it or writing
    // history.
    void RunTaskNow(ScheduleRecord task);
    // Shows the frame when a task's message is about to appear.
    void RestoreFrameForTask(const ScheduleRecord& task);

    // Whether the monitor performs tasks (the "Scheduler active" setting, off for a run
    // started inactive).
    bool isActive() const;

  private:
    // The first record of one of the monitor's keys as last read.
    struct FirstRecord {
        StoreCode code = StoreCode::NoRecord;
        ScheduleRecord record;  // when code is Ok
        std::int64_t version = 0;
        bool kept = false;  // a read that may stand for later ticks (not a failure)
    };
    // Reads the first record in `key`'s order into `first`, unless an earlier read still
    // holds; false when the key could not be set. `reused` tells which happened.
    bool readFirst(ScheduleKey key, FirstRecord& first, bool& reused);

    bool askToRun(const ScheduleRecord& task, bool logAnswer);
    void soundAlarm(const ScheduleRecord& task);
    void showTaskMessage(const ScheduleRecord& task, bool fromMonitor);
    void startTaskProgram(const ScheduleRecord& task);
    // What a committed claim left for after the run.
    struct Claimed {
        ScheduleRecord moved;        // the task at its next occurrence (or completed)
        std::int32_t historyId = 0;  // the history record written with the move, 0 when none
    };
    // Claims the task as read (`performed` carries its run stamp) and moves it on with its
    // history, in one transaction. Ok when committed; ChangedByAnotherStation when the task
    // changed or went since it was read; else the store's failure. Boxes the move would show
    // are kept in `boxes`, for after the run.
    StoreCode claimAndMoveOn(const ScheduleRecord& performed, std::int64_t readVersion,
                             bool skipDecision, Prompter& boxes, Claimed& claimed);
    StoreCode moveOnAndRecord(const ScheduleRecord& performed, ScheduleRecord& moved,
                              bool skipDecision, Prompter& boxes, std::int32_t& historyId);
    StoreCode addHistoryRecord(ScheduleRecord& history, std::int32_t runTaskId, bool skipDecision,
                               Prompter& boxes);
    // After the run: the script items a completed task leaves behind, and the "(Skipped) "
    // mark of a history record whose run the user declined.
    void finishRun(const ScheduleRecord& performed, const Claimed& claimed, bool declined);
    std::string warningText(const ScheduleRecord& task) const;
    void updateTray(bool animating);
    void reportStoreFailure(StoreCode code, WarningKind kind, const char* table = "Schedule");
    // A store operation of the monitor failed: outages are told once (status bar and log) and
    // ride out the back-off; any other failure shows its warning of `kind`.
    void storeFailed(StoreCode code, WarningKind kind);
    // At the end of a tick that tried the store: starts, extends or ends an outage.
    void settleOutage();

    Store& store_;
    const Settings& settings_;
    const Clock& clock_;
    Prompter& prompter_;
    MonitorHandoffs handoffs_;
    ScheduleTable tasks_;
    ScriptingTable items_;
    HolidaysTable holidays_;
    Table<WindowLookupRecord> windows_;

    bool inTick_ = false;
    StoreOutage outage_;
    bool tickFailed_ = false;  // a store operation of this tick failed for an outage
    StoreError tickFailure_;
    Date lastHistoryCheck_ = 0;
    int animationStep_ = 0;
    bool trayAnimated_ = false;
    std::deque<std::string> pendingTitles_;
    MonitorReadReuse reads_;
    FirstRecord nextTask_;
    FirstRecord nextWarning_;
};

}  // namespace qv
