// The script actions as values: one table of the texts SCR:Action stores (the files and the
// queue keep the texts), read once where an item is dispatched or described.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "core/text_table.h"
#include "script/script_queue_entry.h"

namespace qv {

enum class ScriptAction {
    SendKeystrokes,
    SetFocus,
    Wait,
    DisplayMessage,
    IfWindow,
    IfTimeElapsed,
    IfValue,
    EndIf,
    StartProgram,
    CloseProgram,
    StartScript,
    Dde,
    FileActions,
    SendEmail,
    SetValue,
    ExitScript,
    WaitForProgramEnd,  // only in the queue
    EndMarker,          // only in the queue
    Other,
};

// The width of SCR:Action: the runner's log lines and boxes pad an action to it.
inline constexpr std::size_t kScriptActionWidth = 27;

// Texts are compared whole, trailing blanks ignored, letter case significant. "DDE" has a
// second, longer text; the first row of a value is the text written for it.
inline constexpr std::array<TextRow<ScriptAction>, 19> kScriptActionTexts{{
    {ScriptAction::SendKeystrokes, kActionSendKeystrokes},
    {ScriptAction::SetFocus, kActionSetFocus},
    {ScriptAction::Wait, kActionWait},
    {ScriptAction::DisplayMessage, kActionDisplayMessage},
    {ScriptAction::IfWindow, kActionIfWindow},
    {ScriptAction::IfTimeElapsed, kActionIfTimeElapsed},
    {ScriptAction::IfValue, kActionIfValue},
    {ScriptAction::EndIf, kActionEndIf},
    {ScriptAction::StartProgram, kActionStartProgram},
    {ScriptAction::CloseProgram, kActionCloseProgram},
    {ScriptAction::StartScript, kActionStartScript},
    {ScriptAction::Dde, kActionDde},
    {ScriptAction::Dde, kActionDdeLong},
    {ScriptAction::FileActions, kActionFileActions},
    {ScriptAction::SendEmail, kActionSendEmail},
    {ScriptAction::SetValue, kActionSetValue},
    {ScriptAction::ExitScript, kActionExitScript},
    {ScriptAction::WaitForProgramEnd, kActionWaitForProgramEnd},
    {ScriptAction::EndMarker, kActionEndMarker},
}};

// Other for a text no action has.
inline ScriptAction scriptActionOf(std::string_view text) {
    return valueOfText(kScriptActionTexts, text, ScriptAction::Other);
}
inline ScriptAction scriptActionOf(const ScriptItem& item) {
    return scriptActionOf(item.Action);
}

}  // namespace qv
