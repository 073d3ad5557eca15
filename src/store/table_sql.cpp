// SQL text generated from table descriptors.
#include "store/table_sql.h"

namespace qv::sql {

// Builds SQL text from a table descriptor and runs nothing itself. Names pass through the quoting
// here, while values are left as ? marks, so the caller must bind them in the order the text lists
// them: fields, then memos, then rowid and version. The index definition and the key-ordered
// queries share the same helpers for condition and collation, which lets SQLite match a query to
// its partial index. Changing one of those helpers therefore also calls for rebuilding stored
// indexes.
std::string quote(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string tableName(const TableDescriptor& table) {
    return quote(table.containerName);
}

// SQLite keeps index names in one namespace per database, so the table's name goes in front to let
// two tables use the same key name.
std::string indexName(const TableDescriptor& table, const KeyDescriptor& key) {
    return quote(table.containerName + "!" + key.name);
}

// No column can be null, which keyHolds relies on: a null compared with <> would not count as
// true. The defaults also fill columns that an INSERT leaves out.
std::string createTable(const TableDescriptor& table) {
    std::string out =
        "CREATE TABLE " + tableName(table) + " (qv_version INTEGER NOT NULL DEFAULT 1";
    for (const auto& f : table.fields)
        out += ", " + quote(f.column) +
               (isTextKind(f.kind) ? " TEXT NOT NULL DEFAULT ''" : " INTEGER NOT NULL DEFAULT 0");
    for (const auto& m : table.memos) out += ", " + quote(m.column) + " TEXT NOT NULL DEFAULT ''";
    return out + ")";
}

std::string keyColumn(const TableDescriptor& table, const KeyDescriptor& key, int component) {
    const auto& f = table.fields[key.components[component]];
    std::string out = quote(f.column);
    if (isTextKind(f.kind)) out += key.noCase ? " COLLATE NOCASE" : " COLLATE BINARY";
    return out;
}

std::string keyMark(const TableDescriptor& table, const KeyDescriptor& key, int component) {
    const auto& f = table.fields[key.components[component]];
    if (!isTextKind(f.kind)) return "?";
    return key.noCase ? "? COLLATE NOCASE" : "? COLLATE BINARY";
}

// For a text and a number component this gives ("A" <> '' OR "B" <> 0). A record with all
// components empty stays out of the index, so even a unique key allows several of them.
std::string keyHolds(const TableDescriptor& table, const KeyDescriptor& key) {
    std::string out = "(";
    for (std::size_t i = 0; i < key.components.size(); ++i) {
        const auto& f = table.fields[key.components[i]];
        if (i) out += " OR ";
        out += quote(f.column) + (isTextKind(f.kind) ? " <> ''" : " <> 0");
    }
    return out + ")";
}

// Uniqueness follows the key's collation: under a noCase key "ABC" and "abc" are duplicates.
std::string createIndex(const TableDescriptor& table, const KeyDescriptor& key) {
    std::string out = std::string("CREATE ") + (key.unique ? "UNIQUE " : "") + "INDEX " +
                      indexName(table, key) + " ON " + tableName(table) + " (";
    for (std::size_t i = 0; i < key.components.size(); ++i) {
        if (i) out += ", ";
        out += keyColumn(table, key, static_cast<int>(i));
    }
    return out + ") WHERE " + keyHolds(table, key);
}

// The kind goes in as its enum number, so a Date field of width 4 reads "Date:5:4;". Reordering
// FieldKind would change the signature of unchanged tables. Keys are not part of it.
std::string structureSignature(const TableDescriptor& table) {
    std::string out;
    for (const auto& f : table.fields)
        out += f.column + ":" + std::to_string(static_cast<int>(f.kind)) + ":" +
               std::to_string(f.width) + ";";
    for (const auto& m : table.memos) out += m.column + ":memo:" + std::to_string(m.maximum) + ";";
    return out;
}

// The order fixes the result columns: 0 is rowid, 1 the version, fields start at 2 and memos
// follow the last field.
std::string selectColumns(const TableDescriptor& table) {
    std::string out = "rowid, qv_version";
    for (const auto& f : table.fields) out += ", " + quote(f.column);
    for (const auto& m : table.memos) out += ", " + quote(m.column);
    return out;
}

// qv_version is left out, so a new row starts at the column's default of 1.
std::string insertRow(const TableDescriptor& table) {
    std::string cols, marks;
    for (const auto& f : table.fields) {
        cols += (cols.empty() ? "" : ", ") + quote(f.column);
        marks += marks.empty() ? "?" : ", ?";
    }
    for (const auto& m : table.memos) {
        cols += (cols.empty() ? "" : ", ") + quote(m.column);
        marks += marks.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + tableName(table) + " (" + cols + ") VALUES (" + marks + ")";
}

// With 3 fields and 1 memo, parameters 1 to 4 are the values, 5 is the rowid and 6 the version
// when checked. The checked form changes no row if the version has moved on or the row is gone.
// The count goes up in both forms, so an unchecked write is noticed by a later checked one.
std::string updateRow(const TableDescriptor& table, bool checkVersion) {
    std::string out = "UPDATE " + tableName(table) + " SET qv_version = qv_version + 1";
    for (const auto& f : table.fields) out += ", " + quote(f.column) + " = ?";
    for (const auto& m : table.memos) out += ", " + quote(m.column) + " = ?";
    out += " WHERE rowid = ?";
    if (checkVersion) out += " AND qv_version = ?";
    return out;
}

std::string deleteRow(const TableDescriptor& table, bool checkVersion) {
    std::string out = "DELETE FROM " + tableName(table) + " WHERE rowid = ?";
    if (checkVersion) out += " AND qv_version = ?";
    return out;
}

// n may be 0, which reads the key's first record, but must not exceed the number of components.
// Ordering by the rest of the key and then rowid settles which of several matches is read.
std::string lookup(const TableDescriptor& table, int key, std::size_t n) {
    const auto& k = table.keys[key];
    std::string text = "SELECT " + selectColumns(table) + " FROM " + tableName(table) + " WHERE " +
                       keyHolds(table, k);
    for (std::size_t i = 0; i < n; ++i)
        text += " AND " + quote(table.fields[k.components[i]].column) + " = " +
                keyMark(table, k, static_cast<int>(i));
    text += " ORDER BY ";
    for (std::size_t i = 0; i < k.components.size(); ++i)
        text += keyColumn(table, k, static_cast<int>(i)) + ", ";
    return text + "rowid LIMIT 1";
}

std::string readInOrder(const TableDescriptor& table, int key, bool forward, Start start,
                        std::size_t count) {
    const auto& k = table.keys[key];
    const int mode = static_cast<int>(start);
    constexpr int kFromStart = 0, kFromRecord = 2;
    std::string text = "SELECT " + selectColumns(table) + " FROM " + tableName(table) + " WHERE " +
                       keyHolds(table, k);
    if (mode != kFromStart) {
        std::string left, marks;
        for (std::size_t i = 0; i < count; ++i) {
            left += (i ? ", " : "") + quote(table.fields[k.components[i]].column);
            marks += (i ? ", " : "") + keyMark(table, k, static_cast<int>(i));
        }
        if (mode == kFromRecord) {
            // The rowid comes last in the comparison, as in the ordering, so count must cover the
            // whole key here. After key 5 in row 7, (5, 9) is greater than (5, 7) and is read
            // before key 6; without the rowid, row 9 would be skipped.
            left += ", rowid";
            marks += ", ?";
        }
        // Values given by a caller include their equals, so going backward from a prefix starts at
        // the last record having it. After a record the test is strict, or the same record would
        // be read again.
        const char* op =
            mode == kFromRecord ? (forward ? " > " : " < ") : (forward ? " >= " : " <= ");
        text += " AND (" + left + ")" + op + "(" + marks + ")";
    }
    text += " ORDER BY ";
    // Backward reading turns every component and the rowid around, an exact mirror of the forward
    // order.
    for (std::size_t i = 0; i < k.components.size(); ++i)
        text += keyColumn(table, k, static_cast<int>(i)) + (forward ? ", " : " DESC, ");
    text += forward ? "rowid LIMIT 1" : "rowid DESC LIMIT 1";
    return text;
}

}  // namespace qv::sql
