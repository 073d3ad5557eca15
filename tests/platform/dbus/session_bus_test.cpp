// The session-bus calls against a real private bus and a real service program.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "platform/dbus/session_bus.h"
#include "temp_folder.h"

namespace qv {
namespace {

const std::string kPath = "/org/quillvane/Probe";

// The private bus of this test program, started by main() before Qt first connects.
QString privateBusAddress;
// Zero means no daemon is known. main() signals only a value above zero, because kill() with 0
// would reach its whole process group.
qint64 privateBusPid = 0;

// Each test runs its own service process with a fresh record file. A call goes through bus_ to the
// service, and calls() reads back what arrived there, so a test can compare the reported status
// with the real effect.
class SessionBusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(privateBusAddress.isEmpty()) << "no private session bus";
        // Tests in this program share the name, so one service must be gone before the next asks
        // for it.
        name_ = "org.quillvane.TestProbe" + std::to_string(::getpid());
        service_.setProgram(QString::fromStdString(test::testBinaryFolder() + "/qv_bus_probe"));
        service_.setArguments({QString::fromStdString(name_), record()});
        service_.start();
        // The service prints only once it owns the name. Waiting for that line keeps the first
        // call from racing the registration, and a service that exits early fails here.
        ASSERT_TRUE(service_.waitForReadyRead(5000)) << "service did not start";
        ASSERT_EQ(service_.readLine().trimmed(), "ready");
    }
    void TearDown() override {
        service_.kill();
        service_.waitForFinished(2000);
    }
    QString record() const { return QString::fromStdString(folder_.file("calls")); }
    // The service creates the file with its first record, so a missing file means no calls.
    // Skipping empty parts drops the piece after the last newline.
    QStringList calls() const {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    test::TempFolder folder_;
    std::string name_;
    QProcess service_;
    SessionBus bus_;
};

TEST_F(SessionBusTest, StringArgumentsReachTheServiceUntouched) {
    auto result = bus_.callMethod(name_, kPath, "org.quillvane.Probe.Record",
                                  {"two words \"quoted\"", "; touch /tmp/x äö"});
    EXPECT_EQ(result.status, BusCallStatus::Delivered) << result.error;
    EXPECT_EQ(calls(), QStringList{"Record|two words \"quoted\"|; touch /tmp/x äö"});
}

// Add takes int and uint, Mixed takes bool, double and a 64-bit integer. So " 12 " must arrive as
// 12, "TRUE" as true, and 9000000000 must survive although it exceeds 32 bits.
TEST_F(SessionBusTest, NumbersAndFlagsFollowTheIntrospection) {
    auto add = bus_.callMethod(name_, kPath, "org.quillvane.Probe.Add", {"-5", " 12 "});
    EXPECT_EQ(add.status, BusCallStatus::Delivered) << add.error;
    auto mixed =
        bus_.callMethod(name_, kPath, "org.quillvane.Probe.Mixed", {"TRUE", "2.5", "9000000000"});
    EXPECT_EQ(mixed.status, BusCallStatus::Delivered) << mixed.error;
    EXPECT_EQ(calls(), (QStringList{"Add|-5|12", "Mixed|true|2.5|9000000000"}));
}

TEST_F(SessionBusTest, FailuresAreReportedNotDelivered) {
    struct Case {
        std::string path, method;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {kPath, "org.quillvane.Probe.Add", {"x", "1"}},       // not a number
        {kPath, "org.quillvane.Probe.Add", {"1", "-1"}},      // unsigned
        {kPath, "org.quillvane.Probe.NoSuchMethod", {}},      // unknown method
        {kPath, "org.quillvane.Probe.Record", {"only one"}},  // wrong count
        {"/no/such/object", "org.quillvane.Probe.Record", {"a", "b"}},
        {"not a path", "org.quillvane.Probe.Record", {"a", "b"}},
        {kPath, "Record", {"a", "b"}},  // no interface
    };
    for (const Case& c : cases) {
        auto result = bus_.callMethod(name_, c.path, c.method, c.arguments);
        EXPECT_EQ(result.status, BusCallStatus::Failed) << c.path << " " << c.method;
        EXPECT_FALSE(result.error.empty());
    }
    // The service is still running, so an empty record shows that none of the rejected calls
    // reached a recording slot.
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(SessionBusTest, AServiceThatIsNotRunningIsMissing) {
    auto result = bus_.callMethod("org.quillvane.NotRunning", kPath, "org.quillvane.Probe.Record",
                                  {"a", "b"});
    EXPECT_EQ(result.status, BusCallStatus::ServiceMissing);
    EXPECT_EQ(bus_.callMethod(name_, kPath, "org.quillvane.Probe.Quit", {}).status,
              BusCallStatus::Delivered);
    service_.waitForFinished(3000);
    EXPECT_EQ(bus_.callMethod(name_, kPath, "org.quillvane.Probe.Record", {"a", "b"}).status,
              BusCallStatus::ServiceMissing);
}

// Starts `dbus-daemon --session` for this test program alone; the address goes into the
// environment so that Qt and the service program both use it.
bool startPrivateBus() {
    QProcess daemon;
    // With --fork the started process exits once the daemon is in the background, so its output is
    // complete when waitForFinished() returns, and the daemon outlives this QProcess.
    daemon.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--fork"), QStringLiteral("--nopidfile"),
         QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!daemon.waitForFinished(5000) || daemon.exitCode() != 0) return false;
    const QStringList lines =
        QString::fromUtf8(daemon.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (lines.size() < 2) return false;
    privateBusAddress = lines[0].trimmed();
    privateBusPid = lines[1].trimmed().toLongLong();
    // This must precede the first sessionBus() call, since Qt reads the variable when it connects.
    qputenv("DBUS_SESSION_BUS_ADDRESS", privateBusAddress.toUtf8());
    return !privateBusAddress.isEmpty() && privateBusPid > 0;
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A failure is not handled here: the address stays empty if the daemon did not start, and
    // SetUp() then fails each test.
    qv::startPrivateBus();
    int result = RUN_ALL_TESTS();
    // The daemon has detached itself, so it would stay behind without this signal.
    if (qv::privateBusPid > 0) ::kill(static_cast<pid_t>(qv::privateBusPid), SIGTERM);
    return result;
}
