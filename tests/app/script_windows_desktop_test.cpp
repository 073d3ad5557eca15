// The real program on the test desktop: the right-click menu of View Schedule opens the
// highlighted task's script list ("&Scripting"); with "Monitor Windows" set in the system
// settings file, &Help › &About offers "Window &Lookup...", which opens the window lookup list.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>
#include <filesystem>

#include "core/ini_file.h"
#include "desktop_windows.h"
#include "running_program.h"
#include "temp_folder.h"

namespace {

using qv::test::waitForWindow;

TEST(ScriptWindowsProgram, ViewScheduleOpensTheHighlightedTasksScriptList) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    qv::test::TempFolder dir;
    const QString data = QString::fromStdString(dir.path() + "/data");
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    ASSERT_TRUE(program.start(data.toStdString(), {"--inactive"}));
    const QString frame = waitForWindow("^Quillvane 98 1\\.7$");
    ASSERT_FALSE(frame.isEmpty());
    QThread::msleep(800);
    // The task is added while the program runs (the store exists then); the list reads it.
    QProcess cli;
    cli.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
              {"--data", data, "add", "SCH:Description=Scripted task", "SCH:TaskType=Run Program",
               "SCH:Command=N/A", "SCH:ScheduleType=Once",
               "SCH:Date=" + QDate::currentDate().toString(Qt::ISODate), "SCH:Time=23:59:00"});
    ASSERT_TRUE(cli.waitForFinished(10000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    QProcess::execute("xdotool", {"windowactivate", "--sync", frame});
    QProcess::execute("xdotool", {"key", "--window", frame, "alt+b"});
    QThread::msleep(400);
    QProcess::execute("xdotool", {"key", "v"});
    QThread::msleep(1200);
    // The list has the focus with the day's task highlighted: its menu, then "&Scripting".
    QProcess::execute("xdotool", {"key", "Menu"});
    QThread::msleep(400);
    QProcess::execute("xdotool", {"key", "s"});
    EXPECT_FALSE(waitForWindow("^Scripting$").isEmpty()) << "the script list did not open";
    QProcess::execute("xdotool", {"key", "Escape"});

    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(ScriptWindowsProgram, TheAboutBoxOpensTheWindowLookupListWhileMonitorWindowsIsSet) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    qv::test::TempFolder dir;
    std::filesystem::create_directories(dir.path() + "/config/quillvane");
    qv::IniFile(dir.path() + "/config/quillvane/quillvane.ini")
        .writeString("Quillvane", "Monitor Windows", "1");
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    ASSERT_TRUE(program.start(dir.path() + "/data", {"--inactive"}));
    const QString frame = waitForWindow("^Quillvane 98 1\\.7$");
    ASSERT_FALSE(frame.isEmpty());
    QThread::msleep(800);

    QProcess::execute("xdotool", {"windowactivate", "--sync", frame});
    QProcess::execute("xdotool", {"key", "--window", frame, "alt+h"});
    QThread::msleep(400);
    QProcess::execute("xdotool", {"key", "a"});
    const QString about = waitForWindow("^About ");
    ASSERT_FALSE(about.isEmpty()) << "no About box";
    QProcess::execute("xdotool", {"key", "alt+l"});
    EXPECT_FALSE(waitForWindow("^Browse the Window Lookup File$").isEmpty())
        << "the window lookup list did not open";
    QProcess::execute("xdotool", {"key", "Escape"});
    QThread::msleep(300);
    QProcess::execute("xdotool", {"key", "Escape"});

    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
