// The "DDE" item as a session-bus call, against a private bus and the bus probe service.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "platform/dbus/session_bus.h"
#include "platform/process/process_launcher.h"
#include "recording_log.h"
#include "script/program_items.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Sends "DDE" items as D-Bus method calls to a probe process, which logs the calls to a file that
// the tests read back. main starts a private bus daemon first and exports its address, so the
// probe processes started later inherit it. The daemon's pid is kept here: zero means that no bus
// came up, which makes SetUp fail, and a positive value lets main stop the daemon after the run.
qint64 busPid = 0;

using test::NoLog;

class DdeItemTest : public ::testing::Test {
  protected:
    // A new probe starts for each test. Its first output is the ready signal; a call sent earlier
    // could find the service name not yet on the bus.
    void SetUp() override {
        ASSERT_GT(busPid, 0) << "no private session bus";
        service.start(QStringLiteral(QV_BUS_PROBE),
                      {QStringLiteral("org.quillvane.DdeProbe"), QString::fromStdString(record())});
        ASSERT_TRUE(service.waitForReadyRead(5000));
    }
    // Waiting after the kill lets the old probe go before the next test starts another under the
    // same name.
    void TearDown() override {
        service.kill();
        service.waitForFinished(2000);
    }
    std::string record() const { return folder.file("calls"); }
    // An unreadable or absent record file reads as an empty string, the same as no calls.
    QString calls() const {
        QFile file(QString::fromStdString(record()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    ScriptItem ddeItem(const std::string& name, const std::string& topic,
                       const std::string& command) {
        ScriptItem item;
        item.Action = "DDE";
        item.DDEApplicationName = name;
        item.DDEApplicationTopic = topic;
        item.DDECommand = command;
        return item;
    }

    test::TempFolder folder;
    QProcess service;
    ProcessLauncher launcher;
    test::ScriptedPrompter prompter;
    NoLog log;
    SessionBus bus;
    ManualClock clock;
    ValueList values{clock};
    Settings settings;
    // Built from the members above, so it has to stay below them: members are initialized in
    // declaration order. The desktop is null because these tests use none.
    ProgramItemParts parts{
        {launcher, prompter, log}, bus, nullptr, clock, values, settings, {}, 0, {}};
};

TEST_F(DdeItemTest, TheCommandIsAMethodWithArgumentsSplitByQuoting) {
    // The blanks after the service name and object path must be dropped, as neither is valid on
    // D-Bus with them. The command's first word names interface and method; the rest become
    // arguments, with ;x as ordinary text.
    auto result = DdeItem(parts, ddeItem("org.quillvane.DdeProbe   ", "/org/quillvane/Probe  ",
                                         "org.quillvane.Probe.Record \"two words\" ;x"));
    EXPECT_EQ(result.status, BusCallStatus::Delivered) << result.error;
    auto sum = DdeItem(parts, ddeItem("org.quillvane.DdeProbe", "/org/quillvane/Probe",
                                      "org.quillvane.Probe.Add 2 40"));
    EXPECT_EQ(sum.status, BusCallStatus::Delivered) << sum.error;
    EXPECT_EQ(calls(), "Record|two words|;x\nAdd|2|40\n");
}

TEST_F(DdeItemTest, AMissingServiceOrAnEmptyCommandIsIgnored) {
    EXPECT_EQ(DdeItem(parts, ddeItem("org.quillvane.Absent", "/org/quillvane/Probe",
                                     "org.quillvane.Probe.Record a b"))
                  .status,
              BusCallStatus::ServiceMissing);
    // The service is running here, so the blank command alone causes the failure, and the status
    // differs from that of a missing service.
    EXPECT_EQ(
        DdeItem(parts, ddeItem("org.quillvane.DdeProbe", "/org/quillvane/Probe", "  ")).status,
        BusCallStatus::Failed);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(prompter.boxes().empty());
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A session bus of this test's own.
    QProcess daemon;
    // With --fork the started process exits once the daemon runs in the background. That is why
    // waitForFinished can return while the bus lives on, and why the pid has to be read from the
    // output.
    daemon.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--nopidfile"),
         QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (daemon.waitForFinished(5000) && daemon.exitCode() == 0) {
        const QStringList lines = QString::fromUtf8(daemon.readAllStandardOutput()).split('\n');
        if (lines.size() >= 2) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", lines[0].trimmed().toUtf8());
            // Text that is no number converts to 0, which SetUp treats as having no bus.
            qv::busPid = lines[1].trimmed().toLongLong();
        }
    }
    int result = RUN_ALL_TESTS();
    // The check matters: kill with pid 0 would signal this test's own process group.
    if (qv::busPid > 0) ::kill(static_cast<pid_t>(qv::busPid), SIGTERM);
    return result;
}
