// What one send hands to the protocol code: the sender, the recipient lists, the body, the
// attachment and the transcript log, as plain values (the same fields the request record of
// the old mail library carried), and the connection options of the server it goes to.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

enum class MailKind : std::uint8_t { Email = 1, News = 2 };

struct MailAddressEntry {
    std::string name;     // display name, may be blank
    std::string address;  // as entered; may hold several addresses (split when sending)
};

struct MailAttachmentEntry {
    std::string fileName;
    std::uint8_t type = 8;
};

struct MailRequest {
    std::string host;
    std::string programName;  // the product title, sent as the mailer's name
    std::string senderName;
    std::string senderAddress;
    std::string organisation;
    std::string subject;
    std::string extra;  // always empty
    std::vector<MailAddressEntry> to;
    std::vector<MailAddressEntry> cc;
    std::vector<MailAddressEntry> bcc;
    std::uint8_t constant = 3;
    MailKind kind = MailKind::Email;
    std::string loginName;
    // Held in memory for the one send only; never written anywhere.
    std::string loginPassword;
    std::optional<std::string> body;  // none: no body
    std::uint8_t bodyType = 6;
    std::vector<MailAttachmentEntry> attachments;
    std::string transcriptLog;  // file name; blank: no transcript
    // Mass mailing: the To entries receive the message without being named in it (nobody
    // sees the others' addresses); the To header shows `shownTo` instead.
    bool toIsBlind = false;
    std::string shownTo;
};

enum class MailSecurity {
    None,      // plain text all the way
    StartTls,  // plain connect, then STARTTLS before anything else (required)
    Tls,       // TLS from the first byte
};

// What an exchange that did not succeed leaves for the user, beside its result code.
struct MailOutcome {
    // Why it failed, in words (a timeout, a refused login, a certificate); never a credential.
    std::string reason;
    // The SHA-256 fingerprint of the certificate the server showed, when one was seen.
    std::string certificate;
    // The exchange ended because that certificate was not accepted.
    bool certificateRefused = false;
};

struct MailConnection {
    int port = 587;
    MailSecurity security = MailSecurity::StartTls;
    // The SHA-256 fingerprint of the one certificate the user allowed for this host: exactly
    // that certificate is accepted, whether it verifies or not, and any other is refused.
    // Blank: the certificate must verify (trust and host name) as usual.
    std::string pinnedCertificate;
    // Only the server's certificate is wanted: the exchange ends in the TLS handshake, once the
    // certificate is seen (MailOutcome::certificate), before anything else is sent.
    bool certificateOnly = false;
    // Seconds without progress (connect, or waiting for a reply) before giving up.
    int timeoutSeconds = 30;
    // Folder of the transcript log; blank: the current folder.
    std::string transcriptFolder;
    // Extra trusted certificates (PEM file); blank: the system's.
    std::string caFile;
    // Set from another thread to give up at the next chance (result "User Cancel").
    const std::atomic<bool>* cancel = nullptr;
    // Filled when given (may be null).
    MailOutcome* outcome = nullptr;
};

// Security names as stored in the settings.
MailSecurity mailSecurityFromStored(const std::string& stored, MailSecurity fallback);
std::string storedMailSecurity(MailSecurity security);

}  // namespace qv
