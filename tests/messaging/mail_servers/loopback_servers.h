// Real mail and news servers on loopback for the tests: aiosmtpd and the NNTP responder,
// started and stopped by the test; a listener that accepts connections and never answers;
// a self-signed certificate made on the spot.
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

namespace qv::test {

class LoopbackServer {
  public:
    // `script` is a file of mail_servers/; `folder` receives one JSON file per message.
    LoopbackServer(const std::string& script, const std::string& folder, QStringList args);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& errors() const { return errors_; }
    // The messages received so far, oldest first.
    std::vector<QJsonObject> received() const;

  private:
    QProcess process_;
    std::string folder_;
    std::string errors_;
    int port_ = 0;
};

// Listens on loopback and never accepts: the kernel completes the connection, nobody speaks.
class SilentListener {
  public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

struct TestCertificate {
    std::string cert;  // PEM, CN localhost, for 127.0.0.1 and localhost
    std::string key;
};
// Makes the certificate with openssl in `folder`; empty paths on failure.
TestCertificate makeTestCertificate(const std::string& folder);

// Header value of a received message (first of that name, letter case ignored).
std::string headerOf(const QJsonObject& message, const std::string& name);
bool hasHeader(const QJsonObject& message, const std::string& name);
std::vector<std::string> recipientsOf(const QJsonObject& message);

}  // namespace qv::test
