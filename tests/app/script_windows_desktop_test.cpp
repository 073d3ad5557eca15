// The real program on the test desktop: the right-click menu of View Schedule opens the
// highlighted task's script list ("&Scripting"); with "Monitor Windows" set in the system
// settings file, &Help › &About offers "Window &Lookup...", which opens the window lookup list.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <cstdlib>
#include <filesystem>

#include "accessible_wait.h"
#include "core/ini_file.h"
#include "desktop_keys.h"
#include "desktop_windows.h"
#include "running_program.h"
#include "store/store.h"
#include "temp_folder.h"

namespace {

using qv::test::activateWindow;
using qv::test::pressKeys;
using qv::test::waitForMenus;
using qv::test::waitForWindow;
using qv::test::waitUntilGone;

// Control passes from the keyboard to the program and back through what the desktop shows: each
// key press is followed by a wait for its effect, because pressKeys names no window and a key sent
// too early would land wherever the focus still is.
TEST(ScriptWindowsProgram, ViewScheduleOpensTheHighlightedTasksScriptList) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    // Declared before the program so that it is destroyed after it: the data and settings folders
    // outlive the process using them.
    qv::test::TempFolder dir;
    const QString data = QString::fromStdString(dir.path() + "/data");
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    // the list is read back over AT-SPI
    program.environment().insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    ASSERT_TRUE(program.start(data.toStdString(), {"--inactive"}));
    const QString frame = waitForWindow("^Quillvane 98 1\\.7$");
    ASSERT_FALSE(frame.isEmpty());
    const qint64 pid = program.process().processId();
    // The task is added while the program runs (the store exists then); the list reads it.
    ASSERT_TRUE(qv::test::waitFor(
        [&] { return std::filesystem::exists(qv::mainStorePath(data.toStdString())); },
        qv::test::kDesktopTimeout))
        << "the program did not create its store";
    QProcess cli;
    // Today's date puts the task among those the list shows for the day, and 23:59 keeps it from
    // falling due for nearly the whole day.
    cli.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
              {"--data", data, "add", "SCH:Description=Scripted task", "SCH:TaskType=Run Program",
               "SCH:Command=N/A", "SCH:ScheduleType=Once",
               "SCH:Date=" + QDate::currentDate().toString(Qt::ISODate), "SCH:Time=23:59:00"});
    // The exit code means something only once the process has ended, so the wait is asserted
    // first.
    ASSERT_TRUE(cli.waitForFinished(10000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    ASSERT_TRUE(activateWindow(frame)) << "the frame did not become active";
    pressKeys({"alt+b"});
    ASSERT_TRUE(waitForMenus(pid, 1)) << "the Browse menu did not open";
    pressKeys({"v"});
    // This also proves that the row added by the other process has reached the list; without it
    // the Menu key could arrive while there is no task to highlight.
    ASSERT_TRUE(qv::test::waitForText(pid, "Quillvane 98 1.7 (Inactive)", "Scripted task"))
        << "View Schedule did not show the task";
    // The list has the focus with the day's task highlighted: its menu, then "&Scripting".
    pressKeys({"Menu"});
    ASSERT_TRUE(waitForMenus(pid, 1)) << "the list's menu did not open";
    pressKeys({"s"});
    // Not fatal, so a missing window is recorded and the program is still asked to stop below.
    EXPECT_FALSE(waitForWindow("^Scripting$").isEmpty()) << "the script list did not open";
    pressKeys({"Escape"});

    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(ScriptWindowsProgram, TheAboutBoxOpensTheWindowLookupListWhileMonitorWindowsIsSet) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    qv::test::TempFolder dir;
    std::filesystem::create_directories(dir.path() + "/config/quillvane");
    // Written before the program starts, into a folder that has to exist by then, so the setting
    // is in place from the beginning of the run.
    qv::IniFile(dir.path() + "/config/quillvane/quillvane.ini")
        .writeString("Quillvane", "Monitor Windows", "1");
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    ASSERT_TRUE(program.start(dir.path() + "/data", {"--inactive"}));
    const QString frame = waitForWindow("^Quillvane 98 1\\.7$");
    ASSERT_FALSE(frame.isEmpty());
    const qint64 pid = program.process().processId();

    ASSERT_TRUE(activateWindow(frame)) << "the frame did not become active";
    pressKeys({"alt+h"});
    ASSERT_TRUE(waitForMenus(pid, 1)) << "the Help menu did not open";
    pressKeys({"a"});
    // Left open at the end because only the beginning of the caption matters here.
    const QString about = waitForWindow("^About ");
    ASSERT_FALSE(about.isEmpty()) << "no About box";
    ASSERT_TRUE(activateWindow(about)) << "the About box did not become active";
    pressKeys({"alt+l"});
    const QString lookup = waitForWindow("^Browse the Window Lookup File$");
    EXPECT_FALSE(lookup.isEmpty()) << "the window lookup list did not open";
    // When the list did not open, Escape is skipped here: it would go to the About box, which has
    // to stay open for the steps below.
    if (!lookup.isEmpty()) {
        ASSERT_TRUE(activateWindow(lookup));
        pressKeys({"Escape"});
        EXPECT_TRUE(waitUntilGone("^Browse the Window Lookup File$"));
    }
    // The About box is still open after the lookup list has closed, and needs the focus again to
    // receive its own Escape.
    ASSERT_TRUE(activateWindow(about));
    pressKeys({"Escape"});
    EXPECT_TRUE(waitUntilGone("^About ")) << "Escape did not close the About box";

    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
