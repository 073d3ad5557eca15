// The real program's start-up and shutdown order as seen from outside: the log entries, the
// Version row, the frame's placement saved on SIGTERM and restored at the next start, and a
// start with "/I" that keeps the monitor inactive.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ini_file.h"
#include "desktop_keys.h"
#include "desktop_windows.h"
#include "file_text.h"
#include "running_program.h"
#include "temp_folder.h"

namespace {

using qv::test::waitForWindow;

using qv::test::readFile;

class ProgramLifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        program.setSetting("LogEvents", "1");
        program.setSetting("StartUpSchedule", "1");
    }
    void start(QStringList extra = {}) {
        std::filesystem::create_directories(startFolder());
        program.process().setWorkingDirectory(QString::fromStdString(startFolder()));
        ASSERT_TRUE(program.start(data(), extra));
    }
    void stop() {
        ASSERT_TRUE(program.stop());
        EXPECT_EQ(program.exitCode(), 0);
    }
    std::string data() const { return dir.path() + "/data"; }
    std::string startFolder() const { return dir.path() + "/started-here"; }

    qv::test::TempFolder dir;
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
};

TEST_F(ProgramLifecycle, SigtermClosesInOrderAndThePlacementComesBack) {
    start();
    const QString window = waitForWindow("^Quillvane 98 1\\.7$");
    ASSERT_FALSE(window.isEmpty());
    QProcess::execute("xdotool", {"windowsize", "--sync", window, "640", "420"});
    QProcess::execute("xdotool", {"windowmove", "--sync", window, "200", "150"});
    ASSERT_TRUE(qv::test::waitFor([&] {
        const QString shape = qv::test::xdotool({"getwindowgeometry", "--shell", window});
        return shape.contains("WIDTH=640") && shape.contains("HEIGHT=420");
    })) << "the frame was not resized";
    stop();

    const std::string log = readFile(data() + "/QV98Evnt.LOG");
    const auto started = log.find("Started                       Quillvane 98 1.7");
    const auto exited = log.find("Exit Quillvane");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(exited, std::string::npos) << log;
    EXPECT_LT(started, exited);
    // The placements live beside the settings file, not where the program was started.
    EXPECT_FALSE(std::filesystem::exists(startFolder() + "/POSITION.INI"));
    EXPECT_FALSE(std::filesystem::exists(data() + "/POSITION.INI"));
    const qv::IniFile position(program.placementFile());
    EXPECT_EQ(position.readString("Main", "Maximize"), "No");
    EXPECT_EQ(position.readInt("Main", "Width", 0), 640);
    EXPECT_EQ(position.readInt("Main", "Height", 0), 420);

    start();
    const QString again = waitForWindow("^Quillvane 98 1\\.7$");
    ASSERT_FALSE(again.isEmpty());
    QProcess geometry;
    geometry.start("xdotool", {"getwindowgeometry", "--shell", again});
    geometry.waitForFinished(5000);
    const QString shape = QString::fromUtf8(geometry.readAllStandardOutput());
    EXPECT_TRUE(shape.contains("WIDTH=640")) << shape.toStdString();
    EXPECT_TRUE(shape.contains("HEIGHT=420")) << shape.toStdString();
    stop();
}

TEST_F(ProgramLifecycle, TheInactiveSwitchKeepsTheMonitorOff) {
    start({"/I"});
    EXPECT_FALSE(waitForWindow("^Quillvane 98 1\\.7 \\(Inactive\\)$").isEmpty())
        << "the monitor shows it is inactive in the caption";
    stop();
}

// A box open at start (Debug) holds neither the signal nor lets the monitor run under it: the
// task due at start does not run, and SIGTERM closes the box and the program in order.
TEST_F(ProgramLifecycle, SigtermWithTheDebugBoxOpenClosesInOrderAndNoTaskRunsUnderTheBox) {
    program.setSetting("Debug", "1");
    const std::string marker = dir.path() + "/ran";
    QProcess cli;
    cli.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
              {"--data", QString::fromStdString(data()), "add", "SCH:Description=Early",
               "SCH:TaskType=Run Program",
               "SCH:Command=/usr/bin/touch " + QString::fromStdString(marker)});
    ASSERT_TRUE(cli.waitForFinished(20000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    start();
    ASSERT_FALSE(waitForWindow("^Debug$").isEmpty()) << "no Debug box";
    // What is tested is that nothing happens meanwhile: the frame's timer would have ticked
    // twice in this time.
    QThread::msleep(3000);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a task ran under the start-up's box";

    // A box holding the signal would keep the program past the stop's wait.
    ASSERT_TRUE(program.stop(std::chrono::seconds(5))) << "SIGTERM was held by the box";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(marker));
    const std::string log = readFile(data() + "/QV98Evnt.LOG");
    const auto started = log.find("Started");
    const auto exited = log.find("Exit Quillvane");
    ASSERT_NE(exited, std::string::npos) << log;
    EXPECT_LT(started, exited);
    EXPECT_NE(qv::IniFile(program.placementFile()).readString("Main", "Width"), "")
        << "the frame's placement is saved";
}

// A store that cannot be opened ends the program with its short exit text: in a box on the
// display and on standard error.
TEST_F(ProgramLifecycle, AFatalStoreFailureEndsWithItsExitTextInABoxAndOnStderr) {
    std::filesystem::create_directories(data() + "/QV97");  // a folder where the file should be
    start();
    const QString warning = waitForWindow("^File Access Error$");
    ASSERT_FALSE(warning.isEmpty());
    QProcess::execute("xdotool", {"windowactivate", "--sync", warning, "key", "Return"});
    EXPECT_FALSE(waitForWindow("^Quillvane$").isEmpty()) << "no box with the exit text";
    ASSERT_TRUE(program.stop(std::chrono::seconds(5)));  // the box answers as closed
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_NE(
        program.process().readAllStandardError().toStdString().find("quillvane: Disk Error\n"),
        std::string::npos);
}

// Setup open from the menu (a dialog with its own loop) when SIGTERM comes: it closes as
// Cancel would and the program ends in order.
TEST_F(ProgramLifecycle, SigtermWithSetupOpenClosesItAsCancelAndEndsInOrder) {
    start();
    const QString frame = waitForWindow("^Quillvane 98 1\\.7$");
    ASSERT_FALSE(frame.isEmpty());
    QProcess::execute("xdotool", {"windowactivate", "--sync", frame, "key", "alt+f", "s"});
    ASSERT_FALSE(waitForWindow("^Quillvane Setup \\(Preferences\\)$").isEmpty()) << "no Setup";
    ASSERT_TRUE(program.stop(std::chrono::seconds(5))) << "SIGTERM was held by Setup";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_NE(readFile(data() + "/QV98Evnt.LOG").find("Exit Quillvane"), std::string::npos);
}

}  // namespace
