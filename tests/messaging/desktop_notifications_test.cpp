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
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/fixed_text.h"
#include "core/ini_file.h"
#include "desktop_windows.h"
#include "running_program.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace {

using qv::test::findWindow;
using qv::test::waitFor;

class DesktopNotifications : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        std::filesystem::create_directories(dir.path() + "/config/quillvane");
        std::filesystem::create_directories(data());
        qv::IniFile ini(dir.path() + "/config/quillvane/qv98.INI");
        ini.writeString("Settings", "LogEvents", "1");
        ini.writeString("Settings", "UseDesktopNotifications", "1");
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
    }
    void TearDown() override {
        for (QProcess* p : {&program.process(), &server}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(10000)) p->kill();
        }
    }
    std::string data() const { return dir.path() + "/data"; }
    QString record() const { return QString::fromStdString(dir.path() + "/notifications"); }

    void addMessage(const QString& title, const QString& text, int inSeconds) {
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
        ASSERT_TRUE(server.waitForReadyRead(10000));
        ASSERT_EQ(server.readLine().trimmed(), "ready");
    }
    void startProgram() { ASSERT_TRUE(program.start(data())); }
    QStringList recorded() const {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    qv::test::TempFolder dir;
    QProcess server;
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
    EXPECT_EQ(lines[0],
              "Call the office\tAsk for Ann <about 3 & 4>\t"
              "snooze|Snooze|todo|Add to To Do|close|Close");
    EXPECT_EQ(lines[1],
              "Water the plants\tAll of them\tsnooze|Snooze|todo|Add to To Do|close|Close");
    EXPECT_TRUE(findWindow("^Message$").isEmpty()) << "a message window opened as well";

    // "todo" on the first: a To Do item; "snooze" on the second: a task ten minutes on.
    QThread::msleep(1500);
    ASSERT_TRUE(program.stop());
    qv::Store store;
    ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main), qv::StoreCode::Ok);
    qv::Table<qv::TodoRecord> todos(store);
    ASSERT_EQ(todos.open(), qv::StoreCode::Ok);
    ASSERT_EQ(todos.set(qv::TodoKey::KeyPriority), qv::StoreCode::Ok);
    std::vector<std::string> items;
    while (todos.next() == qv::StoreCode::Ok)
        items.emplace_back(qv::withoutTrailingBlanks(todos.record().ToDo));
    EXPECT_EQ(items, std::vector<std::string>{"Call the office"});
    qv::Table<qv::ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), qv::StoreCode::Ok);
    ASSERT_EQ(tasks.set(qv::ScheduleKey::KeyID), qv::StoreCode::Ok);
    int snoozed = 0;
    while (tasks.next() == qv::StoreCode::Ok) {
        if (qv::withoutTrailingBlanks(tasks.record().Category) == "Snooze") {
            ++snoozed;
            EXPECT_EQ(qv::withoutTrailingBlanks(tasks.record().Description), "Water the plants");
        }
    }
    EXPECT_EQ(snoozed, 1);
}

TEST_F(DesktopNotifications, WithoutAServerTheMessageWindowOpens) {
    addMessage("No server here", "The window shows it", 3);
    startProgram();
    EXPECT_TRUE(
        waitFor([] { return !findWindow("^Message$").isEmpty(); }, std::chrono::seconds(15)));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
