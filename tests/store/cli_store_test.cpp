// quillvane-cli's "store" command run as a program on real data folders: attach, detach,
// copy with its check, status.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <filesystem>

#include "cli_run.h"
#include "core/ini_file.h"
#include "store/store_attachment.h"
#include "store/table.h"
#include "store/table_catalog.h"
#include "store_sql.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class CliStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* description : {"Backup", "Report", "Invoices"}) {
            const CliResult added =
                runCli(source.path(), {"add", std::string("SCH:Description=") + description,
                                       "SCH:Date=2030-01-01", "SCH:Time=09:00"});
            ASSERT_EQ(added.exitCode, 0) << added.err;
        }
    }
    TempFolder source;
    TempFolder target;
};

TEST_F(CliStoreTest, CopyToAnotherFolderChecksEveryTable) {
    const CliResult copied = runCli(source.path(), {"store", "copy", "--to", target.path()});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    EXPECT_EQ(countOf(copied.out, "\tsame\n"), static_cast<int>(mainStoreTables().size()) + 1)
        << copied.out;
    EXPECT_NE(copied.out.find("Schedule\t3\t3\t"), std::string::npos) << copied.out;
    EXPECT_EQ(runCli(target.path(), {"tasks", "--all"}).out,
              runCli(source.path(), {"tasks", "--all"}).out);

    const CliResult again = runCli(source.path(), {"store", "copy", "--to", target.path()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("--replace"), std::string::npos) << again.err;
    const CliResult replaced =
        runCli(source.path(), {"store", "copy", "--to", target.path(), "--replace"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;

    EXPECT_EQ(runCli(source.path(), {"store", "copy", "--to", source.path()}).exitCode, 2);
    EXPECT_EQ(runCli(source.path(), {"store", "copy"}).exitCode, 2);
}

TEST_F(CliStoreTest, ACopyThatDiffersExitsWithTheTableMarked) {
    {
        Store store;
        ASSERT_EQ(store.open(mainStorePath(target.path()), StoreFileKind::Main), StoreCode::Ok);
        Table<ScheduleRecord> tasks(store);
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        const std::string table = "\"" + scheduleTable().containerName + "\"";
        ASSERT_EQ(
            execSql(store, "CREATE TRIGGER garble AFTER INSERT ON " + table + " BEGIN UPDATE " +
                               table + " SET Description = 'x' WHERE rowid = NEW.rowid; END"),
            StoreCode::Ok);
    }
    const CliResult copied = runCli(source.path(), {"store", "copy", "--to", target.path()});
    EXPECT_EQ(copied.exitCode, 1);
    EXPECT_NE(copied.out.find("Schedule\t3\t3\t"), std::string::npos) << copied.out;
    EXPECT_EQ(countOf(copied.out, "DIFFERENT"), 1) << copied.out;
    EXPECT_NE(copied.err.find("differs"), std::string::npos) << copied.err;
}

TEST_F(CliStoreTest, AttachToAnUnreachableServerChangesNothing) {
    const CliResult attached =
        runCli(source.path(), {"store", "attach", "postgresql://ann@127.0.0.1:1/schedule"});
    EXPECT_EQ(attached.exitCode, 1);
    EXPECT_NE(attached.err.find("cannot open the store at postgresql://ann@127.0.0.1:1/schedule"),
              std::string::npos)
        << attached.err;
    EXPECT_FALSE(std::filesystem::exists(storeSettingsPath(source.path())));
    EXPECT_EQ(runCli(source.path(), {"tasks"}).exitCode, 0);

    const CliResult withPassword =
        runCli(source.path(), {"store", "attach", "postgresql://ann:hunter2@127.0.0.1:1/schedule"});
    EXPECT_NE(withPassword.exitCode, 0);
    EXPECT_EQ(withPassword.err.find("hunter2"), std::string::npos) << withPassword.err;
    EXPECT_FALSE(std::filesystem::exists(storeSettingsPath(source.path())));

    EXPECT_EQ(runCli(source.path(), {"store", "attach", "not a connection"}).exitCode, 1);
    EXPECT_EQ(runCli(source.path(), {"store", "attach"}).exitCode, 2);
}

// A server that takes the connection and never answers: attach gives up on its own.
TEST_F(CliStoreTest, AttachGivesUpOnAServerThatNeverAnswers) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string server =
        "postgresql://ann@127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/schedule";
    const CliResult attached = runCli(source.path(), {"store", "attach", server});
    ::close(listener);
    EXPECT_EQ(attached.exitCode, 1);
    EXPECT_NE(attached.err.find("timeout"), std::string::npos) << attached.err;
    EXPECT_FALSE(std::filesystem::exists(storeSettingsPath(source.path())));
}

TEST_F(CliStoreTest, StatusAndDetach) {
    CliResult status = runCli(source.path(), {"store", "status", "--json"});
    ASSERT_EQ(status.exitCode, 0) << status.err;
    QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(status.out)).object();
    EXPECT_EQ(json["backend"].toString(), "sqlite");
    EXPECT_EQ(json["file"].toString().toStdString(), mainStorePath(source.path()));
    EXPECT_TRUE(json["reachable"].toBool());

    // Attached by hand to a server nobody answers on: said, with where the password is from.
    IniFile(storeSettingsPath(source.path()))
        .writeString("Store", "Server", "host=127.0.0.1 port=1 dbname=schedule user=ann");
    status = runCli(source.path(), {"store", "status", "--json"});
    EXPECT_EQ(status.exitCode, 1);
    json = QJsonDocument::fromJson(QByteArray::fromStdString(status.out)).object();
    EXPECT_EQ(json["backend"].toString(), "postgresql");
    EXPECT_EQ(json["host"].toString(), "127.0.0.1");
    EXPECT_EQ(json["port"].toString(), "1");
    EXPECT_EQ(json["database"].toString(), "schedule");
    EXPECT_EQ(json["user"].toString(), "ann");
    EXPECT_EQ(json["password"].toString(), "libpq (~/.pgpass, PGPASSFILE)");
    EXPECT_FALSE(json["reachable"].toBool());
    EXPECT_FALSE(json["error"].toString().isEmpty());
    EXPECT_NE(runCli(source.path(), {"tasks"}).exitCode, 0);

    const CliResult detached = runCli(source.path(), {"store", "detach"});
    EXPECT_EQ(detached.exitCode, 0) << detached.err;
    status = runCli(source.path(), {"store", "status"});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_NE(status.out.find("backend: SQLite"), std::string::npos) << status.out;
    EXPECT_EQ(runCli(source.path(), {"tasks"}).exitCode, 0);
    EXPECT_EQ(runCli(source.path(), {"store", "frobnicate"}).exitCode, 2);
}

}  // namespace
}  // namespace qv::test
