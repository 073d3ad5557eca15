// Which fields of an item describe it, per kind of action.
#include "script/action_descriptions.h"

#include <string_view>

#include "core/fixed_text.h"

namespace qv {
namespace {

// Builds each text by joining an item's fields with fixed separators, dropping trailing blanks
// first so that one field's padding does not push the next away. DescribeItem reaches the describe
// functions through the action table and cuts their result to width, so no length is limited here.
// Three of the report functions return their field untrimmed.
std::string trimmed(std::string_view text) {
    return std::string(withoutTrailingBlanks(text));
}

}  // namespace

std::string describeCommandAndPath(const ScriptItem& item) {
    return trimmed(item.Command) + " " + trimmed(item.Path);
}

std::string describeCloseProgram(const ScriptItem& item) {
    // Trimming comes before the test, so a Command of only blanks also gets the fallback text.
    const std::string command = trimmed(item.Command);
    return command.empty() ? std::string("Window with focus") : command;
}

std::string describeSetValue(const ScriptItem& item) {
    return trimmed(item.Path) + " = " + trimmed(item.Command);
}

std::string describeIfValue(const ScriptItem& item) {
    return trimmed(item.Command) + " " + trimmed(item.WindowTitleToCheckFor) + " " +
           trimmed(item.WaitForWindow);
}

std::string describeFileAction(const ScriptItem& item) {
    return trimmed(item.DDEType) + " ( " + trimmed(item.Command) + " , " + trimmed(item.Path) +
           " )";
}

std::string describeKeystrokes(const ScriptItem& item) {
    return trimmed(item.Keystrokes);
}

std::string describeDde(const ScriptItem& item) {
    return trimmed(item.DDEType) + " " + trimmed(item.DDEApplicationName) + " " +
           trimmed(item.DDEApplicationTopic);
}

std::string describeMessage(const ScriptItem& item) {
    return trimmed(item.DDEApplicationName) + " " + trimmed(item.DDEApplicationTopic);
}

std::string describeFocus(const ScriptItem& item) {
    return trimmed(item.FocusOnWindow);
}

std::string describeWait(const ScriptItem& item) {
    const std::string window = trimmed(item.WaitForWindow);
    // With no seconds the window stands alone, without the And/Or word; if it is blank too, the
    // description is empty.
    if (item.SecondsToWait == 0) return window;
    std::string text = std::to_string(item.SecondsToWait) + " seconds ";
    // 5 seconds, "And" and "Editor" give "5 seconds And Editor"; without a window the And/Or word
    // is dropped too.
    if (!window.empty()) text += trimmed(item.DDEApplicationName) + " " + window;
    return text;
}

std::string describeIfWindow(const ScriptItem& item) {
    std::string text = trimmed(item.WindowTitleToCheckFor);
    const std::string child = trimmed(item.FocusOnWindow);
    if (!child.empty()) text += "/" + child;
    return text + " - " + trimmed(item.WindowExistance);
}

// For a queued entry, DescribeItem first puts the seconds back into a copy, since TimeElapsed then
// holds a deadline.
std::string describeIfTimeElapsed(const ScriptItem& item) {
    return std::to_string(item.TimeElapsed) + " seconds";
}

std::string describeNothing(const ScriptItem&) {
    return {};
}

std::string reportKeystrokes(const ScriptItem& item) {
    return item.Keystrokes;
}

std::string reportFocus(const ScriptItem& item) {
    return item.FocusOnWindow;
}

// Unlike describeWait, zero is printed too: "0 seconds Editor".
std::string reportWait(const ScriptItem& item) {
    return std::to_string(item.SecondsToWait) + " seconds " + trimmed(item.WaitForWindow);
}

std::string reportIfWindow(const ScriptItem& item) {
    return item.WindowTitleToCheckFor;
}

}  // namespace qv
