// A database of its own for one test on the test run's PostgreSQL server: scripts/test-desktop
// starts the server and exports QV_TEST_PG, a libpq connection string to its maintenance
// database. The database is created with a collation that is not byte order when the server
// offers one (ICU "en-US"), so tests show that the store's key order does not depend on it,
// and is dropped (its connections ended) afterwards.
#pragma once

#include <string>

namespace qv::test {

// QV_TEST_PG, or empty when the tests run outside scripts/test-desktop.
std::string testServerConnection();

class PgTestDatabase {
  public:
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    // Whether the database was created; error() says why not (QV_TEST_PG missing, the
    // server's message).
    bool ok() const { return !connection_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }
    // A libpq connection string (keyword form) to the database.
    const std::string& connection() const { return connection_; }

  private:
    std::string name_;
    std::string connection_;
    std::string error_;
};

// The server's connection string with another database: keyword form.
std::string withDatabase(const std::string& connection, const std::string& database);

}  // namespace qv::test
