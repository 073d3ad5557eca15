// The rules of the script item form without its window: which page and fields each action
// shows, its help text, the working copies the form keeps while open (the And/Or choice of a
// Wait, the message and title of a Display Message, the real action of an item shown as
// "Other"), what OK moves into the item and what it refuses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompter.h"
#include "store/records.h"

namespace qv {

// The fields a page can show; each names the item field (or working copy) it edits.
enum class ItemField {
    Keystrokes,       // SCR:Keystrokes
    FocusWindow,      // SCR:FocusOnWindow (Set Focus)
    SecondsToWait,    // SCR:SecondsToWait
    AndOr,            // working copy -> SCR:DDEApplicationName
    WaitWindow,       // SCR:WaitForWindow (Wait)
    MessageTitle,     // working copy -> SCR:DDEApplicationTopic
    Message,          // working copy -> SCR:DDEApplicationName
    WindowCondition,  // SCR:WindowExistance
    WindowToCheck,    // SCR:WindowTitleToCheckFor (If Window...)
    TimeCondition,    // SCR:IfTimeElapsed
    TimeSeconds,      // SCR:TimeElapsed
    ValueName,        // SCR:Command (If Value...)
    Comparison,       // SCR:WindowTitleToCheckFor (If Value...)
    CompareTo,        // SCR:WaitForWindow (If Value...)
    ProgramCommand,   // SCR:Command (Start Program)
    StartIn,          // SCR:Path (Start Program)
    Executable,       // SCR:Command (Close Program)
    ScriptFile,       // SCR:Command (Start Script)
    ScriptType,       // SCR:Path (Start Script)
    DdeApplication,   // SCR:DDEApplicationName
    DdeTopic,         // SCR:DDEApplicationTopic
    DdeCommand,       // SCR:DDECommand
    FileAction,       // SCR:DDEType
    FileParameter1,   // SCR:Command (File Actions)
    FileParameter2,   // SCR:Path (File Actions)
    EmailMessage,     // SCR:EmailID
    SetValueName,     // SCR:Path (Set Value)
    SetValueValue,    // SCR:Command (Set Value)
};

// One action of the "Select &Action" group: the tab it is on, the page it shows, the fields
// of that page and the help text.
struct ScriptActionPage {
    std::string_view action;  // the radio's text, stored as the action
    std::string_view tab;     // "Basic Actions", "Conditions", "Program Control", "Miscellaneous"
    std::string_view page;    // "Keys", "Focus", "Wait", ... "Other"
    std::vector<ItemField> fields;
    std::string_view help;  // blank: the help box keeps what it showed
};

inline constexpr std::array<std::string_view, 4> kScriptActionTabs = {
    "Basic Actions", "Conditions", "Program Control", "Miscellaneous"};
inline constexpr std::string_view kOtherAction = "Other";

// Every action in the order of the tabs and their radios.
const std::vector<ScriptActionPage>& scriptActionPages();
// The page of an action as the form shows it ("Other" for an item kept as "Exit Script");
// null for an action the form does not offer.
const ScriptActionPage* scriptActionPage(std::string_view shownAction);

inline constexpr std::array<std::string_view, 6> kComparisons = {"=", "<", "<=", "=>", ">", "<>"};
inline constexpr std::array<std::string_view, 3> kStartScriptTypes = {
    "Insert (Execute and continue)", "Jump to (Execute and skip)", "Append"};
inline constexpr std::array<std::string_view, 9> kFileActionNames = {
    "Copy",          "Move",          "Delete",        "Make Directory", "Remove Directory",
    "Get File Date", "Get File Time", "Get File Size", "If File Exists"};
inline constexpr std::array<std::string_view, 2> kWindowConditions = {"Window Exists",
                                                                      "Window Doesn't Exist"};
inline constexpr std::array<std::string_view, 2> kTimeConditions = {"Time Elapsed is Greater Than",
                                                                    "Time Elapsed is Less Than"};
// Seconds fields are counted in hundredths when a script is timed; larger values would
// overflow the day's time of the runner.
inline constexpr std::int32_t kMaxItemSeconds = 999999;

// The box shown when the form opens for a task without identity.
MessageBoxRequest internalErrorBox();

class ScriptItemEditor {
  public:
    // Takes the item as the form opens it and fills the working copies from it.
    explicit ScriptItemEditor(const ScriptingRecord& item);

    ScriptingRecord& item() { return item_; }
    const ScriptingRecord& item() const { return item_; }

    // The action the form shows: the item's action, or "Other" for "Exit Script".
    const std::string& shownAction() const { return shownAction_; }
    // Picks a radio: the item's action becomes its text; "Exit Script" shows as "Other".
    void chooseAction(std::string_view action);
    const ScriptActionPage* page() const { return scriptActionPage(shownAction_); }

    // Working copies.
    std::string andOr;         // "And" or "Or" (3)
    std::string message;       // (80)
    std::string messageTitle;  // (80)
    const std::string& realAction() const { return realAction_; }

    // A field's text as the form shows it, and a typed text written back (cut to the width
    // of the item field; numbers read as digits, anything else 0).
    std::string text(ItemField field) const;
    void setText(ItemField field, std::string_view value);

    // The refusals of OK before anything is written: numbers out of range give the standard
    // range box. Empty when the item may be saved.
    std::optional<MessageBoxRequest> validate() const;
    // OK: moves the working copies into the item and puts back the real action of an item
    // shown as "Other". Returns the box to show when the action stays "Other" (the item is
    // still saved so).
    std::optional<MessageBoxRequest> finish();

  private:
    ScriptingRecord item_;
    std::string shownAction_;
    std::string realAction_;  // (20)
};

}  // namespace qv
