// The runner's waits: "Wait" for seconds and/or a window (to appear, or with "~" to go),
// "Wait for Program End", and the shift of the later items once a window wait ends.
#include <string>

#include "core/fixed_text.h"
#include "script/script_runner.h"
#include "script/script_timing.h"
#include "script/window_matching.h"

namespace qv {

bool ScriptRunner::waiting() const {
    // A stop of the queue during a wait leaves nothing to wait for.
    return waitingFlag_ && waitStopCount_ == parts_.queue.stopCount();
}

void ScriptRunner::waitItem(ScriptQueueEntry& entry) {
    ScriptItem& item = entry.item;
    if (!waitSecondsInRange(item)) {
        // Log lines hold 50 characters of data: the seconds and the range fit.
        const std::string why = "Wait " + std::to_string(item.SecondsToWait) +
                                " s refused: outside 0-" + std::to_string(kLongestWaitSeconds);
        logScript(why);
        failed("a wait of " + std::to_string(item.SecondsToWait) + " seconds is outside 0 to " +
               std::to_string(kLongestWaitSeconds) + " seconds");
        return;
    }
    const auto [today, now] = parts_.clock.moment();
    const bool orMode = isOrWait(item);
    if (orMode && item.TimeElapsed == 0) {
        // The deadline of an "Or" wait runs from the moment it first comes up.
        item.NextTaskID = today;
        item.TimeElapsed = now;
        addHundredths(item.NextTaskID, item.TimeElapsed, std::int64_t{item.SecondsToWait} * 100);
        parts_.queue.setHead(entry);
    }
    keepHead_ = false;
    if (orMode && CompareDateTime(today, now, item.NextTaskID, item.TimeElapsed) > 0) {
        CompleteWait();
        return;
    }
    // The seconds of an "And" wait were spent in the due moments already.
    if (withoutTrailingBlanks(item.WaitForWindow).empty()) return;
    // Without windows the wait could only last for ever: it ends here and the script goes on.
    if (!windowsReachable()) return;
    if (!waiting()) {
        waitingFlag_ = true;
        waitStartDate_ = today;
        waitStartTime_ = now;
        waitStopCount_ = parts_.queue.stopCount();
    }
    const WindowId window =
        FindWindowByPattern(parts_.desktop, item.WaitForWindow, item.FocusOnWindow);
    if (item.WaitForWindow.starts_with("~")) {
        if (window != 0) {
            keepHead_ = true;
        } else {
            CompleteWait();
        }
        return;
    }
    if (window == 0) {
        keepHead_ = true;
        return;
    }
    GiveFocus(parts_.desktop, window);
    CompleteWait();
    debugBox("Debug",
             "Switched to window:\r" + std::string(withoutTrailingBlanks(item.WaitForWindow)));
}

void ScriptRunner::CompleteWait() {
    if (!waiting() || keepHead_) return;
    debugBox("Debug", "Completed wait.");
    waitingFlag_ = false;
    if (parts_.queue.size() < 2) return;
    const Moment now = parts_.clock.moment();
    // The time waited; negative when the clock was set back during the wait, and then the
    // later items move back with the clock, keeping their distance from the wait's end.
    const std::int64_t waited =
        std::int64_t{now.date - waitStartDate_} * kHundredthsPerDay + (now.time - waitStartTime_);
    parts_.queue.shiftBehindHead(static_cast<std::int32_t>(waited / kHundredthsPerDay),
                                 static_cast<Time>(waited % kHundredthsPerDay));
}

void ScriptRunner::waitForProgramEnd(ScriptQueueEntry& entry) {
    // The program's end is what is waited for, whatever its exit code; nothing started means
    // nothing to wait for.
    const ProcessStatus status = parts_.launcher.lastProcessStatus();
    if (status.state != ProcessState::Running) return;
    const ScriptItem& item = entry.item;
    const Moment now = parts_.clock.moment();
    if (item.TimeElapsed != 0 &&
        CompareDateTime(now.date, now.time, item.NextTaskID, item.TimeElapsed) > 0) {
        return;
    }
    keepHead_ = true;
}

}  // namespace qv
