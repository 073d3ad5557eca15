// The script runner: performs the head of the script queue, one item per tick of the main
// frame's timer, with its waits, conditions and block skipping.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/event_log_sink.h"
#include "core/settings.h"
#include "platform/bus.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/launcher.h"
#include "platform/prompter.h"
#include "script/program_items.h"
#include "script/script_actions.h"
#include "script/script_queue.h"
#include "script/send_keys.h"
#include "script/value_list.h"

namespace qv {

// Everything the runner acts through. All references must outlive the runner.
struct RunnerParts {
    ScriptQueue& queue;
    const Clock& clock;
    Prompter& prompter;
    EventLogSink& log;
    ValueList& values;
    Desktop& desktop;
    Launcher& launcher;
    Bus& bus;
    // ScriptingDelay, BurstSize, TranslateFilenames and Debug are read from here when used.
    const Settings& settings;
    // Waits between the pieces of "Send Keystrokes" (EventLoopPacer in the program).
    KeyPacer& pacer;
    // The tray icon's progress while keys are sent; none without a tray.
    SendKeysFeedback* tray = nullptr;
};

class ScriptRunner {
  public:
    // Sets status zone 2 of the main frame.
    using StatusSink = std::function<void(std::string_view text)>;
    // Sends a stored message (identity of its Messages row), marked as coming from a script:
    // nothing when sent, else why it was not (the item then fails).
    using MessageSender = std::function<std::optional<std::string>(std::int32_t emailId)>;
    // Called with each item just before it is first performed; an item that stays at the head
    // (a wait) is not announced again, unless it has changed its action.
    using ItemObserver = std::function<void(const ScriptQueueEntry& entry)>;
    // Called when an item could not do its work (no such action, no matching window, no window
    // access, a program that did not start, a failed bus call), with the reason; the script
    // goes on as its failure rules say.
    using FailureObserver =
        std::function<void(const ScriptQueueEntry& entry, std::string_view why)>;

    explicit ScriptRunner(RunnerParts parts);

    void setStatusSink(StatusSink sink) { statusSink_ = std::move(sink); }
    void setMessageSender(MessageSender sender) { messageSender_ = std::move(sender); }
    void setItemObserver(ItemObserver observer) { itemObserver_ = std::move(observer); }
    void setFailureObserver(FailureObserver observer) { failureObserver_ = std::move(observer); }

    // Performs the head when it is due (at most one item); updates the status text when the
    // head was performed or falls due within a second. Does nothing on an empty queue, or
    // when called again while a message box of the item in progress is open.
    void RunnerTick();

    // Performs the head at once, whatever its due moment, then removes it unless it must stay
    // at the head (an unfinished wait).
    void ExecuteHead();

    // The status text for the head: "Script Completed" when the queue is empty, else the
    // action, "-" and its description.
    std::string statusText() const;

    ScriptQueue& queue() const { return parts_.queue; }
    const RunnerParts& parts() const { return parts_; }

  private:
    bool debug() const { return parts_.settings.Debug != 0; }
    int scriptingDelay() const { return correctScriptingDelay(parts_.settings.ScriptingDelay); }
    void debugBox(const std::string& caption, const std::string& text);
    void logScript(std::string_view data);
    // False, with one log entry, where the desktop has no window access at all or cannot list
    // its windows (kNoWindowList).
    bool windowsReachable();
    // False, with one log entry, where no input reaches any window.
    bool inputReachable();
    // Tells the failure observer about the item being performed.
    void failed(std::string_view why);
    void perform(ScriptQueueEntry& entry);
    ProgramItemParts programParts();

    // The steps of the actions, one per row of the action table, which names them.
    friend struct ScriptActionSteps;
    void displayMessage(ScriptQueueEntry& entry);
    void exitScript(ScriptQueueEntry& entry);
    void startProgram(ScriptQueueEntry& entry);
    void closeProgram(ScriptQueueEntry& entry);
    void ddeItem(ScriptQueueEntry& entry);
    void setFocus(ScriptQueueEntry& entry);
    void sendKeystrokes(ScriptQueueEntry& entry);
    void fileAction(ScriptQueueEntry& entry);
    void setValue(ScriptQueueEntry& entry);
    void startScriptItem(ScriptQueueEntry& entry);
    void sendEmail(ScriptQueueEntry& entry);
    void marker(ScriptQueueEntry& entry);  // "...End If" and the end marker: nothing
    void invalidAction(ScriptQueueEntry& entry);

    // Conditions and blocks.
    void ifWindow(ScriptQueueEntry& entry);
    void ifTimeElapsed(ScriptQueueEntry& entry);
    void ifValue(ScriptQueueEntry& entry);
    void conditionResult(const ScriptQueueEntry& entry, bool holds);
    void SkipBlock();
    void ExitScriptItems();

    // Waits.
    void waitItem(ScriptQueueEntry& entry);
    void waitForProgramEnd(ScriptQueueEntry& entry);
    void CompleteWait();
    bool waiting() const;

    RunnerParts parts_;
    StatusSink statusSink_;
    MessageSender messageSender_;
    ItemObserver itemObserver_;
    FailureObserver failureObserver_;
    const ScriptQueueEntry* performing_ = nullptr;
    bool keepHead_ = false;
    // The head last handed to the item observer.
    bool announced_ = false;
    std::uint64_t announcedSerial_ = 0;
    std::string announcedAction_;
    bool inTick_ = false;
    // The window wait in progress: when it began, and which stop of the queue it belongs to
    // (a stop in the middle of a wait must not leave the next wait with a stale start).
    bool waitingFlag_ = false;
    Date waitStartDate_ = 0;
    Time waitStartTime_ = 0;
    std::uint64_t waitStopCount_ = 0;
};

}  // namespace qv
