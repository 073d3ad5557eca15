// The runner's tick, the dispatch on the head's action, and the status text.
#include "script/script_runner.h"

#include <unistd.h>

#include <utility>

#include "core/fixed_text.h"
#include "script/describe_item.h"
#include "script/file_actions.h"
#include "script/script_action_table.h"
#include "script/start_script.h"
#include "script/window_matching.h"

namespace qv {
namespace {

// Clears a flag for the life of a scope and restores it, so a tick cannot re-enter itself
// while a message box of the item in progress runs its own event loop.
class ReentryGuard {
  public:
    explicit ReentryGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~ReentryGuard() { flag_ = false; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

  private:
    bool& flag_;
};

}  // namespace

ScriptRunner::ScriptRunner(RunnerParts parts) : parts_(parts) {}

void ScriptRunner::RunnerTick() {
    if (inTick_) return;
    ReentryGuard guard(inTick_);
    ScriptQueue::TickScope scope(parts_.queue);
    const std::optional<ScriptQueueEntry> head = parts_.queue.head();
    if (!head) return;
    const auto [today, now] = parts_.clock.moment();
    // A window wait that has begun is checked on every tick, even when the clock was set back
    // behind the moment it came due.
    if (waiting() && scriptActionOf(head->item) == ScriptAction::Wait) {
        ExecuteHead();
    } else if (today < head->DueDate) {
        return;
    } else if (today > head->DueDate || now > head->DueTime) {
        ExecuteHead();
    } else if (now + 100 <= head->DueTime) {
        return;
    }
    if (statusSink_) statusSink_(statusText());
}

std::string ScriptRunner::statusText() const {
    const std::optional<ScriptQueueEntry> head = parts_.queue.head();
    if (!head) return "Script Completed";
    const std::string description = DescribeItem(*head);
    if (description.empty()) return head->item.Action;
    return std::string(withoutTrailingBlanks(head->item.Action)) + "-" + description;
}

void ScriptRunner::ExecuteHead() {
    ScriptQueue::TickScope scope(parts_.queue);  // outside changes wait for the item's end
    keepHead_ = false;
    std::optional<ScriptQueueEntry> head = parts_.queue.head();
    if (!head) return;
    // An item that stays at the head (a wait) is announced once, not on every tick.
    const std::uint64_t serial = parts_.queue.headSerial();
    if (itemObserver_ &&
        !(announced_ && announcedSerial_ == serial && announcedAction_ == head->item.Action)) {
        itemObserver_(*head);
    }
    announced_ = true;
    announcedSerial_ = serial;
    announcedAction_ = head->item.Action;
    performing_ = &*head;
    perform(*head);
    performing_ = nullptr;
    if (keepHead_) {
        keepHead_ = false;
        return;
    }
    if (const std::optional<ScriptQueueEntry> current = parts_.queue.head()) {
        logScript(withoutTrailingBlanks(current->item.Action));
    }
    parts_.queue.removeHead();
}

void ScriptRunner::perform(ScriptQueueEntry& entry) {
    (this->*scriptActionRow(entry.item).run)(entry);
}

void ScriptRunner::displayMessage(ScriptQueueEntry& entry) {
    parts_.prompter.ask({parts_.values.TranslateValues(entry.item.DDEApplicationTopic),
                         parts_.values.TranslateValues(entry.item.DDEApplicationName),
                         BoxIcon::None, kButtonOk, kButtonOk});
}

void ScriptRunner::exitScript(ScriptQueueEntry&) {
    ExitScriptItems();
}

ProgramItemParts ScriptRunner::programParts() {
    return ProgramItemParts{
        ProgramParts{parts_.launcher, parts_.prompter, parts_.log},
        parts_.bus,
        &parts_.desktop,
        parts_.clock,
        parts_.values,
        parts_.settings,
        [this](const std::string& caption, const std::string& text) { debugBox(caption, text); },
        static_cast<std::int64_t>(::getpid()),
        [this](std::string_view why) { failed(why); }};
}

void ScriptRunner::startProgram(ScriptQueueEntry& entry) {
    ProgramItemParts program = programParts();
    // With the wait option the entry stays at the head as "Wait for Program End".
    if (StartProgramItem(program, entry)) {
        parts_.queue.setHead(entry);
        keepHead_ = true;
    }
}

void ScriptRunner::closeProgram(ScriptQueueEntry& entry) {
    ProgramItemParts program = programParts();
    // A blank program name closes the front window, which needs the desktop's windows.
    if (!withoutTrailingBlanks(entry.item.Command).empty() || windowsReachable())
        CloseProgramItem(program, entry.item);
}

void ScriptRunner::ddeItem(ScriptQueueEntry& entry) {
    ProgramItemParts program = programParts();
    const BusCallResult result = DdeItem(program, entry.item);
    // A service that is not running is ignored; other failures are worth a log line.
    if (result.status == BusCallStatus::Failed || result.status == BusCallStatus::NoBus) {
        failed(result.error.empty() ? std::string("no session bus") : result.error);
        logScript("DDE failed: " +
                  (result.error.empty() ? std::string("no session bus") : result.error));
    }
}

void ScriptRunner::setFocus(ScriptQueueEntry& entry) {
    const ScriptItem& item = entry.item;
    const bool reachable = windowsReachable();
    const WindowId window =
        reachable ? FindWindowByPattern(parts_.desktop, item.FocusOnWindow, item.WaitForWindow) : 0;
    if (window != 0) {
        GiveFocus(parts_.desktop, window);
    } else {
        if (reachable) failed("no window matches");
        debugBox("Failed Set Focus", item.FocusOnWindow);
    }
}

void ScriptRunner::sendKeystrokes(ScriptQueueEntry& entry) {
    if (!inputReachable()) return;
    const SendKeysContext context{parts_.desktop,
                                  parts_.clock,
                                  parts_.values,
                                  parts_.pacer,
                                  parts_.tray,
                                  scriptingDelay(),
                                  correctBurstSize(parts_.settings.BurstSize)};
    SendKeys(context, entry.item.Keystrokes);
}

void ScriptRunner::fileAction(ScriptQueueEntry& entry) {
    DoFileAction(parts_.values, entry.item.DDEType, entry.item.Command, entry.item.Path);
}

void ScriptRunner::setValue(ScriptQueueEntry& entry) {
    parts_.values.SetValue(entry.item.Path, entry.item.Command);
}

void ScriptRunner::marker(ScriptQueueEntry&) {}

void ScriptRunner::invalidAction(ScriptQueueEntry& entry) {
    failed("not a script action");
    parts_.prompter.ask(
        {"Script Error",
         "Invalid script option:  " + padText(entry.item.Action, kScriptActionWidth),
         BoxIcon::Exclamation, kButtonOk, kButtonOk});
}

void ScriptRunner::debugBox(const std::string& caption, const std::string& text) {
    if (debug()) parts_.prompter.ask({caption, text, BoxIcon::Information, kButtonOk, kButtonOk});
}

void ScriptRunner::logScript(std::string_view data) {
    parts_.log.LogEvent("Script", data);
}

bool ScriptRunner::windowsReachable() {
    if (!inputReachable()) return false;
    if (parts_.desktop.hasWindowList()) return true;
    logScript(kNoWindowList);
    failed(kNoWindowList);
    return false;
}

bool ScriptRunner::inputReachable() {
    if (parts_.desktop.hasWindowAccess()) return true;
    logScript(kNoWindowAccess);
    failed(kNoWindowAccess);
    return false;
}

void ScriptRunner::failed(std::string_view why) {
    if (failureObserver_ && performing_) failureObserver_(*performing_, why);
}

void ScriptRunner::startScriptItem(ScriptQueueEntry& entry) {
    // The rebuilt queue no longer holds the item performed here, whatever the file starts
    // with, so the new head must stay (even when it is itself a "Start Script").
    logScript(withoutTrailingBlanks(entry.item.Action));
    if (!StartScript(parts_.queue, parts_.clock, scriptingDelay(), parts_.prompter,
                     entry.item.Command, entry.item.Path)) {
        // The item is dropped and the rest of the queue goes on.
        logScript("Script chain stopped: " + std::to_string(kLongestScriptChain) + " files deep");
        failed("scripts started one from another " + std::to_string(kLongestScriptChain) +
               " deep: the chain is stopped here");
        return;
    }
    keepHead_ = true;
}

void ScriptRunner::sendEmail(ScriptQueueEntry& entry) {
    if (messageSender_) {
        if (const std::optional<std::string> why = messageSender_(entry.item.EmailID)) failed(*why);
        return;
    }
    // Log lines hold 50 characters of data: the identity and the reason fit.
    logScript("Send Email " + std::to_string(entry.item.EmailID) + ": mail is not set up");
    failed("mail is not set up");
}

}  // namespace qv
