// The runner's step in each row of the action table is that action's own: for every action one
// item is performed against recording fakes and leaves the trace only that action leaves; only
// a text no action has is reported as not a script action.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "core/fixed_text.h"
#include "runner_fakes.h"
#include "script/script_action_table.h"
#include "script/script_runner.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

// One runner with fresh fakes, for one action.
struct Rig {
    // The clock stands still unless the pacer moves it, so waiting for keystrokes costs no real
    // time.
    ManualClock clock{82000, timeFromHms(9, 0)};
    ScriptQueue queue;
    test::ScriptedPrompter prompter;
    test::RecordingLog log;
    ValueList values{clock};
    test::RecordingDesktop desktop;
    test::RecordingLauncher launcher;
    test::RecordingBus bus;
    Settings settings;
    test::ClockPacer pacer{clock};
    // Built from the members above, so it must be declared after them.
    ScriptRunner runner{
        {queue, clock, prompter, log, values, desktop, launcher, bus, settings, pacer}};
    // Filled by the callbacks the test installs on the runner, not by the runner directly.
    std::vector<std::string> failures;
    std::vector<std::int32_t> mailed;
    test::TempFolder folder;

    std::vector<std::string> queuedActions() const {
        std::vector<std::string> actions;
        for (const ScriptQueueEntry& entry : queue.snapshot()) actions.push_back(entry.item.Action);
        return actions;
    }
};

// One row of the test. prepare fills in the item and sets up the fakes before the step runs;
// performed then looks for the trace. The item already carries the action's text when prepare gets
// it, so prepare may replace it.
struct StepCase {
    ScriptAction action;
    std::function<void(ScriptItem&, Rig&)> prepare;
    std::function<bool(const Rig&)> performed;
};

// The other fields keep their defaults, with no later time to wait for, so the step is performed
// at once.
ScriptQueueEntry due(ScriptItem item) {
    ScriptQueueEntry entry;
    entry.item = std::move(item);
    return entry;
}

// The queue after a step that is finished and lets the script go on: the tested item is gone, the
// next one has not been performed yet.
const std::vector<std::string> kAfter = {"Set Value", "**End**"};

TEST(ScriptActionSteps, EveryActionIsPerformedByItsOwnStep) {
    const StepCase cases[] = {
        {ScriptAction::SendKeystrokes, [](ScriptItem& i, Rig&) { i.Keystrokes = "abc"; },
         [](const Rig& r) { return r.desktop.allTyped() == "abc"; }},
        {ScriptAction::SetFocus,
         [](ScriptItem& i, Rig& r) {
             // The fake desktop has only the windows a case opens, so the window must be there
             // before the step looks for it.
             r.desktop.open("Editor");
             i.FocusOnWindow = "Editor";
         },
         [](const Rig& r) { return r.desktop.focused.size() == 1; }},
        {ScriptAction::Wait,  // a window wait whose window is gone already ends at once
         [](ScriptItem& i, Rig&) { i.WaitForWindow = "~Gone"; },
         [](const Rig& r) { return r.queuedActions() == kAfter && r.desktop.listings > 0; }},
        {ScriptAction::DisplayMessage,
         [](ScriptItem& i, Rig& r) {
             i.DDEApplicationName = "Backup done";
             i.DDEApplicationTopic = "Nightly";
             // The answer has to be ready before the step runs, since the box is answered while it
             // is being shown.
             r.prompter.expect(kButtonOk, "Nightly");
         },
         [](const Rig& r) { return r.prompter.boxes().at(0).text == "Backup done"; }},
        {ScriptAction::IfWindow,  // fails: its block goes, up to the end of the queue
         [](ScriptItem& i, Rig&) {
             // No such window is open, and with no End If in the queue the skipping takes the end
             // marker as well, so the queue ends up empty.
             i.WindowTitleToCheckFor = "Nowhere";
             i.WindowExistance = "Window Exists";
         },
         [](const Rig& r) { return r.queue.isEmpty(); }},
        {ScriptAction::IfTimeElapsed,  // the deadline (day 0) has passed: "Less" fails
         [](ScriptItem& i, Rig&) { i.IfTimeElapsed = "Less Than"; },
         [](const Rig& r) { return r.queue.isEmpty(); }},
        {ScriptAction::IfValue,
         [](ScriptItem& i, Rig&) {
             // A has no value and the field to compare with is left empty, so the two are equal
             // and the log must say *TRUE*.
             i.Command = "A";
             i.WindowTitleToCheckFor = "=";
         },
         [](const Rig& r) {
             // The action's 11 characters are padded with 16 blanks to 27, and one more blank
             // precedes the verdict.
             return r.log.data("Script").at(0) == padText("If Value...", 27) + " *TRUE*";
         }},
        {ScriptAction::EndIf, [](ScriptItem&, Rig&) {},
         [](const Rig& r) { return r.queuedActions() == kAfter; }},
        {ScriptAction::StartProgram, [](ScriptItem& i, Rig&) { i.Command = "gedit"; },
         [](const Rig& r) { return r.launcher.starts.size() == 1; }},
        {ScriptAction::CloseProgram, [](ScriptItem& i, Rig&) { i.Command = "gedit"; },
         [](const Rig& r) { return r.launcher.ended == std::vector<std::string>{"gedit"}; }},
        {ScriptAction::StartScript,  // jumps to a file that is not there: everything goes
         [](ScriptItem& i, Rig& r) {
             i.Command = r.folder.file("missing.qvs");
             i.Path = "Jump to (Execute and skip)";
             r.prompter.expect(kButtonOk, "File Access Error");
         },
         [](const Rig& r) { return r.queue.isEmpty(); }},
        {ScriptAction::Dde,
         [](ScriptItem& i, Rig&) {
             i.DDEApplicationName = "org.example.Editor";
             i.DDEApplicationTopic = "/org/example/Editor";
             i.DDECommand = "org.example.Editor.Save";
         },
         [](const Rig& r) { return r.bus.calls.size() == 1; }},
        {ScriptAction::FileActions,
         [](ScriptItem& i, Rig& r) {
             // This step works on the real file system, inside the temporary folder of this rig.
             i.DDEType = "Make Directory";
             i.Command = r.folder.file("made");
         },
         [](const Rig& r) { return std::filesystem::is_directory(r.folder.file("made")); }},
        {ScriptAction::SendEmail, [](ScriptItem& i, Rig&) { i.EmailID = 12; },
         [](const Rig& r) { return r.mailed == std::vector<std::int32_t>{12}; }},
        {ScriptAction::SetValue,
         [](ScriptItem& i, Rig&) {
             // For Set Value, Path holds the name and Command the value.
             i.Path = "A";
             i.Command = "1";
         },
         [](const Rig& r) { return r.values.GetValue("A") == "1"; }},
        {ScriptAction::ExitScript, [](ScriptItem&, Rig&) {},
         [](const Rig& r) { return r.queue.isEmpty(); }},
        {ScriptAction::WaitForProgramEnd,  // the started program still runs: the wait stays
         [](ScriptItem&, Rig& r) {
             // With the program still running the item must stay at the head of the queue; a
             // finished wait would have left it.
             r.launcher.status = {ProcessState::Running, 0};
         },
         [](const Rig& r) { return r.queuedActions().at(0) == "Wait for Program End"; }},
        {ScriptAction::EndMarker, [](ScriptItem&, Rig&) {},
         [](const Rig& r) { return r.queuedActions() == kAfter; }},
        {ScriptAction::Other,
         [](ScriptItem& i, Rig& r) {
             // The table row has no text of its own, so the item gets one that matches no action.
             i.Action = "Other";
             r.prompter.expect(kButtonOk, "Script Error");
         },
         [](const Rig& r) { return r.prompter.boxes().size() == 1; }},
    };
    std::set<ScriptAction> covered;
    for (const StepCase& c : cases) {
        const ScriptActionRow& row = scriptActionRow(c.action);
        SCOPED_TRACE(row.text.empty() ? std::string("(any other text)") : std::string(row.text));
        covered.insert(c.action);
        // A new rig for each action, so a trace left by one step cannot satisfy the check of
        // another.
        Rig rig;
        rig.runner.setFailureObserver([&rig](const ScriptQueueEntry&, std::string_view why) {
            // The reason arrives as a view, so it is stored as a string of its own that outlasts
            // the call.
            rig.failures.emplace_back(why);
        });
        rig.runner.setMessageSender([&rig](std::int32_t id) -> std::optional<std::string> {
            rig.mailed.push_back(id);
            return std::nullopt;
        });
        ScriptItem item;
        item.Action = std::string(row.text);
        c.prepare(item, rig);
        ScriptItem after;
        after.Action = "Set Value";
        ScriptQueueEntry end;
        end.item.Action = "**End**";
        // The tested item comes first, with one ordinary item and the end marker behind it. What
        // is left of these two tells a step that went on from one that emptied the queue.
        rig.queue.append({due(item), due(after), end});
        // A single call performs only the head, which is why "Set Value" is still queued in
        // kAfter.
        rig.runner.ExecuteHead();
        EXPECT_TRUE(c.performed(rig));
        EXPECT_TRUE(rig.prompter.allAnswersUsed());
        const bool invalid = std::find(rig.failures.begin(), rig.failures.end(),
                                       "not a script action") != rig.failures.end();
        // Checked both ways: a known action must not be reported as unknown, and the unknown text
        // must be.
        EXPECT_EQ(invalid, c.action == ScriptAction::Other);
    }
    // A set counts each action once, so a row added to the table without a case here fails the
    // test.
    EXPECT_EQ(covered.size(), kScriptActionTable.size());
}

}  // namespace
}  // namespace qv
