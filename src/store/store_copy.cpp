/*
 * Fills one store from another, then reads both back to prove they match. copyStore() refuses a
 * target with records unless told to replace them; under one snapshot of the source it then
 * empties and refills each table in a transaction of its own, the side table last. A failure stops
 * the run but leaves the tables already committed. The comparison hashes records as they stream
 * through one buffer, so only the side table is held whole in memory.
 */
#include "store/store_copy.h"

#include <QCryptographicHash>
#include <algorithm>
#include <memory>

#include "store/store_scopes.h"
#include "store/table_catalog.h"
#include "store/table_cursor.h"
#include "store/uid_side_table.h"

namespace qv {

namespace {

// Index of the first unique key, or 0: keys {plain, unique} give 1. A unique key leaves no ties,
// so two stores with the same records are read, and hashed, in the same order.
int orderKey(const TableDescriptor& table) {
    for (std::size_t i = 0; i < table.keys.size(); ++i)
        if (table.keys[i].unique) return static_cast<int>(i);
    return 0;
}

// Length-prefixed, so that no two different records give the same bytes.
void addPart(QCryptographicHash& hash, const std::string& part) {
    // "ab" then "c" gives 2:ab1:c, while "a" then "bc" gives 1:a2:bc; without lengths both would
    // hash as abc.
    const std::string length = std::to_string(part.size()) + ":";
    hash.addData(QByteArrayView(length.data(), static_cast<qsizetype>(length.size())));
    hash.addData(QByteArrayView(part.data(), static_cast<qsizetype>(part.size())));
}

// Numbers are hashed as decimal text. The order of fields and memos in the descriptor shapes the
// digest, so digests compare only when made from the same descriptor.
void addRecord(QCryptographicHash& hash, const TableDescriptor& table, const void* record) {
    for (const FieldDescriptor& field : table.fields) {
        const KeyValue value = FieldAccess::value(record, field);
        if (const auto* number = std::get_if<std::int64_t>(&value))
            addPart(hash, std::to_string(*number));
        else
            addPart(hash, std::get<std::string>(value));
    }
    for (const MemoDescriptor& memo : table.memos) addPart(hash, FieldAccess::memo(record, memo));
}

// Tables whose values other tables list come first: a copied record then finds its value in
// the list already and adds nothing to it.
std::vector<const TableDescriptor*> copyOrder() {
    // A table counts as a list when a field of some main table names it, matched by the
    // descriptor's address, not its name. Within each group the order of mainStoreTables() stays.
    std::vector<const TableDescriptor*> lists, others;
    for (const TableDescriptor* table : mainStoreTables()) {
        const bool listed = std::any_of(
            mainStoreTables().begin(), mainStoreTables().end(), [table](const TableDescriptor* t) {
                return std::any_of(
                    t->listedFields.begin(), t->listedFields.end(),
                    [table](const TableDescriptor::ListedField& f) { return &f.list() == table; });
            });
        (listed ? lists : others).push_back(table);
    }
    lists.insert(lists.end(), others.begin(), others.end());
    return lists;
}

// Reads the store's last error, so pass the store that failed, before anything else runs on it.
std::string failure(const std::string& what, const TableDescriptor& table, const Store& store) {
    return what + " " + table.name + ": " + store.lastError().describe();
}

// Copies the records of one table, in key order, inside one transaction of the target.
std::string copyTable(Store& from, Store& to, const TableDescriptor& table) {
    // Both cursors share this buffer: source.next() fills it and target.add() writes it out, with
    // no copying between.
    const std::shared_ptr<void> buffer = table.newRecord();
    TableCursor source(from, table, buffer.get());
    TableCursor target(to, table, buffer.get());
    if (target.open() != StoreCode::Ok) return failure("cannot open the target's", table, to);
    Transaction transaction(to, {&table}, 30000);
    if (transaction.code() != StoreCode::Ok)
        return failure("cannot begin writing the target's", table, to);
    // A new table starts with its initial values: the copy brings its own.
    if (target.emptyTable() != StoreCode::Ok)
        return failure("cannot empty the target's", table, to);
    // The target is already emptied, so committing now makes both sides digest as zero records.
    // This must come before the source is opened.
    if (!from.tableExists(table))
        return transaction.commit() == StoreCode::Ok
                   ? std::string()
                   : failure("cannot write the target's", table, to);
    if (source.open() != StoreCode::Ok) return failure("cannot open the source's", table, from);
    if (source.set(orderKey(table)) != StoreCode::Ok)
        return failure("cannot read the source's", table, from);
    for (;;) {
        const StoreCode read = source.next();
        // The normal end of the table; other codes besides Ok leave without a commit.
        if (read == StoreCode::NoRecord) break;
        if (read != StoreCode::Ok) return failure("cannot read the source's", table, from);
        if (target.add() != StoreCode::Ok) return failure("cannot add to the target's", table, to);
    }
    if (transaction.commit() != StoreCode::Ok)
        return failure("cannot write the target's", table, to);
    return {};
}

// Used for messages and the comparison's label; UidSideTable is not given it.
constexpr const char* kSideTable = "qv_ical_uid";

std::string sideTableFailure(const std::string& what, const Store& store) {
    return what + " " + kSideTable + ": " + store.lastError().describe();
}

// The outside identities paired with records, and the store's own mark, row for row.
std::string copySideTable(Store& from, Store& to) {
    UidSideTable source(from), target(to);
    // When only the target has the table, the copy goes on and replaces its rows with the
    // source's, which are then none.
    if (!source.exists() && !target.exists()) return {};
    std::vector<UidSideTable::Row> rows;
    if (source.readAll(rows) != StoreCode::Ok)
        return sideTableFailure("cannot read the source's", from);
    Transaction transaction(to, {}, 30000);
    // Evaluated left to right, so a failed replaceAll() never reaches the commit.
    if (transaction.code() != StoreCode::Ok || target.replaceAll(rows) != StoreCode::Ok ||
        transaction.commit() != StoreCode::Ok)
        return sideTableFailure("cannot write the target's", to);
    return {};
}

// Rows are hashed in the order readAll() gives and are not sorted here, so both stores must return
// them in the same order.
StoreCode digestSideTable(Store& store, TableDigest& digest) {
    digest = {};
    UidSideTable table(store);
    digest.present = table.exists();
    std::vector<UidSideTable::Row> rows;
    if (StoreCode code = table.readAll(rows); code != StoreCode::Ok) return code;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const UidSideTable::Row& row : rows) {
        addPart(hash, row.uid);
        addPart(hash, row.kind);
        addPart(hash, std::to_string(row.record));
        addPart(hash, row.text);
    }
    digest.records = static_cast<std::int64_t>(rows.size());
    digest.digest = hash.result().toHex().toStdString();
    return StoreCode::Ok;
}

}  // namespace

// An absent table gives the hash of no bytes, the same as an empty one. On an error the digest is
// only partly filled, so check the code first.
StoreCode digestTable(Store& store, const TableDescriptor& table, TableDigest& digest) {
    digest = {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (store.tableExists(table)) {
        digest.present = true;
        const std::shared_ptr<void> buffer = table.newRecord();
        TableCursor cursor(store, table, buffer.get());
        if (StoreCode code = cursor.openExisting(); code != StoreCode::Ok) return code;
        if (StoreCode code = cursor.set(orderKey(table)); code != StoreCode::Ok) return code;
        for (;;) {
            const StoreCode read = cursor.next();
            if (read == StoreCode::NoRecord) break;
            if (read != StoreCode::Ok) return read;
            addRecord(hash, table, buffer.get());
            ++digest.records;
        }
    }
    digest.digest = hash.result().toHex().toStdString();
    return StoreCode::Ok;
}

// A difference is not an error: it shows in same(). After a failed read the result holds only the
// tables compared before it, so look at error first.
std::vector<TableComparison> compareStores(Store& from, Store& to, std::string& error) {
    std::vector<TableComparison> out;
    error.clear();
    for (const TableDescriptor* table : mainStoreTables()) {
        TableComparison comparison{table->name, {}, {}};
        if (digestTable(from, *table, comparison.source) != StoreCode::Ok) {
            error = failure("cannot read the source's", *table, from);
            break;
        }
        if (digestTable(to, *table, comparison.target) != StoreCode::Ok) {
            error = failure("cannot read the target's", *table, to);
            break;
        }
        out.push_back(std::move(comparison));
    }
    if (!error.empty()) return out;
    TableComparison side{kSideTable, {}, {}};
    if (digestSideTable(from, side.source) != StoreCode::Ok)
        error = sideTableFailure("cannot read the source's", from);
    else if (digestSideTable(to, side.target) != StoreCode::Ok)
        error = sideTableFailure("cannot read the target's", to);
    else
        out.push_back(std::move(side));
    return out;
}

StoreCopyOutcome copyStore(Store& from, Store& to, bool replace) {
    StoreCopyOutcome outcome;
    if (!replace) {
        // Every main table is checked before the first write, so a refusal leaves the target as it
        // was. After a copy that failed midway, records already committed make a second run
        // without replace be refused here.
        for (const TableDescriptor* table : mainStoreTables()) {
            TableDigest held;
            if (digestTable(to, *table, held) != StoreCode::Ok) {
                outcome.error = failure("cannot read the target's", *table, to);
                return outcome;
            }
            if (held.records > 0) {
                outcome.refused = true;
                outcome.error = "the target holds records (" + table->name + ": " +
                                std::to_string(held.records) + "); give --replace to replace them";
                return outcome;
            }
        }
    }
    {
        // The source is read as it was when the copy began, whatever other stations write.
        ReadSnapshot snapshot(from);
        for (const TableDescriptor* table : copyOrder()) {
            if (std::string error = copyTable(from, to, *table); !error.empty()) {
                outcome.error = std::move(error);
                return outcome;
            }
        }
        if (std::string error = copySideTable(from, to); !error.empty()) {
            outcome.error = std::move(error);
            return outcome;
        }
    }
    outcome.tables = compareStores(from, to, outcome.error);
    // Both tests are needed: if the first table cannot be read the list is empty, and all_of is
    // true for an empty list.
    outcome.ok =
        outcome.error.empty() && std::all_of(outcome.tables.begin(), outcome.tables.end(),
                                             [](const TableComparison& t) { return t.same(); });
    return outcome;
}

}  // namespace qv
