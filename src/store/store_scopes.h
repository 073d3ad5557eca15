// Scopes over a store's connection that end themselves: a read snapshot, a write transaction
// and a savepoint inside one. Each undoes what it began when it goes out of scope without
// having been committed or released, so an early return or a failure leaves nothing open.
#pragma once

#include <vector>

#include "store/store.h"

namespace qv {

// Every read made while it lives sees the store as it was at the first of them, however
// other stations write meanwhile. Outside a transaction only; inside one it does nothing
// (the transaction already holds its own view).
class ReadSnapshot {
  public:
    explicit ReadSnapshot(Store& store);
    ~ReadSnapshot() { end(); }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

    // Whether this scope began the snapshot (false inside a transaction or on a failure).
    bool active() const { return active_; }
    // Ends the snapshot early; later reads see the latest committed state again.
    void end();

  private:
    Store& store_;
    bool active_ = false;
};

// A write transaction over the tables (Store::beginTransaction), rolled back on scope exit
// unless committed.
class Transaction {
  public:
    Transaction(Store& store, const std::vector<const TableDescriptor*>& tables, int waitMs = 2000);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Ok when the transaction began; otherwise why not (Busy, InTransaction, ...).
    [[nodiscard]] StoreCode code() const { return code_; }
    [[nodiscard]] StoreCode commit();
    // Undoes the writes now, keeping the store's last error.
    StoreCode rollback();

  private:
    Store& store_;
    StoreCode code_;
    bool open_ = false;
};

// A part of the running transaction or stream that is kept or undone whole: released, its
// writes stay in the transaction; rolled back (or left without release), they are undone and
// the transaction goes on. Savepoints nest.
class Savepoint {
  public:
    explicit Savepoint(Store& store);
    // Left without a release: undone here, where there is no caller left to tell.
    ~Savepoint() { (void)rollback(); }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    [[nodiscard]] StoreCode code() const { return code_; }
    [[nodiscard]] StoreCode release();
    // Undoes the writes since the savepoint, keeping the store's last error.
    StoreCode rollback();

  private:
    Store& store_;
    StoreCode code_;
    bool open_ = false;
};

}  // namespace qv
