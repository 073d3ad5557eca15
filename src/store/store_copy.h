// Copying a whole main store into another one (SQLite or PostgreSQL, either way), table by
// table through the stores' own operations, and the check that both hold the same: the
// record count and a digest of every table's records read in key order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/store.h"
#include "store/table_descriptor.h"

namespace qv {

struct TableDigest {
    bool present = false;      // the store holds the table
    std::int64_t records = 0;  // 0 for a table it does not hold
    std::string digest;        // SHA-256 in hex of the records in key order
    bool operator==(const TableDigest& other) const {
        return records == other.records && digest == other.digest;
    }
};

// The digest of one table: every field and memo of every record, in the order of the
// table's first unique key (its first key when it has none), texts without trailing blanks.
// A table the store does not hold digests as an empty one.
StoreCode digestTable(Store& store, const TableDescriptor& table, TableDigest& digest);

struct TableComparison {
    std::string table;
    TableDigest source;
    TableDigest target;
    bool same() const { return source == target; }
};

struct StoreCopyOutcome {
    bool ok = false;       // copied, and every table compares equal
    std::string error;     // why the copy failed or was refused; empty otherwise
    bool refused = false;  // the target holds records and replacing was not asked for
    std::vector<TableComparison> tables;
};

// Copies every table of the main store `from` into `to`, its side table of outside
// identities included. A target that holds records is
// refused unless `replace`; then its tables are emptied first. Each table is copied in one
// transaction, then both stores' tables are compared.
StoreCopyOutcome copyStore(Store& from, Store& to, bool replace);
// Compares every main table of the two stores, and their side table of outside identities
// (qv_ical_uid: the UIDs paired with records and the store's own mark).
std::vector<TableComparison> compareStores(Store& from, Store& to, std::string& error);

}  // namespace qv
