#include "store/sqlite_statement.h"

#include <sqlite3.h>

#include "store/sqlite_connection.h"

namespace qv {

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

void SqliteStatement::bindInteger(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
}

void SqliteStatement::bindText(int index, std::string_view text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void SqliteStatement::bindTextInPlace(int index, std::string_view text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

StoreStatement::Step SqliteStatement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    failure_ = sqliteError(sqlite3_db_handle(statement_), rc);
    return Step::Failed;
}

std::int64_t SqliteStatement::integerAt(int column) {
    return sqlite3_column_int64(statement_, column);
}

std::string_view SqliteStatement::textAt(int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // Up to the first NUL, as a C string reads.
    return text ? std::string_view(text) : std::string_view();
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
}

void SqliteStatement::clearBindings() {
    sqlite3_clear_bindings(statement_);
}

}  // namespace qv
