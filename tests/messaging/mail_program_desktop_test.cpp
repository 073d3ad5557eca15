// The real program sends mail from a due task's script: a "Run Program" task with a "Send
// Email" item, added to the store before the program starts, reaches aiosmtpd on loopback;
// the event log says "Sent " and the message's LastDateSent is today.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/date_time.h"
#include "core/ini_file.h"
#include "file_text.h"
#include "loopback_servers.h"
#include "running_program.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv::test {
namespace {

// Prepares settings, a message, a task and its script item, starts the desktop program and waits
// for the task to fall due and its mail to arrive. The server comes first because its port goes
// into the settings file, and the store is closed before the program opens it. Once the program
// has stopped, the mail, the log and the reopened store are compared with what was prepared.
TEST(MailProgram, AScriptsSendEmailItemSendsThroughTheRunningProgram) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    TempFolder dir;
    const std::string data = dir.path() + "/data";
    std::filesystem::create_directories(dir.path() + "/config/quillvane");
    std::filesystem::create_directories(data);
    LoopbackServer server("smtp_server.py", dir.file("smtp"), {"--mode", "plain"});
    ASSERT_TRUE(server.started()) << server.errors();
    {
        IniFile ini(dir.path() + "/config/quillvane/qv98.INI");
        ini.writeString("Settings", "LogEvents", "1");
        ini.writeString("Settings", "Host", "127.0.0.1");
        ini.writeString("Settings", "Sender", "scheduler@sender.example");
        ini.writeString("Settings", "SenderName", "The Scheduler");
        ini.writeString("Settings", "SmtpPort", std::to_string(server.port()));
        ini.writeString("Settings", "SmtpSecurity", "None");
    }
    // Six seconds ahead, to let the program start before the task is due. Close to midnight this
    // can be the next day, so the later checks take their date from `due` and not from a new
    // reading.
    const QDateTime due = QDateTime::currentDateTime().addSecs(6);
    {
        Store store;
        ASSERT_EQ(store.open(mainStorePath(data), StoreFileKind::Main), StoreCode::Ok);
        Table<MessagesRecord> messages(store);
        ASSERT_EQ(messages.open(), StoreCode::Ok);
        MessagesRecord m;
        m.EmailID = 5;
        m.MailType = "Email";
        m.EmailTo = "boss@example.org";
        m.EmailToName = "The Boss";
        m.Subject = "Daily report [DATE]";
        m.Message = "All tasks ran.";
        ASSERT_EQ(messages.add(m), StoreCode::Ok);
        Table<ScheduleRecord> tasks(store);
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        ScheduleRecord t;
        t.ID = 1;
        t.Description = "Mail the report";
        t.TaskType = "Run Program";
        t.ScheduleType = "Once";
        t.Command = "/bin/true";
        t.Date = dateFromYmd(due.date().year(), due.date().month(), due.date().day());
        const QTime at = due.time();
        // Hundredths of a second since midnight, plus 1, so midnight itself is 1 and not 0. For
        // 08:30:15 this is 30615 * 100 + 1 = 3061501; milliseconds are dropped.
        t.Time = (at.hour() * 3600 + at.minute() * 60 + at.second()) * 100 + 1;
        ASSERT_EQ(tasks.add(t), StoreCode::Ok);
        Table<ScriptingRecord> items(store);
        ASSERT_EQ(items.open(), StoreCode::Ok);
        ScriptingRecord send;
        // The same ID as the task's, which makes this item part of that task's script.
        send.ID = 1;
        send.Sequence = 1;
        send.Action = "Send Email";
        send.EmailID = 5;
        ASSERT_EQ(items.add(send), StoreCode::Ok);
    }

    RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    ASSERT_TRUE(program.start(data));
    // Returns as soon as a mail is there. A wait that runs out is caught by the size check below,
    // which prints the event log.
    waitFor([&] { return !server.received().empty(); }, std::chrono::seconds(40),
            std::chrono::milliseconds(200));
    EXPECT_TRUE(program.stop());

    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u) << readFile(data + "/QV98Evnt.LOG");
    EXPECT_EQ(recipientsOf(got[0]), (std::vector<std::string>{"boss@example.org"}));
    EXPECT_EQ(headerOf(got[0], "From"), "The Scheduler <scheduler@sender.example>");
    const std::string today = due.date().toString("yyyyMMdd").toStdString();
    // "[DATE]" in the stored subject is replaced when sending, for example by 20261214 on 14
    // December 2026.
    EXPECT_EQ(headerOf(got[0], "Subject"), "Daily report " + today);
    // The stored text has no line end; the mail arrives with one.
    EXPECT_EQ(got[0]["body"].toString(), "All tasks ran.\r\n");
    const std::string log = readFile(data + "/QV98Evnt.LOG");
    EXPECT_NE(log.find("Sent boss@example.org"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(data + "/inmail.log"));

    // Opened after the program has stopped, so this reads what it left on disk.
    Store store;
    ASSERT_EQ(store.open(mainStorePath(data), StoreFileKind::Main), StoreCode::Ok);
    Table<MessagesRecord> messages(store);
    ASSERT_EQ(messages.open(), StoreCode::Ok);
    ASSERT_EQ(messages.get(MessagesKey::KeyEmailID, {std::int64_t{5}}), StoreCode::Ok);
    EXPECT_EQ(messages.record().LastDateSent,
              dateFromYmd(due.date().year(), due.date().month(), due.date().day()));
}

}  // namespace
}  // namespace qv::test
