// The item form's page of each action, as data: the tab of its radio, the rows of its page
// (label, the field edited and how it is shown, the buttons), its help text, the working
// copies the form keeps and the number it refuses out of range. The window lays a page out
// from its rows; ScriptItemEditor applies the rest.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/item_member.h"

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

// The item field a form field ends in (for a working copy: the field OK moves it into).
ItemMember storedMemberOf(ItemField field);
// The full name of that item field in the Scripting table ("SCR:Command").
const std::string& storedFieldName(ItemField field);

// How a row of a page shows its field.
enum class RowShape {
    Line,          // a text entry
    Number,        // an entry of digits
    WindowTitles,  // an editable drop list of the open windows' titles
    Choices,       // a fixed drop list of the row's choices
    RadioPair,     // the row's two choices as radios, in a box captioned by the label if any
    MessagePick,   // the button that picks a stored message, then its recipient and subject
    Button,        // a button of the page, editing no field of its own
};

// What a button of a page does.
enum class PageButton {
    None,
    KeyList,           // shows the key names
    ChildFocus,        // edits the child text of "Set Focus" (SCR:WaitForWindow)
    ChildText,         // edits the child text of "Wait" and "If Window..." (SCR:FocusOnWindow)
    ProgramOptions,    // edits the options of "Start Program"
    BrowseProgram,     // picks a program file for the row's field
    ChooseScriptFile,  // picks a script file for the row's field
    ChooseAnyFile,     // picks any file for the row's field
};

// The item fields a button's dialog edits besides the row's own field.
std::vector<ItemMember> membersSetBy(PageButton button);

struct PageRow {
    RowShape shape;
    std::string_view label;  // before the entry; a RadioPair's box caption
    ItemField field{};       // not for a Button row
    std::span<const std::string_view> choices{};
    std::string_view tip{};
    PageButton button = PageButton::None;  // a Button row's, or the one beside the entry
    std::string_view buttonText{};
    std::string_view buttonTip{};
};

// A working copy the form keeps while open: loaded from the item field (its first `width`
// characters) when the form opens and moved back, cut to `width`, on OK.
struct WorkingCopy {
    ItemField field;
    std::string ScriptItem::*stored;
    std::size_t width;
};

// A number OK refuses outside 0 to kMaxItemSeconds, with the label the range box names.
struct SecondsLimit {
    std::int32_t ScriptItem::*member = nullptr;
    std::string_view label;
};

// One action of the "Select &Action" group: the tab it is on, the page it shows, the rows of
// that page and the help text.
struct ScriptActionPage {
    std::string_view action;  // the radio's text, stored as the action
    std::string_view tab;     // "Basic Actions", "Conditions", "Program Control", "Miscellaneous"
    std::string_view page;    // "Keys", "Focus", "Wait", ... "Other"
    std::span<const PageRow> rows;
    std::string_view help;  // blank: the help box keeps what it showed
    std::span<const WorkingCopy> copies{};
    SecondsLimit limit{};

    // The fields of the rows, in their order.
    std::vector<ItemField> fields() const;
};

inline constexpr std::array<std::string_view, 4> kScriptActionTabs = {
    "Basic Actions", "Conditions", "Program Control", "Miscellaneous"};
inline constexpr std::string_view kOtherAction = "Other";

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
inline constexpr std::array<std::string_view, 2> kAndOrChoices = {"And", "Or"};
// Seconds fields are counted in hundredths when a script is timed; larger values would
// overflow the day's time of the runner.
inline constexpr std::int32_t kMaxItemSeconds = 999999;

// The pages of the actions the form offers, one each; the action table names each action's
// page. Constant-initialised, so the table may point at them from anywhere.
namespace action_pages {
extern const ScriptActionPage kKeys, kFocus, kWait, kDisplayMessage, kIfWindow, kIfTime, kIfValue,
    kEndIf, kStartProgram, kCloseProgram, kStartScript, kDde, kFileActions, kSendEmail, kSetValue,
    kOther;
}

// The working copy a form field is, on whichever page keeps it; null for a field of the item.
const WorkingCopy* workingCopyOf(ItemField field);

// Every page, in the order of the tabs and their radios (the action table's order).
const std::vector<std::reference_wrapper<const ScriptActionPage>>& scriptActionPages();
// The page of an action as the form shows it ("Other" for an item kept as "Exit Script", the
// long text of "DDE" as "DDE"); null for an action the form does not offer.
const ScriptActionPage* scriptActionPage(std::string_view shownAction);

}  // namespace qv
