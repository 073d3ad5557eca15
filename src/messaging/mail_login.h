// Where the password of a mail or news login comes from when a send needs it: the desktop's
// secret store, else the user is asked (and nothing is kept).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "messaging/mail_request.h"
#include "platform/secret_store.h"

namespace qv {

// Asks the user for a password; nullopt when cancelled. `prompt` names the login and server.
using PasswordAsker = std::function<std::optional<std::string>(const std::string& prompt)>;

// The password function of MailSenderParts over `secrets` (may be null: always ask).
std::function<std::optional<std::string>(MailKind, const std::string&, const std::string&)>
mailPasswordSource(SecretStore* secrets, PasswordAsker ask);

}  // namespace qv
