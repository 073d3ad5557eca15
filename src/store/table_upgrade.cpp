// Converting a stored table to the declared structure, field by field by name: fields kept
// by name carry their values over (cut to the new width), new fields start empty, fields no
// longer declared are dropped.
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

std::string carried(const std::string& column, bool text, std::size_t width, StoreBackend backend) {
    std::string q = sql::quote(column);
    if (!text)
        return "coalesce(CAST(" + q +
               (backend == StoreBackend::Postgres ? " AS bigint), 0)" : " AS INTEGER), 0)");
    return "rtrim(substr(coalesce(CAST(" + q + " AS TEXT), ''), 1, " + std::to_string(width) +
           "), ' ')";
}

}  // namespace

StoreCode Store::upgradeTable(const TableDescriptor& table) {
    if (!connection_) return fail(StoreCode::NotOpen);
    if (storedVersion(table) > table.version) return fail(StoreCode::NewerStructure);
    const StoreBackend b = backend();
    // Stored column names, matched without regard to letter case.
    std::map<std::string, std::string> stored;
    StoreStatement* info = statement(sql::columnsQuery(b));
    if (!info) return lastError_.code;
    info->bindText(1, table.containerName);
    StoreStatement::Step rc;
    while ((rc = info->step()) == StoreStatement::Step::Row) {
        std::string name(info->textAt(0));
        stored[lowered(name)] = name;
    }
    info->reset();
    if (rc == StoreStatement::Step::Failed) return failStatement(*info);
    if (stored.empty()) return fail(StoreCode::FileNotFound);

    const std::string old = sql::quote(table.containerName + "~old");
    std::string columns = "qv_version",
                values = stored.count("qv_version") ? "coalesce(qv_version, 1)" : "1";
    for (const auto& f : table.fields) {
        auto found = stored.find(lowered(f.column));
        if (found == stored.end()) continue;
        columns += ", " + sql::quote(f.column);
        values += ", " + carried(found->second, isTextKind(f.kind),
                                 f.kind == FieldKind::ZeroText ? f.width - 1 : f.width, b);
    }
    for (const auto& m : table.memos) {
        auto found = stored.find(lowered(m.column));
        if (found == stored.end()) continue;
        columns += ", " + sql::quote(m.column);
        values += ", coalesce(CAST(" + sql::quote(found->second) + " AS TEXT), '')";
    }

    std::string script;
    StoreStatement* ix = statement(sql::indexesQuery(b));
    if (!ix) return lastError_.code;
    ix->bindText(1, table.containerName);
    while ((rc = ix->step()) == StoreStatement::Step::Row)
        script += "DROP INDEX " + sql::quote(std::string(ix->textAt(0))) + ";";
    ix->reset();
    if (rc == StoreStatement::Step::Failed) return failStatement(*ix);
    const std::string row = sql::rowColumn(b);
    const bool server = b == StoreBackend::Postgres;
    // The row identity's own index goes with the old table.
    if (server) script += "DROP INDEX IF EXISTS " + sql::quote(sql::rowIndexName(table)) + ";";
    script += "ALTER TABLE " + sql::tableName(table) + " RENAME TO " + old + ";";
    script += sql::createTable(table, b) + ";" + sql::createRowIndexScript(table, b);
    // Rows keep their identities (a table on the server made outside the store has none).
    const std::string carriedRow = !server || stored.count("qv_row") ? row + ", " : "";
    script += "INSERT INTO " + sql::tableName(table) + " (" + carriedRow + columns + ") SELECT " +
              carriedRow + values + " FROM " + old + ";";
    // New rows follow the carried ones.
    if (server)
        script += "SELECT setval(pg_get_serial_sequence(" + sql::literal(sql::tableName(table)) +
                  ", 'qv_row'), coalesce(max(qv_row), 0) + 1, false) FROM " +
                  sql::tableName(table) + ";";
    script += "DROP TABLE " + old + ";";
    for (const auto& key : table.keys) script += sql::createIndexScript(table, key, b);
    script += "INSERT INTO qv_tables VALUES (" + sql::literal(table.containerName) + ", " +
              std::to_string(table.version) + ", " + sql::literal(sql::structureSignature(table)) +
              ") ON CONFLICT (name) DO UPDATE SET version = excluded.version, structure = "
              "excluded.structure;";
    finalizeStatements();  // statements on the old table would keep it busy
    return changeStructure(script);
}

}  // namespace qv
