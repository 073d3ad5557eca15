// The task monitor: driven by the frame's timer, it performs the earliest due task, gives
// advance warnings, removes old history once a day, steps a running script and keeps the
// frame's title, status and tray up to date. Everything it starts elsewhere goes through the
// hand-offs of monitor_handoffs.h.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "core/event_log_sink.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/prompter.h"
#include "platform/sound.h"
#include "schedule/monitor_handoffs.h"
#include "schedule/monitor_read_reuse.h"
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
// How often (hundredths) the monitor tries again to write a performed task's next occurrence
// that could not be written (a full disk, a store locked by another process).
inline constexpr Time kMoveOnRetryAfter = 6000;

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
    // Performs the due task and moves it to its next occurrence.
    void RunDueTask(ScheduleRecord task);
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
        bool kept = false;      // a read that may stand for later ticks (not a failure)
    };
    // Reads the first record in `key`'s order into `first`, unless an earlier read still
    // holds; false when the key could not be set. `reused` tells which happened.
    bool readFirst(ScheduleKey key, FirstRecord& first, bool& reused);

    bool askToRun(const ScheduleRecord& task, bool logAnswer);
    void soundAlarm(const ScheduleRecord& task);
    void showTaskMessage(const ScheduleRecord& task, bool fromMonitor);
    void startTaskProgram(const ScheduleRecord& task);
    // Moves the task on and writes its history; the code of the task's own write.
    StoreCode moveOnAndRecord(ScheduleRecord task, bool skipDecision);
    // An occurrence is performed once: when its move to the next occurrence cannot be
    // written, the task is held here (not performed again) and the write is tried again
    // every kMoveOnRetryAfter until it succeeds; the failure is told once.
    struct PendingMoveOn {
        ScheduleRecord performed;  // as performed: its occurrence and its last run
        bool skipDecision = false;
    };
    void holdMoveOn(const ScheduleRecord& performed, bool skipDecision, StoreCode failure);
    void retryPendingMoveOns();
    bool isPendingMoveOn(const ScheduleRecord& task) const;
    // The first enabled task in date order that is not held, into nextTask_.
    void readFirstNotHeld();
    void addHistoryRecord(ScheduleRecord history, std::int32_t runTaskId, bool skipDecision);
    std::string warningText(const ScheduleRecord& task) const;
    void updateTray(bool animating);
    void reportStoreFailure(StoreCode code, WarningKind kind, const char* table = "Schedule");
    void reportReadFailure();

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
    bool readFailureShown_ = false;
    Date lastHistoryCheck_ = 0;
    int animationStep_ = 0;
    bool trayAnimated_ = false;
    std::deque<std::string> pendingTitles_;
    MonitorReadReuse reads_;
    FirstRecord nextTask_;
    FirstRecord nextWarning_;
    std::map<std::int32_t, PendingMoveOn> pendingMoveOns_;
    bool moveOnFailureShown_ = false;
    Moment nextMoveOnRetry_{};
};

}  // namespace qv
