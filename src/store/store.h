// One store opened by one thread: the main store QV97 (a SQLite file, or a database on a
// PostgreSQL server), a synchronisation file or a tag file. Holds the backend's connection
// (store_connection.h), the owner-password check, the use counts of the tables opened through
// it, transactions and streams, and the last and captured errors.
//
// The connection and its SQL stay inside the store: the table engine (TableCursor), the
// attached copy and the scopes of store_scopes.h reach them as friends; every other part of
// the program works through the operations below.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/store_connection.h"
#include "store/store_location.h"
#include "store/store_statement.h"
#include "store/store_status.h"
#include "store/table_descriptor.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

enum class StoreFileKind {
    Main,  // QV97: owner password, every main table
    Sync,  // a .SYN file: owner password, the three synchronisation tables
    Tag,   // TagFile_ / TagFileP: no owner password
};

struct StoreOptions {
    // Empty: defaultOwnerPassword(). Ignored for tag files. Never logged or shown.
    std::string ownerPassword;
    // How long an ordinary read or write waits for another process's write to finish.
    int busyWaitMs = 10000;
    // Opens an existing file for reading only (readOnlyStoreUri); every write then fails.
    bool readOnly = false;
};

// The owner password of this build (CMake cache variable QV_OWNER_PASSWORD), replaced at run
// time by the environment variable QUILLVANE_OWNER_PASSWORD when that is set and not empty.
std::string defaultOwnerPassword();
// The path of the main store inside a data folder: "<folder>/QV97".
std::string mainStorePath(const std::string& dataFolder);
// The files every commit to the store at `path` writes to: the file and its journals. The
// shared-memory index is not among them: it is written through a memory map, and a commit
// writes the log as well. Empty for a store that lives in memory.
std::vector<std::string> storeCommitFiles(const std::string& path);
// Whether this user cannot write the folder holding the store at `path`: SQLite could not
// create the journal files there, so the store can only be read.
bool storeFolderReadOnly(const std::string& path);
// The URI that opens the store at `path` for reading only. A store in WAL mode needs its
// shared-memory file even to be read; in a folder this user cannot write, and without a
// log (no writer of this folder is running), SQLite could not create it: the file is then
// opened as immutable, read without any lock or shared memory. A writer that can write
// the folder and starts meanwhile is not seen; the file itself is never written.
std::string readOnlyStoreUri(const std::string& path);

class Store {
  public:
    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens the file, creating it when missing, and checks the owner password (a file written
    // with another password gives InvalidOwner; a file that is not a store gives StoreSpecific).
    StoreCode open(const std::string& path, StoreFileKind kind, const StoreOptions& options = {});
    // Opens the store where `location` says: its file, or its database on a server (created
    // inside that database when it holds no store yet; a database holding other tables but no
    // store gives InvalidOwner). A server's refusal or absence gives StoreSpecific with the
    // server's message.
    StoreCode open(const StoreLocation& location, StoreFileKind kind,
                   const StoreOptions& options = {});
    void close();
    bool isOpen() const { return connection_ != nullptr; }
    // The file, or for a store on a server its connection string (without any password).
    const std::string& path() const { return path_; }
    // Where the store was opened (the password left out).
    const StoreLocation& location() const { return location_; }
    StoreFileKind kind() const { return kind_; }
    // The backend holding the store; SQLite while closed.
    StoreBackend backend() const {
        return connection_ ? connection_->backend() : StoreBackend::Sqlite;
    }
    const StoreOptions& options() const { return options_; }

    // Removes a store file with its journal files. Ok when nothing was left to remove.
    static StoreCode removeFile(const std::string& path);

    // --- tables (use counts are per Store, i.e. per thread) ---
    // Opens a table without creating or converting it: Ok (use count raised), FileNotFound,
    // StructureDiffers, NewerStructure, KeysInvalid, TableLocked or StoreSpecific.
    StoreCode openTable(const TableDescriptor& table);
    // Lowers the use count; at 0 the table's prepared statements are released.
    void closeTable(const TableDescriptor& table);
    int useCount(const TableDescriptor& table) const;
    StoreCode createTable(const TableDescriptor& table);
    // Converts the stored table to the declared structure, field by field by name.
    StoreCode upgradeTable(const TableDescriptor& table);
    // Drops and recreates every key of the table from its descriptor.
    StoreCode rebuildKeys(const TableDescriptor& table);
    // For adding many records in one transaction (beginTransaction): drops the indexes of the
    // keys that need not be unique, so each add maintains only the unique ones, and builds
    // one back from the records at a time. Other connections keep seeing every key until the
    // commit, and a rollback brings the dropped ones back. NotInTransaction outside one.
    StoreCode dropLooseKeys(const TableDescriptor& table);
    StoreCode restoreKey(const TableDescriptor& table, int key);
    bool tableExists(const TableDescriptor& table);
    // The structure version stored for the table; 0 when it has none.
    int storedVersion(const TableDescriptor& table);
    StoreCode emptyTable(const TableDescriptor& table);
    // A table lock keeps other stations from opening the table until it is unlocked.
    StoreCode lockTable(const TableDescriptor& table);
    StoreCode unlockTable(const TableDescriptor& table);
    // Waits up to waitMs for a lock whose holder has ended, then removes it. Ok when the
    // table is no longer locked by anyone else.
    StoreCode breakStaleLock(const TableDescriptor& table, int waitMs);

    // --- transactions ---
    // Begins one write transaction over the tables, waiting at most waitMs for other writers.
    StoreCode beginTransaction(const std::vector<const TableDescriptor*>& tables,
                               int waitMs = 2000);
    StoreCode commit();
    StoreCode rollback();
    bool inTransaction() const { return transaction_ || streaming_; }
    // Batches the following writes into one transaction until flush(). The store file's write
    // lock is held meanwhile: other stations' writes wait, so keep streams short.
    StoreCode stream();
    StoreCode flush();
    // Read snapshots and savepoints: see ReadSnapshot and Savepoint (store_scopes.h).

    // --- changes ---
    // A value that moves whenever a transaction was committed to the file, through this
    // connection or any other one; read without touching a table. 0 when the store is closed.
    std::int64_t changeSignature();
    // Writes the committed log back into the store file and empties the log.
    StoreCode checkpoint();

    // --- errors ---
    // Every operation returns its code; the full error of the latest one stays in lastError()
    // only until the next operation. So a failure is reported with its own error, taken where
    // it is seen, before any other call on the store: either lastError() read there (handed
    // to the warning with StoreWarnings::setError, or returned to the caller inside a result),
    // or captureError() called there when a rollback or other clean-up comes before the
    // warning. The next warning through this store shows the captured error and uses it up.
    // Never describe a failure with lastError() read after other store calls: it may tell of
    // an older or a later one, or of none.
    const StoreError& lastError() const { return lastError_; }
    // Keeps the last error for the next warning and rolls back a running transaction.
    void captureError();
    const StoreError& capturedError() const { return captured_; }
    void clearCapturedError() { captured_ = {}; }

    // Records an error of an operation built on the store's own (Ok clears it).
    StoreCode fail(StoreCode code, std::string text = {});
    void succeed() { lastError_ = {}; }

  private:
    friend class TableCursor;
    friend class AttachedCopy;
    friend class UidSideTable;
    friend class ReadSnapshot;
    friend class Savepoint;
    // tests/support/store_sql.h: raw SQL for tests that stage faults inside the file.
    friend struct StoreTestAccess;

    // The SQLite connection (tests of SQLite files only); nullptr on another backend.
    sqlite3* handle() const;
    // A prepared statement, cached for the life of the connection; nullptr on error.
    StoreStatement* statement(const std::string& sql);
    // The SQLite statement of statement(sql); nullptr on another backend.
    sqlite3_stmt* prepare(const std::string& sql);
    // The row identity of the record the last insert added, and how many rows the last
    // insert, update or delete touched.
    std::int64_t lastInsertedRow() const;
    std::int64_t changedRows() const;
    // Changes whenever cached statements are released; statements kept elsewhere must be
    // prepared again once it has moved on.
    std::uint64_t generation() const { return generation_; }
    // Takes the connection's (or the statement's) last failure as the store's error.
    StoreCode failConnection();
    // Outside a transaction, a stream and a read snapshot: makes a connection the database
    // dropped again, releasing the statements of the lost session.
    void restoreLostConnection();
    StoreCode failStatement(const StoreStatement& statement) {
        lastError_ = statement.failure();
        return lastError_.code;
    }
    // Runs a statement binding texts and reads its first row's first column as text or
    // number; NotFound when it gives no row.
    StoreCode queryText(const std::string& sql, const std::vector<std::string>& values,
                        std::string& out);
    StoreCode queryNumber(const std::string& sql, const std::vector<std::string>& values,
                          std::int64_t& out);
    // Runs SQL without results; Ok or StoreSpecific.
    StoreCode exec(const std::string& sql);

    // What ReadSnapshot and Savepoint call.
    StoreCode beginRead();
    void endRead();
    StoreCode beginSavepoint();
    StoreCode releaseSavepoint();
    StoreCode rollbackToSavepoint();

    StoreCode checkOwner(const std::string& password);
    StoreCode ensureMetadata();
    // Runs statements that change the file's structure in a transaction of their own, or
    // joined to the one already running.
    StoreCode changeStructure(const std::string& statements);
    void finalizeStatements();

    StoreCode openConnection(const StoreLocation& location);
    std::unique_ptr<StoreConnection> connection_;
    StoreLocation location_;
    std::string path_;
    StoreFileKind kind_ = StoreFileKind::Main;
    StoreOptions options_;
    std::map<std::string, int> useCounts_;
    std::map<std::string, std::unique_ptr<StoreStatement>> statements_;
    bool transaction_ = false;
    bool streaming_ = false;
    bool reading_ = false;
    std::uint64_t generation_ = 1;
    StoreError lastError_;
    StoreError captured_;
};

}  // namespace qv
