// The side table of imported UIDs.
#include "exchange/ical/ical_uids.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <random>

namespace qv::ical {
namespace {

const char* kindName(UidKind kind) {
    return kind == UidKind::Task ? "task" : "todo";
}

constexpr const char* kMarkKind = "mark";

std::string newMark() {
    std::random_device random;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", random(), random());
    return text;
}

std::string columnText(sqlite3_stmt* st, int column) {
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

StoreCode ImportedUids::prepare() {
    if (StoreCode code = store_.exec(
            "CREATE TABLE IF NOT EXISTS qv_ical_uid (uid TEXT NOT NULL, kind TEXT NOT NULL, "
            "record INTEGER NOT NULL, text TEXT NOT NULL DEFAULT '', PRIMARY KEY (uid, kind))");
        code != StoreCode::Ok)
        return code;
    if (StoreCode code = store_.exec("INSERT INTO qv_ical_uid (uid, kind, record) SELECT '" +
                                     newMark() + "', '" + kMarkKind +
                                     "', 0 WHERE NOT EXISTS (SELECT 1 FROM qv_ical_uid WHERE "
                                     "kind = '" +
                                     kMarkKind + "')");
        code != StoreCode::Ok)
        return code;
    sqlite3_stmt* st = store_.prepare("SELECT uid FROM qv_ical_uid WHERE kind = 'mark'");
    if (!st) return store_.lastError().code;
    if (sqlite3_step(st) == SQLITE_ROW) mark_ = columnText(st, 0);
    sqlite3_reset(st);
    return StoreCode::Ok;
}

std::string ImportedUids::uidOfTask(std::int32_t id) {
    sqlite3_stmt* st =
        store_.prepare("SELECT uid FROM qv_ical_uid WHERE kind = 'task' AND record = ?");
    if (st) {
        sqlite3_bind_int64(st, 1, id);
        std::string uid;
        if (sqlite3_step(st) == SQLITE_ROW) uid = columnText(st, 0);
        sqlite3_reset(st);
        if (!uid.empty()) return uid;
    }
    return "task-" + std::to_string(id) + "@" + (mark_.empty() ? "" : mark_ + ".") + "quillvane";
}

std::optional<ImportedRecord> ImportedUids::find(const std::string& uid, UidKind kind) {
    // What an earlier import made of it wins: a task this store exported and then lost may
    // have come back under another identity.
    sqlite3_stmt* st =
        store_.prepare("SELECT record, text FROM qv_ical_uid WHERE uid = ? AND kind = ?");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, kindName(kind), -1, SQLITE_STATIC);
    std::optional<ImportedRecord> found;
    if (sqlite3_step(st) == SQLITE_ROW)
        found = ImportedRecord{sqlite3_column_int64(st, 0), columnText(st, 1)};
    sqlite3_reset(st);
    if (found) return found;
    // "task-<id>@<mark>.quillvane" of this store's own export
    const std::string own = "@" + mark_ + ".quillvane";
    if (kind == UidKind::Task && !mark_.empty() && uid.rfind("task-", 0) == 0 &&
        uid.size() > own.size() && uid.compare(uid.size() - own.size(), own.size(), own) == 0) {
        std::int64_t id = 0;
        const char* end = uid.data() + uid.size() - own.size();
        const auto [stop, error] = std::from_chars(uid.data() + 5, end, id);
        if (error == std::errc() && stop == end) return ImportedRecord{id, std::nullopt};
    }
    return std::nullopt;
}

StoreCode ImportedUids::remember(const std::string& uid, UidKind kind, std::int64_t record,
                                 const std::string& text) {
    sqlite3_stmt* st = store_.prepare(
        "INSERT INTO qv_ical_uid (uid, kind, record, text) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (uid, kind) DO UPDATE SET record = excluded.record, text = excluded.text");
    if (!st) return store_.lastError().code;
    sqlite3_bind_text(st, 1, uid.data(), static_cast<int>(uid.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, kindName(kind), -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 3, record);
    sqlite3_bind_text(st, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) return store_.failSqlite(rc);
    store_.succeed();
    return StoreCode::Ok;
}

}  // namespace qv::ical
