// A folder attached to a server whose user needs a password. The test run's server trusts its
// own superuser; for this test's user alone, a line ahead of the others in the server's
// pg_hba.conf asks for a SCRAM password. The password then reaches libpq from ~/.pgpass
// (PGPASSFILE) or from the desktop's secret store (the test desktop's gnome-keyring), never
// from the data folder, and a wrong or missing one is refused with the folder left alone.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "pg_test_database.h"
#include "store/store_attachment.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv::test {
namespace {

constexpr const char* kPassword = "Right-Pa55word";

CliResult runCli(const std::string& folder, const std::vector<std::string>& args,
                 const std::string& passFile) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGPASSFILE", QString::fromStdString(passFile));
    return qv::test::runCli(folder, args, env);
}

// Runs SQL on the server's maintenance database as its superuser; the first value, or the
// error.
std::string onServer(const std::string& sql) {
    PGconn* conn = PQconnectdb(testServerConnection().c_str());
    std::string value = PQstatus(conn) == CONNECTION_OK ? "" : PQerrorMessage(conn);
    if (value.empty()) {
        PGresult* result = PQexec(conn, sql.c_str());
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            value = PQgetvalue(result, 0, 0);
        else if (PQresultStatus(result) != PGRES_COMMAND_OK)
            value = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(conn);
    return value;
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

bool anyFileHolds(const std::string& folder, const std::string& text) {
    QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.c_str())) return true;
    }
    return false;
}

// The user with a password, and the pg_hba.conf line that asks for it; both undone after
// the test's database is gone.
class PasswordUser {
  public:
    bool create(const std::string& database) {
        name_ = "qv_pw_" + database;
        if (!(error_ = onServer("CREATE ROLE \"" + name_ + "\" LOGIN PASSWORD '" + kPassword + "'"))
                 .empty())
            return false;
        if (!(error_ = onServer("ALTER DATABASE \"" + database + "\" OWNER TO \"" + name_ + "\""))
                 .empty())
            return false;
        hbaFile_ = onServer("SHOW hba_file");
        original_ = contentsOf(hbaFile_);
        if (original_.empty()) {
            error_ = "cannot read " + hbaFile_;
            return false;
        }
        std::ofstream(hbaFile_, std::ios::trunc) << "local all " << name_ << " scram-sha-256\n"
                                                 << original_;
        onServer("SELECT pg_reload_conf()");
        return true;
    }
    ~PasswordUser() {
        if (!original_.empty()) {
            std::ofstream(hbaFile_, std::ios::trunc) << original_;
            onServer("SELECT pg_reload_conf()");
        }
    }
    void drop() {
        if (!name_.empty()) onServer("DROP ROLE IF EXISTS \"" + name_ + "\"");
    }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

  private:
    std::string name_, error_, hbaFile_, original_;
};

class CliStorePasswordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(database->ok()) << database->error();
        ASSERT_TRUE(user.create(database->name())) << user.error();
        connection =
            withDatabase(testServerConnection(), database->name()) + " user=" + user.name();
        // The reload reaches the server's new connections shortly after it is asked for.
        const std::string without = connection + " passfile=" + noPassFile;
        ASSERT_TRUE(waitFor(
            [&] {
                PGconn* conn = PQconnectdb(without.c_str());
                const bool asked = PQstatus(conn) != CONNECTION_OK;
                PQfinish(conn);
                return asked;
            },
            std::chrono::seconds(10)))
            << "the server never asked " << user.name() << " for a password";
    }
    void TearDown() override {
        database.reset();
        user.drop();
    }

    TempFolder folder;
    TempFolder files;
    const std::string noPassFile = files.file("no-pgpass");
    PasswordUser user;
    std::unique_ptr<PgTestDatabase> database = std::make_unique<PgTestDatabase>();
    std::string connection;
};

TEST_F(CliStorePasswordTest, ThePasswordComesFromPgpassAndAWrongOneIsRefused) {
    CliResult attached = runCli(folder.path(), {"store", "attach", connection}, noPassFile);
    EXPECT_EQ(attached.exitCode, 1);
    EXPECT_NE(attached.err.find("password"), std::string::npos) << attached.err;
    EXPECT_FALSE(std::filesystem::exists(storeSettingsPath(folder.path())));

    const std::string passFile = files.file("pgpass");
    writeFile(passFile, "*:*:*:" + user.name() + ":Wrong-Pa55word\n");
    attached = runCli(folder.path(), {"store", "attach", connection}, passFile);
    EXPECT_EQ(attached.exitCode, 1);
    EXPECT_NE(attached.err.find("password authentication failed"), std::string::npos)
        << attached.err;
    EXPECT_FALSE(std::filesystem::exists(storeSettingsPath(folder.path())));

    writeFile(passFile, "*:*:*:" + user.name() + ":" + kPassword + "\n");
    attached = runCli(folder.path(), {"store", "attach", connection}, passFile);
    ASSERT_EQ(attached.exitCode, 0) << attached.err;
    EXPECT_EQ(runCli(folder.path(), {"add", "SCH:Description=Shared"}, passFile).exitCode, 0);
    EXPECT_NE(runCli(folder.path(), {"tasks"}, passFile).out.find("Shared"), std::string::npos);
    EXPECT_FALSE(anyFileHolds(folder.path(), kPassword));
    // Without the password file the folder's store cannot be opened: nothing else holds it.
    EXPECT_EQ(runCli(folder.path(), {"tasks"}, noPassFile).exitCode, 1);
}

TEST_F(CliStorePasswordTest, APasswordInTheConnectionGoesToTheSecretStoreOnly) {
    if (qEnvironmentVariableIsEmpty("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    int argc = 1;
    char name[] = "cli_store_password_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // A keyring of its own, unlocked at start, in this test's folder (as the mail tests do).
    TempFolder keyringHome;
    QProcess keyring;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString(keyringHome.path()));
    keyring.setProcessEnvironment(env);
    keyring.start("gnome-keyring-daemon",
                  {"--foreground", "--replace", "--unlock", "--components=secrets"});
    ASSERT_TRUE(keyring.waitForStarted(10000)) << "gnome-keyring-daemon is not installed";
    keyring.write("keyring-unlock");
    keyring.waitForBytesWritten(5000);
    keyring.closeWriteChannel();
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(waitFor(
        [&] {
            return bus->servicePid("org.freedesktop.secrets").value() ==
                   static_cast<uint>(keyring.processId());
        },
        std::chrono::seconds(10)));
    const auto stopKeyring = qScopeGuard([&] {
        keyring.terminate();
        keyring.waitForFinished(5000);
    });

    const CliResult attached = runCli(
        folder.path(), {"store", "attach", connection + " password=" + kPassword}, noPassFile);
    ASSERT_EQ(attached.exitCode, 0) << attached.err;
    EXPECT_EQ(attached.out.find(kPassword), std::string::npos);
    const StoreAttachment kept = readStoreAttachment(folder.path());
    EXPECT_EQ(kept.server, connection);
    EXPECT_TRUE(kept.passwordInSecretStore);
    EXPECT_FALSE(anyFileHolds(folder.path(), kPassword));

    EXPECT_EQ(runCli(folder.path(), {"add", "SCH:Description=Kept"}, noPassFile).exitCode, 0);
    EXPECT_NE(runCli(folder.path(), {"tasks"}, noPassFile).out.find("Kept"), std::string::npos);
    const CliResult status = runCli(folder.path(), {"store", "status", "--json"}, noPassFile);
    EXPECT_EQ(status.exitCode, 0) << status.err;
    EXPECT_EQ(status.out.find(kPassword), std::string::npos);
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(status.out)).object();
    EXPECT_EQ(json["password"].toString(), "secret store");
    EXPECT_TRUE(json["reachable"].toBool());
}

}  // namespace
}  // namespace qv::test
