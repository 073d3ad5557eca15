// The task monitor's tick and the run of a due task.
#include "schedule/task_monitor.h"

#include <string_view>

#include "core/fixed_text.h"
#include "core/local_time.h"
#include "core/pictures.h"
#include "schedule/schedule_exceptions.h"
#include "schedule/schedule_rules.h"
#include "schedule/schedule_vocabulary.h"

namespace qv {
namespace {

constexpr std::size_t kTrayTipWidth = 63;
constexpr std::size_t kDescriptionWidth = 40;
constexpr std::size_t kMessageSlotWidth = 1024;
constexpr std::size_t kReplyPathWidth = 240;
constexpr std::string_view kReplyPrefix = "Reply to:";
constexpr std::string_view kTrayFrames[] = {kTrayIconPlain, kTrayIconB, kTrayIconC, kTrayIconD};
constexpr std::string_view kOutageStatus = "Store unavailable - trying again";

std::string trimmed(std::string_view text) {
    return std::string(withoutTrailingBlanks(text));
}

bool showsMessage(const ScheduleRecord& task) {
    return taskTypeOf(task) == TaskType::DisplayMessage || taskTypeOf(task) == TaskType::Both;
}

bool runsProgram(const ScheduleRecord& task) {
    return taskTypeOf(task) == TaskType::RunProgram || taskTypeOf(task) == TaskType::Both;
}

}  // namespace

TaskMonitor::TaskMonitor(Store& store, const Settings& settings, const Clock& clock,
                         Prompter& prompter, const MonitorHandoffs& handoffs)
    : store_(store),
      settings_(settings),
      clock_(clock),
      prompter_(prompter),
      handoffs_(handoffs),
      tasks_(store),
      items_(store),
      holidays_(store),
      windows_(store) {}

StoreCode TaskMonitor::open() {
    // The braced list opens all four tables before the loop looks at a result, so a failure of one
    // does not keep the others closed; the first failure in this order is returned.
    for (StoreCode code : {tasks_.open(), items_.open(), holidays_.open(), windows_.open()})
        if (code != StoreCode::Ok) return code;
    return StoreCode::Ok;
}

bool TaskMonitor::isActive() const {
    return settings_.StartUpActive && !settings_.inactivatedMode;
}

void TaskMonitor::MonitorTick() {
    if (inTick_) return;
    inTick_ = true;
    MonitorFrame& frame = handoffs_.frame;
    bool animating = false;
    reads_.startTick();
    if (settings_.MonitorClipboard) handoffs_.clipboard.CheckClipboard();
    if (isActive()) {
        if (outage_.mayTry(clock_.moment())) {
            tickFailed_ = false;
            CheckNextTask();
            if (!tickFailed_) CheckAdvanceWarning();
            if (!tickFailed_ && RemoveExpiredHistory()) {
                reads_.forget();
                RefreshScheduleLists();
            }
            settleOutage();
        }
        if (outage_.down()) frame.setStatusText(kOutageStatus);
        if (!handoffs_.scripts.isEmpty()) {
            animating = true;
            frame.setTimerInterval(kScriptInterval);
            handoffs_.scripts.RunnerTick();
            frame.setScriptIndicator("*");
        } else {
            frame.setScriptIndicator("");
            frame.setTimerInterval(kIdleInterval);
        }
    } else {
        reads_.forget();
        frame.setTitle(frame.productTitle() + " (Inactive)");
        frame.setStatusText("Inactive");
        frame.setScriptIndicator("");
        frame.setTimerInterval(kInactiveInterval);
    }
    const std::string flash = frame.takeStatusFlash();
    if (!withoutTrailingBlanks(flash).empty()) frame.setStatusText(flash);
    updateTray(animating);
    inTick_ = false;
}

void TaskMonitor::updateTray(bool animating) {
    MonitorFrame& frame = handoffs_.frame;
    if (!frame.isInTray()) return;
    // trayAnimated_ is true while a frame other than the plain one shows, so the plain icon is put
    // back once and not on every idle tick.
    if (!animating && trayAnimated_) {
        frame.setTrayIcon(kTrayIconPlain);
        trayAnimated_ = false;
    }
    if (animating) {
        // Steps run 1, 2, 3, 4, 1: from 0 the first is 0 % 4 + 1 = 1, and after 4 comes 4 % 4 + 1
        // = 1. Step 1 is the plain icon, so an animation that ends there leaves nothing to
        // restore.
        animationStep_ = animationStep_ % 4 + 1;
        frame.setTrayIcon(kTrayFrames[animationStep_ - 1]);
        trayAnimated_ = animationStep_ != 1;
    }
}

bool TaskMonitor::readFirst(ScheduleKey key, FirstRecord& first, bool& reused) {
    reused = first.kept && reads_.holds();
    if (reused) return true;
    first.kept = false;
    if (tasks_.set(key) != StoreCode::Ok) {
        first.code = tasks_.lastError().code;
        return false;
    }
    first.code = tasks_.next();
    if (first.code == StoreCode::Ok) {
        first.record = tasks_.record();
        first.version = tasks_.cursor().version();
    }
    first.kept = first.code == StoreCode::Ok || first.code == StoreCode::NoRecord;
    return true;
}

void TaskMonitor::CheckNextTask() {
    MonitorFrame& frame = handoffs_.frame;
    bool reused = false;
    readFirst(ScheduleKey::KeyDateEnabled, nextTask_, reused);
    const StoreCode read = nextTask_.code;
    if (read != StoreCode::Ok || nextTask_.record.Disabled) {
        if (read != StoreCode::Ok && read != StoreCode::NoRecord)
            storeFailed(read, WarningKind::RecordFetchError);
        frame.setTitle(frame.productTitle());
        frame.setStatusText("");
        return;
    }
    const ScheduleRecord& task = nextTask_.record;
    const std::string description = trimmed(task.Description);
    std::string title = frame.productTitle();
    if (frame.isMinimized())
        title += " - " + description + " " + formatDatePicture(task.Date, "d3") + " " +
                 formatTimePicture(task.Time, "T3");
    frame.setTitle(title);
    if (handoffs_.scripts.isEmpty()) frame.setStatusText("Next: " + description);
    if (!settings_.NoTray) frame.setTrayTip(fitText(title, kTrayTipWidth));
    const Moment now = clock_.moment();
    if (CompareDateTime(now.date, now.time, task.Date, task.Time) >= 0) {
        // A task is performed only as read on the tick that performs it.
        if (reused) {
            nextTask_.kept = false;
            CheckNextTask();
            return;
        }
        RunDueTask(task, nextTask_.version);
        reads_.forget();
        RefreshScheduleLists();
    } else if (settings_.MonitorWindows) {
        SampleWindowTitles();
    }
}

void TaskMonitor::RestoreFrameForTask(const ScheduleRecord& task) {
    MonitorFrame& frame = handoffs_.frame;
    // A message task brings the frame up only when its message is not modal; MaximizeOnRun does so
    // for every task type.
    if (!((showsMessage(task) && !settings_.UseModalMessage) || settings_.MaximizeOnRun)) return;
    if (frame.isMinimized()) frame.restoreFromMinimized();
    if (!settings_.NoTray && frame.isInTray()) frame.restoreFromTray();
}

void TaskMonitor::soundAlarm(const ScheduleRecord& task) {
    // A sound that cannot be played is ignored; an alarm without a sound file would otherwise
    // be silent, so it sounds the built-in tone.
    if (!task.Alarm) return;
    if (withoutTrailingBlanks(task.AlarmFile).empty()) {
        handoffs_.sound.beep();
    } else {
        handoffs_.sound.soundAlarm(task.AlarmFile);
    }
}

// The missed-task and confirmation questions; false when the user answers No. The monitor
// logs a No, "Run Now" does not.
bool TaskMonitor::askToRun(const ScheduleRecord& task, bool logAnswer) {
    const std::string description = trimmed(task.Description);
    const bool missed =
        task.Date < clock_.today() && task.Warn && taskTypeOf(task) != TaskType::DisplayMessage;
    if (!missed && !task.UserSkip) return true;
    const MessageBoxRequest request{
        missed ? "Missed Task" : "Confirm Task",
        description + (missed ? " was not run.  Run it now?" : " is due to run.  Run it now?"),
        BoxIcon::Question, kButtonYes | kButtonNo, kButtonNo};
    if (prompter_.ask(request) == kButtonYes) return true;
    if (logAnswer)
        handoffs_.log.LogEvent(missed ? "Missed task skipped" : "Task skipped", description);
    return false;
}

void TaskMonitor::showTaskMessage(const ScheduleRecord& task, bool fromMonitor) {
    if (handoffs_.messages.openMessageWindows() >= kMaxMessageWindows) {
        prompter_.ask({fromMonitor ? trimmed(task.Description) : std::string(),
                       trimmed(task.Message), BoxIcon::Information, kButtonOk, kButtonOk});
        return;
    }
    MessageSlots message;
    message.title = fitText(task.Description, kDescriptionWidth);
    message.text = fitText(task.Message, kMessageSlotWidth);
    if (task.Alarm) message.soundFile = fitZeroText(task.AlarmFile, 256);
    // Path has two uses: the folder handed to RunProgram, or, when it begins with exactly "Reply
    // to:", the path to reply to. Only the monitor's own run looks for the prefix.
    const bool replyPath =
        fromMonitor && task.Path.compare(0, kReplyPrefix.size(), kReplyPrefix) == 0;
    if (replyPath) {
        message.replyPath =
            fitText(std::string_view(task.Path).substr(kReplyPrefix.size()), kReplyPathWidth);
        handoffs_.messages.ShowMessageWithReplyPath(message);
    } else {
        handoffs_.messages.ShowMessage(message);
    }
}

void TaskMonitor::startTaskProgram(const ScheduleRecord& task) {
    // The task's script is loaded only after its program has started. An ID of 0 belongs to no
    // stored task and so has no script to load.
    if (handoffs_.programs.RunProgram(task.Command, task.Path, "", task.ID) && task.ID != 0)
        handoffs_.scripts.LoadTaskScript(task.ID);
    if (!handoffs_.scripts.isEmpty()) handoffs_.frame.setTimerInterval(kScriptInterval);
}

void TaskMonitor::RefreshScheduleLists() {
    handoffs_.frame.refreshScheduleLists();
}

// Unlike RunDueTask, this neither tests for lateness nor restores the frame, a No is not logged,
// and the message opens without a reply path.
void TaskMonitor::RunTaskNow(ScheduleRecord task) {
    soundAlarm(task);
    const bool skip = !askToRun(task, false);
    const Moment ran = clock_.moment();
    task.LastRunDate = ran.date;
    task.LastRunTime = ran.time;
    if (showsMessage(task) && !skip) showTaskMessage(task, false);
    if (runsProgram(task) && !skip && !task.SkipNextTime) startTaskProgram(task);
}

}  // namespace qv
