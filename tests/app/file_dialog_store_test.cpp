// Every file dialog of the program, opened on its data folder while the program holds the
// store, leaves SQLite's locks in place: afterwards another process opening and closing the
// store does not delete the program's live log, and what the program and the other process
// committed survives the program's kill -9 in a sound file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

class Holder {
  public:
    explicit Holder(const std::string& folder) {
        process_.setWorkingDirectory(QString::fromStdString(folder));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QV_FILE_DIALOG_HOLDER, QStringList{});
    }
    ~Holder() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    qint64 pid() const { return process_.processId(); }
    // The next line the holder prints, or "" when none came within `ms`.
    std::string line(int ms = 60000) {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(ms)) return {};
        return process_.readLine().trimmed().toStdString();
    }
    std::string send(const std::string& command, int ms = 60000) {
        process_.write((command + "\n").c_str());
        process_.waitForBytesWritten(5000);
        return line(ms);
    }
    void killHard() {
        process_.kill();  // SIGKILL
        process_.waitForFinished(10000);
    }

  private:
    QProcess process_;
};

// The open files of `pid` that are the store or its journals and were deleted under it.
std::vector<std::string> deletedStoreFiles(qint64 pid) {
    std::vector<std::string> deleted;
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (target.find("/QV97") != std::string::npos &&
            target.find("(deleted)") != std::string::npos)
            deleted.push_back(target);
    }
    return deleted;
}

// What a second process does: open the store, run `sql`, close it.
std::string runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        char* message = nullptr;
        sqlite3_exec(
            db, sql.c_str(),
            [](void* text, int columns, char** values, char**) {
                auto* o = static_cast<std::string*>(text);
                for (int i = 0; i < columns; ++i)
                    *o += (o->empty() ? "" : ",") + std::string(values[i] ? values[i] : "");
                return 0;
            },
            &out, &message);
        if (message) out += std::string("error: ") + message;
        sqlite3_free(message);
    } else {
        out = std::string("error: ") + sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return out;
}

TEST(FileDialogStore, EveryDialogOnTheDataFolderKeepsTheStoreSafe) {
    qv::test::TempFolder dir;
    const std::string store = dir.path() + "/QV97";
    Holder program(dir.path());
    ASSERT_EQ(program.line(), "ready");
    ASSERT_EQ(program.send("add Before"), "added");
    ASSERT_EQ(program.send("dialogs", 300000), "dialogs 8");

    // Another process (the command line, sqlite3) opens and closes the store.
    EXPECT_EQ(runSql(store, "SELECT Holiday FROM Hol"), "Before");
    EXPECT_EQ(deletedStoreFiles(program.pid()), std::vector<std::string>{});
    ASSERT_EQ(program.send("add After"), "added");
    EXPECT_EQ(runSql(store,
                     "INSERT INTO Hol (HolidayDate, Holiday, Annual) "
                     "VALUES (90000, 'Other', 0)"),
              "");

    program.killHard();
    EXPECT_EQ(runSql(store, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(runSql(store, "SELECT Holiday FROM Hol ORDER BY HolidayDate"), "Before,After,Other");
}

}  // namespace
