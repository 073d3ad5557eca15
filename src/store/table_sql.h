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
// The condition a record must meet to be held by the key: not every component empty. Every
// query reading in the key's order repeats it, so SQLite can use the partial index.
std::string keyHolds(const TableDescriptor& table, const KeyDescriptor& key);
// rowid, qv_version, every field, every memo.
std::string selectColumns(const TableDescriptor& table);
std::string insertRow(const TableDescriptor& table);
std::string updateRow(const TableDescriptor& table, bool checkVersion);
std::string deleteRow(const TableDescriptor& table, bool checkVersion);

}  // namespace qv::sql
