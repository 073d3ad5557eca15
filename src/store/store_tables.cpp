// Store: opening, creating, converting and re-keying tables, table locks, transactions.
#include <chrono>
#include <thread>

#include "store/store.h"
#include "store/table_sql.h"

namespace qv {
namespace {

using sql::literal;

}  // namespace

// Anything but Ok reads as absent, so a failed query looks the same here as a missing table.
bool Store::tableExists(const TableDescriptor& table) {
    if (!connection_) return false;
    std::string found;
    return queryText(sql::tableExistsQuery(backend()), {table.containerName}, found) ==
           StoreCode::Ok;
}

// Gives 0 without a connection, without a registered row and on a failed query alike; callers
// cannot tell these apart from the result.
int Store::storedVersion(const TableDescriptor& table) {
    std::int64_t version = 0;
    if (!connection_ || queryNumber("SELECT version FROM qv_tables WHERE name = ?",
                                    {table.containerName}, version) != StoreCode::Ok)
        return 0;
    return static_cast<int>(version);
}

int Store::useCount(const TableDescriptor& table) const {
    auto found = useCounts_.find(table.containerName);
    return found == useCounts_.end() ? 0 : found->second;
}

// The first open runs every check and later ones only raise the count, so a structure change made
// while the table is open is not noticed until it has been closed fully and opened again. Each
// successful open needs its own closeTable.
StoreCode Store::openTable(const TableDescriptor& table) {
    if (!connection_) return fail(StoreCode::NotOpen);
    // The lookup adds an entry with count 0 for a table not seen before, and a check that fails
    // below leaves it there. useCount and closeTable therefore treat 0 like no entry at all.
    if (int& count = useCounts_[table.containerName]; count > 0) {
        ++count;
        return StoreCode::Ok;
    }
    if (!tableExists(table)) return fail(StoreCode::FileNotFound);
    StoreStatement* st = statement("SELECT version, structure FROM qv_tables WHERE name = ?");
    if (!st) return lastError_.code;
    st->bindText(1, table.containerName);
    const StoreStatement::Step rc = st->step();
    const bool row = rc == StoreStatement::Step::Row;
    const std::int64_t version = row ? st->integerAt(0) : 0;
    // Copied into a string because the view from textAt ends with the reset below.
    const std::string structure = row ? std::string(st->textAt(1)) : "";
    st->reset();
    if (rc == StoreStatement::Step::Failed) return failStatement(*st);
    // With a declared version of 3, a stored 4 gives NewerStructure and a stored 2 gives
    // StructureDiffers. A missing row counts as version 0, and equal versions still need equal
    // signatures.
    if (version > table.version) return fail(StoreCode::NewerStructure);
    if (version < table.version || structure != sql::structureSignature(table))
        return fail(StoreCode::StructureDiffers);
    // A wait of 0 looks once: a live lock of another holder fails the open straight away, while a
    // stale one is removed and the open goes on.
    if (StoreCode lock = breakStaleLock(table, 0); lock != StoreCode::Ok) return lock;
    // Keys are fine when every index exists exactly as the descriptor declares it.
    for (const auto& key : table.keys) {
        std::string definition;
        const StoreCode found = queryText(sql::indexDefinitionQuery(backend()),
                                          {table.containerName + "!" + key.name}, definition);
        if (found != StoreCode::Ok && found != StoreCode::NotFound) return found;
        // The definition is compared as text with what createIndex would write now, so changing
        // the wording of that generator makes existing indexes report KeysInvalid until
        // rebuildKeys has run.
        if (found == StoreCode::NotFound || definition != sql::createIndex(table, key, backend()))
            return fail(StoreCode::KeysInvalid);
    }
    useCounts_[table.containerName] = 1;
    succeed();
    return StoreCode::Ok;
}

// Surplus closes are ignored, and the last one erases the entry so that the next openTable checks
// the table afresh.
void Store::closeTable(const TableDescriptor& table) {
    auto found = useCounts_.find(table.containerName);
    if (found == useCounts_.end() || found->second == 0) return;
    if (--found->second == 0) useCounts_.erase(found);
}

// Runs a script as one unit: all of it takes effect or none. It opens its own write transaction
// when the caller has none, and callers rely on lastError_ still describing the original failure
// afterwards.
StoreCode Store::changeStructure(const std::string& statements) {
    // Inside a transaction or stream the change joins it through a savepoint: a failure undoes
    // the change alone, and the caller's writes stay in its transaction.
    if (transaction_ || streaming_) {
        // RELEASE is appended directly to the script, so the script has to end with its own
        // semicolon.
        StoreCode code = exec("SAVEPOINT qv_structure;" + statements + "RELEASE qv_structure;");
        if (code != StoreCode::Ok) {
            StoreError keep = lastError_;
            // The failed change is the error to report, not a failure of undoing it.
            (void)exec("ROLLBACK TO qv_structure; RELEASE qv_structure;");
            lastError_ = keep;
        }
        return code;
    }
    // A begin that fails has nothing to undo, so it returns before the rollback below.
    if (connection_->beginWrite(options_.busyWaitMs, options_.busyWaitMs) != StoreCode::Ok)
        return failConnection();
    StoreCode code = exec(statements);
    // The commit error is captured here, before the rollback can replace what the connection
    // reports.
    if (code == StoreCode::Ok && connection_->commit() != StoreCode::Ok) code = failConnection();
    if (code != StoreCode::Ok) {
        StoreError keep = lastError_;
        // The failed change is the error to report, not a failure of undoing it.
        (void)connection_->rollback();
        lastError_ = keep;
    }
    return code;
}

// Table, row index, keys, registration and initial rows go into a single script, so a failure
// cannot leave a table without its qv_tables row. The upsert replaces a registration left under
// the same name.
StoreCode Store::createTable(const TableDescriptor& table) {
    if (!connection_) return fail(StoreCode::NotOpen);
    const StoreBackend b = backend();
    std::string script = sql::createTable(table, b) + ";" + sql::createRowIndexScript(table, b);
    for (const auto& key : table.keys) script += sql::createIndexScript(table, key, b);
    script += "INSERT INTO qv_tables VALUES (" + literal(table.containerName) + ", " +
              std::to_string(table.version) + ", " + literal(sql::structureSignature(table)) +
              ") ON CONFLICT (name) DO UPDATE SET version = excluded.version, structure = "
              "excluded.structure;";
    // Each initial value becomes one row with just the first declared field given, so a descriptor
    // with initial values needs at least one field.
    for (const std::string& value : table.initialValues)
        script += "INSERT INTO " + sql::tableName(table) + " (" +
                  sql::quote(table.fields.front().column) + ") VALUES (" + literal(value) + ");";
    StoreCode code = changeStructure(script);
    // Another process may have created it meanwhile.
    if (code != StoreCode::Ok && tableExists(table)) return StoreCode::Ok;
    return code;
}

// Drops the indexes the database lists for the table and creates the declared ones, in one change:
// if creating one fails, for example on duplicate values under a unique key, the old indexes
// remain.
StoreCode Store::rebuildKeys(const TableDescriptor& table) {
    if (!connection_) return fail(StoreCode::NotOpen);
    StoreStatement* st = statement(sql::indexesQuery(backend()));
    if (!st) return lastError_.code;
    std::string script;
    st->bindText(1, table.containerName);
    StoreStatement::Step rc;
    // The drops are only collected here and run after the reset, so no index is dropped while the
    // query listing them is still being read. The loop ends on Done or Failed, which rc tells
    // apart below.
    while ((rc = st->step()) == StoreStatement::Step::Row)
        script += "DROP INDEX " + sql::quote(std::string(st->textAt(0))) + ";";
    st->reset();
    if (rc == StoreStatement::Step::Failed) return failStatement(*st);
    for (const auto& key : table.keys) script += sql::createIndexScript(table, key, backend());
    return changeStructure(script);
}

// The server keeps every index through a transaction of adds: its indexes are maintained
// page by page without the file's journal cost, and dropping them would lock the table
// against every other station until the commit. There dropLooseKeys and restoreKey only
// check the transaction.
StoreCode Store::dropLooseKeys(const TableDescriptor& table) {
    if (!connection_) return fail(StoreCode::NotOpen);
    if (!transaction_) return fail(StoreCode::NotInTransaction);
    if (backend() == StoreBackend::Postgres) return StoreCode::Ok;
    std::string script;
    // Unique indexes stay, because they are what refuses a duplicate during the adds. IF EXISTS
    // lets a second call pass when the others are already gone.
    for (const auto& key : table.keys)
        if (!key.unique) script += "DROP INDEX IF EXISTS " + sql::indexName(table, key) + ";";
    return changeStructure(script);
}

StoreCode Store::restoreKey(const TableDescriptor& table, int key) {
    if (!connection_) return fail(StoreCode::NotOpen);
    if (!transaction_) return fail(StoreCode::NotInTransaction);
    // The key is a position from 0: with three keys, 0 to 2 are accepted, while -1 and 3 give
    // NoRecord. The sign is tested first because the cast would turn a negative number into a huge
    // one.
    if (key < 0 || static_cast<std::size_t>(key) >= table.keys.size())
        return fail(StoreCode::NoRecord, "Unknown Key");
    if (backend() == StoreBackend::Postgres) return StoreCode::Ok;
    const KeyDescriptor& k = table.keys[static_cast<std::size_t>(key)];
    // The key may be in place already (never dropped, or rebuilt meanwhile).
    std::string definition;
    const StoreCode found = queryText(sql::indexDefinitionQuery(backend()),
                                      {table.containerName + "!" + k.name}, definition);
    if (found == StoreCode::Ok) return StoreCode::Ok;
    if (found != StoreCode::NotFound) return found;
    return changeStructure(sql::createIndexScript(table, k, backend()));
}

// Removes the rows alone: the indexes and the qv_tables registration stay, and inside a
// transaction the delete is undone with it.
StoreCode Store::emptyTable(const TableDescriptor& table) {
    return exec("DELETE FROM " + sql::tableName(table));
}

// Locks do not nest. The same holder passes breakStaleLock and overwrites its own row, so a single
// unlockTable releases the table however often it was locked.
StoreCode Store::lockTable(const TableDescriptor& table) {
    if (!connection_) return fail(StoreCode::NotOpen);
    if (StoreCode code = breakStaleLock(table, 0); code != StoreCode::Ok) return code;
    return exec("INSERT INTO qv_locks VALUES (" + literal(table.containerName) + ", " +
                literal(connection_->lockHost()) + ", " +
                std::to_string(connection_->lockHolder()) +
                ") ON CONFLICT (name) DO UPDATE SET host = excluded.host, pid = excluded.pid");
}

// Host and pid must both match, so a lock held by someone else stays in place.
StoreCode Store::unlockTable(const TableDescriptor& table) {
    if (!connection_) return fail(StoreCode::NotOpen);
    return exec("DELETE FROM qv_locks WHERE name = " + literal(table.containerName) +
                " AND host = " + literal(connection_->lockHost()) +
                " AND pid = " + std::to_string(connection_->lockHolder()));
}

// Returns Ok when the table is free, locked by this connection itself, or locked by a holder that
// has ended, whose row is then deleted. Otherwise it looks again every 100 ms: with waitMs 250 it
// looks at about 0, 100, 200 and 300 ms, and the fourth look gives TableLocked.
StoreCode Store::breakStaleLock(const TableDescriptor& table, int waitMs) {
    if (!connection_) return fail(StoreCode::NotOpen);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const std::string host = connection_->lockHost();
    const std::int64_t self = connection_->lockHolder();
    for (;;) {
        StoreStatement* st = statement("SELECT host, pid FROM qv_locks WHERE name = ?");
        if (!st) return lastError_.code;
        st->bindText(1, table.containerName);
        const StoreStatement::Step rc = st->step();
        const bool held = rc == StoreStatement::Step::Row;
        const std::string holderHost = held ? std::string(st->textAt(0)) : "";
        const std::int64_t holder = held ? st->integerAt(1) : 0;
        // Reset before any decision, so the read is not left open through the sleep; the host was
        // copied for the same reason as in openTable.
        st->reset();
        if (rc == StoreStatement::Step::Failed) return failStatement(*st);
        if (!held || (holderHost == host && holder == self)) return StoreCode::Ok;
        // A lock whose holder has ended is stale.
        if (connection_->lockHolderGone(holderHost, holder)) {
            return exec("DELETE FROM qv_locks WHERE name = " + literal(table.containerName) +
                        " AND pid = " + std::to_string(holder));
        }
        if (std::chrono::steady_clock::now() >= deadline) return fail(StoreCode::TableLocked);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

StoreCode Store::beginTransaction(const std::vector<const TableDescriptor*>& tables, int waitMs) {
    (void)tables;  // Both backends frame the whole store; the list names what the caller touches.
    if (!connection_) return fail(StoreCode::NotOpen);
    // A connection carries one frame at a time: transaction_, streaming_ and reading_ exclude each
    // other, and every method that begins a frame checks the others first.
    if (transaction_ || streaming_ || reading_) return fail(StoreCode::InTransaction);
    restoreLostConnection();
    if (connection_->beginWrite(waitMs, options_.busyWaitMs) != StoreCode::Ok)
        return failConnection();
    // Set only once the write has begun, so a failed begin leaves nothing for commit() or
    // rollback() to end.
    transaction_ = true;
    succeed();
    return StoreCode::Ok;
}

StoreCode Store::commit() {
    if (!transaction_) return fail(StoreCode::NotInTransaction);
    StoreCode code = StoreCode::Ok;
    if (connection_->commit() != StoreCode::Ok) {
        code = failConnection();
        StoreError keep = lastError_;
        (void)connection_->rollback();  // the failed commit is the error to report
        lastError_ = keep;
    }
    // Cleared on failure too: a failed commit has ended the transaction, its writes are given up,
    // and the caller must begin again to retry.
    transaction_ = false;
    return code;
}

StoreCode Store::rollback() {
    if (!transaction_) return fail(StoreCode::NotInTransaction);
    // Cleared before the attempt, so even a failing rollback leaves the store outside the
    // transaction and a second call gives NotInTransaction.
    transaction_ = false;
    if (connection_->rollback() != StoreCode::Ok) return failConnection();
    return StoreCode::Ok;
}

// Opens a write frame that stays open until flush(). Calling it again while streaming is Ok and
// begins nothing, unlike beginTransaction, which refuses a second call.
StoreCode Store::stream() {
    if (!connection_) return fail(StoreCode::NotOpen);
    if (streaming_) return StoreCode::Ok;
    if (transaction_ || reading_) return fail(StoreCode::InTransaction);
    restoreLostConnection();
    if (connection_->beginWrite(options_.busyWaitMs, options_.busyWaitMs) != StoreCode::Ok)
        return failConnection();
    streaming_ = true;
    return StoreCode::Ok;
}

StoreCode Store::flush() {
    if (!streaming_) return StoreCode::Ok;
    // The stream is over whatever the commit returns; on failure all writes since stream() are
    // undone together, not just the last one.
    streaming_ = false;
    if (connection_->commit() == StoreCode::Ok) return StoreCode::Ok;
    const StoreCode code = failConnection();
    StoreError keep = lastError_;
    (void)connection_->rollback();  // the failed commit is the error to report
    lastError_ = keep;
    return code;
}

// A read transaction: every read inside it sees the snapshot of the first one.
StoreCode Store::beginRead() {
    if (!connection_) return fail(StoreCode::NotOpen);
    // Snapshots do not nest. An inner ReadSnapshot is refused here and stays inactive, so its end
    // cannot close the outer one.
    if (transaction_ || streaming_ || reading_) return fail(StoreCode::InTransaction);
    restoreLostConnection();
    if (connection_->beginRead() != StoreCode::Ok) return failConnection();
    reading_ = true;
    return StoreCode::Ok;
}

void Store::endRead() {
    if (!reading_) return;
    reading_ = false;
    // A read transaction wrote nothing: a failing end loses nothing, and the connection
    // leaves the transaction all the same.
    (void)connection_->commit();
}

StoreCode Store::beginSavepoint() {
    if (!connection_) return fail(StoreCode::NotOpen);
    // Every savepoint shares this name. The database resolves it to the most recent one, so nested
    // savepoints must end innermost first.
    return exec("SAVEPOINT qv_savepoint");
}

StoreCode Store::releaseSavepoint() {
    return exec("RELEASE qv_savepoint");
}

StoreCode Store::rollbackToSavepoint() {
    // The error that made the caller give up stays the one to report.
    StoreError keep = lastError_;
    StoreCode code = exec("ROLLBACK TO qv_savepoint");
    // ROLLBACK TO undoes the writes but keeps the savepoint itself. Without this release, an
    // enclosing savepoint's release would find the inner one instead of its own.
    if (code == StoreCode::Ok) code = exec("RELEASE qv_savepoint");
    lastError_ = keep;
    return code;
}

}  // namespace qv
