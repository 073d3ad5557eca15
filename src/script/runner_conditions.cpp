// The runner's conditions ("If Window...", "If Time Elapsed...", "If Value...") and the
// removal of the blocks they guard; "Exit Script".
#include <string_view>

#include "core/fixed_text.h"
#include "script/script_runner.h"
#include "script/window_matching.h"

namespace qv {
namespace {

std::string_view actionOf(const ScriptQueueEntry& entry) {
    return withoutTrailingBlanks(entry.item.Action);
}

}  // namespace

void ScriptRunner::ifWindow(ScriptQueueEntry& entry) {
    // A window test that cannot be made does not hold either way: its block is skipped.
    if (!windowsReachable()) {
        conditionResult(entry, false);
        return;
    }
    const WindowId window = FindWindowByPattern(parts_.desktop, entry.item.WindowTitleToCheckFor,
                                                entry.item.FocusOnWindow);
    // "Window Exists" asks for existence; "Window Doesn't Exist" (no "Exists") for absence.
    const std::size_t exists = entry.item.WindowExistance.find("Exists");
    const bool wantExists = exists != std::string::npos && exists > 0;
    conditionResult(entry, (window != 0) == wantExists);
}

void ScriptRunner::ifTimeElapsed(ScriptQueueEntry& entry) {
    // The queued copy holds the deadline: day in SecondsToWait, time in TimeElapsed.
    const Moment now = parts_.clock.moment();
    const bool elapsed =
        CompareDateTime(now.date, now.time, entry.item.SecondsToWait, entry.item.TimeElapsed) >= 0;
    const bool less = entry.item.IfTimeElapsed.find("Less") != std::string::npos;
    conditionResult(entry, less ? !elapsed : elapsed);
}

void ScriptRunner::ifValue(ScriptQueueEntry& entry) {
    const std::string action = padText(entry.item.Action, kScriptActionWidth);
    if (parts_.values.TestValue(entry.item.Command, entry.item.WindowTitleToCheckFor,
                                entry.item.WaitForWindow)) {
        logScript(action + " *TRUE*");
    } else {
        logScript(action + " *FALSE*");
        SkipBlock();
    }
}

void ScriptRunner::conditionResult(const ScriptQueueEntry& entry, bool holds) {
    if (holds) {
        debugBox("Test passed", "Next item will be processed.");
    } else {
        logScript(actionOf(entry));
        SkipBlock();
    }
}

void ScriptRunner::SkipBlock() {
    debugBox("Test failed", "Removing task items.");
    for (;;) {
        keepHead_ = false;
        parts_.queue.removeHead();
        const std::optional<ScriptQueueEntry> head = parts_.queue.head();
        if (!head) {
            keepHead_ = true;
            return;
        }
        const std::string_view action = actionOf(*head);
        // The End If stays at the head; ExecuteHead then logs and removes it. The skip runs
        // on over an end marker: an If without its End If eats into the scripts behind it.
        if (action.starts_with("End") || scriptActionOf(head->item) == ScriptAction::EndIf) return;
        // A nested If takes its whole block with it, up to its own End If, which the next
        // round then removes as part of this block.
        if (action.starts_with("If ")) SkipBlock();
    }
}

void ScriptRunner::ExitScriptItems() {
    for (;;) {
        keepHead_ = false;
        parts_.queue.removeHead();
        const std::optional<ScriptQueueEntry> head = parts_.queue.head();
        if (!head) {
            keepHead_ = true;
            return;
        }
        if (scriptActionOf(head->item) == ScriptAction::EndMarker) return;
    }
}

}  // namespace qv
