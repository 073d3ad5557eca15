// quillvane-cli's "store" command against the test run's PostgreSQL server (a database of
// its own per test): a folder attached to it works with the other commands, a second folder
// attached to the same database shares its tasks, and a copy SQLite -> PostgreSQL -> SQLite
// brings back the same records.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_run.h"
#include "pg_test_database.h"
#include "store/store.h"
#include "store/store_attachment.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

// The table lines of a copy's report, without the final "copied ..." line.
std::string tableLines(const std::string& report) {
    std::istringstream in(report);
    std::string line, out;
    while (std::getline(in, line))
        if (line.find('\t') != std::string::npos) out += line + "\n";
    return out;
}

class CliStoreServerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(database.ok()) << database.error(); }
    void add(const std::string& folder, const std::string& description) {
        const CliResult added = runCli(folder, {"add", "SCH:Description=" + description,
                                                "SCH:Date=2030-01-01", "SCH:Time=09:00"});
        ASSERT_EQ(added.exitCode, 0) << added.err;
    }
    PgTestDatabase database;
    TempFolder first;
    TempFolder second;
    TempFolder back;
};

TEST_F(CliStoreServerTest, AttachedFoldersShareTheServersTasks) {
    const CliResult attached = runCli(first.path(), {"store", "attach", database.connection()});
    ASSERT_EQ(attached.exitCode, 0) << attached.err;
    EXPECT_EQ(readStoreAttachment(first.path()).server, database.connection());
    add(first.path(), "Backup");
    add(first.path(), "Report");
    // Nothing of the store is kept in the folder.
    EXPECT_FALSE(std::filesystem::exists(mainStorePath(first.path())));

    ASSERT_EQ(runCli(second.path(), {"store", "attach", database.connection()}).exitCode, 0);
    add(second.path(), "Invoices");
    const CliResult listed = runCli(first.path(), {"tasks", "--all"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.out.find("\tBackup\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\tInvoices\n"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out, runCli(second.path(), {"tasks", "--all"}).out);
    EXPECT_EQ(runCli(second.path(), {"next", "3", "--count", "1"}).exitCode, 0);
    // The calendar exchange works on the shared store: an export taken back by a folder on
    // the same database updates the tasks it came from (their UIDs carry the store's mark).
    const std::string calendar = back.file("tasks.ics");
    ASSERT_EQ(runCli(first.path(), {"export", "--ics", calendar}).exitCode, 0);
    const CliResult imported = runCli(second.path(), {"import", "--ics", calendar});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(runCli(second.path(), {"tasks", "--all"}).out, listed.out);
    // A script run looks its messages up in the server's store.
    const std::string script = back.file("mail.qvs");
    std::ofstream(script) << "\"Send Email\",\"9\",\"\",\"\",\"\",\"\"\r\n";
    const CliResult ran = runCli(first.path(), {"run", script});
    EXPECT_EQ(ran.exitCode, 3) << ran.out << ran.err;
    EXPECT_NE(ran.out.find("Send Email: Message 9 is not in the message list."), std::string::npos)
        << ran.out;

    const CliResult status = runCli(first.path(), {"store", "status", "--json"});
    ASSERT_EQ(status.exitCode, 0) << status.err;
    const QJsonObject json =
        QJsonDocument::fromJson(QByteArray::fromStdString(status.out)).object();
    EXPECT_EQ(json["backend"].toString(), "postgresql");
    EXPECT_EQ(json["database"].toString().toStdString(), database.name());
    EXPECT_TRUE(json["reachable"].toBool());
    EXPECT_EQ(json["error"].toString(), "");

    ASSERT_EQ(runCli(first.path(), {"store", "detach"}).exitCode, 0);
    EXPECT_EQ(runCli(first.path(), {"tasks"}).exitCode, 1);  // its own file holds nothing yet
    EXPECT_NE(runCli(second.path(), {"tasks"}).out.find("Invoices"), std::string::npos);
}

TEST_F(CliStoreServerTest, ACopyToTheServerAndBackBringsTheSameRecords) {
    for (const char* description : {"Backup", "Report", "Invoices", "Backup"})
        add(first.path(), description);
    // Tasks that came from a calendar: their UIDs are paired with them in the side table.
    const std::string calendar = second.file("calendar.ics");
    {
        std::ofstream(calendar) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                                   "BEGIN:VEVENT\r\nUID:meeting-1@example.org\r\n"
                                   "DTSTART:20300105T100000\r\nSUMMARY:Meeting\r\n"
                                   "END:VEVENT\r\nEND:VCALENDAR\r\n";
    }
    const CliResult imported = runCli(first.path(), {"import", "--ics", calendar});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const CliResult there = runCli(first.path(), {"store", "copy", "--to", database.connection()});
    ASSERT_EQ(there.exitCode, 0) << there.err << there.out;

    ASSERT_EQ(runCli(second.path(), {"store", "attach", database.connection()}).exitCode, 0);
    const CliResult returned = runCli(second.path(), {"store", "copy", "--to", back.path()});
    ASSERT_EQ(returned.exitCode, 0) << returned.err << returned.out;
    // The same counts and digests on every table, both ways.
    EXPECT_EQ(tableLines(returned.out), tableLines(there.out));
    EXPECT_NE(there.out.find("Schedule\t5\t5\t"), std::string::npos) << there.out;
    EXPECT_NE(there.out.find("qv_ical_uid\t"), std::string::npos) << there.out;
    EXPECT_EQ(there.out.find("qv_ical_uid\t0\t"), std::string::npos) << there.out;
    EXPECT_EQ(runCli(back.path(), {"tasks", "--all"}).out,
              runCli(first.path(), {"tasks", "--all"}).out);

    // The server's store now holds records: a second copy is refused unless replacing.
    EXPECT_EQ(runCli(first.path(), {"store", "copy", "--to", database.connection()}).exitCode, 1);
    add(first.path(), "Later");
    const CliResult replaced =
        runCli(first.path(), {"store", "copy", "--to", database.connection(), "--replace"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_NE(replaced.out.find("Schedule\t6\t6\t"), std::string::npos) << replaced.out;
}

}  // namespace
}  // namespace qv::test
