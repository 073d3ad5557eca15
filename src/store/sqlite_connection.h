// The store's connection to a SQLite file (or a database in memory).
//
// Several instances of the program on one computer share one QV97. The file runs in WAL
// journal mode: readers never block the one writer and see the last committed state, and
// writers are serialised by SQLite's write lock, so an identity reserved by one process is
// seen (and refused as a duplicate) by the next one. Every write transaction starts with
// BEGIN IMMEDIATE, taking the write lock before reading what it will change, and every
// connection waits (busy timeout) instead of failing when another process holds the lock.
// synchronous=NORMAL keeps a committed write safe from a program crash; only a power loss can
// undo the last transactions, which the scheduler can live with in exchange for fast writes.
#pragma once

#include <memory>
#include <string>

#include "store/store_connection.h"

struct sqlite3;

namespace qv {

// The store's error for a SQLite result code, with the connection's message when there is one.
StoreError sqliteError(sqlite3* db, int rc);

class SqliteConnection final : public StoreConnection {
  public:
    // Opens (creating when missing, unless readOnly) the file; nullptr with `error` set on
    // failure.
    static std::unique_ptr<SqliteConnection> open(const std::string& path, bool readOnly,
                                                  int busyWaitMs, StoreError& error);
    ~SqliteConnection() override;

    StoreBackend backend() const override { return StoreBackend::Sqlite; }
    std::unique_ptr<StoreStatement> prepare(const std::string& sql) override;
    StoreCode exec(const std::string& sql) override;
    std::int64_t lastInsertedRow() const override;
    std::int64_t changedRows() const override;
    StoreCode beginWrite(int waitMs, int busyWaitMs) override;
    StoreCode beginRead() override;
    StoreCode commit() override;
    StoreCode rollback() override;
    std::int64_t changeSignature() override;
    StoreCode checkpoint() override;
    std::string lockHost() const override;
    std::int64_t lockHolder() override;
    bool lockHolderGone(const std::string& host, std::int64_t holder) override;

    sqlite3* handle() const { return db_; }

  private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    StoreCode failSqlite(int rc) { return failWith(sqliteError(db_, rc)); }

    sqlite3* db_;
    std::unique_ptr<StoreStatement> dataVersion_;
};

}  // namespace qv
