// The quick check runs on a connection of its own so that nothing of the damaged file is
// cached by the store; the salvage reads the damaged file through an attached read-only
// connection and writes only the new file.
#include "store/store_check.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "store/store.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// Owns one SQLite handle. Declare it before its Statements, so that they are finalized first:
// sqlite3_close refuses with SQLITE_BUSY while a statement remains.
class Connection {
  public:
    Connection() = default;
    ~Connection() {
        if (db_) sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // SQLite usually sets the handle even when opening fails, so error() can tell why and the
    // destructor closes it. Call once per object: a second call would overwrite the first handle.
    int open(const std::string& uri, int flags) {
        return sqlite3_open_v2(uri.c_str(), &db_, flags | SQLITE_OPEN_URI, nullptr);
    }
    sqlite3* get() const { return db_; }
    std::string error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }
    int exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }

  private:
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql) {
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

// Doubles inner quotes, so that a name holding one stays a single identifier: a"b becomes "a""b".
std::string sqlName(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool isDamage(int rc) {
    // Extended codes keep the primary one in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xFF gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

struct SchemaEntry {
    std::string type, name, sql;
};

// Copies one table row by row from the damaged file into the new one. A row that cannot be read
// ends one scan; the next scan starts past it, further each time, so a run of damaged pages
// is stepped over. Returns false when some rows could not be read.
bool copyRows(sqlite3* old, sqlite3* db, const std::string& name, int& copied) {
    // Prepared for its column names and never stepped, so no row has to be readable yet.
    Statement columns(old, "SELECT * FROM " + sqlName(name) + " LIMIT 0");
    if (!columns.ok()) return false;
    const int count = sqlite3_column_count(columns.get());
    std::string placeholders = "?";
    for (int i = 0; i < count; ++i) placeholders += ",?";
    // Writing rowid keeps the number each row had in the damaged file. OR IGNORE passes over a row
    // that breaks a unique or NOT NULL constraint.
    Statement insert(
        db, "INSERT OR IGNORE INTO " + sqlName(name) + "(rowid," +
                [&] {
                    std::string list;
                    for (int i = 0; i < count; ++i) {
                        if (i > 0) list += ',';
                        list += sqlName(sqlite3_column_name(columns.get(), i));
                    }
                    return list;
                }() +
                ") VALUES(" + placeholders + ")");
    Statement scan(old,
                   "SELECT rowid, * FROM " + sqlName(name) + " WHERE rowid >= ? ORDER BY rowid");
    if (!insert.ok() || !scan.ok()) return false;
    bool complete = true;
    sqlite3_int64 from = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 skip = 1;
    for (int attempt = 0; attempt < 200; ++attempt) {
        // SQLite refuses new bindings on a statement that is still running, so the reset comes
        // first.
        sqlite3_reset(scan.get());
        sqlite3_bind_int64(scan.get(), 1, from);
        bool readOne = false;
        int rc;
        while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
            readOne = true;
            // Moved on before the insert is tried, so a later scan does not read this row again
            // even if the insert fails.
            from = sqlite3_column_int64(scan.get(), 0) + 1;
            skip = 1;
            sqlite3_reset(insert.get());
            // Scan columns count from 0 and marks from 1; column 0 is the rowid, hence the run up
            // to and including count.
            for (int i = 0; i <= count; ++i)
                sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(scan.get(), i));
            if (sqlite3_step(insert.get()) == SQLITE_DONE) ++copied;
        }
        if (rc == SQLITE_DONE) return complete;
        // One failed scan marks the table incomplete for good, even when a later scan reaches the
        // end.
        complete = false;
        // Step over the unreadable part: a little first, then further each time.
        if (from == std::numeric_limits<sqlite3_int64>::min()) from = 1;
        // Say rows up to 7 were read before the error: from is 8 and skip 1, so the next scan
        // starts at 9. If that reads nothing, skip becomes 4 and from 13, then 16 and 29. When
        // nothing was read at all, from was set to 1 above, since steps from the lowest 64-bit
        // number would not reach ordinary ids.
        if (!readOne) skip *= 4;
        // Reached at the 21st scan in a row that reads nothing: 4^21 is above 2^40.
        if (skip > (sqlite3_int64{1} << 40)) return false;
        from += skip;
    }
    return false;
}

}  // namespace

// A missing file is Sound, the default result. Damaged needs one of SQLite's damage codes or a
// complaint from the check itself; other failures, such as a locked file, give Unchecked.
StoreCheck quickCheckStore(const std::string& path, int timeLimitMs) {
    std::error_code error;
    if (!fs::exists(path, error)) return {};
    Connection db;
    int rc = db.open(readOnlyStoreUri(path), SQLITE_OPEN_READONLY);
    if (rc != SQLITE_OK) {
        if (isDamage(rc)) return {StoreCheck::Result::Damaged, db.error()};
        return {StoreCheck::Result::Unchecked, db.error()};
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeLimitMs);
    auto* deadlinePtr = const_cast<SteadyClock::time_point*>(&deadline);
    // SQLite calls this about every 1000 virtual machine instructions. A non-zero answer ends the
    // step with SQLITE_INTERRUPT, which isDamage() does not accept, so running out of time gives
    // Unchecked. The deadline goes in as a pointer because a plain function pointer cannot
    // capture, and it must outlive the step below.
    sqlite3_progress_handler(
        db.get(), 1000,
        [](void* limit) -> int {
            return SteadyClock::now() > *static_cast<SteadyClock::time_point*>(limit) ? 1 : 0;
        },
        deadlinePtr);
    Statement check(db.get(), "PRAGMA quick_check(1)");
    if (!check.ok()) {
        rc = sqlite3_errcode(db.get());
        if (isDamage(rc)) return {StoreCheck::Result::Damaged, db.error()};
        return {StoreCheck::Result::Unchecked, db.error()};
    }
    // With a limit of 1 the first row is either "ok" or the first problem, so one step decides.
    rc = sqlite3_step(check.get());
    if (rc == SQLITE_ROW) {
        const std::string first = columnText(check.get(), 0);
        if (first == "ok") return {};
        return {StoreCheck::Result::Damaged, first};
    }
    if (isDamage(rc)) return {StoreCheck::Result::Damaged, db.error()};
    return {StoreCheck::Result::Unchecked, db.error()};
}

// SQLite opens the copy, not the damaged file itself. ok turns true only after the commit; an
// earlier return sets error and leaves the files made so far.
StoreSalvage salvageStore(const std::string& path, const std::string& stamp) {
    StoreSalvage salvage;
    salvage.copyPath = path + ".damaged-" + stamp;
    salvage.recoveredPath = path + ".recovered-" + stamp;
    std::error_code error;
    // copy_options::none makes an existing target an error, so a stamp used twice stops here
    // instead of overwriting the earlier copy.
    fs::copy_file(path, salvage.copyPath, fs::copy_options::none, error);
    if (error) {
        salvage.error = "cannot copy " + path + ": " + error.message();
        return salvage;
    }
    // Commits not yet checkpointed live in the -wal file, which SQLite looks for under the
    // database's own name, so it is renamed along with the copy.
    if (fs::exists(path + "-wal", error)) {
        fs::copy_file(path + "-wal", salvage.copyPath + "-wal", fs::copy_options::none, error);
    }
    Connection old;
    if (old.open(readOnlyStoreUri(salvage.copyPath), SQLITE_OPEN_READONLY) != SQLITE_OK) {
        salvage.error = "cannot read " + path + ": " + old.error();
        return salvage;
    }
    std::vector<SchemaEntry> schema;
    {
        // Entries without SQL are the indexes SQLite makes for constraints, and sqlite_ names are
        // reserved; neither can be created by hand. The sort puts indexes last, because type =
        // 'index' is 0 for the rest.
        Statement read(old.get(),
                       "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                       "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type = 'index', rowid");
        // Starts as an error so that a failed prepare, which skips the loop, is caught below
        // together with a list that broke off midway.
        int rc = SQLITE_ERROR;
        while (read.ok() && (rc = sqlite3_step(read.get())) == SQLITE_ROW) {
            schema.push_back(
                {columnText(read.get(), 0), columnText(read.get(), 1), columnText(read.get(), 2)});
        }
        if (rc != SQLITE_DONE) {
            salvage.error = "the list of tables cannot be read: " + old.error();
            return salvage;
        }
    }
    Connection db;
    if (db.open(salvage.recoveredPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
        salvage.error = "cannot create " + salvage.recoveredPath + ": " + db.error();
        return salvage;
    }
    db.exec("BEGIN");
    for (const SchemaEntry& entry : schema) {
        if (entry.type != "table") continue;
        // A table that cannot be created is counted without trying its rows, and the loop goes on
        // to the next.
        if (db.exec(entry.sql) != SQLITE_OK ||
            !copyRows(old.get(), db.get(), entry.name, salvage.rowsRecovered))
            ++salvage.tablesIncomplete;
    }
    // Indexes last, each on its own: one that the recovered rows break is left out.
    for (const SchemaEntry& entry : schema) {
        if (entry.type == "index") db.exec(entry.sql);
    }
    if (db.exec("COMMIT") != SQLITE_OK) {
        salvage.error = "cannot write " + salvage.recoveredPath + ": " + db.error();
        return salvage;
    }
    salvage.ok = true;
    return salvage;
}

// Only Damaged stops the program; Unchecked returns true. The answer stays false after a
// successful salvage, because the recovered file is not put in place here.
bool CheckStoreAtOpen(const std::string& path, Prompter& prompter, const std::string& stamp) {
    const StoreCheck check = quickCheckStore(path);
    if (check.result != StoreCheck::Result::Damaged) return true;
    const int answer = prompter.ask(
        {"Damaged File",
         path + " is damaged and cannot be used (" + check.problem +
             ").  It is left as it is.\r\rCopy it and recover what can still be read into a "
             "new file beside it?",
         BoxIcon::Question, kButtonYes | kButtonNo, kButtonNo});
    if (answer != kButtonYes) return false;
    const StoreSalvage salvage = salvageStore(path, stamp);
    if (salvage.ok) {
        prompter.ask(
            {"Damaged File",
             "The damaged file was copied to " + salvage.copyPath + ", and " +
                 std::to_string(salvage.rowsRecovered) + " records were recovered into " +
                 salvage.recoveredPath +
                 (salvage.tablesIncomplete > 0
                      ? " (" + std::to_string(salvage.tablesIncomplete) + " tables incomplete)"
                      : std::string()) +
                 ".\r\rTo use it, end every program using " + path +
                 " and put the recovered file in its place.",
             BoxIcon::Information, kButtonOk, kButtonOk});
    } else {
        prompter.ask({"Damaged File", "Nothing could be recovered: " + salvage.error + ".",
                      BoxIcon::Exclamation, kButtonOk, kButtonOk});
    }
    return false;
}

}  // namespace qv
