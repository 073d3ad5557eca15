// Loopback servers for the mail tests.
#include "loopback_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace qv::test {

// Starts the Python test servers as child processes and reads back what they received. The
// constructor passes the script its folder and options, then waits for a "PORT n" line; until that
// arrives there is no port to connect to, and if it never does, errors_ holds the reason. The
// server leaves one numbered JSON file per message in the folder, which received() loads and the
// header and recipient helpers search. A listener that stays silent and a maker of short-lived
// certificates serve the timeout and TLS tests.
LoopbackServer::LoopbackServer(const std::string& script, const std::string& folder,
                               QStringList args)
    : folder_(folder) {
    QDir().mkpath(QString::fromStdString(folder));
    args.prepend(QString::fromStdString(folder));
    args.prepend("--folder");
    args.prepend(QString::fromStdString(std::string(QV_MAIL_SERVERS) + "/" + script));
    process_.start("/usr/bin/python3", args);
    if (!process_.waitForStarted(10000)) {
        errors_ = "cannot start /usr/bin/python3";
        return;
    }
    // The wait ends with false after 15 seconds without output or when the process exits; what it
    // wrote to standard error then becomes the explanation.
    while (process_.waitForReadyRead(15000)) {
        if (!process_.canReadLine()) continue;
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        if (line.startsWith("PORT ")) {
            port_ = line.mid(5).toInt();
            return;
        }
    }
    errors_ = process_.readAllStandardError().toStdString();
}

// Asks first and forces later: the process gets 5 seconds to end by itself before it is killed.
LoopbackServer::~LoopbackServer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

std::vector<QJsonObject> LoopbackServer::received() const {
    QDir dir(QString::fromStdString(folder_));
    QStringList names = dir.entryList({"*.json"}, QDir::Files);
    // Sorts by number, not by text, so that 10.json follows 2.json and the results keep their
    // numbered order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.split('.')[0].toInt() < b.split('.')[0].toInt();
    });
    std::vector<QJsonObject> out;
    for (const QString& n : names) {
        QFile f(dir.filePath(n));
        if (f.open(QIODevice::ReadOnly))
            out.push_back(QJsonDocument::fromJson(f.readAll()).object());
    }
    return out;
}

// Never calls accept; the system completes the handshake for queued connections, so a client
// connects and then waits in vain. Port 0 in the zeroed address lets the system choose, and
// getsockname tells which it took.
SilentListener::SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() {
    if (fd_ >= 0) ::close(fd_);
}

TestCertificate makeTestCertificate(const std::string& folder) {
    QDir().mkpath(QString::fromStdString(folder));
    const QString cert = QString::fromStdString(folder + "/cert.pem");
    const QString key = QString::fromStdString(folder + "/key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                              "-out", cert, "-days", "2", "-subj", "/CN=localhost", "-addext",
                              "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return {};
    return {cert.toStdString(), key.toStdString()};
}

// Ignores case and returns the first match. A missing header and an empty one both give an empty
// string; hasHeader tells them apart.
std::string headerOf(const QJsonObject& message, const std::string& name) {
    for (const QJsonValue& h : message["headers"].toArray()) {
        const QJsonArray pair = h.toArray();
        if (pair[0].toString().compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) {
            return pair[1].toString().toStdString();
        }
    }
    return {};
}

bool hasHeader(const QJsonObject& message, const std::string& name) {
    for (const QJsonValue& h : message["headers"].toArray()) {
        if (h.toArray()[0].toString().compare(QString::fromStdString(name), Qt::CaseInsensitive) ==
            0) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> recipientsOf(const QJsonObject& message) {
    std::vector<std::string> out;
    for (const QJsonValue& r : message["rcpt_tos"].toArray())
        out.push_back(r.toString().toStdString());
    return out;
}

}  // namespace qv::test
