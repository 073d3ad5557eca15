// A PostgreSQL server of one test's own (scripts/pg-server), which the test may stop and start
// again, as a server restarted under running stations, without disturbing the other tests on
// the run's shared server. Its cluster lives in a folder under /tmp, outside the test's own
// temporary folder: the server's user must reach it. Removed with the object.
#pragma once

#include <string>

namespace qv::test {

class PgPrivateServer {
  public:
    PgPrivateServer();
    ~PgPrivateServer();
    PgPrivateServer(const PgPrivateServer&) = delete;
    PgPrivateServer& operator=(const PgPrivateServer&) = delete;

    // Starts it, creating its cluster the first time; a libpq connection string to its
    // database postgres, or empty when it did not start (output() tells why).
    std::string start();
    // Stops it (fast shutdown: its sessions are ended); start() brings the same data back.
    void stop();
    const std::string& output() const { return output_; }

  private:
    std::string run(const std::string& command);

    std::string folder_;
    std::string output_;
};

}  // namespace qv::test
