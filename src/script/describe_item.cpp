// DescribeItem: which fields of an item describe it, by action.
#include "script/describe_item.h"

#include <string_view>

#include "core/fixed_text.h"
#include "script/script_actions.h"

namespace qv {
namespace {

std::string trimmed(std::string_view text) {
    return std::string(withoutTrailingBlanks(text));
}

std::string describeWait(const ScriptItem& item) {
    const std::string window = trimmed(item.WaitForWindow);
    if (item.SecondsToWait == 0) return window;
    std::string text = std::to_string(item.SecondsToWait) + " seconds ";
    if (!window.empty()) text += trimmed(item.DDEApplicationName) + " " + window;
    return text;
}

std::string describeIfWindow(const ScriptItem& item) {
    std::string text = trimmed(item.WindowTitleToCheckFor);
    const std::string child = trimmed(item.FocusOnWindow);
    if (!child.empty()) text += "/" + child;
    return text + " - " + trimmed(item.WindowExistance);
}

std::string describe(const ScriptItem& item) {
    switch (scriptActionOf(item)) {
        case ScriptAction::StartProgram:
        case ScriptAction::WaitForProgramEnd:
        case ScriptAction::StartScript:
            return trimmed(item.Command) + " " + trimmed(item.Path);
        case ScriptAction::CloseProgram: {
            const std::string command = trimmed(item.Command);
            return command.empty() ? std::string("Window with focus") : command;
        }
        case ScriptAction::SetValue:
            return trimmed(item.Path) + " = " + trimmed(item.Command);
        case ScriptAction::IfValue:
            return trimmed(item.Command) + " " + trimmed(item.WindowTitleToCheckFor) + " " +
                   trimmed(item.WaitForWindow);
        case ScriptAction::FileActions:
            return trimmed(item.DDEType) + " ( " + trimmed(item.Command) + " , " +
                   trimmed(item.Path) + " )";
        case ScriptAction::SendKeystrokes:
            return trimmed(item.Keystrokes);
        case ScriptAction::Dde:
            return trimmed(item.DDEType) + " " + trimmed(item.DDEApplicationName) + " " +
                   trimmed(item.DDEApplicationTopic);
        case ScriptAction::DisplayMessage:
            return trimmed(item.DDEApplicationName) + " " + trimmed(item.DDEApplicationTopic);
        case ScriptAction::SetFocus:
            return trimmed(item.FocusOnWindow);
        case ScriptAction::Wait:
            return describeWait(item);
        case ScriptAction::IfWindow:
            return describeIfWindow(item);
        case ScriptAction::IfTimeElapsed:
            return std::to_string(item.TimeElapsed) + " seconds";
        case ScriptAction::EndIf:
        case ScriptAction::SendEmail:
        case ScriptAction::ExitScript:
        case ScriptAction::EndMarker:
        case ScriptAction::Other:
            break;
    }
    return {};
}

}  // namespace

std::string DescribeItem(const ScriptItem& item) {
    return fitText(describe(item), kDescribeItemWidth);
}

std::string DescribeItem(const ScriptQueueEntry& entry) {
    if (scriptActionOf(entry.item) != ScriptAction::IfTimeElapsed) {
        return DescribeItem(entry.item);
    }
    ScriptItem written = entry.item;
    written.TimeElapsed = entry.elapsedSeconds;
    return DescribeItem(written);
}

}  // namespace qv
