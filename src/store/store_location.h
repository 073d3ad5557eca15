// Where a store lives: a SQLite file, or a database on a PostgreSQL server.
#pragma once

#include <string>

namespace qv {

struct StoreLocation {
    // The SQLite file; used when `server` is empty.
    std::string file;
    // A libpq connection string (URI or keyword form) without any password.
    std::string server;
    // The server's password from the desktop's secret store; empty lets libpq find one
    // (~/.pgpass, PGPASSFILE). Never logged or shown.
    std::string password;

    bool onServer() const { return !server.empty(); }
};

}  // namespace qv
