// Result texts of a send.
#include "messaging/mail_result.h"

#include <array>

#include "messaging/mail_request.h"

namespace qv {

// Turns the result code of a send into text for the user, and converts the connection security
// between its enum and the name kept in the settings.
std::string mailErrorText(std::uint32_t code) {
    static constexpr std::array<const char*, 16> kTexts = {
        "",
        "Bad arguments from form",
        "Unable to open temporary mailfile for read",
        "Failed to start sockets",
        "Failed to resolve host",
        "Failed to obtain socket handle",
        "Failed to connect",
        "Failed to send",
        "Failed to receive",
        "server error",
        "Failed to resolve the host IP name",
        "Out of memory",
        "Failed to open temporary file",
        "Unknown error",
        "User Cancel",
        "Message store error",
    };
    // The code is the index, so the table must keep the order of the mail_result constants. Code 0
    // and codes from 16 up get the general text.
    if (code >= 1 && code < kTexts.size()) return kTexts[code];
    return "Unknown error";
}

MailSecurity mailSecurityFromStored(const std::string& stored, MailSecurity fallback) {
    // Names must match exactly, letter case included: "tls" gives the fallback.
    if (stored == "None") return MailSecurity::None;
    if (stored == "STARTTLS") return MailSecurity::StartTls;
    if (stored == "TLS") return MailSecurity::Tls;
    return fallback;
}

std::string storedMailSecurity(MailSecurity security) {
    switch (security) {
        case MailSecurity::None:
            return "None";
        case MailSecurity::StartTls:
            return "STARTTLS";
        case MailSecurity::Tls:
            return "TLS";
    }
    // Reached only by a value outside the enum.
    return "STARTTLS";
}

}  // namespace qv
