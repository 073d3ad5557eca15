// A due task of type "Both" run by the real task monitor on a timer: its message window opens,
// its alarm is sounded, its program starts (the process probe), the log gets "Message" and
// "Run Program", and the task moves to its next occurrence with a history record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>

#include "../platform/process/probe_record.h"
#include "../schedule/schedule_test_support.h"
#include "messaging/ui/message_windows.h"
#include "platform/process/process_launcher.h"
#include "schedule/task_monitor.h"
#include "script/task_program_starter.h"
#include "scripted_prompter.h"
#include "wait_for.h"

namespace qv::test {
namespace {

// The monitor, the message windows and the program starter are real; the frame, scripts,
// clipboard, sound and log are test doubles that are read afterwards. Members are initialised in
// the order declared, so monitor comes last, after all it is given.
class DueTaskTest : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_EQ(monitor.open(), StoreCode::Ok);
        ::setenv("QV_PROBE_RECORD", folder.file("probe-record").c_str(), 1);
    }
    // Message windows stay open after a test, so they are closed while the clock, log and settings
    // they were given still exist.
    void TearDown() override { display.closeAll(); }
    bool logged(const std::string& label, const std::string& data) const {
        // Label and data must both match exactly, at any position, so the order of the log lines
        // is not checked.
        for (const auto& line : log.lines)
            if (line.first == label && line.second == data) return true;
        return false;
    }

    // The clock stands at the very date and time of the task, which makes it due at the first
    // tick.
    ManualClock clock{ymd(2026, 12, 14), hm(9, 0)};
    ScriptedPrompter prompter;
    Settings settings;
    RecordingSound sound;
    RecordingLog log;
    ProcessLauncher launcher;
    MessageWindowCount count;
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
    TaskProgramStarter programs{{launcher, prompter, log}};
    FakeFrame frame;
    FakeScripts scripts;
    FakeClipboard clipboard;
    TaskMonitor monitor{store,
                        settings,
                        clock,
                        prompter,
                        {frame, display, programs, scripts, clipboard, sound, log, nullptr}};
};

TEST_F(DueTaskTest, ABothTaskShowsItsMessageSoundsItsAlarmAndStartsItsProgram) {
    ScheduleRecord task = makeTask("Stand-up", "Both", "Day of Week", ymd(2026, 12, 14), hm(9, 0));
    // With each weekday set, the next occurrence is simply the following day, so the 14th must
    // move to the 15th at the same time.
    task.Sunday = task.Monday = task.Tuesday = task.Wednesday = task.Thursday = task.Friday =
        task.Saturday = 1;
    task.Alarm = 1;
    task.AlarmFile = "/sounds/alarm.wav";
    task.Message = "Daily stand-up in room 4";
    // The quotes keep "room 4" together as one argument, which the probe's record confirms below.
    task.Command = std::string(QV_PROCESS_PROBE) + " \"room 4\"";
    task.Path = folder.path();
    const std::int32_t id = addTask(task);

    // The frame's timer.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [this] { monitor.MonitorTick(); });
    // The monitor is ticked repeatedly while the test waits, so the checks for one window, one
    // sound and one history record also show that later ticks do not run the task again.
    timer.start(50);
    ProbeRecord started;
    waitFor(
        [&] {
            // The probe is a separate process and may write its record after the window has
            // opened. It is read anew at each poll until both are there.
            started = readProbeRecord(folder.file("probe-record"), 0);
            return !display.openWindows().empty() && started.found;
        },
        std::chrono::seconds(20));
    // No more ticks from here on, so the state stays still while it is checked.
    timer.stop();

    auto open = display.openWindows();
    ASSERT_EQ(open.size(), 1u);
    auto* window = qobject_cast<MessageWindow*>(open[0]);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->messageCopy().title, "Stand-up");
    EXPECT_EQ(window->messageCopy().text, "Daily stand-up in room 4");
    EXPECT_EQ(sound.played, std::vector<std::string>{"/sounds/alarm.wav"});
    ASSERT_TRUE(started.found);
    EXPECT_EQ(started.arguments, std::vector<std::string>{"room 4"});
    // Canonical paths are compared, since the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(std::filesystem::canonical(started.folder),
              std::filesystem::canonical(folder.path()));
    EXPECT_TRUE(logged("Message", "Stand-up /sounds/alarm.wav"));
    EXPECT_TRUE(logged("Run Program", task.Command));
    EXPECT_EQ(scripts.loaded, std::vector<std::int32_t>{id});

    const ScheduleRecord moved = readTask(id);
    EXPECT_EQ(moved.Date, ymd(2026, 12, 15));
    EXPECT_EQ(moved.Time, hm(9, 0));
    EXPECT_EQ(moved.Disabled, 0);
    int histories = 0;
    for (const ScheduleRecord& record : allTasks()) {
        // The task keeps its ID when it moves on, so a record with another ID is the history of
        // the run: disabled, completed and dated the day it was due.
        if (record.ID == id) continue;
        ++histories;
        EXPECT_EQ(record.Disabled, 1);
        EXPECT_EQ(record.Completed, 1);
        EXPECT_EQ(record.Date, ymd(2026, 12, 14));
        EXPECT_EQ(record.Description, "Stand-up");
    }
    EXPECT_EQ(histories, 1);
    // A box would mean that a step, such as starting the program, had something to report.
    EXPECT_TRUE(prompter.boxes().empty());
}

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) {
    // The message windows are widgets and the timer needs an event loop, so the application object
    // must exist before the tests run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
