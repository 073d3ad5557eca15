// NNTP posting (RFC 3977 POST, RFC 4643 AUTHINFO USER/PASS) over QTcpSocket or QSslSocket,
// with blocking waits so it can run on a worker thread without an event loop.
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <memory>

#include "messaging/mail_certificate.h"
#include "messaging/mail_message.h"
#include "messaging/mail_protocols.h"
#include "messaging/mail_result.h"
#include "messaging/mail_transcript.h"

namespace qv {

namespace {

class NntpSession {
  public:
    NntpSession(const MailConnection& connection, MailTranscript& transcript)
        : connection_(connection), transcript_(transcript) {}

    std::uint32_t connect(const std::string& host) {
        const bool tls = connection_.security != MailSecurity::None;
        if (tls) {
            auto* ssl = new QSslSocket;
            socket_.reset(ssl);
            if (!connection_.caFile.empty()) {
                QSslConfiguration config = ssl->sslConfiguration();
                config.addCaCertificates(QString::fromStdString(connection_.caFile));
                ssl->setSslConfiguration(config);
            }
            QObject::connect(
                ssl, &QSslSocket::sslErrors, ssl, [this, ssl](const QList<QSslError>&) {
                    seenCertificate_ = fingerprintOf(*ssl);
                    // The pinned certificate is accepted whatever its trust and name.
                    if (!pinned().empty() && sameFingerprint(seenCertificate_, pinned()))
                        ssl->ignoreSslErrors();
                    else
                        certificateRefused_ = true;
                });
            ssl->connectToHostEncrypted(QString::fromStdString(host),
                                        static_cast<quint16>(connection_.port));
            if (const std::uint32_t r = waitForConnection()) return r;
            if (const std::uint32_t r =
                    waitUntil([ssl] { return ssl->isEncrypted(); },
                              [ssl](int ms) { return ssl->waitForEncrypted(ms); }, true)) {
                return r;
            }
            seenCertificate_ = fingerprintOf(*ssl);
            if (connection_.certificateOnly) return mail_result::kUserCancel;
            if (!pinned().empty() && !sameFingerprint(seenCertificate_, pinned())) {
                // A certificate that verifies is still not the one the user allowed.
                certificateRefused_ = true;
                setReason("The server's certificate is not the one allowed for it (SHA-256 " +
                          seenCertificate_ + ").");
                return mail_result::kConnectFailed;
            }
        } else {
            socket_ = std::make_unique<QTcpSocket>();
            socket_->connectToHost(QString::fromStdString(host),
                                   static_cast<quint16>(connection_.port));
            if (const std::uint32_t r = waitForConnection()) return r;
        }
        transcript_.note("connected to " + host + ":" + std::to_string(connection_.port) +
                         (tls ? " (TLS)" : ""));
        int code = 0;
        if (const std::uint32_t r = reply(code)) return r;
        // 201: the server takes no articles.
        return code == 200 ? 0 : refused();
    }

    void finish() {
        if (MailOutcome* outcome = connection_.outcome) {
            outcome->certificate = seenCertificate_;
            outcome->certificateRefused = certificateRefused_;
            if (outcome->reason.empty()) outcome->reason = reason_;
        }
    }

    // The server's answer was not the one wanted.
    std::uint32_t refused(bool login = false) {
        setReason((login ? "The server refused the login: " : "The server refused: ") + lastReply_);
        return mail_result::kServerError;
    }

    std::uint32_t command(const std::string& line, int expected, int* got = nullptr) {
        if (const std::uint32_t r = sendRaw(line + "\r\n", true)) return r;
        return expect(expected, got);
    }

    // A code other than `expected` is the server's refusal; with `quiet` it gives no reason
    // (the caller decides what the code means).
    std::uint32_t expect(int expected, int* got = nullptr, bool quiet = false) {
        int code = 0;
        if (const std::uint32_t r = reply(code)) return r;
        if (got) *got = code;
        if (code == expected) return 0;
        if (quiet) return mail_result::kServerError;
        return refused(code == 481 || code == 482 || code == 502);
    }

    std::uint32_t sendRaw(const std::string& data, bool logIt) {
        if (logIt) transcript_.sent(data);
        if (cancelled()) return mail_result::kUserCancel;
        if (socket_->write(data.data(), static_cast<qint64>(data.size())) < 0) {
            return mail_result::kSendFailed;
        }
        QTcpSocket* socket = socket_.get();
        return waitUntil([socket] { return socket->bytesToWrite() == 0; },
                         [socket](int ms) { return socket->waitForBytesWritten(ms); }, false);
    }

    // Does nothing when the connection was not made or is already gone. The reply to QUIT is read
    // but its outcome dropped, and after a cancel sendRaw refuses, so the socket is just
    // disconnected.
    void quit() {
        if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
        int code = 0;
        if (sendRaw("QUIT\r\n", true) == 0) reply(code);
        socket_->disconnectFromHost();
    }

  private:
    // The waits of the socket are cut in slices so that a cancel is seen at once.
    static constexpr int kSliceMs = 100;

    int timeoutSeconds() const {
        return connection_.timeoutSeconds > 0 ? connection_.timeoutSeconds : 30;
    }
    bool cancelled() const { return connection_.cancel && connection_.cancel->load(); }
    const std::string& pinned() const { return connection_.pinnedCertificate; }
    void setReason(std::string text) {
        if (reason_.empty()) reason_ = std::move(text);
    }

    static std::string fingerprintOf(const QSslSocket& ssl) {
        const QSslCertificate certificate = ssl.peerCertificate();
        if (certificate.isNull()) return {};
        const QByteArray digest = certificate.digest(QCryptographicHash::Sha256);
        return fingerprintOfDigest(std::string_view(digest.constData(), digest.size()));
    }

    // Waits until `done` holds, in slices of `wait`, for at most the connection's timeout.
    template <class Done, class Wait>
    std::uint32_t waitUntil(Done done, Wait wait, bool connecting) {
        const QDeadlineTimer deadline{std::chrono::seconds(timeoutSeconds())};
        while (!done()) {
            if (cancelled()) {
                setReason("Cancelled.");
                return mail_result::kUserCancel;
            }
            if (deadline.hasExpired()) return timedOut(connecting);
            if (wait(kSliceMs) || done()) continue;
            if (socket_->error() != QAbstractSocket::SocketTimeoutError) return failure(connecting);
        }
        return 0;
    }

    // The connection itself is waited for in one piece: a socket whose connect wait runs out
    // is reset, so this wait cannot be cut in slices.
    std::uint32_t waitForConnection() {
        if (socket_->waitForConnected(timeoutSeconds() * 1000)) return 0;
        if (socket_->error() == QAbstractSocket::SocketTimeoutError) return timedOut(true);
        return failure(true);
    }

    std::uint32_t timedOut(bool connecting) {
        const int seconds = timeoutSeconds();
        setReason("The server did not answer within " + std::to_string(seconds) +
                  (seconds == 1 ? " second." : " seconds."));
        transcript_.note("timed out");
        return connecting && socket_->state() != QAbstractSocket::ConnectedState
                   ? mail_result::kConnectFailed
                   : mail_result::kReceiveFailed;
    }

    std::uint32_t failure(bool connecting) {
        const QAbstractSocket::SocketError error = socket_->error();
        transcript_.note(socket_->errorString().toStdString());
        if (certificateRefused_) {
            setReason(pinned().empty()
                          ? "The server's certificate could not be verified (SHA-256 " +
                                seenCertificate_ + ")."
                          : "The server's certificate is not the one allowed for it (SHA-256 " +
                                seenCertificate_ + ").");
        } else if (error == QAbstractSocket::ConnectionRefusedError) {
            setReason("The server could not be reached (connection refused).");
        } else if (error == QAbstractSocket::HostNotFoundError) {
            setReason("The host name could not be found.");
        } else {
            setReason(socket_->errorString().toStdString());
        }
        switch (error) {
            case QAbstractSocket::HostNotFoundError:
                return mail_result::kHostNotResolved;
            case QAbstractSocket::ConnectionRefusedError:
            case QAbstractSocket::SslHandshakeFailedError:
            case QAbstractSocket::NetworkError:
                return connecting ? mail_result::kConnectFailed : mail_result::kReceiveFailed;
            case QAbstractSocket::SocketTimeoutError:
                return socket_->state() == QAbstractSocket::ConnectedState
                           ? mail_result::kReceiveFailed
                           : mail_result::kConnectFailed;
            case QAbstractSocket::RemoteHostClosedError:
                return mail_result::kReceiveFailed;
            default:
                return connecting ? mail_result::kConnectFailed : mail_result::kUnknown;
        }
    }

    // Reads one status line and its code.
    std::uint32_t reply(int& code) {
        QTcpSocket* socket = socket_.get();
        const std::uint32_t r =
            waitUntil([socket] { return socket->canReadLine(); },
                      [socket](int ms) { return socket->waitForReadyRead(ms); }, false);
        if (r != 0) return r == mail_result::kUnknown ? mail_result::kReceiveFailed : r;
        const std::string line = socket_->readLine(4096).toStdString();
        transcript_.received(line);
        lastReply_ = line;
        while (!lastReply_.empty() && (lastReply_.back() == '\n' || lastReply_.back() == '\r'))
            lastReply_.pop_back();
        code = 0;
        for (std::size_t i = 0; i < 3 && i < line.size(); ++i) {
            if (line[i] < '0' || line[i] > '9') return mail_result::kReceiveFailed;
            code = code * 10 + (line[i] - '0');
        }
        return line.size() >= 3 ? 0 : mail_result::kReceiveFailed;
    }

    const MailConnection& connection_;
    MailTranscript& transcript_;
    std::unique_ptr<QTcpSocket> socket_;
    std::string seenCertificate_;
    bool certificateRefused_ = false;
    std::string lastReply_;
    std::string reason_;
};

// The article with its lines dot-stuffed and the terminating line.
std::string dotStuffed(const std::string& text) {
    // A line holding a single dot ends the article, so a dot at a line start is doubled. ".a\r\nb"
    // becomes "..a\r\nb\r\n.\r\n": the first dot is doubled, the open last line is closed, and the
    // terminator follows. Text that already ends in a line feed gets no extra line end.
    std::string out;
    out.reserve(text.size() + 8);
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == '.') out += '.';
        out += c;
        lineStart = c == '\n';
    }
    if (!lineStart) out += "\r\n";
    out += ".\r\n";
    return out;
}

}  // namespace

std::uint32_t postNntp(const MailRequest& request, const MailConnection& connection,
                       MailTranscript& transcript) {
    const std::string host = headerSafe(request.host);
    if (host.empty() || host.find_first_of(" /?#@[]") != std::string::npos) {
        return mail_result::kBadHostName;
    }
    bool anyGroup = false;
    for (const MailAddressEntry& e : request.to) anyGroup |= !splitAddresses(e.address).empty();
    if (!anyGroup || splitAddresses(request.senderAddress).empty()) {
        return mail_result::kBadArguments;
    }
    const BuiltMessage article = buildMessage(request, stampNow(request.senderAddress));
    if (article.result != 0) return article.result;

    NntpSession session(connection, transcript);
    std::uint32_t result = session.connect(host);
    if (result == 0 && !request.loginName.empty()) {
        int code = 0;
        result = session.sendRaw("AUTHINFO USER " + headerSafe(request.loginName) + "\r\n", true);
        if (result == 0) result = session.expect(381, &code, true);
        if (result == mail_result::kServerError && code == 281) {
            result = 0;  // no password needed
        } else if (result == 0) {
            std::string password = request.loginPassword;
            std::erase_if(password, [](char c) { return c == '\r' || c == '\n'; });
            result = session.command("AUTHINFO PASS " + password, 281);
            password.assign(password.size(), '\0');
        } else if (result == mail_result::kServerError) {
            result = session.refused(true);
        }
    }
    if (result == 0) result = session.command("POST", 340);
    if (result == 0) {
        transcript.note("article of " + std::to_string(article.text.size()) + " bytes");
        result = session.sendRaw(dotStuffed(article.text), false);
        if (result == 0) result = session.expect(240);
    }
    session.quit();
    session.finish();
    return result;
}

}  // namespace qv
