// NNTP posting (RFC 3977 POST, RFC 4643 AUTHINFO USER/PASS) over QTcpSocket or QSslSocket,
// with blocking waits so it can run on a worker thread without an event loop.
#include <QSslConfiguration>
#include <QSslSocket>
#include <memory>

#include "messaging/mail_message.h"
#include "messaging/mail_protocols.h"
#include "messaging/mail_result.h"
#include "messaging/mail_transcript.h"

namespace qv {

namespace {

// Posts one article to a news server over a blocking socket, plain or TLS. postNntp checks the
// request and builds the article before it opens a session, then runs greeting, optional login,
// POST, article text and QUIT strictly in turn. Each step returns 0 or a mail_result code, and the
// first failure skips the remaining steps up to QUIT. The session holds references to the
// connection settings and the transcript, so both must outlive it, and connect must come before
// the other exchanges because it creates the socket.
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
                // The configuration is a copy, so it has to be set back on the socket, and before
                // connecting, because the handshake uses it.
                QSslConfiguration config = ssl->sslConfiguration();
                config.addCaCertificates(QString::fromStdString(connection_.caFile));
                ssl->setSslConfiguration(config);
            }
            if (connection_.allowServerCertificate) {
                // Only the certificate's trust is waived for this host, not encryption.
                QObject::connect(ssl, &QSslSocket::sslErrors, ssl,
                                 [ssl](const QList<QSslError>&) { ssl->ignoreSslErrors(); });
            }
            ssl->connectToHostEncrypted(QString::fromStdString(host),
                                        static_cast<quint16>(connection_.port));
            // Waits for the finished handshake and not just the TCP connection, so nothing is sent
            // before encryption is in place.
            if (!ssl->waitForEncrypted(timeoutMs())) return failure(true);
        } else {
            socket_ = std::make_unique<QTcpSocket>();
            socket_->connectToHost(QString::fromStdString(host),
                                   static_cast<quint16>(connection_.port));
            if (!socket_->waitForConnected(timeoutMs())) return failure(true);
        }
        transcript_.note("connected to " + host + ":" + std::to_string(connection_.port) +
                         (tls ? " (TLS)" : ""));
        int code = 0;
        // The server speaks first in NNTP, so its greeting must be read here; otherwise it would
        // be taken for the reply to the first command.
        if (const std::uint32_t r = reply(code)) return r;
        // 201: the server takes no articles.
        return code == 200 ? 0 : mail_result::kServerError;
    }

    std::uint32_t command(const std::string& line, int expected, int* got = nullptr) {
        if (const std::uint32_t r = sendRaw(line + "\r\n", true)) return r;
        return expect(expected, got);
    }

    std::uint32_t expect(int expected, int* got = nullptr) {
        int code = 0;
        if (const std::uint32_t r = reply(code)) return r;
        // The code is handed out before it is compared, so a caller that gets kServerError can
        // still see which reply arrived. postNntp needs this for 281 after AUTHINFO USER.
        if (got) *got = code;
        return code == expected ? 0 : mail_result::kServerError;
    }

    // Sends the bytes as given, so the caller supplies line ends. With logIt false they stay out
    // of the transcript, which postNntp uses for the article body.
    std::uint32_t sendRaw(const std::string& data, bool logIt) {
        if (logIt) transcript_.sent(data);
        if (cancelled()) return mail_result::kUserCancel;
        if (socket_->write(data.data(), static_cast<qint64>(data.size())) < 0) {
            return mail_result::kSendFailed;
        }
        // write only fills Qt's buffer. Without an event loop nothing else pushes it out, so the
        // loop waits until the buffer is empty; the timeout applies to each wait, not to the whole
        // transfer.
        while (socket_->bytesToWrite() > 0) {
            if (!socket_->waitForBytesWritten(timeoutMs())) return failure(false);
        }
        return 0;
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
    int timeoutMs() const {
        // Zero or a negative setting means 30 seconds; a setting of 45 gives 45000 ms.
        return (connection_.timeoutSeconds > 0 ? connection_.timeoutSeconds : 30) * 1000;
    }
    bool cancelled() const { return connection_.cancel && connection_.cancel->load(); }

    // Notes the socket's error text and maps its error to a result code. `connecting` tells a
    // failed connection attempt from a fault during the exchange, since Qt can report the same
    // error for both.
    std::uint32_t failure(bool connecting) {
        const QAbstractSocket::SocketError error = socket_->error();
        transcript_.note(socket_->errorString().toStdString());
        switch (error) {
            case QAbstractSocket::HostNotFoundError:
                return mail_result::kHostNotResolved;
            case QAbstractSocket::ConnectionRefusedError:
            case QAbstractSocket::SslHandshakeFailedError:
            case QAbstractSocket::NetworkError:
                return connecting ? mail_result::kConnectFailed : mail_result::kReceiveFailed;
            case QAbstractSocket::SocketTimeoutError:
                // The socket state decides here, not `connecting`: a timeout on an established
                // connection means the server stayed silent, otherwise it was not reached.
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
        // Waits for a whole line, as a reply may arrive in pieces. The cancel flag is looked at
        // between waits, so a cancel during a silent wait is noticed only when data arrives or the
        // timeout ends.
        while (!socket_->canReadLine()) {
            if (cancelled()) return mail_result::kUserCancel;
            if (!socket_->waitForReadyRead(timeoutMs())) {
                // An encrypted socket may have the line already.
                if (socket_->canReadLine()) break;
                const std::uint32_t r = failure(false);
                return r == mail_result::kUnknown ? mail_result::kReceiveFailed : r;
            }
        }
        const std::string line = socket_->readLine(4096).toStdString();
        transcript_.received(line);
        code = 0;
        // Builds the code digit by digit: "381 ..." gives 3, 38, 381. A non-digit among the first
        // three characters, or a shorter line, is a receive failure.
        for (std::size_t i = 0; i < 3 && i < line.size(); ++i) {
            if (line[i] < '0' || line[i] > '9') return mail_result::kReceiveFailed;
            code = code * 10 + (line[i] - '0');
        }
        return line.size() >= 3 ? 0 : mail_result::kReceiveFailed;
    }

    const MailConnection& connection_;
    MailTranscript& transcript_;
    std::unique_ptr<QTcpSocket> socket_;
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
    // One To entry that yields an address is enough; blank entries beside it do no harm.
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
        result = session.command("AUTHINFO USER " + headerSafe(request.loginName), 381, &code);
        // 281 means the user name alone was accepted. command reported it as a mismatch with 381,
        // so the result is reset to let the posting go on.
        if (result == mail_result::kServerError && code == 281) {
            result = 0;  // no password needed
        } else if (result == 0) {
            std::string password = request.loginPassword;
            // A line break inside the password would end the command early and make the rest a
            // command of its own.
            std::erase_if(password, [](char c) { return c == '\r' || c == '\n'; });
            result = session.command("AUTHINFO PASS " + password, 281);
        }
    }
    if (result == 0) result = session.command("POST", 340);
    if (result == 0) {
        // The body is not logged, so its size before dot-stuffing is noted instead.
        transcript.note("article of " + std::to_string(article.text.size()) + " bytes");
        result = session.sendRaw(dotStuffed(article.text), false);
        if (result == 0) result = session.expect(240);
    }
    // Runs after failures too, and leaves the result of the posting unchanged.
    session.quit();
    return result;
}

}  // namespace qv
