/*
 * Creates a uniquely named database on the server named by the environment and drops it on
 * destruction. Each administrative statement opens and closes its own connection to the
 * maintenance database. The connection string is filled in last, so it doubles as the mark of
 * success that ok() and the destructor go by.
 */
#include "pg_test_database.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cstdlib>

namespace qv::test {
namespace {

// Quotes a value for a libpq keyword string: it's becomes 'it\'s'.
std::string keywordValue(const std::string& value) {
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// Runs one statement on the maintenance database; empty on success, else the server's message.
std::string runOnServer(const std::string& sql) {
    PGconn* conn = PQconnectdb(testServerConnection().c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, sql.c_str());
        // Only statements that return no rows count as successful. The message is copied before
        // the result is freed.
        if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(conn);
    return error;
}

}  // namespace

std::string testServerConnection() {
    const char* value = std::getenv("QV_TEST_PG");
    return value ? value : "";
}

// Turns host=/tmp dbname=postgres and qv_1 into host='/tmp' dbname='qv_1'. Options without a value
// are left out, and a string libpq cannot parse gives an empty result.
std::string withDatabase(const std::string& connection, const std::string& database) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &message);
    if (!options) {
        PQfreemem(message);
        return {};
    }
    std::string out;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        const std::string keyword = o->keyword;
        if (keyword == "dbname" || !o->val) continue;
        out += keyword + "=" + keywordValue(o->val) + " ";
    }
    PQconninfoFree(options);
    return out + "dbname=" + keywordValue(database);
}

PgTestDatabase::PgTestDatabase() {
    if (testServerConnection().empty()) {
        error_ =
            "QV_TEST_PG is not set: run the tests under scripts/test-desktop, which starts the "
            "test PostgreSQL server";
        return;
    }
    // Process id plus a random number below 10^12 keeps parallel runs apart.
    name_ = "qv_" + std::to_string(::getpid()) + "_" +
            std::to_string(QRandomGenerator::system()->generate64() % 1000000000000ULL);
    const std::string quoted = "\"" + name_ + "\"";
    // Byte order is not the database's order: the store must ask for it itself.
    error_ = runOnServer("CREATE DATABASE " + quoted +
                         " TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'"
                         " LOCALE_PROVIDER icu ICU_LOCALE 'en-US'");
    // A server that refuses the ICU form gets a plain request, whose outcome replaces the first
    // error.
    if (!error_.empty()) error_ = runOnServer("CREATE DATABASE " + quoted);
    if (!error_.empty()) return;
    connection_ = withDatabase(testServerConnection(), name_);
}

PgTestDatabase::~PgTestDatabase() {
    // FORCE ends sessions still connected, which would otherwise block the drop.
    if (ok()) runOnServer("DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
}

}  // namespace qv::test
