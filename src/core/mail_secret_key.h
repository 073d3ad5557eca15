// The name under which the password of a mail or news login is kept in the secret store:
// one per server and login name, so a changed host or login never reuses another's password.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace qv {

inline std::string mailSecretKey(bool news, std::string_view host, std::string_view user) {
    std::string key = news ? "nntp:" : "smtp:";
    key += user;
    key += '@';
    for (char c : host) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace qv
