// The message windows on a real store: Snooze, To Do, the window count and the plain-box
// fallback of the real task monitor, the display settings, the alarm repeat, the external
// message program (the process probe stands in for it and records its argument).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>

#include "../platform/process/probe_record.h"
#include "../schedule/schedule_test_support.h"
#include "messaging/ui/message_windows.h"
#include "platform/process/process_launcher.h"
#include "schedule/task_monitor.h"
#include "scripted_prompter.h"
#include "wait_for.h"

namespace qv::test {
namespace {

// Each pass handles pending events for up to 20 ms and then looks at the timer again, so the
// windows' real timers run during a wait such as spin(1200). The wait is real time: the fake clock
// does not move with it.
void spin(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The slots not set here keep their defaults. Without a third argument the sound file is empty,
// which means a message without an alarm.
MessageSlots slotsOf(std::string title, std::string text, std::string sound = {}) {
    MessageSlots message;
    message.title = std::move(title);
    message.text = std::move(text);
    message.soundFile = std::move(sound);
    return message;
}

class MessageWindowsTest : public StoreFixture {
  protected:
    // An answer a test scripted but no box asked for fails the test here, so an expect() also
    // proves that its box came up.
    void TearDown() override {
        display.closeAll();
        spin(0);
        EXPECT_TRUE(prompter.allAnswersUsed());
    }
    // Takes the last entry of openWindows() as the newest window. The result is null when nothing
    // is open and also when the last entry is a plain QMessageBox, so callers check it before use.
    MessageWindow* lastWindow() {
        auto open = display.openWindows();
        return open.empty() ? nullptr : qobject_cast<MessageWindow*>(open.back());
    }
    // Reads the To Do items back through a table of its own on the same store, so it sees what was
    // stored and not what a window holds. A table that does not open gives an empty list, and any
    // code other than Ok ends the reading.
    std::vector<TodoRecord> allToDos() {
        TodoTable todos(store);
        std::vector<TodoRecord> out;
        if (todos.open() != StoreCode::Ok) return out;
        todos.set(TodoKey::KeyToDo);
        while (todos.next() == StoreCode::Ok) out.push_back(todos.record());
        return out;
    }

    // Five minutes before midnight, so that a ten-minute snooze has to change the date as well as
    // the time.
    ManualClock clock{ymd(2026, 12, 14), hm(23, 55)};
    ScriptedPrompter prompter;
    Settings settings;
    RecordingSound sound;
    RecordingLog log;
    ProcessLauncher launcher;
    MessageWindowCount count;
    // Built from the members above, so it must stay declared after them. The tests change settings
    // and the clock after this point and the windows follow, because they work on these same
    // objects.
    MessageWindows display{{settings,
                            clock,
                            prompter,
                            log,
                            sound,
                            store,
                            {launcher, prompter, log},
                            count,
                            QV_PROCESS_PROBE,
                            folder.file("POSITION.INI"),
                            nullptr}};
};

// The callback counts the stored tasks at the moment it is called. A 1 in the list therefore
// proves that the record was already in the table; a call made before the store would have noted
// 0.
TEST_F(MessageWindowsTest, ASnoozeTellsTheScheduleListsOnceItsTaskIsStored) {
    std::vector<std::size_t> tasksSeen;  // the tasks stored each time the lists are told
    display.setTasksAdded([&] { tasksSeen.push_back(allTasks().size()); });
    display.ShowMessage(slotsOf("Call home", "Ring before midnight"));
    ASSERT_NE(lastWindow(), nullptr);
    lastWindow()->snoozeButton()->click();
    spin(0);
    EXPECT_EQ(tasksSeen, std::vector<std::size_t>{1});
    // A message closed adds no task and tells nothing.
    display.ShowMessage(slotsOf("Call home", "Ring before midnight"));
    ASSERT_NE(lastWindow(), nullptr);
    lastWindow()->closeButton()->click();
    spin(0);
    EXPECT_EQ(tasksSeen.size(), 1u);
}

// With default settings the window is modeless and counted. Snooze closes it and turns the message
// into a task: the title becomes Description, the text becomes Message, and 23:55 on the 14th plus
// ten minutes gives 00:05 on the 15th.
TEST_F(MessageWindowsTest, SnoozeAddsAOnceTaskTenMinutesLaterIntoTomorrow) {
    display.ShowMessage(slotsOf("Call home", "Ring before midnight"));
    MessageWindow* window = lastWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->kind(), MessageWindowKind::Modeless);
    EXPECT_EQ(display.openMessageWindows(), 1);
    window->snoozeButton()->click();
    spin(0);
    EXPECT_EQ(display.openMessageWindows(), 0);
    EXPECT_TRUE(display.openWindows().empty());
    std::vector<ScheduleRecord> all = allTasks();
    ASSERT_EQ(all.size(), 1u);
    const ScheduleRecord& task = all[0];
    EXPECT_EQ(task.ID, 1);  // an empty table starts at 1
    EXPECT_EQ(task.TaskType, "Display Message");
    EXPECT_EQ(task.Category, "Snooze");
    EXPECT_EQ(task.Description, "Call home");
    EXPECT_EQ(task.ScheduleType, "Once");
    EXPECT_EQ(task.Date, ymd(2026, 12, 15));
    EXPECT_EQ(task.Time, hm(0, 5));
    EXPECT_EQ(task.SkipIfMissed, 1);
    EXPECT_EQ(task.Alarm, 0);
    EXPECT_EQ(task.Disabled, 0);
    EXPECT_EQ(task.Message, "Ring before midnight");
    // The window's placement was kept.
    EXPECT_TRUE(std::filesystem::exists(folder.file("POSITION.INI")));
}

// Each click stores a separate item, even with the same title and text, and confirms it in a box
// titled "Saved". One answer is scripted per click.
TEST_F(MessageWindowsTest, ToDoTwiceAddsTwoItemsAndTheWindowStays) {
    display.ShowMessage(slotsOf("Water the plants", "All of them"));
    MessageWindow* window = lastWindow();
    ASSERT_NE(window, nullptr);
    prompter.expect(kButtonOk, "Saved");
    prompter.expect(kButtonOk, "Saved");
    window->toDoButton()->click();
    window->toDoButton()->click();
    EXPECT_EQ(prompter.boxes().at(0).text, "Added to To Do List:\nWater the plants");
    EXPECT_TRUE(window->isVisible());
    std::vector<TodoRecord> items = allToDos();
    ASSERT_EQ(items.size(), 2u);
    for (const TodoRecord& item : items) {
        EXPECT_EQ(item.ToDo, "Water the plants");
        EXPECT_EQ(item.Notes, "All of them");
        EXPECT_EQ(item.Priority, 5);
        EXPECT_EQ(item.Category, "General");
        EXPECT_EQ(item.Done, 0);
    }
}

// With all three display settings on, UseWinMessage decides. The box is listed in openWindows()
// but left out of openMessageWindows(), which is the count that the limit of sixty goes by. The
// title loses its trailing blanks in the caption and in the log, where "Meeting  " and the sound
// file become "Meeting alarm.wav".
TEST_F(MessageWindowsTest, ThePlainBoxWinsAndIsNotCounted) {
    settings.UseWinMessage = true;
    settings.UseModalMessage = true;
    settings.UseExternalMessage = true;
    display.ShowMessage(slotsOf("Meeting  ", "Room 4", "alarm.wav"));
    auto open = display.openWindows();
    ASSERT_EQ(open.size(), 1u);
    auto* box = qobject_cast<QMessageBox*>(open[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Meeting");
    EXPECT_EQ(box->text(), "Room 4");
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(display.openMessageWindows(), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], (std::pair<std::string, std::string>{"Message", "Meeting alarm.wav"}));
}

TEST_F(MessageWindowsTest, TheExternalProgramWinsOverModalAndGetsTheTextUntouched) {
    settings.UseExternalMessage = true;
    settings.UseModalMessage = true;
    // The probe learns from the environment where to write its record, so the variable has to be
    // set before ShowMessage starts the program.
    const std::string record = folder.file("probe-record");
    ::setenv("QV_PROBE_RECORD", record.c_str(), 1);
    // Quotes, a double blank, backquotes and a dollar sign would all be changed by a shell or by
    // splitting at blanks. The text must arrive as one argument; only the three blanks added at
    // its end are dropped.
    const std::string text = "He said \"stop\";  then `left` $HOME";
    display.ShowMessage(slotsOf("Quote", text + "   "));
    EXPECT_TRUE(display.openWindows().empty());
    EXPECT_EQ(readProbeRecord(record).arguments, std::vector<std::string>{text});
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, "Message");
    EXPECT_EQ(log.lines[1].first, "Run Program");
}

TEST_F(MessageWindowsTest, ModalAndReplyWindowsStayOnTopAndAreNotCounted) {
    settings.UseModalMessage = true;
    display.ShowMessage(slotsOf("Modal", "text"));
    MessageWindow* modal = lastWindow();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->kind(), MessageWindowKind::Modal);
    EXPECT_EQ(modal->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(modal->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(modal->toDoButton()->text(), "&Add to To Do List");
    EXPECT_EQ(modal->replyButton(), nullptr);

    // The modal window is still open here, since ShowMessage returned without waiting for it to
    // close. UseModalMessage is still on too, yet ShowMessageWithReplyPath gives a window of kind
    // Reply.
    MessageSlots reply = slotsOf("Reply", "answer me");
    reply.replyPath = "/srv/other";
    display.ShowMessageWithReplyPath(reply);
    MessageWindow* replyWindow = lastWindow();
    ASSERT_NE(replyWindow, nullptr);
    EXPECT_EQ(replyWindow->kind(), MessageWindowKind::Reply);
    EXPECT_EQ(replyWindow->toDoButton()->text(), "&To Do");
    ASSERT_NE(replyWindow->replyButton(), nullptr);
    EXPECT_EQ(replyWindow->replyButton()->text(), "&Reply");
    EXPECT_FALSE(replyWindow->replyButton()->isEnabled());
    EXPECT_EQ(replyWindow->messageCopy().replyPath, "/srv/other");
    EXPECT_EQ(display.openMessageWindows(), 0);
    EXPECT_EQ(log.lines.size(), 2u);
    // With the quick task form at hand "&Reply" opens it on the reply folder, blanks before
    // the folder left out, and the message stays.
    std::string folder;
    // The handler is set before the next window is made, and that window has its reply button
    // enabled; the one made earlier without a handler had it disabled.
    display.setReplyHandler([&](QWidget*, const std::string& f) { folder = f; });
    reply.replyPath = "  /srv/other";
    display.ShowMessageWithReplyPath(reply);
    MessageWindow* answerable = lastWindow();
    ASSERT_NE(answerable, nullptr);
    ASSERT_TRUE(answerable->replyButton()->isEnabled());
    answerable->replyButton()->click();
    EXPECT_EQ(folder, "/srv/other");
    EXPECT_TRUE(answerable->isVisible());
}

// Clock steps are hundredths of a second. Shown at 10:00:00 with an interval of 30 s, the alarm is
// due once the clock is past 10:00:30, so one hundredth more sets it off. ShowMessage itself plays
// nothing.
TEST_F(MessageWindowsTest, TheAlarmRepeatsEveryIntervalWhileTheWindowIsOpen) {
    settings.RepeatAlarmInterval = 30;
    clock.set(ymd(2026, 12, 14), hm(10, 0));
    display.ShowMessage(slotsOf("Alarm", "text", "/sounds/bell.wav"));
    MessageWindow* window = lastWindow();
    ASSERT_NE(window, nullptr);
    clock.set(ymd(2026, 12, 14), hm(10, 0, 30));
    window->timerStep();  // not strictly later yet
    EXPECT_TRUE(sound.played.empty());
    clock.advance(1);
    // The window's own one-second timer sounds it.
    EXPECT_TRUE(waitFor([&] { return !sound.played.empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(sound.played, std::vector<std::string>{"/sounds/bell.wav"});
    // The next repeat is 30 s after the first: 10:01:00.01.
    clock.advance(2000);
    window->timerStep();
    EXPECT_EQ(sound.played.size(), 1u);
    // 20 s after the first repeat the clock stood at 10:00:50.01, too early. Another 10.01 s makes
    // it 10:01:00.02, just past the due time.
    clock.advance(1001);
    window->timerStep();
    EXPECT_EQ(sound.played.size(), 2u);
    window->closeButton()->click();
    spin(0);
    // A whole minute on the fake clock makes another repeat overdue, so a timer still running
    // would be heard. The real wait that follows is longer than the timer's one-second period.
    clock.advance(6000);
    spin(1200);  // what is tested is that the closed window's timer sounds nothing meanwhile
    EXPECT_EQ(sound.played.size(), 2u);
    EXPECT_EQ(display.openMessageWindows(), 0);
}

// The sound name "Beep" goes to the beep call and not to the player. Six seconds pass against an
// interval of five, so each window gets one step with its repeat due, and the blank sound adds
// neither a beep nor a played file.
TEST_F(MessageWindowsTest, BeepRepeatsAsABeepAndABlankSoundStaysSilent) {
    settings.RepeatAlarmInterval = 5;
    display.ShowMessage(slotsOf("Beep", "text", "Beep"));
    display.ShowMessage(slotsOf("Silent", "text", ""));
    clock.advance(600);
    for (QWidget* window : display.openWindows()) qobject_cast<MessageWindow*>(window)->timerStep();
    EXPECT_EQ(sound.beeps, 1);
    EXPECT_TRUE(sound.played.empty());
}

// Puts the real task monitor in front of the same display, with fakes for its other targets. The
// base SetUp runs first, as the monitor opens on the fixture's store.
class MessageWindowsWithMonitorTest : public MessageWindowsTest {
  protected:
    void SetUp() override {
        MessageWindowsTest::SetUp();
        ASSERT_EQ(monitor.open(), StoreCode::Ok);
    }
    FakeFrame frame;
    FakePrograms programs;
    FakeScripts scripts;
    FakeClipboard clipboard;
    TaskMonitor monitor{store,
                        settings,
                        clock,
                        prompter,
                        {frame, display, programs, scripts, clipboard, sound, log, nullptr}};
};

// The limit is reached with windows opened directly; the message beyond it comes from a due task.
// The monitor then asks through the prompter, so the display's count stays at 60. Closing one
// window brings it to 59, and the next task gets a real window again.
TEST_F(MessageWindowsWithMonitorTest, SixtyOpenWindowsTurnTheNextMessageIntoAPlainBox) {
    for (int i = 0; i < 60; ++i) display.ShowMessage(slotsOf("Window " + std::to_string(i), "x"));
    EXPECT_EQ(display.openMessageWindows(), 60);
    clock.set(ymd(2026, 12, 14), hm(9, 0));
    addTask(makeTask("Sixty-first", "Display Message", "Once", ymd(2026, 12, 14), hm(9, 0)));
    prompter.expect(kButtonOk, "Sixty-first");
    monitor.MonitorTick();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(display.openMessageWindows(), 60);

    display.openWindows().front()->close();
    spin(0);
    EXPECT_EQ(display.openMessageWindows(), 59);
    addTask(makeTask("Next", "Display Message", "Once", ymd(2026, 12, 14), hm(9, 0)));
    monitor.MonitorTick();
    EXPECT_EQ(display.openMessageWindows(), 60);
    EXPECT_EQ(lastWindow()->messageCopy().title, "Next");
}

}  // namespace
}  // namespace qv::test

// The tests create widgets, which Qt allows only once a QApplication exists, hence a main of its
// own. The application object lives until all tests have run.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
