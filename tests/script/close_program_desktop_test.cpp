// "Close Program" with a blank executable on the test desktop: the window in front is asked to
// close, unless it belongs to this program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdlib>

#include "platform/dbus/session_bus.h"
#include "platform/process/process_launcher.h"
#include "recording_log.h"
#include "script/program_items.h"
#include "scripted_prompter.h"
#include "wait_for.h"

namespace qv {
namespace {

using test::NoLog;

class CloseFrontWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        desktop = openSystemDesktop();
        ASSERT_NE(desktop, nullptr);
        target.start(QStringLiteral(QV_TARGET_WINDOW),
                     {QStringLiteral("--caption"), QStringLiteral("Close me")});
        ASSERT_TRUE(target.waitForReadyRead(5000));
        // Ready when the target's own window (by its pid) is listed and in front.
        auto targetInFront = [this] {
            const WindowId front = desktop->focusedWindow();
            for (const TopLevelWindow& window : desktop->topLevelWindows())
                if (window.id == front && window.pid == target.processId()) return true;
            return false;
        };
        ASSERT_TRUE(test::waitFor(targetInFront, std::chrono::seconds(20)))
            << "the target's window did not come in front";
    }
    void TearDown() override {
        target.kill();
        target.waitForFinished(2000);
    }

    std::unique_ptr<Desktop> desktop;
    QProcess target;
    ProcessLauncher launcher;
    test::ScriptedPrompter prompter;
    NoLog log;
    SessionBus bus;
    ManualClock clock;
    ValueList values{clock};
    Settings settings;
    ScriptItem blank;
};

TEST_F(CloseFrontWindowTest, TheWindowInFrontIsAskedToClose) {
    ProgramItemParts parts{{launcher, prompter, log},
                           bus,
                           desktop.get(),
                           clock,
                           values,
                           settings,
                           {},
                           static_cast<std::int64_t>(::getpid()),
                           {}};
    CloseProgramItem(parts, blank);
    EXPECT_TRUE(target.waitForFinished(3000));
}

TEST_F(CloseFrontWindowTest, ThisProgramsOwnWindowIsNeverClosed) {
    // The target stands for this program: its window is the program's own.
    ProgramItemParts parts{
        {launcher, prompter, log}, bus, desktop.get(), clock, values, settings, {},
        target.processId(),        {}};
    CloseProgramItem(parts, blank);
    EXPECT_FALSE(target.waitForFinished(1000));
}

}  // namespace
}  // namespace qv
