/*
 * Gives a statement prepared on the server the step-by-step interface of StoreStatement. SQL with
 * '?' marks is first rewritten by numbered(), the connection prepares it, and bound values are
 * kept here as text until the first step() sends them. The whole result then sits in memory and
 * further steps only move row_ through it. To run the statement again, call reset() first. The
 * connection is held by reference and must outlive the statement.
 */
#include "store/pg_statement.h"

#include <libpq-fe.h>

#include <cstdlib>

#include "store/pg_connection.h"

namespace qv {

// Values start out missing, so a parameter that is not bound is sent as NULL.
PgStatement::PgStatement(PgConnection& connection, std::string name, int parameters, bool writes)
    : connection_(connection),
      name_(std::move(name)),
      writes_(writes),
      values_(static_cast<std::size_t>(parameters)) {}

PgStatement::~PgStatement() {
    PQclear(result_);
}

// A bare '?' takes the number after the highest so far: "a = ? AND b = ?1 AND c = ?" becomes $1,
// $1, $2. parameters ends as that highest number, not the count of marks. Question marks inside
// quotes are copied unchanged.
std::string PgStatement::numbered(const std::string& sql, int& parameters) {
    std::string out;
    out.reserve(sql.size() + 16);
    parameters = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            out += c;
            if (c == quote) quote = 0;  // a doubled quote reopens at once
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c != '?') {
            out += c;
            continue;
        }
        int index = 0;
        while (i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9')
            index = index * 10 + (sql[++i] - '0');
        if (index == 0) index = parameters + 1;
        if (index > parameters) parameters = index;
        out += "$" + std::to_string(index);
    }
    return out;
}

// Indexes start at 1; one outside the range is ignored.
void PgStatement::bindInteger(int index, std::int64_t value) {
    if (index >= 1 && static_cast<std::size_t>(index) <= values_.size())
        values_[static_cast<std::size_t>(index) - 1] = std::to_string(value);
}

void PgStatement::bindText(int index, std::string_view text) {
    // A text ends at its first NUL, as SQLite reads it back.
    if (index >= 1 && static_cast<std::size_t>(index) <= values_.size())
        values_[static_cast<std::size_t>(index) - 1] = std::string(text.substr(0, text.find('\0')));
}

// The text is copied here as well, so the caller's buffer need not outlive the call.
void PgStatement::bindTextInPlace(int index, std::string_view text) {
    bindText(index, text);
}

StoreStatement::Step PgStatement::step() {
    if (!result_) {
        result_ = connection_.run(name_, values_, writes_, failure_);
        if (!result_) return Step::Failed;
        row_ = -1;
    }
    if (PQresultStatus(result_) != PGRES_TUPLES_OK) return Step::Done;
    // With two rows row_ goes from -1 to 0, 1 and 2, giving Row, Row, Done.
    return ++row_ < PQntuples(result_) ? Step::Row : Step::Done;
}

// The server sends booleans as "t" and "f"; "f", like NULL's empty text, comes out of atoll as 0.
std::int64_t PgStatement::integerAt(int column) {
    if (!result_ || row_ < 0 || row_ >= PQntuples(result_)) return 0;
    const char* text = PQgetvalue(result_, row_, column);
    if (text[0] == 't' && text[1] == '\0') return 1;
    return std::atoll(text);
}

// The view points into the result, so it is valid only until reset() or destruction.
std::string_view PgStatement::textAt(int column) {
    if (!result_ || row_ < 0 || row_ >= PQntuples(result_)) return {};
    return {PQgetvalue(result_, row_, column),
            static_cast<std::size_t>(PQgetlength(result_, row_, column))};
}

// The bound values stay, so the next step() runs the statement again with them.
void PgStatement::reset() {
    PQclear(result_);
    result_ = nullptr;
    row_ = -1;
}

void PgStatement::clearBindings() {
    for (auto& value : values_) value.reset();
}

}  // namespace qv
