// The store's connection to a database on a PostgreSQL server, through libpq.
//
// Stations on several computers share the database. Write transactions are serialised like
// the writers of a SQLite file: each takes one transaction-level advisory lock of the
// database first, waiting at most its wait (lock_timeout), so whatever a transaction reads
// and then writes stays as it read it; single writes outside a transaction run on their own.
// Unique keys are the server's unique indexes: two stations adding the same identity at once
// get one add and one duplicate, which the identity rule retries with the next identity.
//
// A failed statement inside a transaction only fails that statement, as on SQLite: each
// write (and each prepare) inside a transaction runs under a savepoint of its own, rolled
// back on failure.
//
// Other stations learn of writes through the sequence qv_change and the channel qv_store:
// after each commit that wrote (and after each write outside a transaction) the connection
// moves the sequence and notifies the channel, so no writer ever waits on a row every
// writer changes. changeSignature() reads the sequence; a listener (LISTEN qv_store on a
// connection of its own) hears every station's commits as they happen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/store_connection.h"
#include "store/store_location.h"

struct pg_conn;
struct pg_result;

namespace qv {

// The store's error for a server's failure: its SQLSTATE (`state`, may be null) and message.
StoreError pgError(const char* state, const std::string& message);

class PgConnection final : public StoreConnection {
  public:
    // The channel every commit that wrote is notified on.
    static constexpr const char* kChangeChannel = "qv_store";

    // Connects to the server (the password, when given, travels as libpq's own `password`
    // keyword, never inside a connection string); nullptr with `error` set on failure.
    static std::unique_ptr<PgConnection> open(const StoreLocation& location, int busyWaitMs,
                                              StoreError& error);
    // A bare libpq connection to the location, for a listener; nullptr with `error` set.
    static pg_conn* connect(const StoreLocation& location, StoreError& error);
    ~PgConnection() override;

    StoreBackend backend() const override { return StoreBackend::Postgres; }
    std::unique_ptr<StoreStatement> prepare(const std::string& sql) override;
    StoreCode exec(const std::string& sql) override;
    std::int64_t lastInsertedRow() const override { return 0; }
    std::int64_t changedRows() const override { return changed_; }
    StoreCode beginWrite(int waitMs, int busyWaitMs) override;
    StoreCode beginRead() override;
    StoreCode commit() override;
    StoreCode rollback() override;
    std::int64_t changeSignature() override;
    StoreCode checkpoint() override { return StoreCode::Ok; }
    std::string lockHost() const override;
    std::int64_t lockHolder() override { return backendPid_; }
    bool lockHolderGone(const std::string& host, std::int64_t holder) override;
    bool reconnectIfLost() override;

    // Runs a prepared statement of this connection with its values (null: a missing value);
    // the result, or nullptr with `error` set.
    pg_result* run(const std::string& name, const std::vector<std::optional<std::string>>& values,
                   bool writes, StoreError& error);

  private:
    PgConnection(pg_conn* conn, int busyWaitMs) : conn_(conn), busyWaitMs_(busyWaitMs) {}
    bool inTransaction() const;
    // What every session of the store's connection starts with.
    StoreCode setUpSession();
    // Runs SQL as it is; Ok, or the failure.
    StoreCode raw(const std::string& sql);
    // Opens the savepoint a write inside a transaction runs under, and undoes it on failure.
    StoreCode beforeWrite();
    void afterFailedWrite();
    // Tells other stations of the writes just committed.
    void announce();

    pg_conn* conn_;
    std::int64_t changed_ = 0;
    std::int64_t ownWrites_ = 0;
    bool wroteInTransaction_ = false;
    bool statementSavepoint_ = false;
    // Whether this session holds the prepared read of the change signature.
    bool signaturePrepared_ = false;
    int statements_ = 0;
    std::int64_t backendPid_ = 0;
    int busyWaitMs_;
};

}  // namespace qv
