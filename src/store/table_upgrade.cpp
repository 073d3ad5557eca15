// Converting a stored table to the declared structure, field by field by name: fields kept
// by name carry their values over (cut to the new width), new fields start empty, fields no
// longer declared are dropped.
#include <sqlite3.h>

#include <map>

#include "core/fixed_text.h"
#include "store/store.h"
#include "store/table_sql.h"

namespace qv {
namespace {

// Rebuilds a stored table under its declared structure by copying rows into a new table. Stored
// columns are first matched to declared ones through lowered names, giving two parallel lists:
// target columns and the expressions that fill them. These go into one script that renames,
// creates, copies, drops and indexes, in that order, and then records the new version and
// signature. Nothing is changed until the script is handed to changeStructure at the end.
std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Nulls become 0 or an empty text because the new columns refuse null. The text is cut before it
// is trimmed, since the cut can expose blanks: "abc  def" at width 5 becomes "abc  " and then
// "abc".
std::string carried(const std::string& column, bool text, std::size_t width) {
    std::string q = sql::quote(column);
    if (!text) return "coalesce(CAST(" + q + " AS INTEGER), 0)";
    return "rtrim(substr(coalesce(CAST(" + q + " AS TEXT), ''), 1, " + std::to_string(width) +
           "), ' ')";
}

}  // namespace

StoreCode Store::upgradeTable(const TableDescriptor& table) {
    if (!db_) return fail(StoreCode::NotOpen);
    if (storedVersion(table) > table.version) return fail(StoreCode::NewerStructure);
    // Stored column names, matched without regard to letter case.
    std::map<std::string, std::string> stored;
    sqlite3_stmt* info = prepare("SELECT name FROM pragma_table_info(?)");
    if (!info) return StoreCode::StoreSpecific;
    sqlite3_bind_text(info, 1, table.containerName.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(info) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
        stored[lowered(name)] = name;
    }
    sqlite3_reset(info);
    if (stored.empty()) return fail(StoreCode::FileNotFound);

    const std::string old = sql::quote(table.containerName + "~old");
    // Change counts are carried over; a table without that column starts its rows at 1.
    std::string columns = "qv_version",
                values = stored.count("qv_version") ? "coalesce(qv_version, 1)" : "1";
    for (const auto& f : table.fields) {
        auto found = stored.find(lowered(f.column));
        // Skipping leaves the field out of both lists, which must stay the same length, and the
        // new column takes its default.
        if (found == stored.end()) continue;
        columns += ", " + sql::quote(f.column);
        values += ", " + carried(found->second, isTextKind(f.kind),
                                 f.kind == FieldKind::ZeroText ? f.width - 1 : f.width);
    }
    for (const auto& m : table.memos) {
        auto found = stored.find(lowered(m.column));
        if (found == stored.end()) continue;
        columns += ", " + sql::quote(m.column);
        values += ", coalesce(CAST(" + sql::quote(found->second) + " AS TEXT), '')";
    }

    std::string script;
    // Indexes with null sql are those SQLite makes for constraints, and DROP INDEX refuses them.
    sqlite3_stmt* ix = prepare(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
    if (!ix) return StoreCode::StoreSpecific;
    sqlite3_bind_text(ix, 1, table.containerName.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(ix) == SQLITE_ROW)
        script += "DROP INDEX " +
                  sql::quote(reinterpret_cast<const char*>(sqlite3_column_text(ix, 0))) + ";";
    sqlite3_reset(ix);
    script += "ALTER TABLE " + sql::tableName(table) + " RENAME TO " + old + ";";
    script += sql::createTable(table) + ";";
    // Copying the rowid keeps each record's position, and with it the order among equal key
    // values.
    script += "INSERT INTO " + sql::tableName(table) + " (rowid, " + columns + ") SELECT rowid, " +
              values + " FROM " + old + ";";
    script += "DROP TABLE " + old + ";";
    // Unique keys are checked against the copied data here. Cutting can create duplicates: "abcd"
    // and "abce" both become "abc" at width 3, and the script then fails.
    for (const auto& key : table.keys) script += sql::createIndex(table, key) + ";";
    script += "INSERT OR REPLACE INTO qv_tables VALUES ('";
    // Inside an SQL string literal a single quote is written twice.
    for (char c : table.containerName) script += c == '\'' ? std::string("''") : std::string(1, c);
    script +=
        "', " + std::to_string(table.version) + ", '" + sql::structureSignature(table) + "');";
    finalizeStatements();  // statements on the old table would keep it busy
    return changeStructure(script);
}

}  // namespace qv
