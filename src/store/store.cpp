// The store file: connection, owner check, table bookkeeping, transactions and errors.
//
// Several instances of the program on one computer share one QV97. The file runs in WAL
// journal mode: readers never block the one writer and see the last committed state, and
// writers are serialised by SQLite's write lock, so an identity reserved by one process is
// seen (and refused as a duplicate) by the next one. Every write transaction starts with
// BEGIN IMMEDIATE, taking the write lock before reading what it will change, and every
// connection waits (busy timeout) instead of failing when another process holds the lock.
// synchronous=NORMAL keeps a committed write safe from a program crash; only a power loss can
// undo the last transactions, which the scheduler can live with in exchange for fast writes.
#include "store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <cstdlib>
#include <filesystem>

#include "store/sqlite_statement.h"
#include "store/table_sql.h"

#ifndef QV_OWNER_PASSWORD
#define QV_OWNER_PASSWORD "qvOwner97"
#endif

namespace qv {
namespace {

constexpr const char* kOwnerContext = "quillvane-owner-check:";

QByteArray ownerCheck(const std::string& password, const QByteArray& salt) {
    QByteArray message = QByteArray(kOwnerContext) + salt;
    return QMessageAuthenticationCode::hash(message, QByteArray::fromStdString(password),
                                            QCryptographicHash::Sha256)
        .toHex();
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::string defaultOwnerPassword() {
    if (const char* env = std::getenv("QUILLVANE_OWNER_PASSWORD"); env && *env) return env;
    return QV_OWNER_PASSWORD;
}

std::string mainStorePath(const std::string& dataFolder) {
    return dataFolder + "/QV97";
}

Store::Store() = default;

Store::~Store() {
    close();
}

StoreCode Store::open(const StoreLocation& location, StoreFileKind kind,
                      const StoreOptions& options) {
    if (!location.onServer()) return open(location.file, kind, options);
    close();
    location_ = location;
    return fail(StoreCode::StoreSpecific, "This build has no database server support.");
}

StoreCode Store::open(const std::string& path, StoreFileKind kind, const StoreOptions& options) {
    close();
    path_ = path;
    location_ = StoreLocation{path, {}, {}};
    kind_ = kind;
    options_ = options;
    // The tables hold what the user typed and copied (clipboard texts among them): a new
    // store file is readable by its owner only, and SQLite gives its journal files the same
    // mode. An empty file is a valid empty database.
    if (!options_.readOnly && !path.empty() && path.front() != ':') {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    int rc =
        options_.readOnly
            ? sqlite3_open_v2(readOnlyStoreUri(path).c_str(), &db_,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
            : sqlite3_open_v2(path.c_str(), &db_,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr);
    if (rc != SQLITE_OK) {
        StoreCode code = failSqlite(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        return code == StoreCode::StoreSpecific && rc == SQLITE_CANTOPEN
                   ? fail(StoreCode::AccessDenied)
                   : code;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.busyWaitMs);
    StoreCode code = options_.readOnly ? StoreCode::Ok : exec("PRAGMA journal_mode=WAL");
    if (code == StoreCode::Ok) code = exec("PRAGMA synchronous=NORMAL");
    if (code == StoreCode::Ok) code = exec("PRAGMA cache_size=-65536");
    if (code == StoreCode::Ok) code = ensureMetadata();
    if (code == StoreCode::Ok && kind_ != StoreFileKind::Tag)
        code = checkOwner(options_.ownerPassword.empty() ? defaultOwnerPassword()
                                                         : options_.ownerPassword);
    options_.ownerPassword.clear();
    if (code != StoreCode::Ok) {
        StoreError keep = lastError_;
        close();
        lastError_ = keep;
        return code;
    }
    succeed();
    return StoreCode::Ok;
}

void Store::close() {
    if (!db_) return;
    if (transaction_ || streaming_ || reading_) exec("ROLLBACK");
    transaction_ = streaming_ = reading_ = false;
    finalizeStatements();
    sqlite3_close(db_);
    db_ = nullptr;
    useCounts_.clear();
}

void Store::finalizeStatements() {
    statements_.clear();
    ++generation_;
}

std::vector<std::string> storeCommitFiles(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return {};
    // SQLite follows a symbolic link to the file and keeps the journals beside the target.
    std::error_code ec;
    std::string file = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || file.empty()) file = path;
    return {file, file + "-wal", file + "-journal"};
}

bool storeFolderReadOnly(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    return ::access(folder.c_str(), W_OK) != 0;
}

std::string readOnlyStoreUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* const kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    uri += "?mode=ro";
    std::error_code ec;
    if (storeFolderReadOnly(path) && !std::filesystem::exists(path + "-wal", ec))
        uri += "&immutable=1";
    return uri;
}

StoreCode Store::removeFile(const std::string& path) {
    std::error_code ec;
    bool failed = false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(path + suffix, ec);
        if (ec) failed = true;
    }
    return failed ? StoreCode::AccessDenied : StoreCode::Ok;
}

StoreCode Store::ensureMetadata() {
    // A file that already holds tables but none of ours is somebody else's database.
    sqlite3_stmt* st = prepare(
        "SELECT (SELECT count(*) FROM sqlite_master), "
        "(SELECT count(*) FROM sqlite_master WHERE name = 'qv_meta')");
    if (!st) return StoreCode::StoreSpecific;
    int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st);
        return failSqlite(rc);
    }
    int objects = sqlite3_column_int(st, 0), ours = sqlite3_column_int(st, 1);
    sqlite3_reset(st);
    if (ours) return StoreCode::Ok;
    if (objects || options_.readOnly) return fail(StoreCode::InvalidOwner, "Not A Quillvane Store");
    return exec(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS qv_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS qv_tables (name TEXT PRIMARY KEY, version INTEGER NOT NULL,"
        " structure TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS qv_locks (name TEXT PRIMARY KEY, host TEXT NOT NULL,"
        " pid INTEGER NOT NULL);"
        "COMMIT;");
}

StoreCode Store::checkOwner(const std::string& password) {
    sqlite3_stmt* st =
        prepare("SELECT name, value FROM qv_meta WHERE name IN ('owner-salt', 'owner-check')");
    if (!st) return StoreCode::StoreSpecific;
    QByteArray salt, check;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        QByteArray value(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        (name == "owner-salt" ? salt : check) = value;
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) return failSqlite(rc);
    if (!salt.isEmpty() || !check.isEmpty()) {
        if (sameBytes(ownerCheck(password, QByteArray::fromHex(salt)), check)) return StoreCode::Ok;
        return fail(StoreCode::InvalidOwner);
    }
    // A new file: keep only a salted HMAC of the password, never the password itself.
    QByteArray newSalt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(newSalt.data()), 4);
    std::string sql = "INSERT OR IGNORE INTO qv_meta VALUES ('owner-salt', '" +
                      newSalt.toHex().toStdString() + "'), ('owner-check', '" +
                      ownerCheck(password, newSalt).toStdString() + "')";
    StoreCode code = exec(sql);
    if (code != StoreCode::Ok) return code;
    // Two processes may create the file at once; whichever salt won decides.
    return checkOwner(password);
}

StoreStatement* Store::statement(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second.get();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        failSqlite(rc);
        return nullptr;
    }
    return statements_.emplace(sql, std::make_unique<SqliteStatement>(statement))
        .first->second.get();
}

sqlite3_stmt* Store::prepare(const std::string& sql) {
    StoreStatement* found = statement(sql);
    return found ? static_cast<SqliteStatement*>(found)->handle() : nullptr;
}

std::int64_t Store::lastInsertedRow() const {
    return sqlite3_last_insert_rowid(db_);
}

std::int64_t Store::changedRows() const {
    return sqlite3_changes64(db_);
}

StoreCode Store::exec(const std::string& sql) {
    if (!db_) return fail(StoreCode::NotOpen);
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) return failSqlite(rc);
    return StoreCode::Ok;
}

StoreCode Store::fail(StoreCode code, std::string text) {
    lastError_ = {code, text.empty() ? storeCodeText(code) : std::move(text), 0, {}};
    return code;
}

StoreCode Store::failSqlite(int rc) {
    lastError_.code = StoreCode::StoreSpecific;
    lastError_.text = storeCodeText(StoreCode::StoreSpecific);
    lastError_.storeCode = rc;
    lastError_.storeText = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        lastError_.code = StoreCode::Busy;
        lastError_.text = storeCodeText(StoreCode::Busy);
    } else if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
        lastError_.code = StoreCode::DuplicateKey;
        lastError_.text = storeCodeText(StoreCode::DuplicateKey);
    }
    return lastError_.code;
}

std::int64_t Store::changeSignature() {
    if (!db_) return 0;
    // Commits of other connections move data_version, changes through this one total_changes.
    std::int64_t version = 0;
    if (sqlite3_stmt* statement = prepare("PRAGMA data_version")) {
        if (sqlite3_step(statement) == SQLITE_ROW) version = sqlite3_column_int64(statement, 0);
        sqlite3_reset(statement);
    }
    return (version << 32) ^ sqlite3_total_changes64(db_);
}

StoreCode Store::checkpoint() {
    return exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

void Store::captureError() {
    captured_ = lastError_;
    if (transaction_) rollback();
}

}  // namespace qv
