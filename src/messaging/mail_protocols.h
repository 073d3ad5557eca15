// The two protocol exchanges: SMTP (through libcurl) and NNTP posting (RFC 3977, our own
// client). Each blocks until the exchange ends or the connection's timeout passes, and may
// run on any thread; each returns a result code of mail_result.h.
#pragma once

#include <cstdint>

#include "messaging/mail_request.h"

namespace qv {

class MailTranscript;

// Sends the request as one message to every envelope recipient.
std::uint32_t sendSmtp(const MailRequest& request, const MailConnection& connection,
                       MailTranscript& transcript);

// Posts the request as one article to the newsgroups of its To entries.
std::uint32_t postNntp(const MailRequest& request, const MailConnection& connection,
                       MailTranscript& transcript);

// Builds and sends the request by its kind, with its transcript log.
std::uint32_t transmitMail(const MailRequest& request, const MailConnection& connection);

}  // namespace qv
