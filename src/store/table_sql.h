// The SQL of a table, generated from its descriptor for the dialect of the store's backend:
// the table itself, one partial index per key, and the pieces the cursor puts together for
// key-ordered reading.
//
// On PostgreSQL the row identity is the column qv_row (SQLite's rowid), numbers are bigint,
// text keys are ordered by byte (COLLATE "C", SQLite's BINARY) whatever the database's
// collation, a case-insensitive key is an expression index on lower(column COLLATE "C")
// (ASCII folding, as SQLite's NOCASE), and a key that need not be unique carries qv_row as its
// last index column, so that reading in the key's order with the row's tie-break seeks in
// the index. Each index carries its own CREATE statement as its comment: what openTable
// compares with the declared key.
#pragma once

#include <string>

#include "store/store_connection.h"
#include "store/table_descriptor.h"

namespace qv::sql {

// "name" with embedded quotes doubled.
std::string quote(const std::string& name);
// 'text' with embedded quotes doubled.
std::string literal(const std::string& text);
std::string tableName(const TableDescriptor& table);
std::string indexName(const TableDescriptor& table, const KeyDescriptor& key);
// The column holding a row's identity: rowid, or qv_row.
std::string rowColumn(StoreBackend backend);

std::string createTable(const TableDescriptor& table, StoreBackend backend);
std::string createIndex(const TableDescriptor& table, const KeyDescriptor& key,
                        StoreBackend backend);
// The statements creating the key's index (with its comment on PostgreSQL), ending in ';'.
std::string createIndexScript(const TableDescriptor& table, const KeyDescriptor& key,
                              StoreBackend backend);
// The statements creating the index of the row identity (PostgreSQL; none on SQLite).
std::string createRowIndexScript(const TableDescriptor& table, StoreBackend backend);
// The name of that index, which is no key's.
std::string rowIndexName(const TableDescriptor& table);
// "column:kind:width;..." of every field and memo: what the stored structure is compared by.
std::string structureSignature(const TableDescriptor& table);

// The key's components as they are ordered, with their collation: "Category" COLLATE NOCASE.
std::string keyColumn(const TableDescriptor& table, const KeyDescriptor& key, int component,
                      StoreBackend backend);
// The side of a comparison with a bound value that names the component.
std::string keyCompared(const TableDescriptor& table, const KeyDescriptor& key, int component,
                        StoreBackend backend);
// The bound value compared with a component: "?" carrying the key's collation for texts.
// (SQLite seeks in the index only when the collation sits on the value side of a row value.)
std::string keyMark(const TableDescriptor& table, const KeyDescriptor& key, int component,
                    StoreBackend backend);
// The condition a record must meet to be held by the key: not every component empty. Every
// query reading in the key's order repeats it, so the database can use the partial index.
std::string keyHolds(const TableDescriptor& table, const KeyDescriptor& key);
// The key's order (with the row's tie-break where it can tie), after ORDER BY.
std::string keyOrder(const TableDescriptor& table, const KeyDescriptor& key, bool forward,
                     StoreBackend backend);
// rowid, qv_version, every field, every memo.
std::string selectColumns(const TableDescriptor& table, StoreBackend backend);
// Adding a record; on PostgreSQL it returns the new row's identity as its one result row.
std::string insertRow(const TableDescriptor& table, StoreBackend backend);
std::string updateRow(const TableDescriptor& table, bool checkVersion, StoreBackend backend);
std::string deleteRow(const TableDescriptor& table, bool checkVersion, StoreBackend backend);

// Reading the first record whose key starts with `count` given values, in key order.
std::string lookup(const TableDescriptor& table, int key, std::size_t count, StoreBackend backend);
// Where a read in key order starts: the first or last record, at given values (a prefix of
// the key, inclusive), or after (before) the record read last, tie-broken by rowid.
enum class Start : int { First = 0, AtValues = 1, AfterRecord = 2 };
// The keyset query reading one record forward or backward in the key's order; it binds
// `count` key values (plus the rowid after a record).
std::string readInOrder(const TableDescriptor& table, int key, bool forward, Start start,
                        std::size_t count, StoreBackend backend);

}  // namespace qv::sql

namespace qv::sql {

// Questions to the catalogue of the store's database, each binding the one name it names.
// Whether a table exists (one row when it does).
std::string tableExistsQuery(StoreBackend backend);
// The names of a table's indexes, the row identity's own one left out on PostgreSQL.
std::string indexesQuery(StoreBackend backend);
// The statement an index was created with (one row when the index exists).
std::string indexDefinitionQuery(StoreBackend backend);
// The names of a table's columns.
std::string columnsQuery(StoreBackend backend);

}  // namespace qv::sql
