// The backend seam of the store: one connection to the database that holds a store, either a
// SQLite file or a database on a PostgreSQL server. The store and its table engine build SQL
// for the connection's dialect (table_sql.h) and run it through here; nothing outside
// src/store sees a connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "store/store_statement.h"
#include "store/store_status.h"

namespace qv {

enum class StoreBackend { Sqlite, Postgres };

class StoreConnection {
  public:
    virtual ~StoreConnection() = default;

    virtual StoreBackend backend() const = 0;
    // A prepared statement; nullptr on failure (failure() tells why). Values are bound with
    // `?` marks in either dialect.
    virtual std::unique_ptr<StoreStatement> prepare(const std::string& sql) = 0;
    // Runs statements (separated by ';') without results and without bound values.
    virtual StoreCode exec(const std::string& sql) = 0;
    // The row identity the last insert added, and how many rows the last insert, update or
    // delete touched.
    virtual std::int64_t lastInsertedRow() const = 0;
    virtual std::int64_t changedRows() const = 0;

    // A write transaction, waiting at most waitMs for other writers; `busyWaitMs` is the wait
    // of every later statement in it.
    virtual StoreCode beginWrite(int waitMs, int busyWaitMs) = 0;
    // A read transaction: its reads see one snapshot, taken at the first of them.
    virtual StoreCode beginRead() = 0;
    virtual StoreCode commit() = 0;
    virtual StoreCode rollback() = 0;

    // Moves whenever a transaction was committed to the store, by this connection or any other.
    virtual std::int64_t changeSignature() = 0;
    virtual StoreCode checkpoint() = 0;

    // Who holds a table lock taken through this connection: a host and an identity that
    // tells, while it lasts, that the holder is still there.
    virtual std::string lockHost() const = 0;
    virtual std::int64_t lockHolder() = 0;
    // Whether the holder of a lock has ended (so the lock is stale). False when unsure.
    virtual bool lockHolderGone(const std::string& host, std::int64_t holder) = 0;

    // A connection the database dropped (a server restarted, a network gone) is made again
    // with the same parameters. True when a new session has replaced the lost one: its
    // prepared statements are gone with the old session. False while the connection stands,
    // and while it cannot be made again (failure() tells why).
    virtual bool reconnectIfLost() { return false; }

    // The last failure of this connection or one of its statements.
    const StoreError& failure() const { return failure_; }

  protected:
    StoreCode failWith(StoreError error) {
        failure_ = std::move(error);
        return failure_.code;
    }

    StoreError failure_;
};

}  // namespace qv
