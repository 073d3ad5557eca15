// quillvane-cli on a data folder its user cannot write: the commands that only read open the
// store for reading, the others say why they cannot work, and the store is left as it was.
// Run as root, the commands run as "nobody" on a folder that user owns but cannot write.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The same number is written out in the setpriv arguments of runCli. The two must agree, or the
// commands would run as a user who does not own the folders.
constexpr uid_t kNobody = 65534;

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program directly or, for asNobody, through setpriv, which changes user and group and
// drops the supplementary groups before it starts the program.
CliResult runCli(const QStringList& args, bool asNobody) {
    QProcess process;
    if (asNobody)
        process.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                                             QStringLiteral(QV_CLI_PATH)} +
                                     args);
    else
        process.start(QStringLiteral(QV_CLI_PATH), args);
    EXPECT_TRUE(process.waitForFinished(20000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// Opens the database for reading only, so the check cannot alter what it examines. If opening or
// preparing fails the result stays empty and so differs from "ok". The handle is closed in either
// case, since SQLite may hand one out even when opening fails.
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        if (st && sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

class CliReadOnlyFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Permission bits do not hold root back, so under root the folder would stay writable
        // unless the commands run as another user.
        asNobody = ::geteuid() == 0;
        fs::create_directories(data);
        fs::create_directories(out);
        // The store and its one task are made while the folder can still be written, and as the
        // test's own user, before ownership and permissions change.
        const CliResult added =
            runCli({"--data", QString::fromStdString(data), "add", "SCH:Description=Backup",
                    "SCH:ScheduleType=Once", "SCH:Date=2099-05-01", "SCH:Time=09:30"},
                   false);
        ASSERT_EQ(added.exitCode, 0) << added.err;
        // A write-ahead log left behind would mean that part of the data might not yet be in the
        // main file when the folder is closed to writing.
        ASSERT_FALSE(fs::exists(data + "/QV97-wal"));
        if (asNobody) {
            // Execute permission for others lets the other user pass through the parent folder to
            // data and out, without being able to list it.
            fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec);
            for (const std::string& folder : {data, out}) {
                ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
                for (const auto& entry : fs::directory_iterator(folder))
                    ASSERT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
            }
        }
        // Only the data folder loses write permission, so no file can be created in it, journals
        // included. The out folder stays writable because the export needs a place for its file.
        fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // Files can only be deleted from a folder that is writable, so the permission is given back
    // before the temporary folder goes away.
    void TearDown() override { fs::permissions(data, fs::perms::owner_all); }

    CliResult run(QStringList args) {
        return runCli(QStringList{"--data", QString::fromStdString(data)} + args, asNobody);
    }

    // Must stay ahead of data and out: members are initialised in the order of declaration, and
    // both paths are built from this one.
    qv::test::TempFolder dir;
    const std::string data = dir.path() + "/data";
    const std::string out = dir.path() + "/out";
    bool asNobody = false;
};

TEST_F(CliReadOnlyFolder, CommandsThatOnlyReadWork) {
    const CliResult tasks = run({"tasks"});
    EXPECT_EQ(tasks.exitCode, 0) << tasks.err;
    // The columns are separated by tabs. None and General stand in fields that the add command did
    // not name.
    EXPECT_EQ(tasks.out, "1\t2099-05-01 09:30:00\tNone\tOnce\tGeneral\tBackup\n");

    const CliResult next = run({"next", "1", "--count", "1"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out, "2099-05-01 09:30:00 Friday\n");

    const std::string ics = out + "/tasks.ics";
    const CliResult exported = run({"export", "--ics", QString::fromStdString(ics)});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    std::stringstream text;
    text << std::ifstream(ics).rdbuf();
    EXPECT_NE(text.str().find("SUMMARY:Backup"), std::string::npos) << text.str();

    // Reading an SQLite database can create companion files next to it; none may be there after
    // the three commands.
    for (const char* journal : {"/QV97-wal", "/QV97-shm", "/QV97-journal"})
        EXPECT_FALSE(fs::exists(data + journal)) << journal;
    EXPECT_EQ(integrity(data + "/QV97"), "ok");
}

TEST_F(CliReadOnlyFolder, CommandsThatWriteSayWhy) {
    const std::string why = "quillvane-cli: the data folder " + data +
                            " cannot be written: its store can only be read (tasks, next, "
                            "export --ics)\n";
    const CliResult added = run({"add", "SCH:Description=Other"});
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_EQ(added.err, why);
    // Still the single task from the setup: the refused add left nothing behind, and reading works
    // after the refusal.
    EXPECT_EQ(run({"tasks", "--all"}).out, "1\t2099-05-01 09:30:00\tNone\tOnce\tGeneral\tBackup\n");
}

}  // namespace
