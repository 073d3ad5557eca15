// Copies between store files through an attached database.
#include "store/attached_copy.h"

#include <sqlite3.h>

#include "store/table_sql.h"

namespace qv {
namespace {

// The name the attached file goes by on the copying connection.
constexpr const char* kSource = "\"qv_source\"";

std::string sourceTable(const TableDescriptor& table) {
    return std::string(kSource) + "." + sql::tableName(table);
}

// Lists the fields first and the memos after them. INSERT and SELECT pair their columns by
// position, so both tables must declare them in the same order and number. The comma before a memo
// relies on at least one field.
std::string columnList(const TableDescriptor& table) {
    std::string out;
    for (const auto& f : table.fields) out += (out.empty() ? "" : ", ") + sql::quote(f.column);
    for (const auto& m : table.memos) out += ", " + sql::quote(m.column);
    return out;
}

// The rowid comes last to settle ties, so records with equal key values are copied in a definite
// order.
std::string orderBy(const TableDescriptor& table, const KeyDescriptor& key) {
    std::string out = " ORDER BY ";
    for (std::size_t i = 0; i < key.components.size(); ++i)
        out += sql::keyColumn(table, key, static_cast<int>(i)) + ", ";
    return out + "rowid";
}

// A key component is an index into the table's fields; the key must have at least one.
std::string firstComponent(const TableDescriptor& table, const KeyDescriptor& key) {
    return sql::quote(table.fields[static_cast<std::size_t>(key.components.front())].column);
}

}  // namespace

StoreCode AttachedCopy::attach(const std::string& path) {
    sqlite3_stmt* st = into_.prepare(std::string("ATTACH ? AS ") + kSource);
    if (!st) return into_.lastError().code;
    // SQLITE_TRANSIENT makes SQLite take its own copy of the path, so the binding does not depend
    // on the caller's string.
    sqlite3_bind_text(st, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) return into_.failSqlite(rc);
    into_.succeed();
    return StoreCode::Ok;
}

// Finds where a batch ends: the inner query takes at most `count` records beyond `after`, the
// outer one their highest first component. With values 3, 5, 9 and 12, after 3 and a count of 2,
// `last` becomes 9. If fewer records remain, it is the highest of those.
StoreCode AttachedCopy::lastOfNext(const TableDescriptor& from, int key, std::int64_t after,
                                   std::int64_t count, std::int64_t& last) {
    const KeyDescriptor& k = from.keys[static_cast<std::size_t>(key)];
    const std::string first = firstComponent(from, k);
    sqlite3_stmt* st =
        into_.prepare("SELECT max(" + first + "), count(*) FROM (SELECT " + first + " FROM " +
                      sourceTable(from) + " WHERE " + sql::keyHolds(from, k) + " AND " + first +
                      " > ?" + orderBy(from, k) + " LIMIT ?)");
    if (!st) return into_.lastError().code;
    sqlite3_bind_int64(st, 1, after);
    sqlite3_bind_int64(st, 2, count);
    const int rc = sqlite3_step(st);
    // An aggregate without grouping gives a row even for no records, so the count, not the row,
    // tells whether there were some. If there were none, `last` stays as it was.
    const bool found = rc == SQLITE_ROW && sqlite3_column_int64(st, 1) > 0;
    if (found) last = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW) return into_.failSqlite(rc);
    if (!found) return into_.fail(StoreCode::NotFound);
    into_.succeed();
    return StoreCode::Ok;
}

StoreCode AttachedCopy::copyRange(const TableDescriptor& from, int key, const TableDescriptor& to,
                                  std::int64_t after, std::int64_t upTo,
                                  const TableDescriptor* parent, std::int64_t& copied) {
    return copy(from, key, to, true, after, upTo, parent, copied);
}

StoreCode AttachedCopy::copyAll(const TableDescriptor& from, int key, const TableDescriptor& to,
                                std::int64_t& copied) {
    return copy(from, key, to, false, 0, 0, nullptr, copied);
}

// Builds and runs one INSERT ... SELECT for both public copies. A parent may be given only with a
// range, because its subquery uses the same two parameters, which are bound only then; copyAll
// passes none.
StoreCode AttachedCopy::copy(const TableDescriptor& from, int key, const TableDescriptor& to,
                             bool ranged, std::int64_t after, std::int64_t upTo,
                             const TableDescriptor* parent, std::int64_t& copied) {
    copied = 0;
    const KeyDescriptor& k = from.keys[static_cast<std::size_t>(key)];
    const std::string first = firstComponent(from, k);
    std::string text = "INSERT INTO main." + sql::tableName(to) + " (" + columnList(to) +
                       ") SELECT " + columnList(from) + " FROM " + sourceTable(from) + " WHERE " +
                       sql::keyHolds(from, k);
    // The numbered parameters let the parent's subquery reuse both values with one binding each.
    // After 10 and up to 20 takes the values 11 to 20, so consecutive ranges neither overlap nor
    // leave a gap.
    if (ranged) text += " AND " + first + " > ?1 AND " + first + " <= ?2";
    if (parent) {
        const std::string identity =
            sql::quote(parent->fields[static_cast<std::size_t>(parent->identityField)].column);
        text += " AND " + first + " IN (SELECT " + identity + " FROM " + sourceTable(*parent) +
                " WHERE " + identity + " > ?1 AND " + identity + " <= ?2)";
    }
    sqlite3_stmt* st = into_.prepare(text + orderBy(from, k));
    if (!st) return into_.lastError().code;
    if (ranged) {
        sqlite3_bind_int64(st, 1, after);
        sqlite3_bind_int64(st, 2, upTo);
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) return into_.failSqlite(rc);
    // Read straight after the insert, since the count belongs to the connection's latest completed
    // change. On the failure paths above, `copied` stays 0.
    copied = sqlite3_changes64(into_.handle());
    into_.succeed();
    return StoreCode::Ok;
}

}  // namespace qv
