// SMTP through libcurl: plain, STARTTLS (required once chosen) or TLS from the start, with an
// optional login; certificates verified, or the one the user allowed for the host pinned.
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstring>
#include <mutex>

#include "messaging/mail_certificate.h"
#include "messaging/mail_message.h"
#include "messaging/mail_protocols.h"
#include "messaging/mail_result.h"
#include "messaging/mail_transcript.h"

namespace qv {

namespace {

// Sends one mail through libcurl's easy interface and reports the outcome as a mail_result code.
// sendSmtp checks the addresses and host, builds the whole message in memory, sets up the handle
// and then blocks in curl_easy_perform. During that call libcurl pulls the text through
// readUpload, with Upload remembering how far it has got, passes the protocol lines to
// traceExchange and polls progress for a cancel. The message text, the Upload, the recipient list
// and the transcript are used by pointer, so they must live until the transfer ends.
struct Upload {
    const std::string* text = nullptr;
    std::size_t offset = 0;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* data) {
    auto* upload = static_cast<Upload*>(data);
    const std::size_t room = size * count;
    const std::size_t left = upload->text->size() - upload->offset;
    // Copies the smaller of what is left and what fits. With 100000 bytes of text and room for
    // 65536, the calls return 65536, then 34464, then 0, which tells libcurl that the upload is
    // complete.
    const std::size_t n = left < room ? left : room;
    std::memcpy(buffer, upload->text->data() + upload->offset, n);
    upload->offset += n;
    return n;
}

std::string_view withoutLineEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    const std::size_t lastBreak = text.find_last_of("\r\n");
    return lastBreak == std::string_view::npos ? text : text.substr(lastBreak + 1);
}

struct Trace {
    MailTranscript* transcript = nullptr;
    std::string refusal;  // the server's first 4xx or 5xx line, for the reason
};

int traceExchange(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    auto* trace = static_cast<Trace*>(user);
    const std::string_view text(data, size);
    switch (type) {
        case CURLINFO_HEADER_OUT:
            trace->transcript->sent(text);
            break;
        case CURLINFO_HEADER_IN:
            trace->transcript->received(text);
            if (trace->refusal.empty() && !text.empty() && (text[0] == '4' || text[0] == '5'))
                trace->refusal = std::string(withoutLineEnd(text));
            break;
        default:
            break;  // the message itself and TLS records are not part of the transcript
    }
    return 0;
}

// The certificate check of the TLS handshake, on OpenSSL's side of libcurl: records the
// certificate the server showed and, with a pin, accepts exactly that one.
struct CertificateCheck {
    std::string pinned;
    bool certificateOnly = false;
    std::string seen;
    bool refused = false;
};

int certificateIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

std::string fingerprintOf(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!certificate || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
    return fingerprintOfDigest(std::string_view(reinterpret_cast<const char*>(digest), length));
}

int verifyServer(int preverified, X509_STORE_CTX* store) {
    auto* ssl =
        static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* check = static_cast<CertificateCheck*>(
        SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), certificateIndex()));
    if (!check) return preverified;
    check->seen = fingerprintOf(X509_STORE_CTX_get0_cert(store));
    if (check->certificateOnly) return 0;
    if (check->pinned.empty()) {
        if (!preverified) check->refused = true;
        return preverified;
    }
    // The chain above the server's own certificate does not matter: the pin names it.
    if (X509_STORE_CTX_get_error_depth(store) > 0) return 1;
    if (sameFingerprint(check->seen, check->pinned)) return 1;
    check->refused = true;
    return 0;
}

CURLcode setUpTls(CURL*, void* sslContext, void* data) {
    auto* context = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set_ex_data(context, certificateIndex(), data);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, verifyServer);
    return CURLE_OK;
}

int progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(data);
    // A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which mapCurlResult
    // turns into kUserCancel. A null flag means the sending cannot be cancelled.
    return (cancel && cancel->load()) ? 1 : 0;
}

std::uint32_t mapCurlResult(CURLcode code, long response, double connectTime) {
    // A refusal by the server outranks libcurl's own code: a send error with response 550 is
    // reported as kServerError, not kSendFailed.
    if (response >= 400) return mail_result::kServerError;
    switch (code) {
        case CURLE_OK:
            return mail_result::kSent;
        case CURLE_COULDNT_RESOLVE_HOST:
            return mail_result::kHostNotResolved;
        case CURLE_URL_MALFORMAT:
            return mail_result::kBadHostName;
        case CURLE_FAILED_INIT:
            return mail_result::kSocketsFailed;
        case CURLE_OUT_OF_MEMORY:
            return mail_result::kOutOfMemory;
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_USE_SSL_FAILED:
            return mail_result::kConnectFailed;
        case CURLE_SEND_ERROR:
        case CURLE_READ_ERROR:
        case CURLE_UPLOAD_FAILED:
            return mail_result::kSendFailed;
        case CURLE_OPERATION_TIMEDOUT:
            // The connect time stays 0 until the connection is made, so it tells a server that
            // went silent from one that was never reached.
            return connectTime > 0 ? mail_result::kReceiveFailed : mail_result::kConnectFailed;
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
            return mail_result::kReceiveFailed;
        case CURLE_LOGIN_DENIED:
        case CURLE_REMOTE_ACCESS_DENIED:
            return mail_result::kServerError;
        case CURLE_ABORTED_BY_CALLBACK:
            return mail_result::kUserCancel;
        default:
            return mail_result::kUnknown;
    }
}

std::string seconds(long n) {
    return std::to_string(n) + (n == 1 ? " second" : " seconds");
}

// Why the exchange failed, in words.
std::string failureReason(CURLcode code, const Trace& trace, const CertificateCheck& check,
                          long timeout, const char* detail) {
    if (check.refused || (code == CURLE_PEER_FAILED_VERIFICATION && !check.pinned.empty())) {
        return check.pinned.empty()
                   ? "The server's certificate could not be verified (SHA-256 " + check.seen + ")."
                   : "The server's certificate is not the one allowed for it (SHA-256 " +
                         check.seen + ").";
    }
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return "The server did not answer within " + seconds(timeout) + ".";
        case CURLE_LOGIN_DENIED:
            return "The server refused the login" +
                   (trace.refusal.empty() ? std::string(".") : ": " + trace.refusal);
        case CURLE_PEER_FAILED_VERIFICATION:
            return "The server's certificate could not be verified" +
                   (check.seen.empty() ? std::string(".") : " (SHA-256 " + check.seen + ").");
        case CURLE_COULDNT_CONNECT:
            return "The server could not be reached (connection refused or no route).";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "The host name could not be found.";
        case CURLE_USE_SSL_FAILED:
            return "The server does not offer STARTTLS.";
        case CURLE_ABORTED_BY_CALLBACK:
            return "Cancelled.";
        default:
            break;
    }
    if (!trace.refusal.empty()) return "The server refused: " + trace.refusal;
    return detail && *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
}

void initCurlOnce() {
    static std::once_flag once;
    // Global set-up must happen once per process before handles are used; call_once also holds
    // back other threads until it has finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::uint32_t sendSmtp(const MailRequest& request, const MailConnection& connection,
                       MailTranscript& transcript) {
    const std::vector<std::string> recipients = envelopeRecipients(request);
    const std::vector<std::string> sender = splitAddresses(request.senderAddress);
    if (recipients.empty() || sender.size() != 1) return mail_result::kBadArguments;
    const std::string host = headerSafe(request.host);
    if (host.empty() || host.find_first_of(" /?#@[]") != std::string::npos) {
        return mail_result::kBadHostName;
    }
    const BuiltMessage message = buildMessage(request, stampNow(sender.front()));
    if (message.result != 0) return message.result;

    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) return mail_result::kSocketsFailed;
    const bool tls = connection.security == MailSecurity::Tls;
    const std::string url =
        std::string(tls ? "smtps://" : "smtp://") + host + ":" + std::to_string(connection.port);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    if (connection.security == MailSecurity::StartTls) {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    }
    CertificateCheck check{connection.pinnedCertificate, connection.certificateOnly, {}, false};
    if (connection.security != MailSecurity::None) {
        if (!check.pinned.empty() || check.certificateOnly) {
            // The pin decides alone, in the handshake (verifyServer), before anything is sent.
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        } else if (!connection.caFile.empty()) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, connection.caFile.c_str());
        }
        curl_easy_setopt(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, setUpTls);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &check);
    }
    if (!request.loginName.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.loginName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.loginPassword.c_str());
    }
    const std::string from = "<" + sender.front() + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_slist* rcpt = nullptr;
    for (const std::string& r : recipients) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    Upload upload{&message.text, 0};
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.text.size()));
    const long timeout = connection.timeoutSeconds > 0 ? connection.timeoutSeconds : 30;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, connection.cancel);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, traceExchange);
    Trace trace{&transcript, {}};
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &trace);
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

    const CURLcode code = curl_easy_perform(curl);
    long response = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    double connectTime = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME, &connectTime);
    if (code != CURLE_OK) transcript.note(curl_easy_strerror(code));
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (MailOutcome* outcome = connection.outcome) {
        outcome->certificate = check.seen;
        outcome->certificateRefused = check.refused || code == CURLE_PEER_FAILED_VERIFICATION;
        if (code != CURLE_OK) {
            outcome->reason = failureReason(code, trace, check, timeout, detail);
        }
    }
    return code == CURLE_OK ? mail_result::kSent : mapCurlResult(code, response, connectTime);
}

}  // namespace qv
