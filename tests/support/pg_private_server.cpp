/*
 * Hands each step to a server script through the shell, passing a verb and the folder made on
 * construction. The script's printed text is the only reply: start() looks for the connection
 * string in it, and start() and stop() keep it in output_.
 */
#include "pg_private_server.h"

#include <cstdio>
#include <cstdlib>

namespace qv::test {

PgPrivateServer::PgPrivateServer() {
    char folder[] = "/tmp/qv-pg-test-XXXXXX";
    if (::mkdtemp(folder) != nullptr) folder_ = folder;
}

PgPrivateServer::~PgPrivateServer() {
    if (!folder_.empty()) run("remove");
}

std::string PgPrivateServer::start() {
    output_ = run("start");
    const std::string prefix = "QV_TEST_PG=";
    const std::size_t found = output_.find(prefix);
    if (found == std::string::npos) return {};
    const std::string connection = output_.substr(found + prefix.size());
    // Without a newline, find() gives npos and the rest is taken whole.
    return connection.substr(0, connection.find('\n'));
}

void PgPrivateServer::stop() {
    output_ = run("stop");
}

std::string PgPrivateServer::run(const std::string& command) {
    std::string output;
    // Error messages join the captured text.
    const std::string line =
        std::string(QV_PG_SERVER_SCRIPT) + " " + command + " '" + folder_ + "' 2>&1";
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

}  // namespace qv::test
