// The whole road on the test desktop: a task made in the task form gets its script through
// "&Scripting" (the script list and the item form: Start Program of the target program, a
// Wait for its window, Send Keystrokes, Close Program), is run with "Run Now" through the task
// monitor, and the target program receives the keys.
#include <gtest/gtest.h>

#include <signal.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "../schedule/schedule_test_support.h"
#include "captured_stdout.h"
#include "messaging/event_log_file.h"
#include "modal_driver.h"
#include "platform/dbus/session_bus.h"
#include "platform/process/process_launcher.h"
#include "schedule/task_monitor.h"
#include "schedule/ui/task_form.h"
#include "script/runner_task_scripts.h"
#include "script/script_runner.h"
#include "script/task_program_starter.h"
#include "script/ui/browse_script.h"
#include "script/ui/update_scripting.h"
#include "scripted_prompter.h"
#include "wait_for.h"

namespace qv::test {
namespace {

// The one link between the steps: the target gets it as caption, the script waits for it, and
// TearDown finds a leftover window by it.
constexpr const char* kTitle = "Scripting E2E Target";
// The bracketed part is a key, not text, so the check at the end looks for the words before it.
constexpr const char* kKeys = "typed through the form[Tab]";

// Adds one item through "&Add" of the open script list.
void addThroughForm(BrowseScript& list, const char* action,
                    std::function<void(UpdateScripting&)> fill) {
    // Registered before the click, because the click opens a modal form and returns once that form
    // has closed.
    const auto adding = whenModalTitled("Adding Scripting", [action, fill](QWidget* window) {
        auto* form = qobject_cast<UpdateScripting*>(window);
        // The action comes first: OK takes the entries of the page on show, so fill must find the
        // right page open.
        form->actionRadio(action)->click();
        fill(*form);
        form->ok();
    });
    list.button("&Add")->click();
}

// A widget that is neither a line edit nor a combo box is left as it is, without a failure.
void setText(UpdateScripting& form, ItemField field, const QString& text) {
    QWidget* widget = form.fieldWidget(field);
    if (auto* entry = qobject_cast<QLineEdit*>(widget)) entry->setText(text);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->setEditText(text);
}

class ScriptEditingDesktopTest : public StoreFixture {
  protected:
    // The skip leaves SetUp before the desktop is opened, but TearDown still runs and so has to
    // cope with a null desktop.
    void SetUp() override {
        if (std::getenv("QV_TEST_DESKTOP") == nullptr) GTEST_SKIP() << "needs the test desktop";
        StoreFixture::SetUp();
        desktop = openSystemDesktop();
        ASSERT_NE(desktop, nullptr);
        // Shows that the store is usable and has the category before the form is opened.
        Table<CategoriesRecord> categories(store);
        ASSERT_EQ(categories.open(), StoreCode::Ok);
        // A new store lists General.
        ASSERT_EQ(categories.get(CategoriesKey::KeyCategory, {"General"}), StoreCode::Ok);
        settings.UserID = "tester";
    }
    void TearDown() override {
        // Ends a target that a failed run left open. The pid must be above zero, since kill takes
        // zero and negative numbers as process groups and would hit the test itself.
        if (desktop)
            for (const TopLevelWindow& window : desktop->topLevelWindows())
                if (window.title == kTitle && window.pid > 0)
                    ::kill(static_cast<pid_t>(window.pid), SIGTERM);
        StoreFixture::TearDown();
    }

    std::unique_ptr<Desktop> desktop;
    Settings settings;
    ScriptedPrompter prompter;
};

TEST_F(ScriptEditingDesktopTest, ATaskFromTheFormRunsItsScriptAndTheTargetReceivesTheKeys) {
    SystemClock clock;
    RecordingSound sound;
    ScriptWindowServices services{store, prompter, clock, desktop.get(), "tester"};
    TaskFormParts parts{store,
                        prompter,
                        clock,
                        settings,
                        sound,
                        folder.file("qv98.INI"),
                        folder.file("POSITION.INI"),
                        folder.path()};
    // Stands in for the program's own way of opening the script list. It captures by reference,
    // and services is declared earlier so that it outlives the callback.
    parts.openScript = [&](QWidget* parent, std::int32_t taskId) {
        // The ID is enough here: the items are attached to the task by its number.
        ScheduleRecord task;
        task.ID = taskId;
        BrowseScript list(task, services);
        // Set up before ExecListDialog, which blocks; the steps inside run while that dialog is
        // open.
        const auto listed = whenModalTitled("Scripting", [](QWidget* window) {
            // The window with the title is the dialog around the list, so the list is looked up
            // among its children.
            auto* list = window->findChild<BrowseScript*>();
            ASSERT_NE(list, nullptr);
            // Path and caption are quoted because the title has blanks and would otherwise fall
            // apart into several arguments.
            const std::string command = std::string("\"") + QV_TARGET_WINDOW_PATH +
                                        "\" --caption \"" + kTitle + "\" --print-on-close";
            addThroughForm(*list, "Start Program", [&](UpdateScripting& form) {
                setText(form, ItemField::ProgramCommand, QString::fromStdString(command));
            });
            addThroughForm(*list, "Wait", [](UpdateScripting& form) {
                // The And/Or pair has no name to ask for here, so the button is found below by its
                // text; an untouched pair stores "And".
                setText(form, ItemField::SecondsToWait, "20");
                for (QAbstractButton* radio : form.findChildren<QAbstractButton*>())
                    if (radio->text() == "Or") radio->click();
                setText(form, ItemField::WaitWindow, kTitle);
            });
            addThroughForm(*list, "Send Keystrokes", [](UpdateScripting& form) {
                setText(form, ItemField::Keystrokes, kKeys);
            });
            // Nothing is filled in; the item is stored as the page offers it.
            addThroughForm(*list, "Close Program", [](UpdateScripting&) {});
            // Ends the blocking dialog call and so returns to the task form.
            list->window()->close();
        });
        ExecListDialog(&list, parent);
    };

    TaskForm* form = UpdateSchedule(parts, {});
    ASSERT_NE(form, nullptr);
    form->taskType()->button("Run Program")->click();
    form->description()->edit()->setText("Type into the target");
    // Returns after the whole script has been entered, so the items exist before the task itself
    // is saved below.
    form->scriptingButton()->click();
    form->ok();
    const std::vector<ScheduleRecord> stored = allTasks();
    ASSERT_EQ(stored.size(), 1u);
    const ScheduleRecord task = stored.front();
    // The task has no program of its own; what it starts comes from the first script item.
    EXPECT_EQ(task.Command, "N/A");
    ASSERT_EQ(scriptItemCount(task.ID), 4);

    // "Run Now" of the schedule list, through the task monitor and the real runner.
    EventLogFile log(settings, clock, folder.file("QV98Evnt.LOG"));
    // Locals are destroyed in reverse order, so the parts handed to the runner and the monitor
    // have to be declared before them to outlive both.
    ValueList values(clock);
    ProcessLauncher launcher(desktop.get());
    SessionBus bus;
    EventLoopPacer pacer(clock);
    ScriptQueue queue;
    ScriptRunner runner(
        {queue, clock, prompter, log, values, *desktop, launcher, bus, settings, pacer});
    RunnerTaskScripts scripts(runner, store);
    TaskProgramStarter programs(ProgramParts{launcher, prompter, log});
    // Frame, messages and clipboard are fakes; launcher, desktop, session bus and runner are the
    // real ones.
    FakeFrame frame;
    FakeMessages messages;
    FakeClipboard clipboard;
    TaskMonitor monitor(
        store, settings, clock, prompter,
        MonitorHandoffs{frame, messages, programs, scripts, clipboard, sound, log, desktop.get()});
    ASSERT_EQ(monitor.open(), StoreCode::Ok);

    // In place before the task starts, so that the target's output ends up in the file.
    CapturedStdout captured(folder.file("target.out"));
    monitor.RunTaskNow(task);
    // The runner is ticked as the frame's timer would tick it.
    waitFor(
        [&] {
            // Nothing else drives the runner in this test: without this call the queue would not
            // move and the wait would run out.
            scripts.RunnerTick();
            return scripts.isEmpty();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(100));
    // The closed target writes what it received as it ends.
    waitFor([&] { return readFile(folder.file("target.out")).find("text:") != std::string::npos; },
            std::chrono::seconds(20), std::chrono::milliseconds(100));
    // Puts stdout back before the checks, so that their messages don't go into the captured file.
    captured.restore();
    // A wait that ran out is noticed here, since the result of waitFor is not used.
    ASSERT_TRUE(scripts.isEmpty()) << "the script did not end";
    const std::string output = readFile(folder.file("target.out"));
    EXPECT_NE(output.find("text: typed through the form"), std::string::npos) << output;
    EXPECT_TRUE(prompter.boxes().empty());
}

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) {
    // Outside the test desktop the test skips; the application still needs a platform.
    if (std::getenv("QV_TEST_DESKTOP") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Comes after the platform variable is set, because Qt reads it when the application object is
    // made.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
