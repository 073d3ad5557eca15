// Window modes of started programs on the test desktop: the program's window is found by its
// process id and maximised, minimised or left without the focus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>

#include "platform/process/process_launcher.h"
#include "wait_for.h"

namespace qv {
namespace {

// A bound for every wait below: a loaded machine can take many seconds to start a program and
// have the window manager act on a request; the waits end as soon as their condition holds.
constexpr int kWaitMs = 30000;

bool spinUntil(const std::function<bool()>& done) {
    return test::waitFor(done, std::chrono::milliseconds(kWaitMs));
}

// The window's _NET_WM_STATE atoms as xprop prints them.
QString windowState(WindowId window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
    xprop.waitForFinished(kWaitMs);
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

class WindowModeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        desktop = openSystemDesktop();
        ASSERT_NE(desktop, nullptr);
        launcher = std::make_unique<ProcessLauncher>(desktop.get());
        launcher->setWindowWaitLimit(kWaitMs);
        QObject::connect(launcher.get(), &ProcessLauncher::windowModeApplied,
                         [this](int pid, WindowId window) { applied[pid] = window; });
    }
    void TearDown() override {
        for (int pid : started) ::kill(pid, SIGTERM);
    }
    // Starts the target window and waits until the mode was applied; returns its window.
    WindowId start(const std::string& caption, WindowMode mode) {
        StartResult result = launcher->startProgram(
            {QV_TARGET_WINDOW, {"--caption", caption}, {}, ProcessPriority::Normal, mode});
        EXPECT_TRUE(result.started);
        if (!result.started) return 0;
        started.push_back(result.pid);
        if (mode == WindowMode::Normal) {
            WindowId found = 0;
            spinUntil([&] {
                for (const auto& w : desktop->topLevelWindows())
                    if (w.pid == result.pid) found = w.id;
                return found != 0;
            });
            return found;
        }
        spinUntil([&] { return applied.count(result.pid) != 0; });
        return applied.count(result.pid) ? applied[result.pid] : 0;
    }

    // Declared before the launcher, which holds a raw pointer to it: members are destroyed in
    // reverse order, so the launcher goes first.
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<ProcessLauncher> launcher;
    std::map<int, WindowId> applied;
    std::vector<int> started;
};

TEST_F(WindowModeTest, MaximizedWithFocus) {
    WindowId window = start("Mode maximized", WindowMode::Maximized);
    ASSERT_NE(window, 0u);
    QString state;
    spinUntil([&] {
        state = windowState(window);
        return state.contains("MAXIMIZED_VERT") && state.contains("MAXIMIZED_HORZ") &&
               desktop->focusedWindow() == window;
    });
    EXPECT_TRUE(state.contains("_NET_WM_STATE_MAXIMIZED_VERT")) << state.toStdString();
    EXPECT_TRUE(state.contains("_NET_WM_STATE_MAXIMIZED_HORZ")) << state.toStdString();
    EXPECT_EQ(desktop->focusedWindow(), window);
}

TEST_F(WindowModeTest, MinimizedAndWithoutFocusLeaveTheFocusWhereItWas) {
    WindowId first = start("Mode first", WindowMode::Normal);
    ASSERT_NE(first, 0u);
    spinUntil([&] { return desktop->focusedWindow() == first; });
    ASSERT_EQ(desktop->focusedWindow(), first);

    WindowId minimized = start("Mode minimized", WindowMode::MinimizedNoFocus);
    ASSERT_NE(minimized, 0u);
    QString state;
    spinUntil([&] {
        state = windowState(minimized);
        return state.contains("HIDDEN") && desktop->focusedWindow() == first;
    });
    EXPECT_TRUE(state.contains("_NET_WM_STATE_HIDDEN")) << state.toStdString();
    EXPECT_EQ(desktop->focusedWindow(), first);

    WindowId quiet = start("Mode no focus", WindowMode::NoFocus);
    ASSERT_NE(quiet, 0u);
    spinUntil([&] { return desktop->focusedWindow() == first; });
    EXPECT_EQ(desktop->focusedWindow(), first);
    EXPECT_FALSE(windowState(quiet).contains("HIDDEN"));
}

}  // namespace
}  // namespace qv
