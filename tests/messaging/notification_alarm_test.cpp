// The alarm of a message shown as a desktop notification: the real task monitor performs an
// alarm task, the message goes to the recording notification server on the test desktop's
// session bus, and the alarm repeats every RepeatAlarmInterval seconds of the fake clock while
// the notification is up; once the user acts on it (an action, or dismissing it) it stops,
// while the alarm of a notification still up goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdlib>

#include "../schedule/schedule_test_support.h"
#include "messaging/message_notifications.h"
#include "messaging/ui/message_windows.h"
#include "platform/dbus/desktop_notifier.h"
#include "platform/process/process_launcher.h"
#include "schedule/task_monitor.h"
#include "scripted_prompter.h"
#include "wait_for.h"

namespace qv::test {
namespace {

void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (timer.elapsed() < ms);
}

class NotificationAlarm : public StoreFixture {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        StoreFixture::SetUp();
        ASSERT_EQ(monitor.open(), StoreCode::Ok);
        settings.UseDesktopNotifications = true;
        settings.RepeatAlarmInterval = 30;
        display.setNotifications(&notifications);
        // The user acts on the first notification with "Close" and dismisses the second.
        server.start(
            QString::fromStdString(QV_NOTIFICATION_SERVER),
            {QString::fromStdString(folder.file("notifications")), "close,-", "--on-input"});
        ASSERT_TRUE(server.waitForReadyRead(10000));
        ASSERT_EQ(server.readLine().trimmed(), "ready");
    }
    void TearDown() override {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(10000)) server.kill();
        }
        StoreFixture::TearDown();
    }
    QStringList recorded() const {
        QFile file(QString::fromStdString(folder.file("notifications")));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The user acts on the oldest notification not yet answered.
    void userActs() {
        server.write("act\n");
        server.waitForBytesWritten(5000);
    }
    // Moves the fake clock on and gives the alarms their one-second step.
    void after(Time hundredths) {
        clock.advance(hundredths);
        notifications.timerStep();
    }

    ManualClock clock{ymd(2026, 12, 14), hm(9, 59)};
    ScriptedPrompter prompter;
    Settings settings;
    RecordingSound sound;
    RecordingLog log;
    ProcessLauncher launcher;
    MessageWindowCount count;
    DesktopNotifier notifier{"quillvane", "quillvane"};
    MessageNotifications notifications{notifier, settings, clock, sound, store, prompter};
    MessageWindows display{{settings,
                            clock,
                            prompter,
                            log,
                            sound,
                            store,
                            {launcher, prompter, log},
                            count,
                            "qvmsg",
                            folder.file("POSITION.INI"),
                            nullptr}};
    FakeFrame frame;
    FakePrograms programs;
    FakeScripts scripts;
    FakeClipboard clipboard;
    TaskMonitor monitor{store,
                        settings,
                        clock,
                        prompter,
                        {frame, display, programs, scripts, clipboard, sound, log, nullptr}};
    QProcess server;
};

TEST_F(NotificationAlarm, RepeatsWhileTheNotificationIsUpAndStopsWhenTheUserActs) {
    for (const auto& [title, alarm] :
         {std::pair{"Stand-up", "/sounds/bell.wav"}, {"Kettle", "/sounds/gong.wav"}}) {
        ScheduleRecord task =
            makeTask(title, "Display Message", "Once", ymd(2026, 12, 14), hm(10, 0));
        task.Alarm = 1;
        task.AlarmFile = alarm;
        task.Message = std::string(title) + " now";
        addTask(task);
    }
    clock.set(ymd(2026, 12, 14), hm(10, 0));
    // One task per tick; each sounds its alarm as usual when it falls due.
    monitor.MonitorTick();
    monitor.MonitorTick();
    EXPECT_EQ(sound.played, (std::vector<std::string>{"/sounds/bell.wav", "/sounds/gong.wav"}));
    ASSERT_EQ(notifications.shown(), 2u) << "the messages did not go to the server";
    EXPECT_TRUE(display.openWindows().empty());
    ASSERT_TRUE(waitFor([&] { return recorded().size() == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(recorded()[0], "Stand-up\tStand-up now\tsnooze|Snooze|todo|Add to To Do|close|Close");

    // Not before the interval has passed; then both, every 30 seconds.
    clock.set(ymd(2026, 12, 14), hm(10, 0, 30));
    notifications.timerStep();
    EXPECT_EQ(sound.played.size(), 2u);
    after(1);
    EXPECT_EQ(sound.played, (std::vector<std::string>{"/sounds/bell.wav", "/sounds/gong.wav",
                                                      "/sounds/bell.wav", "/sounds/gong.wav"}));
    after(2999);
    EXPECT_EQ(sound.played.size(), 4u);
    after(2);
    EXPECT_EQ(sound.played.size(), 6u);

    // "Close" on the first: its alarm stops, the second's goes on.
    userActs();
    ASSERT_TRUE(waitFor([&] { return notifications.shown() == 1; }, std::chrono::seconds(20)));
    after(3001);
    ASSERT_EQ(sound.played.size(), 7u);
    EXPECT_EQ(sound.played.back(), "/sounds/gong.wav");

    // Dismissed without an action: silent from then on, on the real one-second timer too.
    userActs();
    ASSERT_TRUE(waitFor([&] { return notifications.shown() == 0; }, std::chrono::seconds(20)));
    clock.advance(60000);
    spin(1200);  // what is tested is that the real timer's ticks meanwhile stay silent
    notifications.timerStep();
    EXPECT_EQ(sound.played.size(), 7u);
    // Neither answer added anything; no message window opened on the way.
    EXPECT_EQ(allTasks().size(), 2u);
    EXPECT_TRUE(display.openWindows().empty());
}

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
