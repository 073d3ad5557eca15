// A task's script end to end on the test desktop: it starts the target program, waits for its
// window, gives it the focus, types into it, tests it with "If Window...", closes it and waits
// for it to go, through the real X11 desktop, process launcher, store and event log.
#include <QCoreApplication>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "captured_stdout.h"
#include "core/fixed_text.h"
#include "messaging/event_log_file.h"
#include "platform/dbus/session_bus.h"
#include "platform/process/process_launcher.h"
#include "script/runner_task_scripts.h"
#include "script/script_runner.h"
#include "scripted_prompter.h"
#include "store/table.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv {
namespace {

using test::CapturedStdout;
using test::readFile;

// The rows are stored under this ID and LoadTaskScript() asks for the same one.
constexpr std::int32_t kTaskId = 7;
constexpr const char* kTitle = "Runner E2E Target";
// The "!" is typed and then erased by the backspace key before "?" follows, so the target must end
// up with kTyped. Sending the key name as plain text would show in the result.
constexpr const char* kKeys = "quillvane rocks![BSKey]?";
constexpr const char* kTyped = "quillvane rocks?";

ScriptItem item(std::string action) {
    ScriptItem result;
    result.ID = kTaskId;
    result.Action = std::move(action);
    return result;
}

std::vector<ScriptItem> taskScript() {
    ScriptItem start = item("Start Program");
    // The path and the caption are quoted because either may contain blanks, as the caption does.
    // With --print-on-close the target writes the text it received when it ends.
    start.Command = std::string("\"") + QV_TARGET_WINDOW_PATH + "\" --caption \"" + kTitle +
                    "\" --print-on-close";
    start.DDEApplicationName = "021";  // no wait, normal priority, start with the focus
    ScriptItem wait = item("Wait");
    wait.SecondsToWait = 20;
    // With "Or" the wait ends at whichever comes first, the window or the 20 seconds.
    wait.DDEApplicationName = "Or";
    wait.WaitForWindow = kTitle;
    ScriptItem focus = item("Set Focus");
    // The first ten characters and a star give "Runner E2E*", so this step also tries a title
    // pattern on the real desktop.
    focus.FocusOnWindow = std::string(kTitle).substr(0, 10) + "*";
    ScriptItem keys = item("Send Keystrokes");
    keys.Keystrokes = kKeys;
    ScriptItem ifOpen = item("If Window...");
    ifOpen.WindowTitleToCheckFor = kTitle;
    ifOpen.WindowExistance = "Window Exists";
    ScriptItem seen = item("Set Value");
    seen.Path = "SEEN";
    seen.Command = "yes";
    ScriptItem close = item("Close Program");  // blank: the window in front
    ScriptItem gone = item("Wait");
    gone.DDEApplicationName = "And";
    // The tilde turns the wait round: it ends when no window has this title. The "If Window..."
    // behind it then confirms that the window is gone.
    gone.WaitForWindow = std::string("~") + kTitle;
    ScriptItem ifClosed = item("If Window...");
    ifClosed.WindowTitleToCheckFor = kTitle;
    ifClosed.WindowExistance = "Window Doesn't Exist";
    ScriptItem closed = item("Set Value");
    closed.Path = "CLOSED";
    closed.Command = "yes";
    std::vector<ScriptItem> items{
        start, wait, focus,    keys,   ifOpen,           seen, item("...End If"),
        close, gone, ifClosed, closed, item("...End If")};
    // Sequence comes from the place in the vector, 1 to 12, so a new step is numbered by where it
    // is put in the list above.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].Sequence = static_cast<int>(i + 1);
    return items;
}

class ScriptRunnerDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP leaves SetUp() here, but TearDown() still runs, and for that reason it tests
        // desktop for null first.
        if (std::getenv("QV_TEST_DESKTOP") == nullptr) GTEST_SKIP() << "needs the test desktop";
        desktop = openSystemDesktop();
        ASSERT_NE(desktop, nullptr);
        ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        Table<ScriptingRecord> items(store);
        ASSERT_EQ(items.open(), StoreCode::Ok);
        for (const ScriptItem& row : taskScript()) ASSERT_EQ(items.add(row), StoreCode::Ok);
        // The last part of the test reads the event log, which needs logging switched on.
        settings.LogEvents = true;
    }
    void TearDown() override {
        // A target left behind by a failed run is ended by its own pid, never by name.
        if (!desktop) return;
        for (const TopLevelWindow& window : desktop->topLevelWindows()) {
            // The pid must be above 0, because kill() takes 0 and negative numbers as whole groups
            // of processes, which could include the test itself.
            if (window.title == kTitle && window.pid > 0)
                ::kill(static_cast<pid_t>(window.pid), SIGTERM);
        }
    }

    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives. These
    // members therefore stand before app and outlive it.
    int argc = 1;
    char name[16] = "desktop_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    test::TempFolder folder;
    std::unique_ptr<Desktop> desktop;
    Store store;
    Settings settings;
};

TEST_F(ScriptRunnerDesktopTest, ATaskScriptDrivesTheTargetProgramAndLogsEachStep) {
    SystemClock clock;
    test::ScriptedPrompter prompter;
    EventLogFile log(settings, clock, folder.file("QV98Evnt.LOG"));
    ValueList values(clock);
    ProcessLauncher launcher(desktop.get());
    SessionBus bus;
    EventLoopPacer pacer(clock);
    ScriptQueue queue;
    ScriptRunner runner(
        {queue, clock, prompter, log, values, *desktop, launcher, bus, settings, pacer});
    RunnerTaskScripts scripts(runner, store);

    // Output is redirected before the script is loaded, so that the target, started by a later
    // tick, inherits the redirected stdout.
    CapturedStdout captured(folder.file("target.out"));
    scripts.LoadTaskScript(kTaskId);
    // The runner is ticked as the frame's timer would tick it.
    test::waitFor(
        [&] {
            scripts.RunnerTick();
            return scripts.isEmpty();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(100));
    // The closed target writes what it received as it ends.
    test::waitFor(
        [&] { return readFile(folder.file("target.out")).find("text:") != std::string::npos; },
        std::chrono::seconds(20), std::chrono::milliseconds(100));
    // Puts stdout back before the checks, so their messages do not end up in target.out.
    captured.restore();

    ASSERT_TRUE(scripts.isEmpty()) << "the script did not end";
    EXPECT_TRUE(prompter.boxes().empty());
    const std::string output = readFile(folder.file("target.out"));
    // The line end belongs to the expected text, so extra characters behind the "?" fail as well.
    EXPECT_NE(output.find(std::string("text: ") + kTyped + "\n"), std::string::npos) << output;
    EXPECT_EQ(values.GetValue("SEEN"), "yes");
    EXPECT_EQ(values.GetValue("CLOSED"), "yes");

    // Each step in the event log, in order: label and data of every line.
    std::vector<std::string> steps;
    std::istringstream lines(readFile(folder.file("QV98Evnt.LOG")));
    for (std::string line; std::getline(lines, line);) {
        // The log has fixed columns: the label takes 30 characters from 22 and the data 50 from
        // 52. A line shorter than 52 characters would make substr() throw.
        const std::string label(withoutTrailingBlanks(line.substr(22, 30)));
        const std::string data(withoutTrailingBlanks(line.substr(52, 50)));
        steps.push_back(label + ": " + std::string(withoutTrailingBlanks(data)));
    }
    ASSERT_FALSE(steps.empty());
    // rfind() with position 0 tests for a prefix, as the path behind it depends on the build. The
    // launch is logged before the "Start Program" step itself.
    EXPECT_EQ(steps.front().rfind("Run Program: \"", 0), 0u) << steps.front();
    const std::vector<std::string> scriptSteps(steps.begin() + 1, steps.end());
    EXPECT_EQ(scriptSteps, (std::vector<std::string>{
                               "Script: Start Program", "Script: Wait", "Script: Set Focus",
                               "Script: Send Keystrokes", "Script: If Window...",
                               "Script: Set Value", "Script: ...End If", "Script: Close Program",
                               "Script: Wait", "Script: If Window...", "Script: Set Value",
                               "Script: ...End If", "Script: **End**"}));
}

}  // namespace
}  // namespace qv
