// Turning a request into what goes over the wire: header values made safe, address fields
// split into single addresses, and the MIME text of a mail or a news article.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/mail_request.h"

namespace qv {

// The value with every CR and LF removed (a line break in a header value would start a header
// of the sender's choosing), and blanks at both ends trimmed.
std::string headerSafe(std::string_view value);

// The single addresses of a field: split at commas and semicolons outside quotes and angle
// brackets; "Name <a@b>" gives "a@b"; blanks dropped.
std::vector<std::string> splitAddresses(std::string_view field);

// A header text: as it is when plain ASCII, else RFC 2047 encoded words (UTF-8, base64).
std::string encodeHeaderText(std::string_view text);

// "Name <address>" (the name encoded or quoted as needed), or the bare address.
std::string formatMailbox(std::string_view name, std::string_view address);

// Every envelope recipient of a request: To, CC and BCC, one address each,
// duplicates removed (letter case ignored), in that order.
std::vector<std::string> envelopeRecipients(const MailRequest& request);

// Date and identity stamped on one message.
struct MessageStamp {
    std::string date;       // RFC 5322 date
    std::string messageId;  // "<...@...>"
};
MessageStamp stampNow(std::string_view senderAddress);

struct BuiltMessage {
    std::uint32_t result = 0;  // 0, or the failure code (attachment unreadable)
    std::string text;          // CRLF line ends, not dot-stuffed
};

// The whole message: e-mail headers (kind Email) or an article's (kind News: Newsgroups
// from the To entries), a UTF-8 body in 7bit, quoted-printable or base64, and the
// attachment as a part of its own with its MIME type.
BuiltMessage buildMessage(const MailRequest& request, const MessageStamp& stamp);

// Body encodings, exposed for their tests.
std::string quotedPrintable(std::string_view text);
std::string base64Lines(std::string_view data);

}  // namespace qv
