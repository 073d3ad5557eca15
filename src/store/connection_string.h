// libpq connection strings, in both of their forms: the URI ("postgresql://user@host/db?...")
// and keywords ("host=db user=ann dbname=schedule"). The store's settings keep them without a
// password: one given in the text is taken out here, and the rest of the text is kept as
// written, in its own form.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace qv {

struct ConnectionString {
    bool valid = false;
    std::string error;     // why the text is not a connection string; empty when valid
    std::string text;      // the text without its password
    std::string password;  // the password the text held; empty when none
    // Every setting the text gives, by libpq keyword ("host", "port", "dbname", "user",
    // "sslmode", ...), decoded; never "password".
    std::map<std::string, std::string> values;

    std::string value(const std::string& keyword) const {
        const auto found = values.find(keyword);
        return found == values.end() ? std::string() : found->second;
    }
};

// Whether the text is meant as a connection string rather than a folder: a URI of the
// "postgresql" or "postgres" scheme, or keywords (the text holds "=").
bool looksLikeConnectionString(std::string_view text);
ConnectionString parseConnectionString(std::string_view text);
// The connection string (without password) with libpq's connect_timeout set to `seconds`
// when it sets none itself, in its own form: a check whether a server answers then gives up
// on a host that never does, instead of waiting out the network's own timeout.
std::string withConnectTimeout(const ConnectionString& connection, int seconds);

}  // namespace qv
