// "View Schedule" in the real program: opened at start-up unless StartUpSchedule says not,
// opened from &Browse › &View Schedule with the keyboard, closed with the frame so that its
// placement is kept. The list lives inside the frame, so its placement under "BrowseSchedule"
// is what shows from outside that it was open.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "accessible_wait.h"
#include "core/ini_file.h"
#include "desktop_keys.h"
#include "desktop_windows.h"
#include "running_program.h"
#include "temp_folder.h"

namespace {

using qv::test::kDesktopTimeout;
using qv::test::waitFor;
using qv::test::waitForWindow;

class ScheduleListProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        // The log's "Started" tells that the windows opened at start-up are up.
        program.setSetting("LogEvents", "1");
        // the list is looked for over AT-SPI
        program.environment().insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    void setStartUpSchedule(bool open) { program.setSetting("StartUpSchedule", open ? "0" : "1"); }
    void start() {
        std::filesystem::remove(positionIni());  // each start shows its own placements
        ASSERT_TRUE(program.start(data()));
        frame = waitForWindow("^Quillvane 98 1\\.7$");
        ASSERT_FALSE(frame.isEmpty());
        ASSERT_TRUE(waitFor([&] { return startLogged(); }, kDesktopTimeout))
            << "the start was not logged";
    }
    bool startLogged() const {
        std::ifstream in(data() + "/QV98Evnt.LOG");
        std::stringstream log;
        log << in.rdbuf();
        return log.str().find("Started") != std::string::npos;
    }
    void stop() {
        ASSERT_TRUE(program.stop());
        EXPECT_EQ(program.exitCode(), 0);
    }
    // Settings once stored live in the data folder's store, so each start gets its own.
    std::string positionIni() const { return program.placementFile(); }
    std::string data() const { return dir.path() + "/data" + std::to_string(run); }
    bool listWasOpen() const {
        return qv::IniFile(positionIni()).readInt("BrowseSchedule", "Width", 0) > 0;
    }

    qv::test::TempFolder dir;
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    QString frame;
    int run = 0;
};

TEST_F(ScheduleListProgram, OpensAtStartUpUnlessTheSettingSaysNot) {
    setStartUpSchedule(false);
    start();
    stop();
    EXPECT_FALSE(listWasOpen());

    setStartUpSchedule(true);
    ++run;
    start();
    stop();
    EXPECT_TRUE(listWasOpen());
}

TEST_F(ScheduleListProgram, BrowseMenuOpensItWithTheKeyboard) {
    setStartUpSchedule(false);
    start();
    const qint64 pid = program.process().processId();
    ASSERT_TRUE(qv::test::activateWindow(frame)) << "the frame did not become active";
    qv::test::pressKeys({"alt+b"});
    ASSERT_TRUE(qv::test::waitForMenus(pid, 1)) << "the Browse menu did not open";
    qv::test::pressKeys({"v"});
    ASSERT_TRUE(qv::test::waitForWidget(pid, "Quillvane 98 1.7", "frame", "View Schedule"))
        << "View Schedule did not open";
    stop();
    EXPECT_TRUE(listWasOpen());
}

}  // namespace
