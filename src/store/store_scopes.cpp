// The scopes of a store's connection: each remembers whether it began what it ends.
#include "store/store_scopes.h"

namespace qv {

ReadSnapshot::ReadSnapshot(Store& store) : store_(store) {
    active_ = !store_.inTransaction() && store_.beginRead() == StoreCode::Ok;
}

void ReadSnapshot::end() {
    if (!active_) return;
    active_ = false;
    store_.endRead();
}

Transaction::Transaction(Store& store, const std::vector<const TableDescriptor*>& tables,
                         int waitMs)
    : store_(store), code_(store.beginTransaction(tables, waitMs)) {
    open_ = code_ == StoreCode::Ok;
}

Transaction::~Transaction() {
    // Left without a commit: undone here, where there is no caller left to tell.
    (void)rollback();
}

StoreCode Transaction::commit() {
    if (!open_) return store_.fail(StoreCode::NotInTransaction);
    open_ = false;
    return store_.commit();
}

StoreCode Transaction::rollback() {
    if (!open_) return StoreCode::Ok;
    open_ = false;
    // A captured error may have rolled it back already.
    if (!store_.inTransaction()) return StoreCode::Ok;
    return store_.rollback();
}

Savepoint::Savepoint(Store& store) : store_(store), code_(store.beginSavepoint()) {
    open_ = code_ == StoreCode::Ok;
}

StoreCode Savepoint::release() {
    if (!open_) return store_.fail(StoreCode::NotInTransaction);
    const StoreCode code = store_.releaseSavepoint();
    // A savepoint that could not be released is still there to roll back.
    open_ = code != StoreCode::Ok;
    return code;
}

StoreCode Savepoint::rollback() {
    if (!open_) return StoreCode::Ok;
    open_ = false;
    return store_.rollbackToSavepoint();
}

}  // namespace qv
