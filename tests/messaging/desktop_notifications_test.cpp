// Due messages as desktop notifications, through the real program on the test desktop: with a
// notification server on the session bus the message goes there with "Snooze", "Add to To
// Do" and "Close" as actions, and the action the server reports does what the window's
// button does; without a server the message window opens.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/fixed_text.h"
#include "desktop_windows.h"
#include "running_program.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace {

using qv::test::findWindow;
using qv::test::waitFor;

// The real program, the command line tool and the notification server run as separate processes.
// They meet through the data folder, the session bus and the record file, so the tests poll for
// results instead of reading them at once.
class DesktopNotifications : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip leaves SetUp here and the test body does not run. TearDown still does, and
        // finds both processes not running.
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        std::filesystem::create_directories(data());
        // Settings are written before startProgram, so the program finds them when it starts.
        program.setSetting("LogEvents", "1");
        program.setSetting("UseDesktopNotifications", "1");
        // The store is local to SetUp, so this handle is gone before the tool and the program open
        // the same file.
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
    }
    void TearDown() override {
        // The program is ended before the server, so it does not lose the server while still
        // running. Each gets ten seconds to end by itself before it is killed.
        for (QProcess* p : {&program.process(), &server}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(10000)) p->kill();
        }
    }
    std::string data() const { return dir.path() + "/data"; }
    QString record() const { return QString::fromStdString(dir.path() + "/notifications"); }

    void addMessage(const QString& title, const QString& text, int inSeconds) {
        // Date and time both come from one moment, so a message added just before midnight gets
        // the next day's date: 23:59:58 plus 3 seconds is 00:00:01 tomorrow. The fraction of a
        // second is cut off, so it may fall due up to a second early.
        const QDateTime due = QDateTime::currentDateTime().addSecs(inSeconds);
        QProcess cli;
        cli.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
                  {"--data", QString::fromStdString(data()), "add", "SCH:Description=" + title,
                   "SCH:TaskType=Display Message", "SCH:ScheduleType=Once",
                   "SCH:Date=" + due.date().toString(Qt::ISODate),
                   "SCH:Time=" + due.time().toString("HH:mm:ss"), "SCH:Message=" + text});
        cli.waitForFinished(10000);
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    }
    void startServer(const QString& answers) {
        server.start(QString::fromStdString(QV_NOTIFICATION_SERVER), {record(), answers});
        // Waiting for the "ready" line makes sure the server is up before the program starts;
        // otherwise the first message might find no server and open a window.
        ASSERT_TRUE(server.waitForReadyRead(10000));
        ASSERT_EQ(server.readLine().trimmed(), "ready");
    }
    void startProgram() { ASSERT_TRUE(program.start(data())); }
    QStringList recorded() const {
        QFile file(record());
        // Until the server has written something there may be no file. The empty list then simply
        // means "not yet" to the polling test.
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The To Do items in the store, by priority.
    std::vector<std::string> todoItems() const {
        std::vector<std::string> items;
        qv::Store store;
        // The program may be using the store at the same time. A failed open gives an empty list,
        // which the caller's polling treats as a result still to come.
        if (store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
            return items;
        qv::Table<qv::TodoRecord> todos(store);
        if (todos.open() != qv::StoreCode::Ok ||
            todos.set(qv::TodoKey::KeyPriority) != qv::StoreCode::Ok)
            return items;
        // The key set above fixes the order in which next() walks the records. Text is compared
        // without its trailing blanks.
        while (todos.next() == qv::StoreCode::Ok)
            items.emplace_back(qv::withoutTrailingBlanks(todos.record().ToDo));
        return items;
    }
    // The descriptions of the tasks in the "Snooze" category.
    std::vector<std::string> snoozedTasks() const {
        std::vector<std::string> descriptions;
        qv::Store store;
        if (store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
            return descriptions;
        qv::Table<qv::ScheduleRecord> tasks(store);
        if (tasks.open() != qv::StoreCode::Ok ||
            tasks.set(qv::ScheduleKey::KeyID) != qv::StoreCode::Ok)
            return descriptions;
        while (tasks.next() == qv::StoreCode::Ok) {
            // Category is compared in code because the walk goes by ID over all tasks, so the
            // other tasks are passed over here.
            if (qv::withoutTrailingBlanks(tasks.record().Category) == "Snooze")
                descriptions.emplace_back(qv::withoutTrailingBlanks(tasks.record().Description));
        }
        return descriptions;
    }

    qv::test::TempFolder dir;
    QProcess server;
    // Declared after dir, whose path its initializer uses; the order of these members matters.
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
};

TEST_F(DesktopNotifications, MessagesGoToTheServerAndItsActionsSnoozeOrAddToDo) {
    startServer("todo,snooze");
    addMessage("Call the office", "Ask for Ann <about 3 & 4>", 3);
    addMessage("Water the plants", "All of them", 4);
    startProgram();
    ASSERT_TRUE(waitFor([&] { return recorded().size() == 2; }, std::chrono::seconds(15)))
        << "no notifications";
    const QStringList lines = recorded();
    // A record line holds title, text and actions, separated by tabs, each action as its id and
    // its label. The characters < and & must arrive as they were typed.
    EXPECT_EQ(lines[0],
              "Call the office\tAsk for Ann <about 3 & 4>\t"
              "snooze|Snooze|todo|Add to To Do|close|Close");
    EXPECT_EQ(lines[1],
              "Water the plants\tAll of them\tsnooze|Snooze|todo|Add to To Do|close|Close");
    EXPECT_TRUE(findWindow("^Message$").isEmpty()) << "a message window opened as well";

    // "todo" on the first: a To Do item; "snooze" on the second: a task ten minutes on.
    const std::vector<std::string> todo{"Call the office"};
    const std::vector<std::string> snoozed{"Water the plants"};
    // Both results must be there in the same poll. Each try opens the store anew, hence the longer
    // step of 200 milliseconds.
    EXPECT_TRUE(waitFor([&] { return todoItems() == todo && snoozedTasks() == snoozed; },
                        std::chrono::seconds(20), std::chrono::milliseconds(200)))
        << "the actions were not stored";
    ASSERT_TRUE(program.stop());
    // Read again after the program has ended, to show that the items stay stored and that shutting
    // down adds no second copy.
    EXPECT_EQ(todoItems(), todo);
    EXPECT_EQ(snoozedTasks(), snoozed);
}

// startServer is not called, so the program finds nobody to take the notification and must fall
// back to its own window.
TEST_F(DesktopNotifications, WithoutAServerTheMessageWindowOpens) {
    addMessage("No server here", "The window shows it", 3);
    startProgram();
    EXPECT_TRUE(
        waitFor([] { return !findWindow("^Message$").isEmpty(); }, std::chrono::seconds(15)));
}

}  // namespace
