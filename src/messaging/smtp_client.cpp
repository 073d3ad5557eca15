// SMTP through libcurl: plain, STARTTLS (required once chosen) or TLS from the start, with an
// optional login, certificates verified unless the user allowed this host's certificate.
#include <curl/curl.h>

#include <cstring>
#include <mutex>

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

int traceExchange(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    auto* transcript = static_cast<MailTranscript*>(user);
    // libcurl does not end this data with a zero, so the length must go with it.
    const std::string_view text(data, size);
    switch (type) {
        case CURLINFO_HEADER_OUT:
            transcript->sent(text);
            break;
        case CURLINFO_HEADER_IN:
            transcript->received(text);
            break;
        default:
            break;  // the message itself and TLS records are not part of the transcript
    }
    return 0;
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
    // The envelope takes exactly one sender, so a sender field that splits into two addresses is
    // refused, as is an empty recipient list.
    if (recipients.empty() || sender.size() != 1) return mail_result::kBadArguments;
    const std::string host = headerSafe(request.host);
    // The host becomes part of a URL below, where these characters would change how the URL is
    // split, for example "@" ending a user name.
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
        // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, instead of
        // going on unencrypted.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    }
    if (connection.security != MailSecurity::None) {
        if (connection.allowServerCertificate) {
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        } else if (!connection.caFile.empty()) {
            // Reached only while the certificate checks are on; without a file libcurl uses its
            // default authorities.
            curl_easy_setopt(curl, CURLOPT_CAINFO, connection.caFile.c_str());
        }
    }
    if (!request.loginName.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.loginName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.loginPassword.c_str());
    }
    const std::string from = "<" + sender.front() + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_slist* rcpt = nullptr;
    // curl_slist_append copies the string, so the temporary may go, but the list itself must stay
    // until the transfer is over.
    for (const std::string& r : recipients) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    Upload upload{&message.text, 0};
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.text.size()));
    // No limit is set on the whole transfer: a large message may take long as long as data moves.
    // Connecting, waiting for a reply and a stall below 1 byte per second are each limited to this
    // many seconds, 30 if unset.
    const long timeout = connection.timeoutSeconds > 0 ? connection.timeoutSeconds : 30;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // libcurl calls the progress function only when this is 0, so cancelling depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, connection.cancel);
    // The debug function is called only in verbose mode; without it the transcript would lack the
    // exchange.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, traceExchange);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &transcript);

    const CURLcode code = curl_easy_perform(curl);
    long response = 0;
    // Both values belong to the handle and must be read before the cleanup.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    double connectTime = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME, &connectTime);
    if (code != CURLE_OK) transcript.note(curl_easy_strerror(code));
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return code == CURLE_OK ? mail_result::kSent : mapCurlResult(code, response, connectTime);
}

}  // namespace qv
