#include "store/sqlite_connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "store/sqlite_statement.h"
#include "store/store.h"

namespace qv {

StoreError sqliteError(sqlite3* db, int rc) {
    StoreError error{StoreCode::StoreSpecific, storeCodeText(StoreCode::StoreSpecific), rc,
                     db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        error.code = StoreCode::Busy;
    } else if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        error.code = StoreCode::DuplicateKey;
    }
    error.text = storeCodeText(error.code);
    return error;
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::string& path, bool readOnly,
                                                         int busyWaitMs, StoreError& error) {
    // The tables hold what the user typed and copied (clipboard texts among them): a new
    // store file is readable by its owner only, and SQLite gives its journal files the same
    // mode. An empty file is a valid empty database.
    if (!readOnly && !path.empty() && path.front() != ':') {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    sqlite3* db = nullptr;
    const int rc =
        readOnly
            ? sqlite3_open_v2(readOnlyStoreUri(path).c_str(), &db,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
            : sqlite3_open_v2(path.c_str(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr);
    if (rc != SQLITE_OK) {
        error = sqliteError(db, rc);
        if (error.code == StoreCode::StoreSpecific && rc == SQLITE_CANTOPEN)
            error = {StoreCode::AccessDenied, storeCodeText(StoreCode::AccessDenied), 0, {}};
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyWaitMs);
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    StoreCode code = readOnly ? StoreCode::Ok : connection->exec("PRAGMA journal_mode=WAL");
    if (code == StoreCode::Ok) code = connection->exec("PRAGMA synchronous=NORMAL");
    if (code == StoreCode::Ok) code = connection->exec("PRAGMA cache_size=-65536");
    if (code != StoreCode::Ok) {
        error = connection->failure();
        return nullptr;
    }
    return connection;
}

SqliteConnection::~SqliteConnection() {
    dataVersion_.reset();
    sqlite3_close(db_);
}

std::unique_ptr<StoreStatement> SqliteConnection::prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        failSqlite(rc);
        return nullptr;
    }
    return std::make_unique<SqliteStatement>(statement);
}

StoreCode SqliteConnection::exec(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) return failSqlite(rc);
    return StoreCode::Ok;
}

std::int64_t SqliteConnection::lastInsertedRow() const {
    return sqlite3_last_insert_rowid(db_);
}

std::int64_t SqliteConnection::changedRows() const {
    return sqlite3_changes64(db_);
}

StoreCode SqliteConnection::beginWrite(int waitMs, int busyWaitMs) {
    sqlite3_busy_timeout(db_, waitMs);
    const StoreCode code = exec("BEGIN IMMEDIATE");
    sqlite3_busy_timeout(db_, busyWaitMs);
    return code;
}

StoreCode SqliteConnection::beginRead() {
    // BEGIN takes no lock; the first read fixes what the connection sees.
    return exec("BEGIN");
}

StoreCode SqliteConnection::commit() {
    return exec("COMMIT");
}

StoreCode SqliteConnection::rollback() {
    return exec("ROLLBACK");
}

std::int64_t SqliteConnection::changeSignature() {
    // Commits of other connections move data_version, changes through this one total_changes.
    if (!dataVersion_) dataVersion_ = prepare("PRAGMA data_version");
    std::int64_t version = 0;
    if (dataVersion_) {
        if (dataVersion_->step() == StoreStatement::Step::Row) version = dataVersion_->integerAt(0);
        dataVersion_->reset();
    }
    return (version << 32) ^ sqlite3_total_changes64(db_);
}

StoreCode SqliteConnection::checkpoint() {
    return exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

std::string SqliteConnection::lockHost() const {
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return "localhost";
    return buffer;
}

std::int64_t SqliteConnection::lockHolder() {
    return getpid();
}

bool SqliteConnection::lockHolderGone(const std::string& host, std::int64_t holder) {
    // Only a process of this computer can be seen to have ended.
    if (host != lockHost()) return false;
    if (holder <= 0) return true;
    return !(::kill(static_cast<pid_t>(holder), 0) == 0 || errno == EPERM);
}

}  // namespace qv
