// One running program per data folder: a second start on the folder brings the first one's
// frame forward and ends, so a due task runs once; starts on two folders both run. The real
// program, on the test desktop's session bus and, without a bus, on the lock file alone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/ini_file.h"
#include "desktop_keys.h"
#include "desktop_windows.h"
#include "platform/dbus/single_instance.h"
#include "running_program.h"
#include "store/store.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace {

// The pattern is anchored at both ends and its dot escaped, so only a window with exactly this
// title counts; a title with a suffix such as " (Inactive)" does not match.
const QString kFrameTitle = "^Quillvane 98 1\\.7$";

// Counts the log lines whose label column equals the label exactly. A log that does not exist yet
// cannot be read, so the count is 0 and callers may poll before the program has written anything.
int countLogged(const std::string& logPath, const std::string& label) {
    std::ifstream in(logPath);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        // date and time take 22 characters, the label 30
        if (line.size() < 22 + label.size()) continue;
        // Characters 22 to 51 hold the label; substr takes less when the line ends sooner, and the
        // size check above keeps the start position inside the line.
        std::string lineLabel = line.substr(22, 30);
        // Cuts the padding, so "Run Program" followed by 19 blanks compares equal. For a label of
        // blanks only, npos + 1 wraps to 0 and the whole text is erased.
        lineLabel.erase(lineLabel.find_last_not_of(' ') + 1);
        if (lineLabel == label) ++count;
    }
    return count;
}

using qv::test::findWindow;
using qv::test::kDesktopTimeout;
using qv::test::waitFor;
using qv::test::xdotool;

class SingleInstance : public ::testing::Test {
  protected:
    // A skip here also keeps the test body from running. The settings file is written before any
    // program starts, with event logging switched on, because countLogged reads the log this
    // produces.
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        std::filesystem::create_directories(dir.path() + "/config/quillvane");
        qv::IniFile(dir.path() + "/config/quillvane/qv98.INI")
            .writeString("Settings", "LogEvents", "1");
    }
    // A data folder with a store and a task that starts a program a few seconds from now.
    std::string folderWithDueTask(const std::string& name) {
        const std::string data = dir.path() + "/" + name;
        std::filesystem::create_directories(data);
        {
            // The inner scope destroys this store object before the command-line program works on
            // the same folder.
            qv::Store store;
            EXPECT_EQ(store.open(qv::mainStorePath(data), qv::StoreFileKind::Main),
                      qv::StoreCode::Ok);
        }
        // The time is passed in whole seconds, so the task falls due between four and five seconds
        // from now: at 10:00:00.900 it is set for 10:00:05. The date comes from the same value, so
        // a run just before midnight gets the next day's date.
        const QDateTime due = QDateTime::currentDateTime().addSecs(5);
        QProcess cli;
        cli.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
                  {"--data", QString::fromStdString(data), "add", "SCH:Description=Once only",
                   "SCH:TaskType=Run Program", "SCH:ScheduleType=Once",
                   "SCH:Date=" + due.date().toString(Qt::ISODate),
                   "SCH:Time=" + due.time().toString("HH:mm:ss"),
                   "SCH:Command=/usr/bin/touch " + QString::fromStdString(data + "/ran")});
        cli.waitForFinished(10000);
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return data;
    }

    // Launches the program on the folder and hands back its process. The reference stays good when
    // later starts grow the vector, because only the unique_ptrs move, not the objects they own.
    QProcess& start(const std::string& data, bool withBus = true) {
        programs.push_back(
            std::make_unique<qv::test::RunningProgram>(QUILLVANE_BINARY, dir.path() + "/config"));
        qv::test::RunningProgram& program = *programs.back();
        if (!withBus) {
            // No socket exists at this path, so connecting to the bus fails. The variable has to
            // be in the environment before the start below, as a running process does not see
            // later changes.
            program.environment().insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        }
        EXPECT_TRUE(program.start(data));
        return program.process();
    }

    // terminate() sends SIGTERM on Linux, and exit code 0 is expected, so the program has to turn
    // the signal into a normal end. A failed ASSERT leaves only this helper, not the test that
    // called it.
    static void stop(QProcess& program) {
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 0);
    }

    qv::test::TempFolder dir;
    // Declared after dir and therefore destroyed before it: the program objects go first, then the
    // folder they work in.
    std::vector<std::unique_ptr<qv::test::RunningProgram>> programs;
};

TEST_F(SingleInstance, ASecondStartOnTheFolderBringsTheFrameForwardAndTheTaskRunsOnce) {
    const std::string data = folderWithDueTask("data");
    QProcess& first = start(data);
    const QString frame = qv::test::waitForWindow(kFrameTitle, kDesktopTimeout);
    ASSERT_FALSE(frame.isEmpty());
    // Asked again until the window manager, which may not have taken the new window yet, obeys.
    ASSERT_TRUE(waitFor(
        [&] {
            // No window found under the title is taken as minimised; otherwise the request is sent
            // again at the next poll, 300 ms later.
            if (findWindow(kFrameTitle).isEmpty()) return true;
            xdotool({"windowminimize", frame});
            return false;
        },
        kDesktopTimeout, std::chrono::milliseconds(300)))
        << "the frame was not minimised";

    QProcess& second = start(data);
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second start kept running";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(waitFor(
        [&] {
            // Looks for the same window id as before, so a new window with the same title would
            // not pass. The frame was out of sight until now, so finding it means it was shown
            // again.
            return xdotool({"search", "--onlyvisible", "--name", kFrameTitle}).contains(frame);
        },
        kDesktopTimeout))
        << "the running frame did not come forward";

    ASSERT_TRUE(
        waitFor([&] { return std::filesystem::exists(data + "/ran"); }, std::chrono::seconds(30)))
        << "the task did not run";
    // The file made by the command can appear before the log line is written, so the log is polled
    // as well.
    EXPECT_TRUE(waitFor([&] { return countLogged(data + "/QV98Evnt.LOG", "Run Program") > 0; },
                        kDesktopTimeout))
        << "the run was not logged";
    stop(first);
    // Counted after the program has ended, when it can add no more lines. A single "Started" also
    // shows that the second start left no such entry in the log.
    EXPECT_EQ(countLogged(data + "/QV98Evnt.LOG", "Run Program"), 1);
    EXPECT_EQ(countLogged(data + "/QV98Evnt.LOG", "Started"), 1);
}

TEST_F(SingleInstance, StartsOnTwoFoldersBothRunTheirTasks) {
    const std::string one = folderWithDueTask("one");
    const std::string two = folderWithDueTask("two");
    QProcess& first = start(one);
    QProcess& second = start(two);
    // Both files must exist at the same poll; the tasks were created one after the other, so their
    // due times can differ slightly.
    ASSERT_TRUE(waitFor(
        [&] {
            return std::filesystem::exists(one + "/ran") && std::filesystem::exists(two + "/ran");
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(second.state(), QProcess::Running);
    stop(first);
    stop(second);
    EXPECT_EQ(countLogged(one + "/QV98Evnt.LOG", "Run Program"), 1);
    EXPECT_EQ(countLogged(two + "/QV98Evnt.LOG", "Run Program"), 1);
}

TEST_F(SingleInstance, WithoutASessionBusTheLockFileKeepsTheSecondStartOut) {
    const std::string data = folderWithDueTask("data");
    QProcess& first = start(data, false);
    // The second start must meet a first one that already holds the folder, so the test waits for
    // the lock file and then for the frame.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(data + "/quillvane.lock"); },
                        kDesktopTimeout));
    ASSERT_FALSE(qv::test::waitForWindow(kFrameTitle, kDesktopTimeout).isEmpty())
        << "the first start did not come up";
    QProcess& second = start(data, false);
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second start kept running";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("already running"));
    ASSERT_TRUE(
        waitFor([&] { return std::filesystem::exists(data + "/ran"); }, std::chrono::seconds(30)))
        << "the task did not run";
    EXPECT_TRUE(waitFor([&] { return countLogged(data + "/QV98Evnt.LOG", "Run Program") > 0; },
                        kDesktopTimeout))
        << "the run was not logged";
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);
    // The third start shows the same title, so the old window must be gone first, or the wait
    // below could find that one instead.
    EXPECT_TRUE(qv::test::waitUntilGone(kFrameTitle, kDesktopTimeout));
    EXPECT_EQ(countLogged(data + "/QV98Evnt.LOG", "Run Program"), 1);

    // The lock goes with the program: the next start runs, up to its frame.
    QProcess& third = start(data, false);
    EXPECT_FALSE(qv::test::waitForWindow(kFrameTitle, kDesktopTimeout).isEmpty())
        << "the start after the first had ended did not come up";
    EXPECT_EQ(third.state(), QProcess::Running);
    stop(third);
}

// The path holds a blank and a non-ASCII letter, neither of which a bus name may contain, so the
// name carries 32 hex digits instead. The "f" before them matters because a part of a well-known
// D-Bus name may not begin with a digit. A symbolic link to the folder must give the same name,
// and the parent folder another.
TEST(ProgramBusName, OneValidNamePerFolderWhateverItsPath) {
    qv::test::TempFolder dir;
    std::filesystem::create_directories(dir.path() + "/a b\xc3\xa9");
    std::filesystem::create_directory_symlink(dir.path() + "/a b\xc3\xa9", dir.path() + "/link");
    const QString name = qv::programBusName(dir.path() + "/a b\xc3\xa9");
    EXPECT_TRUE(
        QRegularExpression("^org\\.quillvane\\.Quillvane\\.f[0-9a-f]{32}$").match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(qv::programBusName(dir.path() + "/link"), name);
    EXPECT_NE(qv::programBusName(dir.path()), name);
}

}  // namespace
