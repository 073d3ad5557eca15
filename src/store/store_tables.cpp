// Store: opening, creating, converting and re-keying tables, table locks, transactions.
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <set>
#include <thread>

#include "store/store.h"
#include "store/table_sql.h"

namespace qv {
namespace {

std::string thisHost() {
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return "localhost";
    return buffer;
}

bool processAlive(long long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

struct LockHolder {
    bool held = false;
    std::string host;
    long long pid = 0;
};

}  // namespace

bool Store::tableExists(const TableDescriptor& table) {
    sqlite3_stmt* st = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!st) return false;
    sqlite3_bind_text(st, 1, table.containerName.c_str(), -1, SQLITE_TRANSIENT);
    bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    return found;
}

int Store::storedVersion(const TableDescriptor& table) {
    sqlite3_stmt* st = prepare("SELECT version FROM qv_tables WHERE name = ?");
    if (!st) return 0;
    sqlite3_bind_text(st, 1, table.containerName.c_str(), -1, SQLITE_TRANSIENT);
    int version = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_reset(st);
    return version;
}

int Store::useCount(const TableDescriptor& table) const {
    auto found = useCounts_.find(table.containerName);
    return found == useCounts_.end() ? 0 : found->second;
}

StoreCode Store::openTable(const TableDescriptor& table) {
    if (!db_) return fail(StoreCode::NotOpen);
    if (int& count = useCounts_[table.containerName]; count > 0) {
        ++count;
        return StoreCode::Ok;
    }
    if (!tableExists(table)) return fail(StoreCode::FileNotFound);
    sqlite3_stmt* st = prepare("SELECT version, structure FROM qv_tables WHERE name = ?");
    if (!st) return StoreCode::StoreSpecific;
    sqlite3_bind_text(st, 1, table.containerName.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    int version = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    std::string structure =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) : "";
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failSqlite(rc);
    if (version > table.version) return fail(StoreCode::NewerStructure);
    if (version < table.version || structure != sql::structureSignature(table))
        return fail(StoreCode::StructureDiffers);
    if (StoreCode lock = breakStaleLock(table, 0); lock != StoreCode::Ok) return lock;
    // Keys are fine when every index exists exactly as the descriptor declares it.
    sqlite3_stmt* ix = prepare("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?");
    if (!ix) return StoreCode::StoreSpecific;
    for (const auto& key : table.keys) {
        std::string name = table.containerName + "!" + key.name;
        sqlite3_bind_text(ix, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        bool same = sqlite3_step(ix) == SQLITE_ROW && sqlite3_column_text(ix, 0) &&
                    reinterpret_cast<const char*>(sqlite3_column_text(ix, 0)) ==
                        sql::createIndex(table, key);
        sqlite3_reset(ix);
        if (!same) return fail(StoreCode::KeysInvalid);
    }
    useCounts_[table.containerName] = 1;
    succeed();
    return StoreCode::Ok;
}

void Store::closeTable(const TableDescriptor& table) {
    auto found = useCounts_.find(table.containerName);
    if (found == useCounts_.end() || found->second == 0) return;
    if (--found->second == 0) useCounts_.erase(found);
}

StoreCode Store::changeStructure(const std::string& statements) {
    // Inside a transaction or stream the change joins it through a savepoint: a failure undoes
    // the change alone, and the caller's writes stay in its transaction.
    const bool joining = transaction_ || streaming_;
    StoreCode code = exec(joining ? "SAVEPOINT qv_structure;" + statements + "RELEASE qv_structure;"
                                  : "BEGIN IMMEDIATE;" + statements + "COMMIT;");
    if (code != StoreCode::Ok) {
        StoreError keep = lastError_;
        // The failed change is the error to report, not a failure of undoing it.
        (void)exec(joining ? "ROLLBACK TO qv_structure; RELEASE qv_structure;" : "ROLLBACK");
        lastError_ = keep;
    }
    return code;
}

StoreCode Store::createTable(const TableDescriptor& table) {
    if (!db_) return fail(StoreCode::NotOpen);
    std::string script = sql::createTable(table) + ";";
    for (const auto& key : table.keys) script += sql::createIndex(table, key) + ";";
    script += "INSERT OR REPLACE INTO qv_tables VALUES (" + literal(table.containerName) + ", " +
              std::to_string(table.version) + ", " + literal(sql::structureSignature(table)) + ");";
    for (const std::string& value : table.initialValues)
        script += "INSERT INTO " + sql::tableName(table) + " (" +
                  sql::quote(table.fields.front().column) + ") VALUES (" + literal(value) + ");";
    StoreCode code = changeStructure(script);
    // Another process may have created it meanwhile.
    if (code != StoreCode::Ok && tableExists(table)) return StoreCode::Ok;
    return code;
}

StoreCode Store::rebuildKeys(const TableDescriptor& table) {
    if (!db_) return fail(StoreCode::NotOpen);
    std::string script;
    sqlite3_stmt* st = prepare(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
    if (!st) return StoreCode::StoreSpecific;
    sqlite3_bind_text(st, 1, table.containerName.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        script += "DROP INDEX " +
                  sql::quote(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ";";
    sqlite3_reset(st);
    for (const auto& key : table.keys) script += sql::createIndex(table, key) + ";";
    return changeStructure(script);
}

StoreCode Store::dropLooseKeys(const TableDescriptor& table) {
    if (!db_) return fail(StoreCode::NotOpen);
    if (!transaction_) return fail(StoreCode::NotInTransaction);
    std::string script;
    for (const auto& key : table.keys)
        if (!key.unique) script += "DROP INDEX IF EXISTS " + sql::indexName(table, key) + ";";
    return changeStructure(script);
}

StoreCode Store::restoreKey(const TableDescriptor& table, int key) {
    if (!db_) return fail(StoreCode::NotOpen);
    if (!transaction_) return fail(StoreCode::NotInTransaction);
    if (key < 0 || static_cast<std::size_t>(key) >= table.keys.size())
        return fail(StoreCode::NoRecord, "Unknown Key");
    const KeyDescriptor& k = table.keys[static_cast<std::size_t>(key)];
    // The key may be in place already (never dropped, or rebuilt meanwhile).
    sqlite3_stmt* st = prepare("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
    if (!st) return StoreCode::StoreSpecific;
    const std::string name = table.containerName + "!" + k.name;
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool present = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
    if (present) return StoreCode::Ok;
    return changeStructure(sql::createIndex(table, k) + ";");
}

StoreCode Store::emptyTable(const TableDescriptor& table) {
    return exec("DELETE FROM " + sql::tableName(table));
}

StoreCode Store::lockTable(const TableDescriptor& table) {
    if (!db_) return fail(StoreCode::NotOpen);
    if (StoreCode code = breakStaleLock(table, 0); code != StoreCode::Ok) return code;
    return exec("INSERT OR REPLACE INTO qv_locks VALUES (" + literal(table.containerName) + ", " +
                literal(thisHost()) + ", " + std::to_string(getpid()) + ")");
}

StoreCode Store::unlockTable(const TableDescriptor& table) {
    if (!db_) return fail(StoreCode::NotOpen);
    return exec("DELETE FROM qv_locks WHERE name = " + literal(table.containerName) +
                " AND host = " + literal(thisHost()) + " AND pid = " + std::to_string(getpid()));
}

StoreCode Store::breakStaleLock(const TableDescriptor& table, int waitMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const std::string host = thisHost();
    for (;;) {
        sqlite3_stmt* st = prepare("SELECT host, pid FROM qv_locks WHERE name = ?");
        if (!st) return StoreCode::StoreSpecific;
        sqlite3_bind_text(st, 1, table.containerName.c_str(), -1, SQLITE_TRANSIENT);
        LockHolder holder;
        if (sqlite3_step(st) == SQLITE_ROW) {
            holder = {true, reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                      sqlite3_column_int64(st, 1)};
        }
        sqlite3_reset(st);
        if (!holder.held || (holder.host == host && holder.pid == getpid())) return StoreCode::Ok;
        // A lock left by a process of this computer that has ended is stale.
        if (holder.host == host && !processAlive(holder.pid)) {
            return exec("DELETE FROM qv_locks WHERE name = " + literal(table.containerName) +
                        " AND pid = " + std::to_string(holder.pid));
        }
        if (std::chrono::steady_clock::now() >= deadline) return fail(StoreCode::TableLocked);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

StoreCode Store::beginTransaction(const std::vector<const TableDescriptor*>& tables, int waitMs) {
    (void)tables;  // SQLite frames the whole file; the list names what the caller touches.
    if (!db_) return fail(StoreCode::NotOpen);
    if (transaction_ || streaming_ || reading_) return fail(StoreCode::InTransaction);
    sqlite3_busy_timeout(db_, waitMs);
    StoreCode code = exec("BEGIN IMMEDIATE");
    sqlite3_busy_timeout(db_, options_.busyWaitMs);
    if (code != StoreCode::Ok) return code;
    transaction_ = true;
    succeed();
    return StoreCode::Ok;
}

StoreCode Store::commit() {
    if (!transaction_) return fail(StoreCode::NotInTransaction);
    StoreCode code = exec("COMMIT");
    if (code != StoreCode::Ok) {
        StoreError keep = lastError_;
        (void)exec("ROLLBACK");  // the failed commit is the error to report
        lastError_ = keep;
    }
    transaction_ = false;
    return code;
}

StoreCode Store::rollback() {
    if (!transaction_) return fail(StoreCode::NotInTransaction);
    transaction_ = false;
    StoreError keep = lastError_;
    StoreCode code = exec("ROLLBACK");
    if (code == StoreCode::Ok) lastError_ = keep;
    return code;
}

StoreCode Store::stream() {
    if (!db_) return fail(StoreCode::NotOpen);
    if (streaming_) return StoreCode::Ok;
    if (transaction_ || reading_) return fail(StoreCode::InTransaction);
    StoreCode code = exec("BEGIN IMMEDIATE");
    if (code == StoreCode::Ok) streaming_ = true;
    return code;
}

StoreCode Store::flush() {
    if (!streaming_) return StoreCode::Ok;
    streaming_ = false;
    StoreCode code = exec("COMMIT");
    if (code != StoreCode::Ok) {
        StoreError keep = lastError_;
        (void)exec("ROLLBACK");  // the failed commit is the error to report
        lastError_ = keep;
    }
    return code;
}

}  // namespace qv

namespace qv {

// A read transaction: BEGIN takes no lock; the first read fixes what the connection sees.
StoreCode Store::beginRead() {
    if (!db_) return fail(StoreCode::NotOpen);
    if (transaction_ || streaming_ || reading_) return fail(StoreCode::InTransaction);
    StoreCode code = exec("BEGIN");
    reading_ = code == StoreCode::Ok;
    return code;
}

void Store::endRead() {
    if (!reading_) return;
    reading_ = false;
    StoreError keep = lastError_;
    // A read transaction wrote nothing: a failing end loses nothing, and the connection
    // leaves the transaction all the same.
    (void)exec("COMMIT");
    lastError_ = keep;
}

StoreCode Store::beginSavepoint() {
    if (!db_) return fail(StoreCode::NotOpen);
    return exec("SAVEPOINT qv_savepoint");
}

StoreCode Store::releaseSavepoint() {
    return exec("RELEASE qv_savepoint");
}

StoreCode Store::rollbackToSavepoint() {
    // The error that made the caller give up stays the one to report.
    StoreError keep = lastError_;
    StoreCode code = exec("ROLLBACK TO qv_savepoint");
    if (code == StoreCode::Ok) code = exec("RELEASE qv_savepoint");
    lastError_ = keep;
    return code;
}

}  // namespace qv
