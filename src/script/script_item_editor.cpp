// Pages, help texts and the OK rules of the script item form.
#include "script/script_item_editor.h"

#include <charconv>

#include "core/fixed_text.h"
#include "script/program_help_texts.h"
#include "script/script_queue_entry.h"
#include "store/warnings.h"

namespace qv {

namespace {

using F = ItemField;

// Widths handed to fitText for text the editor keeps itself or moves into the record.
// kMessageWidth matches the 80 that setText uses for DDEApplicationName and DDEApplicationTopic,
// because finish() stores the message and its title in those two fields.
constexpr std::size_t kActionWidth = 27;
constexpr std::size_t kAndOrWidth = 3;
constexpr std::size_t kMessageWidth = 80;

// Shared by the focus, wait and window-condition helps. As a plain pointer to a literal it is set
// before any of the std::string constants below are built from it.
const char* const kTitleForms =
    "Name the window by its title in one of these forms (letter case does not matter):\n"
    "  - the exact title, for example: Untitled - Text Editor\n"
    "  - the first characters that make it unique, followed by an asterisk: Untitled - *\n"
    "  - an asterisk followed by a phrase anywhere in the title: *Text Editor\n"
    "  - a program's file name such as gedit is matched like an exact title, so it finds only "
    "a window titled exactly so.\n"
    "Pick a title of an open window from the list, or type one.";

const std::string kKeysHelp =
    "Types the keystrokes into the window that has the focus, as if you typed them. Give that "
    "window the focus first with \"Start Program\" or \"Set Focus\".\n"
    "Plain characters are typed as they are. Special keys and key combinations are written "
    "as a name in square brackets, for example [Enter], [Tab], [AltB] for Alt+B, [CtrlC], "
    "[ShiftF1] or [CtrlAltDelete]. A name in brackets that is no key types the value of that "
    "name, for example [TODAY] types today's date. \"View List of Abbreviations\" lists every "
    "key name.";

// The first literal is wrapped in std::string because two character pointers cannot be joined with
// +. The wait and window helps do the same.
const std::string kFocusHelp =
    std::string(
        "Gives the focus to a window, bringing it to the front, so that keystrokes go "
        "to it.\n") +
    kTitleForms +
    "\n\"Advanced\" adds a text that must appear inside the window, when the title alone "
    "does not pick the right one.";

const std::string kWaitHelp =
    std::string(
        "Waits before the next script item: for a number of seconds, for a window, or "
        "both. Leave blank (or 0) what does not apply. With both, \"And\" waits for the "
        "seconds and then for the window; \"Or\" goes on as soon as the window appears or "
        "the seconds have passed.\n") +
    kTitleForms +
    "\nPut a tilde (~) in front of the title to wait for the window to disappear instead.";

const std::string kIfWindowHelp =
    std::string(
        "The script items between this item and the next \"...End If\" item run only if "
        "the condition is true: the window exists, or does not exist.\n") +
    kTitleForms;

const char* const kIfTimeHelp =
    "The script items you enter between this item and the next \"End If\" item will only "
    "execute if the condition you specify is true.  The time elapsed is measured from the "
    "execution of the first script item to this script item, in seconds.";

const char* const kIfValueHelp =
    "The script items between this item and the next \"...End If\" item run only if the "
    "comparison is true. Value Name is a value set earlier (by \"Set Value\" or a file "
    "action); compare it with a constant, or with another value written in brackets, for "
    "example: SAVESIZE <> [FILESIZE]\n"
    "Reserved values: TODAY, DATE, TIME, NOW, FILESIZE, FILEDATE, FILETIME and FOCUS (the "
    "title of the window that has the focus).";

const char* const kStartProgramHelp =
    "Command: the program to start, with its parameters, for example gedit notes.txt, or a "
    "document or web address, which opens in the desktop's application for it. \"Browse\" "
    "picks a program file.\n"
    "Start in: the folder the program starts in. Blank means the program's own folder; "
    "browsing for a program fills it with that program's folder.\n"
    "\"Advanced\" sets waiting for the program to end, its priority, its window mode and how "
    "a document is started.";

const char* const kCloseProgramHelp =
    "Executable: the program to end, by its name (for example gedit), or by its full path to "
    "end only the one started from there. Quillvane ends every process of that program.\n"
    "Leave it blank to close the window that has the focus, as its close button would.\n"
    "It is usually kinder to send the keystroke [AltF4] to the program's window instead, so "
    "that it can ask to save its work.";

const char* const kStartScriptHelp =
    "Runs the script items of a script file (.qvs):\n"
    "Insert: runs the file's items now, then the rest of this script.\n"
    "Jump to: runs the file's items and skips the rest of this script (and of the scripts "
    "queued behind it).\n"
    "Append: runs the file's items after every script now queued.";

const std::string kDdeHelp =
    std::string(kDdeHelpText) +
    "\nThe application must already be running; its bus name, object paths and methods are "
    "given in its documentation.";

const char* const kFileActionsHelp =
    "Copy, Move: Parameter 1 is the file, Parameter 2 where it goes. Delete: the file in "
    "Parameter 1. Make Directory, Remove Directory: the folder in Parameter 1.\n"
    "Get File Date, Get File Time, Get File Size set the system values FILEDATE, FILETIME and "
    "FILESIZE from the file in Parameter 1; If File Exists runs the items up to the next "
    "\"...End If\" only when the file exists. A set value can be tested with \"If Value...\", "
    "for example after Get File Size: FILESIZE > 0.";

const char* const kSetValueHelp =
    "Sets a named value, to a constant or to another value written in brackets, for example "
    "SAVESIZE = [FILESIZE] or DAY = MONDAY. Use it later in \"If Value...\" or in keystrokes "
    "as [SAVESIZE].\n"
    "Reserved values, set by the system: TODAY, DATE, TIME, NOW, FILESIZE, FILEDATE, FILETIME "
    "and FOCUS.";

const char* const kNoInformation = "No information is required for this action.";

// Lenient reading of a number box: blanks around the number are dropped, and whatever is not
// wholly a number becomes 0. " 12 " gives 12, "12a" gives 0, an empty text gives 0. A minus sign
// is accepted, so "-5" gives -5 and is left for validate() to refuse.
std::int32_t parseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    text = withoutTrailingBlanks(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects digits followed by other text. from_chars also reports an error for a
    // leading plus sign and for values beyond 32 bits, so "+5" and "3000000000" both give 0.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

// The table of actions: for each its group, its caption, the fields its page shows in order, and
// the help text. It is built on the first call and lives until the program ends, so pointers into
// it stay valid. The first call has to come after this file's string constants are built, not from
// another file's static initialization.
const std::vector<ScriptActionPage>& scriptActionPages() {
    static const std::vector<ScriptActionPage> pages = {
        {kActionSendKeystrokes, "Basic Actions", "Keys", {F::Keystrokes}, kKeysHelp},
        {kActionSetFocus, "Basic Actions", "Focus", {F::FocusWindow}, kFocusHelp},
        {kActionWait,
         "Basic Actions",
         "Wait",
         {F::SecondsToWait, F::AndOr, F::WaitWindow},
         kWaitHelp},
        {kActionDisplayMessage,
         "Basic Actions",
         "Display Message",
         {F::MessageTitle, F::Message},
         "This will display a message with a title, and OK button."},
        {kActionIfWindow,
         "Conditions",
         "If Window",
         {F::WindowCondition, F::WindowToCheck},
         kIfWindowHelp},
        {kActionIfTimeElapsed,
         "Conditions",
         "If Time",
         {F::TimeCondition, F::TimeSeconds},
         kIfTimeHelp},
        {kActionIfValue,
         "Conditions",
         "If Var",
         {F::ValueName, F::Comparison, F::CompareTo},
         kIfValueHelp},
        {kActionEndIf, "Conditions", "End If", {}, {}},
        {kActionStartProgram,
         "Program Control",
         "Start",
         {F::ProgramCommand, F::StartIn},
         kStartProgramHelp},
        {kActionCloseProgram, "Program Control", "Close", {F::Executable}, kCloseProgramHelp},
        {kActionStartScript,
         "Program Control",
         "Start Script",
         {F::ScriptFile, F::ScriptType},
         kStartScriptHelp},
        {kActionDde,
         "Program Control",
         "DDE",
         {F::DdeApplication, F::DdeTopic, F::DdeCommand},
         kDdeHelp},
        {kActionFileActions,
         "Miscellaneous",
         "File Actions",
         {F::FileAction, F::FileParameter1, F::FileParameter2},
         kFileActionsHelp},
        {kActionSendEmail,
         "Miscellaneous",
         "Send Email",
         {F::EmailMessage},
         "Send a message via the Internet."},
        {kActionSetValue,
         "Miscellaneous",
         "Set Var",
         {F::SetValueName, F::SetValueValue},
         kSetValueHelp},
        {kActionExitScript, "Miscellaneous", "Other", {}, {}},
    };
    return pages;
}

const ScriptActionPage* scriptActionPage(std::string_view shownAction) {
    shownAction = withoutTrailingBlanks(shownAction);
    // The form shows the exit action under kOtherAction, while the table lists it under its real
    // name. The long DDE name is likewise turned into the one the table uses.
    if (shownAction == kOtherAction) shownAction = kActionExitScript;
    if (shownAction == kActionDdeLong) shownAction = kActionDde;
    for (const ScriptActionPage& page : scriptActionPages())
        if (page.action == shownAction) return &page;
    // An action that is blank or has no page gives null, so callers have to test the result before
    // using it.
    return nullptr;
}

MessageBoxRequest internalErrorBox() {
    return {"Internal Error", "Unable to attach script to scheduled item.", BoxIcon::Exclamation,
            kButtonOk, kButtonOk};
}

// Works on its own copy of the item; the caller's record stays as it was. Some record fields are
// shared by several actions, so the And/Or choice and the message texts are lifted into members of
// their own here and put back by finish().
ScriptItemEditor::ScriptItemEditor(const ScriptingRecord& item) : item_(item) {
    const std::string_view action = withoutTrailingBlanks(item_.Action);
    // A Wait item keeps its And/Or in DDEApplicationName, of which only the first three characters
    // count.
    if (action == kActionWait) andOr = item_.DDEApplicationName.substr(0, kAndOrWidth);
    if (action == kActionDisplayMessage) {
        message = item_.DDEApplicationName;
        messageTitle = item_.DDEApplicationTopic;
    }
    // Covers items of other actions and Wait items stored without a choice, so the Wait page
    // starts with "And".
    if (andOr.empty()) andOr = "And";
    // Copied before item_.Action is assigned below, because `action` is only a view into that
    // string and must not be used afterwards.
    shownAction_ = std::string(action);
    if (action == kActionExitScript) {
        // The real name is kept aside while the form shows kOtherAction; finish() puts it back. An
        // item that was already stored as kOtherAction does not come through here, so its
        // realAction_ stays empty.
        realAction_ = std::string(kActionExitScript);
        shownAction_ = std::string(kOtherAction);
        item_.Action = shownAction_;
    }
}

// Switches the item to another action without clearing its other fields. Since pages share record
// fields, text carries over: a command typed for Start Program shows up as the executable when
// Close Program is chosen.
void ScriptItemEditor::chooseAction(std::string_view action) {
    action = withoutTrailingBlanks(action);
    if (action == kActionExitScript || action == kOtherAction) {
        realAction_ = std::string(kActionExitScript);
        shownAction_ = std::string(kOtherAction);
    } else {
        // realAction_ may still hold the exit action from an earlier choice. That does no harm, as
        // finish() reads it only while the action is kOtherAction.
        shownAction_ = fitText(action, kActionWidth);
    }
    item_.Action = shownAction_;
}

// The page's fields mapped to the record. Names of record fields say little here, because one
// field serves several actions; the current action decides what its content means. setText() has
// to use the same mapping, or a value typed into one box would come back in another.
std::string ScriptItemEditor::text(ItemField field) const {
    const ScriptingRecord& r = item_;
    switch (field) {
        case F::Keystrokes:
            return r.Keystrokes;
        case F::FocusWindow:
            return r.FocusOnWindow;
        case F::SecondsToWait:
            return std::to_string(r.SecondsToWait);
        // Taken from the editor and not the record: DDEApplicationName also holds the DDE
        // application, so a message or And/Or kept there would appear on the DDE page after a
        // change of action.
        case F::AndOr:
            return andOr;
        case F::WaitWindow:
            return r.WaitForWindow;
        case F::MessageTitle:
            return messageTitle;
        case F::Message:
            return message;
        case F::WindowCondition:
            return r.WindowExistance;
        case F::WindowToCheck:
            return r.WindowTitleToCheckFor;
        case F::TimeCondition:
            return r.IfTimeElapsed;
        case F::TimeSeconds:
            return std::to_string(r.TimeElapsed);
        // If Value spreads its comparison over three fields: SAVESIZE <> [FILESIZE] is stored as
        // Command "SAVESIZE", WindowTitleToCheckFor "<>" and WaitForWindow "[FILESIZE]".
        case F::ValueName:
            return r.Command;
        case F::Comparison:
            return r.WindowTitleToCheckFor;
        case F::CompareTo:
            return r.WaitForWindow;
        case F::ProgramCommand:
        case F::Executable:
        case F::ScriptFile:
        case F::FileParameter1:
        // Set Value stores the other way round from If Value: for SAVESIZE = [FILESIZE] the value
        // "[FILESIZE]" is in Command and the name "SAVESIZE" in Path.
        case F::SetValueValue:
            return r.Command;
        case F::StartIn:
        case F::ScriptType:
        case F::FileParameter2:
        case F::SetValueName:
            return r.Path;
        case F::DdeApplication:
            return r.DDEApplicationName;
        case F::DdeTopic:
            return r.DDEApplicationTopic;
        case F::DdeCommand:
            return r.DDECommand;
        case F::FileAction:
            return r.DDEType;
        case F::EmailMessage:
            return std::to_string(r.EmailID);
    }
    // Reached only by a value that has no case above. Without a default case the compiler can warn
    // when a new field is added but not handled.
    return {};
}

// The counterpart of text(), storing what the user typed. Texts pass through fitText with the
// width of their field; numbers go through parseNumber and are not range-checked until validate().
void ScriptItemEditor::setText(ItemField field, std::string_view value) {
    ScriptingRecord& r = item_;
    // Returns nothing, which is what allows the cases below to write `return set(...)` in a void
    // method. It takes `value` by reference, so it must not outlive this call.
    const auto set = [&](std::string& target, std::size_t width) {
        target = fitText(value, width);
    };
    switch (field) {
        case F::Keystrokes:
            return set(r.Keystrokes, 255);
        case F::FocusWindow:
            return set(r.FocusOnWindow, 255);
        case F::SecondsToWait:
            // A text that is no number is stored as 0, so the box shows 0 when it is read back
            // with text().
            r.SecondsToWait = parseNumber(value);
            return;
        case F::AndOr:
            return set(andOr, kAndOrWidth);
        case F::WaitWindow:
            return set(r.WaitForWindow, 255);
        case F::MessageTitle:
            return set(messageTitle, kMessageWidth);
        case F::Message:
            return set(message, kMessageWidth);
        case F::WindowCondition:
            return set(r.WindowExistance, 20);
        case F::WindowToCheck:
            return set(r.WindowTitleToCheckFor, 255);
        case F::TimeCondition:
            return set(r.IfTimeElapsed, 20);
        case F::TimeSeconds:
            // The same record field is the time limit of Start Program, so a number typed for If
            // Time stays in place when the action is changed to Start Program.
            r.TimeElapsed = parseNumber(value);
            return;
        case F::ValueName:
            return set(r.Command, 255);
        case F::Comparison:
            return set(r.WindowTitleToCheckFor, 255);
        case F::CompareTo:
            return set(r.WaitForWindow, 255);
        case F::ProgramCommand:
        case F::Executable:
        case F::ScriptFile:
        case F::FileParameter1:
        case F::SetValueValue:
            return set(r.Command, 255);
        case F::StartIn:
        case F::ScriptType:
        case F::FileParameter2:
        case F::SetValueName:
            return set(r.Path, 255);
        case F::DdeApplication:
            return set(r.DDEApplicationName, 80);
        case F::DdeTopic:
            return set(r.DDEApplicationTopic, 80);
        case F::DdeCommand:
            return set(r.DDECommand, 80);
        case F::FileAction:
            return set(r.DDEType, 20);
        case F::EmailMessage:
            r.EmailID = parseNumber(value);
            return;
    }
}

// Checks the seconds of the chosen action only; a bad number left over from another action is
// ignored unless the chosen one uses that field. Returns the box to show, or nothing when the item
// is fine. It changes nothing, and finish() does not repeat these checks, so it has to be called
// separately.
std::optional<MessageBoxRequest> ScriptItemEditor::validate() const {
    const std::string range = "0 and " + std::to_string(kMaxItemSeconds);
    const std::string_view action = withoutTrailingBlanks(item_.Action);
    // Both ends are allowed: 0 and kMaxItemSeconds pass, -1 and kMaxItemSeconds + 1 do not. Text
    // that was no number has become 0 and therefore passes.
    const auto outOfRange = [](std::int32_t value) { return value < 0 || value > kMaxItemSeconds; };
    if (action == kActionWait && outOfRange(item_.SecondsToWait))
        return warningRequest(WarningKind::Range, "Seconds To Wait", range, {});
    if (action == kActionIfTimeElapsed && outOfRange(item_.TimeElapsed))
        return warningRequest(WarningKind::Range, "Time (seconds)", range, {});
    // Start Program has no time field on its page in the table above, but it keeps its time limit
    // in TimeElapsed, hence the check under a different label.
    if (action == kActionStartProgram && outOfRange(item_.TimeElapsed))
        return warningRequest(WarningKind::Range, "Time out for wait (seconds)", range, {});
    return std::nullopt;
}

// Turns the edited item into the form that is stored: members go back into their shared record
// fields and the shown name becomes the real one. A second call after success changes nothing
// more, since the action is then no longer kOtherAction.
std::optional<MessageBoxRequest> ScriptItemEditor::finish() {
    const std::string_view action = withoutTrailingBlanks(item_.Action);
    // Overwrites whatever DDEApplicationName held, such as an application name typed before the
    // action was changed to Wait.
    if (action == kActionWait) item_.DDEApplicationName = fitText(andOr, kAndOrWidth);
    if (action == kActionDisplayMessage) {
        // The reverse of the constructor: the message goes into DDEApplicationName and the title
        // into DDEApplicationTopic.
        item_.DDEApplicationName = fitText(message, kMessageWidth);
        item_.DDEApplicationTopic = fitText(messageTitle, kMessageWidth);
    }
    if (action == kOtherAction) {
        // `action` views the string assigned here, so the test below looks at item_.Action
        // instead.
        item_.Action = realAction_.empty() ? std::string(kOtherAction) : realAction_;
        // Happens when the item was loaded as kOtherAction and the exit action was never chosen,
        // so the real name is unknown. The action stays kOtherAction; choosing it through
        // chooseAction() sets realAction_, and the next finish() then succeeds.
        if (item_.Action == kOtherAction)
            return MessageBoxRequest{"Error",
                                     "\"Other\" script item not recorded correctly.  Re-enter.",
                                     BoxIcon::Exclamation, kButtonOk, kButtonOk};
    }
    return std::nullopt;
}

}  // namespace qv
