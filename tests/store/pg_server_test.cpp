// The test run's PostgreSQL server: each test gets a database of its own, whose collation is
// not byte order.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>

#include "pg_test_database.h"

namespace qv::test {
namespace {

std::string queryOne(const std::string& connection, const std::string& sql) {
    PGconn* conn = PQconnectdb(connection.c_str());
    std::string value = PQstatus(conn) == CONNECTION_OK ? "" : PQerrorMessage(conn);
    if (value.empty()) {
        PGresult* result = PQexec(conn, sql.c_str());
        value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
                    ? PQgetvalue(result, 0, 0)
                    : PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(conn);
    return value;
}

TEST(PgTestDatabase, EachTestGetsItsOwnDatabaseWithAWordCollation) {
    PgTestDatabase first, second;
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_NE(first.name(), second.name());
    EXPECT_EQ(queryOne(first.connection(), "SELECT current_database()"), first.name());
    // Dictionary order puts "a" before "B"; byte order would not.
    EXPECT_EQ(queryOne(first.connection(), "SELECT 'a' < 'B'"), "t");
    EXPECT_EQ(queryOne(first.connection(), "SELECT 'a' < 'B' COLLATE \"C\""), "f");
}

TEST(PgTestDatabase, IsDroppedAfterwards) {
    std::string name;
    {
        PgTestDatabase database;
        ASSERT_TRUE(database.ok()) << database.error();
        name = database.name();
    }
    EXPECT_EQ(queryOne(testServerConnection(),
                       "SELECT count(*) FROM pg_database WHERE datname = '" + name + "'"),
              "0");
}

}  // namespace
}  // namespace qv::test
