// The item form's page of every action: rows, help, working copies and limits.
#include "script/script_action_pages.h"

#include "core/fixed_text.h"
#include "script/script_action_table.h"
#include "script/script_help_texts.h"
#include "store/table_catalog.h"

namespace qv {

namespace {

using F = ItemField;
using R = ScriptItem;
using S = RowShape;
using B = PageButton;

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

const std::string& storedFieldName(ItemField field) {
    // The descriptor places each field by its offset in the record: the member's offset in
    // an item names it.
    static const ScriptItem probe{};
    const ItemMember member = storedMemberOf(field);
    const void* at = member.text ? static_cast<const void*>(&(probe.*member.text))
                                 : static_cast<const void*>(&(probe.*member.number));
    const auto offset = static_cast<std::size_t>(static_cast<const char*>(at) -
                                                 reinterpret_cast<const char*>(&probe));
    for (const FieldDescriptor& stored : scriptingTable().fields)
        if (stored.offset == offset) return stored.name;
    static const std::string none;
    return none;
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
