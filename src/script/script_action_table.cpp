// The rows of the action table.
#include "script/script_action_table.h"

#include "script/action_descriptions.h"
#include "script/script_runner.h"

namespace qv {

// The runner's steps, named here for the rows (they are private to the runner).
struct ScriptActionSteps {
    using Runner = ScriptRunner;
    static constexpr RunStep sendKeystrokes = &Runner::sendKeystrokes;
    static constexpr RunStep setFocus = &Runner::setFocus;
    static constexpr RunStep wait = &Runner::waitItem;
    static constexpr RunStep displayMessage = &Runner::displayMessage;
    static constexpr RunStep ifWindow = &Runner::ifWindow;
    static constexpr RunStep ifTimeElapsed = &Runner::ifTimeElapsed;
    static constexpr RunStep ifValue = &Runner::ifValue;
    static constexpr RunStep marker = &Runner::marker;
    static constexpr RunStep startProgram = &Runner::startProgram;
    static constexpr RunStep closeProgram = &Runner::closeProgram;
    static constexpr RunStep startScript = &Runner::startScriptItem;
    static constexpr RunStep dde = &Runner::ddeItem;
    static constexpr RunStep fileAction = &Runner::fileAction;
    static constexpr RunStep sendEmail = &Runner::sendEmail;
    static constexpr RunStep setValue = &Runner::setValue;
    static constexpr RunStep exitScript = &Runner::exitScript;
    static constexpr RunStep waitForProgramEnd = &Runner::waitForProgramEnd;
    static constexpr RunStep invalid = &Runner::invalidAction;
};

namespace {

using R = ScriptItem;
using A = ScriptAction;
using Step = ScriptActionSteps;
namespace P = action_pages;

constexpr ItemMember kKeystrokes = textMember(&R::Keystrokes, kItemLongText);
constexpr ItemMember kSecondsToWait = numberMember(&R::SecondsToWait);
constexpr ItemMember kWaitForWindow = textMember(&R::WaitForWindow, kItemLongText);
constexpr ItemMember kFocusOnWindow = textMember(&R::FocusOnWindow, kItemLongText);
constexpr ItemMember kWindowExistance = textMember(&R::WindowExistance, kItemShortText);
constexpr ItemMember kWindowTitle = textMember(&R::WindowTitleToCheckFor, kItemLongText);
constexpr ItemMember kIfTimeElapsed = textMember(&R::IfTimeElapsed, kItemShortText);
constexpr ItemMember kTimeElapsed = numberMember(&R::TimeElapsed);
constexpr ItemMember kNextTaskId = numberMember(&R::NextTaskID);
constexpr ItemMember kEmailId = numberMember(&R::EmailID);
constexpr ItemMember kCommand = textMember(&R::Command, kItemLongText);
constexpr ItemMember kPath = textMember(&R::Path, kItemLongText);
constexpr ItemMember kDdeType = textMember(&R::DDEType, kItemShortText);
constexpr ItemMember kDdeName = textMember(&R::DDEApplicationName, kItemDdeText);
constexpr ItemMember kDdeTopic = textMember(&R::DDEApplicationTopic, kItemDdeText);
constexpr ItemMember kDdeLinkItem = textMember(&R::DDELinkItem, kItemDdeText);
constexpr ItemMember kDdeCommand = textMember(&R::DDECommand, kItemDdeText);

constexpr ItemMember kSendKeystrokesFields[] = {kKeystrokes};
constexpr ItemMember kSetFocusFields[] = {kFocusOnWindow, kWaitForWindow};
constexpr ItemMember kWaitFields[] = {kSecondsToWait, kWaitForWindow, kDdeName, kFocusOnWindow};
constexpr ItemMember kDisplayMessageFields[] = {kDdeName, kDdeTopic};
constexpr ItemMember kIfWindowFields[] = {kWindowExistance, kWindowTitle, kFocusOnWindow};
constexpr ItemMember kIfTimeElapsedFields[] = {kIfTimeElapsed, kTimeElapsed};
constexpr ItemMember kIfValueFields[] = {kCommand, kWindowTitle, kWaitForWindow};
// The start operand (SCR:DDEApplicationTopic) is not part of the line.
constexpr ItemMember kStartProgramFields[] = {kCommand, kPath, kDdeName, kTimeElapsed, kDdeTopic};
constexpr ItemMember kCloseProgramFields[] = {kCommand};
constexpr ItemMember kStartScriptFields[] = {kCommand, kPath};
constexpr ItemMember kDdeFields[] = {kDdeType, kDdeName, kDdeTopic, kDdeLinkItem, kDdeCommand};
constexpr ItemMember kFileActionsFields[] = {kDdeType, kCommand, kPath};
constexpr ItemMember kSendEmailFields[] = {kEmailId};
constexpr ItemMember kSetValueFields[] = {kPath, kCommand};
// The started program's command, and the deadline of its wait.
constexpr ItemMember kWaitForProgramEndFields[] = {kCommand, kPath, kNextTaskId, kTimeElapsed};

constexpr std::optional<std::size_t> kNoLine = std::nullopt;

}  // namespace

constinit const std::array<ScriptActionRow, static_cast<std::size_t>(ScriptAction::Other) + 1>
    kScriptActionTable{{
        {A::SendKeystrokes, kActionSendKeystrokes, kSendKeystrokesFields, 1, describeKeystrokes,
         reportKeystrokes, &P::kKeys, Step::sendKeystrokes},
        {A::SetFocus, kActionSetFocus, kSetFocusFields, 2, describeFocus, reportFocus, &P::kFocus,
         Step::setFocus},
        {A::Wait, kActionWait, kWaitFields, 4, describeWait, reportWait, &P::kWait, Step::wait},
        {A::DisplayMessage, kActionDisplayMessage, kDisplayMessageFields, 2, describeMessage,
         describeNothing, &P::kDisplayMessage, Step::displayMessage},
        {A::IfWindow, kActionIfWindow, kIfWindowFields, 3, describeIfWindow, reportIfWindow,
         &P::kIfWindow, Step::ifWindow},
        {A::IfTimeElapsed, kActionIfTimeElapsed, kIfTimeElapsedFields, 2, describeIfTimeElapsed,
         describeIfTimeElapsed, &P::kIfTime, Step::ifTimeElapsed},
        {A::IfValue, kActionIfValue, kIfValueFields, 3, describeIfValue, describeNothing,
         &P::kIfValue, Step::ifValue},
        {A::EndIf, kActionEndIf, {}, 0, describeNothing, describeNothing, &P::kEndIf, Step::marker},
        {A::StartProgram, kActionStartProgram, kStartProgramFields, 4, describeCommandAndPath,
         describeCommandAndPath, &P::kStartProgram, Step::startProgram},
        {A::CloseProgram, kActionCloseProgram, kCloseProgramFields, 1, describeCloseProgram,
         describeNothing, &P::kCloseProgram, Step::closeProgram},
        {A::StartScript, kActionStartScript, kStartScriptFields, 2, describeCommandAndPath,
         describeNothing, &P::kStartScript, Step::startScript},
        {A::Dde, kActionDde, kDdeFields, 5, describeDde, describeDde, &P::kDde, Step::dde},
        {A::FileActions, kActionFileActions, kFileActionsFields, 3, describeFileAction,
         describeNothing, &P::kFileActions, Step::fileAction},
        {A::SendEmail, kActionSendEmail, kSendEmailFields, 1, describeNothing, describeNothing,
         &P::kSendEmail, Step::sendEmail},
        {A::SetValue, kActionSetValue, kSetValueFields, 2, describeSetValue, describeNothing,
         &P::kSetValue, Step::setValue},
        {A::ExitScript,
         kActionExitScript,
         {},
         0,
         describeNothing,
         describeNothing,
         &P::kOther,
         Step::exitScript},
        {A::WaitForProgramEnd, kActionWaitForProgramEnd, kWaitForProgramEndFields, kNoLine,
         describeCommandAndPath, describeNothing, nullptr, Step::waitForProgramEnd},
        {A::EndMarker,
         kActionEndMarker,
         {},
         kNoLine,
         describeNothing,
         describeNothing,
         nullptr,
         Step::marker},
        {A::Other, {}, {}, kNoLine, describeNothing, describeNothing, nullptr, Step::invalid},
    }};

}  // namespace qv
