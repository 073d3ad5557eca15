// The real program's tray icon on a desktop whose tray is the test watcher: starting
// minimised into the tray, the tip, restoring by a click, minimising again, the popup menu's
// items, and Exit from that menu; and no tray icon at all with NoTray.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ini_file.h"
#include "desktop_windows.h"
#include "file_text.h"
#include "running_program.h"
#include "status_notifier_watcher.h"
#include "temp_folder.h"

namespace qv {
namespace {

using test::findWindow;
using test::waitFor;

// Used only to explain a failed check: the titles of the visible windows on one line.
QString allWindows() {
    QProcess p;
    p.start(
        "sh",
        {"-c",
         "for w in $(xdotool search --onlyvisible --name .); do xdotool getwindowname $w; done"});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).replace('\n', " | ");
}

using qv::test::readFile;

class TrayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        ASSERT_TRUE(watcher.start()) << "cannot register the watcher on the session bus";
        std::filesystem::create_directories(dir.path() + "/config/quillvane");
        settingsIni = dir.path() + "/config/quillvane/qv98.INI";
        IniFile ini(settingsIni);
        ini.writeString("Settings", "StartUpMinimized", "1");
        ini.writeString("Settings", "LogEvents", "1");
    }
    void startProgram() {
        program.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ASSERT_TRUE(program.start(data()));
    }
    std::string data() const { return dir.path() + "/data"; }

    test::TempFolder dir;
    std::string settingsIni;
    test::StatusNotifierWatcher watcher;
    test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
};

TEST_F(TrayTest, StartsInTheTrayRestoresOnClickAndExitsFromTheMenu) {
    startProgram();
    ASSERT_TRUE(waitFor([&] { return !watcher.shownItem().isEmpty(); }))
        << "no tray icon was registered";
    QString item = watcher.shownItem();
    EXPECT_EQ(watcher.toolTipTitle(item), "Quillvane 98 1.7");
    EXPECT_TRUE(findWindow("^Quillvane 98 1\\.7$").isEmpty()) << "the frame should be hidden";

    // The popup menu, without the stop item while no script runs.
    QStringList shown;
    int exitId = -1;
    for (const test::TrayMenuEntry& e : watcher.menu(item)) {
        if (!e.visible) continue;
        shown << (e.separator ? "-" : e.label);
        if (e.label == "E_xit Quillvane") exitId = e.id;
    }
    EXPECT_EQ(shown.join('|').toStdString(),
              "Add _Message|Add _Program|_View To Do|_Options|-|_Restore|-|_About|E_xit Quillvane");

    // A click restores the frame and removes the icon.
    ASSERT_TRUE(watcher.activate(item));
    EXPECT_TRUE(waitFor([&] { return !findWindow("^Quillvane 98 1\\.7$").isEmpty(); }))
        << "visible windows: " << allWindows().toStdString();
    EXPECT_TRUE(waitFor([&] { return watcher.shownItem().isEmpty(); })) << "icon still in the tray";

    // Minimising puts it back in the tray.
    QProcess::execute("xdotool", {"windowminimize", findWindow("^Quillvane 98 1\\.7$")});
    ASSERT_TRUE(waitFor([&] { return !watcher.shownItem().isEmpty(); }));
    item = watcher.shownItem();
    EXPECT_TRUE(waitFor([&] { return findWindow("^Quillvane 98 1\\.7$").isEmpty(); }));

    // Exit from the tray menu closes the program in order.
    for (const test::TrayMenuEntry& e : watcher.menu(item)) {
        if (e.label == "E_xit Quillvane") exitId = e.id;
    }
    ASSERT_GE(exitId, 0);
    ASSERT_TRUE(watcher.clickMenuEntry(item, exitId));
    ASSERT_TRUE(program.waitForExit());
    EXPECT_EQ(program.exitCode(), 0);
    const std::string log = readFile(data() + "/QV98Evnt.LOG");
    const auto started = log.find("Started");
    const auto exited = log.find("Exit Quillvane");
    EXPECT_NE(started, std::string::npos) << log;
    EXPECT_NE(exited, std::string::npos) << log;
    EXPECT_LT(started, exited);
}

TEST_F(TrayTest, WithNoTrayTheFrameStaysInTheTaskBar) {
    IniFile(settingsIni).writeString("Settings", "NoTray", "1");
    startProgram();
    QSignalSpy registered(&watcher, &test::StatusNotifierWatcher::StatusNotifierItemRegistered);
    EXPECT_FALSE(registered.wait(2500)) << "a tray icon appeared although NoTray is set";
    EXPECT_TRUE(program.running());
    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_NE(readFile(data() + "/QV98Evnt.LOG").find("Exit Quillvane"), std::string::npos);
}

}  // namespace
}  // namespace qv
