// DescribeItem: which fields of an item describe it, by action.
#include "script/describe_item.h"

#include <string_view>

#include "core/fixed_text.h"

namespace qv {
namespace {

// Turns one script item into a line of text by joining the fields that its action uses. Actions
// share the record's fields for different purposes, so describe chooses them action by action and
// leaves waits and window checks to their own helpers. Both DescribeItem overloads end in the same
// width limit. Fields are trimmed first, because trailing blanks would open gaps between the
// joined parts.
std::string trimmed(std::string_view text) {
    return std::string(withoutTrailingBlanks(text));
}

std::string describeWait(const ScriptItem& item) {
    const std::string window = trimmed(item.WaitForWindow);
    // With zero seconds the text is just the window, possibly empty. Five seconds without a window
    // give "5 seconds ", and with one the DDEApplicationName and the window follow.
    if (item.SecondsToWait == 0) return window;
    std::string text = std::to_string(item.SecondsToWait) + " seconds ";
    if (!window.empty()) text += trimmed(item.DDEApplicationName) + " " + window;
    return text;
}

std::string describeIfWindow(const ScriptItem& item) {
    std::string text = trimmed(item.WindowTitleToCheckFor);
    const std::string child = trimmed(item.FocusOnWindow);
    // The slash appears only with a child: "Main/Edit - " and the existence text, otherwise "Main
    // - " and that text.
    if (!child.empty()) text += "/" + child;
    return text + " - " + trimmed(item.WindowExistance);
}

std::string describe(const ScriptItem& item) {
    const std::string_view action = withoutTrailingBlanks(item.Action);
    if (action == kActionStartProgram || action == kActionWaitForProgramEnd ||
        action == kActionStartScript) {
        return trimmed(item.Command) + " " + trimmed(item.Path);
    }
    if (action == kActionCloseProgram) {
        const std::string command = trimmed(item.Command);
        return command.empty() ? std::string("Window with focus") : command;
    }
    if (action == kActionSetValue) return trimmed(item.Path) + " = " + trimmed(item.Command);
    // This action keeps its operands in fields named for windows; the order here is the order
    // shown.
    if (action == kActionIfValue) {
        return trimmed(item.Command) + " " + trimmed(item.WindowTitleToCheckFor) + " " +
               trimmed(item.WaitForWindow);
    }
    if (action == kActionFileActions) {
        return trimmed(item.DDEType) + " ( " + trimmed(item.Command) + " , " + trimmed(item.Path) +
               " )";
    }
    if (action == kActionSendKeystrokes) return trimmed(item.Keystrokes);
    if (action == kActionDde || action == kActionDdeLong) {
        return trimmed(item.DDEType) + " " + trimmed(item.DDEApplicationName) + " " +
               trimmed(item.DDEApplicationTopic);
    }
    if (action == kActionDisplayMessage) {
        return trimmed(item.DDEApplicationName) + " " + trimmed(item.DDEApplicationTopic);
    }
    if (action == kActionSetFocus) return trimmed(item.FocusOnWindow);
    if (action == kActionWait) return describeWait(item);
    if (action == kActionIfWindow) return describeIfWindow(item);
    if (action == kActionIfTimeElapsed) return std::to_string(item.TimeElapsed) + " seconds";
    return {};
}

}  // namespace

std::string DescribeItem(const ScriptItem& item) {
    return fitText(describe(item), kDescribeItemWidth);
}

std::string DescribeItem(const ScriptQueueEntry& entry) {
    if (withoutTrailingBlanks(entry.item.Action) != kActionIfTimeElapsed) {
        return DescribeItem(entry.item);
    }
    // Only the copy receives the seconds, so describing a queued entry leaves its deadline intact.
    // An elapsedSeconds of 90 reads "90 seconds".
    ScriptItem written = entry.item;
    written.TimeElapsed = entry.elapsedSeconds;
    return DescribeItem(written);
}

}  // namespace qv
