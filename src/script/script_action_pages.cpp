// The item form's page of every action: rows, help texts, working copies and limits.
#include "script/script_action_pages.h"

#include "core/fixed_text.h"
#include "script/script_action_table.h"

namespace qv {

namespace {

using F = ItemField;
using R = ScriptItem;
using S = RowShape;
using B = PageButton;

// The forms of a window title, shared by the help of the actions that name a window.
#define QV_TITLE_FORMS                                                                          \
    "Name the window by its title in one of these forms (letter case does not matter):\n"       \
    "  - the exact title, for example: Untitled - Text Editor\n"                                \
    "  - the first characters that make it unique, followed by an asterisk: Untitled - *\n"     \
    "  - an asterisk followed by a phrase anywhere in the title: *Text Editor\n"                \
    "  - a program's file name such as gedit is matched like an exact title, so it finds only " \
    "a window titled exactly so.\n"                                                             \
    "Pick a title of an open window from the list, or type one."

constexpr std::string_view kKeysHelp =
    "Types the keystrokes into the window that has the focus, as if you typed them. Give that "
    "window the focus first with \"Start Program\" or \"Set Focus\".\n"
    "Plain characters are typed as they are. Special keys and key combinations are written "
    "as a name in square brackets, for example [Enter], [Tab], [AltB] for Alt+B, [CtrlC], "
    "[ShiftF1] or [CtrlAltDelete]. A name in brackets that is no key types the value of that "
    "name, for example [TODAY] types today's date. \"View List of Abbreviations\" lists every "
    "key name.";

constexpr std::string_view kFocusHelp =
    "Gives the focus to a window, bringing it to the front, so that keystrokes go to "
    "it.\n" QV_TITLE_FORMS
    "\n\"Advanced\" adds a text that must appear inside the window, when the title alone "
    "does not pick the right one.";

constexpr std::string_view kWaitHelp =
    "Waits before the next script item: for a number of seconds, for a window, or both. Leave "
    "blank (or 0) what does not apply. With both, \"And\" waits for the seconds and then for "
    "the window; \"Or\" goes on as soon as the window appears or the seconds have "
    "passed.\n" QV_TITLE_FORMS
    "\nPut a tilde (~) in front of the title to wait for the window to disappear "
    "instead.";

constexpr std::string_view kIfWindowHelp =
    "The script items between this item and the next \"...End If\" item run only if the "
    "condition is true: the window exists, or does not exist.\n" QV_TITLE_FORMS;

#undef QV_TITLE_FORMS

constexpr std::string_view kIfTimeHelp =
    "The script items you enter between this item and the next \"End If\" item will only "
    "execute if the condition you specify is true.  The time elapsed is measured from the "
    "execution of the first script item to this script item, in seconds.";

constexpr std::string_view kIfValueHelp =
    "The script items between this item and the next \"...End If\" item run only if the "
    "comparison is true. Value Name is a value set earlier (by \"Set Value\" or a file "
    "action); compare it with a constant, or with another value written in brackets, for "
    "example: SAVESIZE <> [FILESIZE]\n"
    "Reserved values: TODAY, DATE, TIME, NOW, FILESIZE, FILEDATE, FILETIME and FOCUS (the "
    "title of the window that has the focus).";

constexpr std::string_view kStartProgramHelp =
    "Command: the program to start, with its parameters, for example gedit notes.txt, or a "
    "document or web address, which opens in the desktop's application for it. \"Browse\" "
    "picks a program file.\n"
    "Start in: the folder the program starts in. Blank means the program's own folder; "
    "browsing for a program fills it with that program's folder.\n"
    "\"Advanced\" sets waiting for the program to end, its priority, its window mode and how "
    "a document is started.";

constexpr std::string_view kCloseProgramHelp =
    "Executable: the program to end, by its name (for example gedit), or by its full path to "
    "end only the one started from there. Quillvane ends every process of that program.\n"
    "Leave it blank to close the window that has the focus, as its close button would.\n"
    "It is usually kinder to send the keystroke [AltF4] to the program's window instead, so "
    "that it can ask to save its work.";

constexpr std::string_view kStartScriptHelp =
    "Runs the script items of a script file (.qvs):\n"
    "Insert: runs the file's items now, then the rest of this script.\n"
    "Jump to: runs the file's items and skips the rest of this script (and of the scripts "
    "queued behind it).\n"
    "Append: runs the file's items after every script now queued.";

// "DDE" on this system: a method call on the session bus.
constexpr std::string_view kDdeHelp =
    "DDE sends a command to a running program over the session bus (D-Bus).\n"
    "Application: the program's bus name, for example org.example.Editor.\n"
    "Topic: the object path, for example /org/example/Editor.\n"
    "Command: the interface and method joined by a dot, then its arguments separated by "
    "blanks, for example: org.example.Editor.Open \"/home/me/my notes.txt\" 3\n"
    "Put an argument holding blanks in double quotes; write two double quotes for a quote "
    "inside it. Arguments are sent as text, or as numbers and true/false where the program "
    "declares them so. Nothing is run through a shell.\n"
    "If the program is not running, the item is skipped without a message."
    "\nThe application must already be running; its bus name, object paths and methods are "
    "given in its documentation.";

constexpr std::string_view kFileActionsHelp =
    "Copy, Move: Parameter 1 is the file, Parameter 2 where it goes. Delete: the file in "
    "Parameter 1. Make Directory, Remove Directory: the folder in Parameter 1.\n"
    "Get File Date, Get File Time, Get File Size set the system values FILEDATE, FILETIME and "
    "FILESIZE from the file in Parameter 1; If File Exists runs the items up to the next "
    "\"...End If\" only when the file exists. A set value can be tested with \"If Value...\", "
    "for example after Get File Size: FILESIZE > 0.";

constexpr std::string_view kSetValueHelp =
    "Sets a named value, to a constant or to another value written in brackets, for example "
    "SAVESIZE = [FILESIZE] or DAY = MONDAY. Use it later in \"If Value...\" or in keystrokes "
    "as [SAVESIZE].\n"
    "Reserved values, set by the system: TODAY, DATE, TIME, NOW, FILESIZE, FILEDATE, FILETIME "
    "and FOCUS.";

constexpr std::string_view kChooseAFile = "Choose a File";

constexpr PageRow kKeysRows[] = {
    {S::Line, "&Keystrokes:", F::Keystrokes},
    {S::Button, {}, {}, {}, {}, B::KeyList, "View List of Abbreviations"},
};
constexpr PageRow kFocusRows[] = {
    {S::WindowTitles, "Foc&us On Window:", F::FocusWindow},
    {S::Button, {}, {}, {}, {}, B::ChildFocus, "Advanced"},
};
constexpr PageRow kWaitRows[] = {
    {S::Number, "&Seconds To Wait Before Next Script Item Executes:", F::SecondsToWait},
    {S::RadioPair, {}, F::AndOr, kAndOrChoices},
    {S::WindowTitles, "Wait For Window:", F::WaitWindow},
    {S::Button, {}, {}, {}, {}, B::ChildText, "Advanced"},
};
constexpr PageRow kDisplayMessageRows[] = {
    {S::Line, "Message Title:", F::MessageTitle},
    {S::Line, "Message:", F::Message},
};
constexpr PageRow kIfWindowRows[] = {
    {S::RadioPair, "Condition", F::WindowCondition, kWindowConditions},
    {S::WindowTitles, "Window Title To Check For:", F::WindowToCheck},
    {S::Button, {}, {}, {}, {}, B::ChildText, "Advanced"},
};
constexpr PageRow kIfTimeRows[] = {
    {S::RadioPair, "Condition", F::TimeCondition, kTimeConditions},
    {S::Number, "Time (seconds):", F::TimeSeconds},
};
constexpr PageRow kIfValueRows[] = {
    {S::Line, "Value Name:", F::ValueName},
    {S::Choices, "Comparison:", F::Comparison, kComparisons},
    {S::Line, "Compare to:", F::CompareTo},
};
constexpr PageRow kStartProgramRows[] = {
    {S::Line,
     "Comma&nd:",
     F::ProgramCommand,
     {},
     "Program to start",
     B::BrowseProgram,
     "&Browse",
     "Select an application to start"},
    {S::Line, "Start &in:", F::StartIn, {}, "Directory (Folder) to start the command in"},
    {S::Button, {}, {}, {}, {}, B::ProgramOptions, "&Advanced"},
};
constexpr PageRow kCloseProgramRows[] = {
    {S::Line, "Execu&table:", F::Executable, {}, {}, B::BrowseProgram, "&Browse"},
};
constexpr PageRow kStartScriptRows[] = {
    {S::Line, "Script:", F::ScriptFile, {}, {}, B::ChooseScriptFile, "...", kChooseAFile},
    {S::Choices, "Type:", F::ScriptType, kStartScriptTypes},
};
constexpr PageRow kDdeRows[] = {
    {S::Line, "DDE &Application Name:", F::DdeApplication},
    {S::Line, "DDE A&pplication Topic:", F::DdeTopic},
    {S::Line, "DDE &Command:", F::DdeCommand},
};
constexpr PageRow kFileActionsRows[] = {
    {S::Choices, "File Action:", F::FileAction, kFileActionNames},
    {S::Line, "Parameter 1:", F::FileParameter1, {}, {}, B::ChooseAnyFile, "Select a file"},
    {S::Line, "Parameter 2:", F::FileParameter2, {}, {}, B::ChooseAnyFile, "...", kChooseAFile},
};
constexpr PageRow kSendEmailRows[] = {
    {S::MessagePick, {}, F::EmailMessage, {}, {}, B::None, "Select &Message"},
};
constexpr PageRow kSetValueRows[] = {
    {S::Line, "Value Name:", F::SetValueName},
    {S::Line, "Value:", F::SetValueValue},
};

constexpr WorkingCopy kWaitCopies[] = {{F::AndOr, &R::DDEApplicationName, 3}};
constexpr WorkingCopy kMessageCopies[] = {
    {F::Message, &R::DDEApplicationName, kItemDdeText},
    {F::MessageTitle, &R::DDEApplicationTopic, kItemDdeText},
};

}  // namespace

namespace action_pages {
constinit const ScriptActionPage kKeys{kActionSendKeystrokes, "Basic Actions", "Keys", kKeysRows,
                                       kKeysHelp};
constinit const ScriptActionPage kFocus{kActionSetFocus, "Basic Actions", "Focus", kFocusRows,
                                        kFocusHelp};
constinit const ScriptActionPage kWait{kActionWait,
                                       "Basic Actions",
                                       "Wait",
                                       kWaitRows,
                                       kWaitHelp,
                                       kWaitCopies,
                                       {&R::SecondsToWait, "Seconds To Wait"}};
constinit const ScriptActionPage kDisplayMessage{
    kActionDisplayMessage,
    "Basic Actions",
    "Display Message",
    kDisplayMessageRows,
    "This will display a message with a title, and OK button.",
    kMessageCopies};
constinit const ScriptActionPage kIfWindow{kActionIfWindow, "Conditions", "If Window",
                                           kIfWindowRows, kIfWindowHelp};
constinit const ScriptActionPage kIfTime{kActionIfTimeElapsed,
                                         "Conditions",
                                         "If Time",
                                         kIfTimeRows,
                                         kIfTimeHelp,
                                         {},
                                         {&R::TimeElapsed, "Time (seconds)"}};
constinit const ScriptActionPage kIfValue{kActionIfValue, "Conditions", "If Var", kIfValueRows,
                                          kIfValueHelp};
constinit const ScriptActionPage kEndIf{kActionEndIf, "Conditions", "End If", {}, {}};
constinit const ScriptActionPage kStartProgram{kActionStartProgram,
                                               "Program Control",
                                               "Start",
                                               kStartProgramRows,
                                               kStartProgramHelp,
                                               {},
                                               {&R::TimeElapsed, "Time out for wait (seconds)"}};
constinit const ScriptActionPage kCloseProgram{kActionCloseProgram, "Program Control", "Close",
                                               kCloseProgramRows, kCloseProgramHelp};
constinit const ScriptActionPage kStartScript{kActionStartScript, "Program Control", "Start Script",
                                              kStartScriptRows, kStartScriptHelp};
constinit const ScriptActionPage kDde{kActionDde, "Program Control", "DDE", kDdeRows, kDdeHelp};
constinit const ScriptActionPage kFileActions{kActionFileActions, "Miscellaneous", "File Actions",
                                              kFileActionsRows, kFileActionsHelp};
constinit const ScriptActionPage kSendEmail{kActionSendEmail, "Miscellaneous", "Send Email",
                                            kSendEmailRows, "Send a message via the Internet."};
constinit const ScriptActionPage kSetValue{kActionSetValue, "Miscellaneous", "Set Var",
                                           kSetValueRows, kSetValueHelp};
constinit const ScriptActionPage kOther{kActionExitScript, "Miscellaneous", "Other", {}, {}};
}  // namespace action_pages

std::vector<ItemField> ScriptActionPage::fields() const {
    std::vector<ItemField> shown;
    for (const PageRow& row : rows)
        if (row.shape != RowShape::Button) shown.push_back(row.field);
    return shown;
}

ItemMember storedMemberOf(ItemField field) {
    switch (field) {
        case F::Keystrokes:
            return textMember(&R::Keystrokes, kItemLongText);
        case F::FocusWindow:
            return textMember(&R::FocusOnWindow, kItemLongText);
        case F::SecondsToWait:
            return numberMember(&R::SecondsToWait);
        case F::AndOr:
        case F::Message:
        case F::DdeApplication:
            return textMember(&R::DDEApplicationName, kItemDdeText);
        case F::MessageTitle:
        case F::DdeTopic:
            return textMember(&R::DDEApplicationTopic, kItemDdeText);
        case F::WaitWindow:
        case F::CompareTo:
            return textMember(&R::WaitForWindow, kItemLongText);
        case F::WindowCondition:
            return textMember(&R::WindowExistance, kItemShortText);
        case F::WindowToCheck:
        case F::Comparison:
            return textMember(&R::WindowTitleToCheckFor, kItemLongText);
        case F::TimeCondition:
            return textMember(&R::IfTimeElapsed, kItemShortText);
        case F::TimeSeconds:
            return numberMember(&R::TimeElapsed);
        case F::ValueName:
        case F::ProgramCommand:
        case F::Executable:
        case F::ScriptFile:
        case F::FileParameter1:
        case F::SetValueValue:
            return textMember(&R::Command, kItemLongText);
        case F::StartIn:
        case F::ScriptType:
        case F::FileParameter2:
        case F::SetValueName:
            return textMember(&R::Path, kItemLongText);
        case F::DdeCommand:
            return textMember(&R::DDECommand, kItemDdeText);
        case F::FileAction:
            return textMember(&R::DDEType, kItemShortText);
        case F::EmailMessage:
            return numberMember(&R::EmailID);
    }
    return {};
}

std::vector<ItemMember> membersSetBy(PageButton button) {
    switch (button) {
        case B::ChildFocus:
            return {textMember(&R::WaitForWindow, kItemLongText)};
        case B::ChildText:
            return {textMember(&R::FocusOnWindow, kItemLongText)};
        case B::ProgramOptions:
            return {textMember(&R::DDEApplicationName, kItemDdeText),
                    textMember(&R::DDEApplicationTopic, kItemDdeText),
                    numberMember(&R::TimeElapsed)};
        case B::None:
        case B::BrowseProgram:
        case B::KeyList:
        case B::ChooseScriptFile:
        case B::ChooseAnyFile:
            break;
    }
    return {};
}

const std::vector<std::reference_wrapper<const ScriptActionPage>>& scriptActionPages() {
    static const auto pages = [] {
        std::vector<std::reference_wrapper<const ScriptActionPage>> offered;
        for (const ScriptActionRow& row : kScriptActionTable)
            if (row.page != nullptr) offered.emplace_back(*row.page);
        return offered;
    }();
    return pages;
}

const WorkingCopy* workingCopyOf(ItemField field) {
    for (const ScriptActionPage& page : scriptActionPages())
        for (const WorkingCopy& copy : page.copies)
            if (copy.field == field) return &copy;
    return nullptr;
}

const ScriptActionPage* scriptActionPage(std::string_view shownAction) {
    if (withoutTrailingBlanks(shownAction) == kOtherAction) return &action_pages::kOther;
    return scriptActionRow(scriptActionOf(shownAction)).page;
}

}  // namespace qv
