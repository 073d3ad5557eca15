// Passwords of logins at send time.
#include "messaging/mail_login.h"

#include "core/mail_secret_key.h"

namespace qv {

// Builds a function that looks a password up in the secret store, under a key that keeps news
// logins apart, and otherwise asks the user; it holds the bare `secrets` pointer, which must
// outlive it.
std::function<std::optional<std::string>(MailKind, const std::string&, const std::string&)>
mailPasswordSource(SecretStore* secrets, PasswordAsker ask) {
    return [secrets, ask = std::move(ask)](MailKind kind, const std::string& host,
                                           const std::string& user) -> std::optional<std::string> {
        if (secrets) {
            if (auto kept = secrets->read(mailSecretKey(kind == MailKind::News, host, user))) {
                return kept;
            }
        }
        if (!ask) return std::nullopt;
        return ask("Password for " + user + " on " + host + ":");
    };
}

}  // namespace qv
