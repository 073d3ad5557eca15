// The program as a native Wayland client on a headless sway: its tray icon is a
// StatusNotifierItem, and window placement keeps sizes while leaving positions, which Wayland
// does not let a client choose or know, alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "core/ini_file.h"
#include "desktop_backends.h"
#include "platform/qt/window_placement_qt.h"
#include "platform/wayland/wayland_desktop.h"
#include "running_program.h"
#include "status_notifier_watcher.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv {
namespace {

using test::waitFor;

const testing::SwaySession* sway = nullptr;
std::string swayProblem;

// Warnings Qt writes while a test runs.
QStringList warnings;
void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) warnings << text;
}

class WaylandShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        ASSERT_NE(sway, nullptr) << swayProblem;
        ASSERT_EQ(QGuiApplication::platformName(), "wayland");
        warnings.clear();
    }
    test::TempFolder dir;
};

TEST_F(WaylandShellTest, TheTrayIconIsAStatusNotifierItemAndItsClickShowsTheFrame) {
    test::StatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start()) << "cannot register the watcher on the session bus";
    std::filesystem::create_directories(dir.path() + "/config/quillvane");
    IniFile ini(dir.path() + "/config/quillvane/qv98.INI");
    ini.writeString("Settings", "StartUpMinimized", "1");
    test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    program.environment().insert("QT_QPA_PLATFORM", "wayland");
    program.environment().insert("WAYLAND_DISPLAY", QString::fromStdString(sway->waylandDisplay));
    program.environment().insert("XDG_SESSION_TYPE", "wayland");
    program.environment().remove("DISPLAY");
    program.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ASSERT_TRUE(program.start(dir.path() + "/data"));

    ASSERT_TRUE(waitFor([&] { return !watcher.shownItem().isEmpty(); }))
        << "no tray icon was registered";
    const QString item = watcher.shownItem();
    EXPECT_EQ(watcher.toolTipTitle(item), "Quillvane 98 1.7");

    // The frame shows on the compositor itself: a native Wayland window.
    auto desktop = wayland::WaylandDesktop::open(sway->waylandDisplay.c_str());
    ASSERT_NE(desktop, nullptr);
    auto frameListed = [&] {
        for (const TopLevelWindow& window : desktop->topLevelWindows())
            if (window.title == "Quillvane 98 1.7") return true;
        return false;
    };
    EXPECT_FALSE(frameListed()) << "the frame should wait in the tray";
    ASSERT_TRUE(watcher.activate(item));
    EXPECT_TRUE(waitFor(frameListed)) << "the click did not show the frame";
    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(WaylandShellTest, RestoringKeepsTheSizeAndLeavesThePositionQuietly) {
    const std::string file = dir.file("POSITION.INI");
    {
        IniFile ini(file);
        ini.writeString("Report", "Maximize", "No");
        ini.writeString("Report", "XPosit", "150");
        ini.writeString("Report", "YPosit", "160");
        ini.writeString("Report", "Width", "420");
        ini.writeString("Report", "Height", "310");
    }
    // sway tiles windows unless told to float them, as users of a tiling desktop do.
    const std::string floating = "SWAYSOCK='" + sway->swaySocket +
                                 "' swaymsg 'for_window [title=\"^Placement on Wayland$\"] "
                                 "floating enable' >/dev/null";
    ASSERT_EQ(std::system(floating.c_str()), 0);
    qInstallMessageHandler(recordWarnings);
    {
        QWidget window;
        window.setWindowTitle("Placement on Wayland");
        restorePlacement(&window, "Report", file);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.size(), QSize(420, 310));
        EXPECT_NE(window.pos(), QPoint(150, 160)) << "a position Wayland ignores was set";
        window.resize(500, 350);
        ASSERT_TRUE(waitFor([&] { return window.size() == QSize(500, 350); }));
        savePlacement(&window, "Report", file);
    }
    {
        QWidget again;
        again.setWindowTitle("Placement on Wayland");
        restorePlacement(&again, "Report", file);
        again.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
        EXPECT_EQ(again.size(), QSize(500, 350)) << "the size saved on Wayland comes back";
    }
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    const IniFile saved(file);
    EXPECT_EQ(saved.readInt("Report", "Width", 0), 500);
    EXPECT_EQ(saved.readInt("Report", "Height", 0), 350);
    EXPECT_EQ(saved.readInt("Report", "XPosit", 0), 150) << "the position Wayland did not tell";
    EXPECT_EQ(saved.readInt("Report", "YPosit", 0), 160);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    // The compositor comes first: the application connects to it as it starts.
    if (std::getenv("QV_TEST_DESKTOP")) {
        qv::sway = qv::testing::swaySession(&qv::swayProblem);
        if (qv::sway) {
            setenv("WAYLAND_DISPLAY", qv::sway->waylandDisplay.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "wayland", 1);
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
