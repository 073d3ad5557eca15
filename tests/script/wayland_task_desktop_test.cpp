// A task's script on a Wayland desktop with no X server reachable at all: it starts the foot
// terminal, waits for its window, gives it the focus and types a shell command that writes a
// file, through the session's own desktop (a headless sway), the process launcher and the store.
// ctest runs it through scripts/without-x-server, which hides the test desktop's Xvfb.
#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "desktop_backends.h"
#include "platform/dbus/session_bus.h"
#include "platform/process/process_launcher.h"
#include "recording_log.h"
#include "script/runner_task_scripts.h"
#include "script/script_runner.h"
#include "scripted_prompter.h"
#include "store/table.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv {
namespace {

constexpr std::int32_t kTaskId = 9;
constexpr const char* kTitle = "Foot Task Target";
constexpr const char* kWritten = "Grüße äöü€Ω 😀 done";

ScriptItem item(std::string action) {
    ScriptItem result;
    result.ID = kTaskId;
    result.Action = std::move(action);
    return result;
}

std::vector<ScriptItem> taskScript(const std::string& outFile) {
    ScriptItem start = item("Start Program");
    start.Command = std::string("foot -T \"") + kTitle + "\" sh";
    start.DDEApplicationName = "021";  // no wait, normal priority, start with the focus
    ScriptItem wait = item("Wait");
    wait.SecondsToWait = 20;
    wait.DDEApplicationName = "Or";
    wait.WaitForWindow = kTitle;
    ScriptItem focus = item("Set Focus");
    focus.FocusOnWindow = "Foot Task*";
    ScriptItem keys = item("Send Keystrokes");
    keys.Keystrokes = std::string("echo ") + kWritten + " > " + outFile + "[Enter]exit[Enter]";
    std::vector<ScriptItem> items{start, wait, focus, keys};
    for (std::size_t i = 0; i < items.size(); ++i) items[i].Sequence = static_cast<int>(i + 1);
    return items;
}

// Whether an X client reaches `display`.
bool xServerAnswers(const std::string& display) {
    const std::string probe = "xdpyinfo -display '" + display + "' >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WaylandTaskDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("QV_TEST_DESKTOP") == nullptr) GTEST_SKIP() << "needs the test desktop";
        std::string why;
        const testing::SwaySession* sway = testing::swaySession(&why);
        ASSERT_NE(sway, nullptr) << why;
        // The test desktop's X server must be out of reach, not only unnamed.
        const char* display = std::getenv("DISPLAY");
        ASSERT_NE(display, nullptr) << "the test desktop names its X display";
        if (std::getenv("QV_X_SERVER_HIDDEN")) {
            ASSERT_FALSE(xServerAnswers(display)) << "the X server on " << display << " answers";
        } else {
            std::cout << "[ NOTE ] the X server on " << display
                      << " is still reachable: run through scripts/without-x-server\n";
        }
        // The session as a Wayland-only desktop shows it: no X11 display to fall back on.
        ::unsetenv("DISPLAY");
        ::setenv("WAYLAND_DISPLAY", sway->waylandDisplay.c_str(), 1);
        ::setenv("XDG_SESSION_TYPE", "wayland", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        desktop = openSystemDesktop();
        ASSERT_NE(desktop, nullptr);
        ASSERT_EQ(desktop->backendName(), "Wayland (wlroots)");
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        Table<ScriptingRecord> items(store);
        ASSERT_EQ(items.open(), StoreCode::Ok);
        for (const ScriptItem& row : taskScript(outFile)) ASSERT_EQ(items.add(row), StoreCode::Ok);
        settings.LogEvents = true;
    }

    int argc = 1;
    char name[16] = "wayland_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    test::TempFolder folder;
    std::string outFile = folder.file("written.txt");
    std::unique_ptr<Desktop> desktop;
    Store store;
    Settings settings;
};

TEST_F(WaylandTaskDesktopTest, AScriptTypesAShellCommandIntoFoot) {
    SystemClock clock;
    test::ScriptedPrompter prompter;
    test::RecordingLog log;
    ValueList values(clock);
    ProcessLauncher launcher(desktop.get());
    SessionBus bus;
    EventLoopPacer pacer(clock);
    ScriptQueue queue;
    ScriptRunner runner(
        {queue, clock, prompter, log, values, *desktop, launcher, bus, settings, pacer});
    RunnerTaskScripts scripts(runner, store);

    scripts.LoadTaskScript(kTaskId);
    const std::string expected = std::string(kWritten) + "\n";
    test::waitFor(
        [&] {
            scripts.RunnerTick();
            return scripts.isEmpty() && readFile(outFile) == expected;
        },
        std::chrono::seconds(40), std::chrono::milliseconds(50));
    ASSERT_TRUE(scripts.isEmpty()) << "the script did not end";
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_EQ(readFile(outFile), expected);
    for (const std::string& line : log.data("Script")) EXPECT_NE(line, kNoWindowAccess);
    // foot ends with the shell ("exit"): its window goes.
    EXPECT_TRUE(test::waitFor([&] {
        for (const auto& window : desktop->topLevelWindows())
            if (window.title == kTitle) return false;
        return true;
    }));
}

}  // namespace
}  // namespace qv
