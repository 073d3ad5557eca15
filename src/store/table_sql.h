// The SQL of a table, generated from its descriptor: the table itself, one partial index per
// key, and the pieces the cursor puts together for key-ordered reading.
#pragma once

#include <string>

#include "store/table_descriptor.h"

namespace qv::sql {

// "name" with embedded quotes doubled.
std::string quote(const std::string& name);
std::string tableName(const TableDescriptor& table);
std::string indexName(const TableDescriptor& table, const KeyDescriptor& key);

std::string createTable(const TableDescriptor& table);
std::string createIndex(const TableDescriptor& table, const KeyDescriptor& key);
// "column:kind:width;..." of every field and memo: what the stored structure is compared by.
std::string structureSignature(const TableDescriptor& table);

// The key's components as they are ordered, with their collation: "Category" COLLATE NOCASE.
std::string keyColumn(const TableDescriptor& table, const KeyDescriptor& key, int component);
// The bound value compared with a component: "?" carrying the key's collation for texts.
// (SQLite seeks in the index only when the collation sits on the value side of a row value.)
std::string keyMark(const TableDescriptor& table, const KeyDescriptor& key, int component);
// The condition a record must meet to be held by the key: not every component empty. Every
// query reading in the key's order repeats it, so SQLite can use the partial index.
std::string keyHolds(const TableDescriptor& table, const KeyDescriptor& key);
// rowid, qv_version, every field, every memo.
std::string selectColumns(const TableDescriptor& table);
std::string insertRow(const TableDescriptor& table);
std::string updateRow(const TableDescriptor& table, bool checkVersion);
std::string deleteRow(const TableDescriptor& table, bool checkVersion);

// Reading the first record whose key starts with `count` given values, in key order.
std::string lookup(const TableDescriptor& table, int key, std::size_t count);
// Where a read in key order starts: the first or last record, at given values (a prefix of
// the key, inclusive), or after (before) the record read last, tie-broken by rowid.
enum class Start : int { First = 0, AtValues = 1, AfterRecord = 2 };
// The keyset query reading one record forward or backward in the key's order; it binds
// `count` key values (plus the rowid after a record).
std::string readInOrder(const TableDescriptor& table, int key, bool forward, Start start,
                        std::size_t count);

}  // namespace qv::sql
