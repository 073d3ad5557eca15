// The two forms follow libpq's rules: in a URI the user information ends at the first "@",
// values are percent-encoded and the query holds further keywords; keyword values are bare
// words or single-quoted, with backslash escaping a quote or a backslash.
#include "store/connection_string.h"

#include <cctype>
#include <vector>

namespace qv {

namespace {

// Splits a libpq connection string into decoded settings, its password and a text without that
// password. parseConnectionString trims the blanks, picks the form by its scheme and hands over to
// parseUri or parseKeywords; both decode into values but build text from the undecoded slices, so
// escapes and quotes survive as written. Errors leave through failed, which returns a fresh
// result, so nothing read before the error reaches the caller. withConnectTimeout works on a
// parsed result and tells the form again from its text.
constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};

std::string_view uriScheme(std::string_view text) {
    for (std::string_view scheme : kSchemes)
        if (text.substr(0, scheme.size()) == scheme) return scheme;
    return {};
}

// The -1 for a character that is no hex digit lies below every digit's value, so percentDecode can
// test for it with "< 0".
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX; false on a broken escape.
bool percentDecode(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape cut off by the end of the text counts as broken: a final "%4" gives low = -1.
        // The bounds are tested first, so no read goes past the view.
        const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return false;
        // "%2F" gives 2 * 16 + 15 = 47, the code of "/". The two digits are skipped below and the
        // "%" by the loop's own step.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

ConnectionString failed(std::string error) {
    ConnectionString out;
    out.error = std::move(error);
    return out;
}

// host, or [v6], then an optional :port, for the first of a comma-separated list.
void describeHosts(std::string_view hosts, ConnectionString& out) {
    if (hosts.empty()) return;
    const std::string_view first = hosts.substr(0, hosts.find(','));
    std::string_view host = first, port;
    // An IPv6 address holds colons itself, so its brackets must be looked for before any colon. In
    // "[::1]:5433" the bracket closes at 4: the host is the 3 characters from 1, "::1", and the
    // port starts at 4 + 2 = 6, "5433".
    if (!first.empty() && first.front() == '[') {
        const std::size_t close = first.find(']');
        host = first.substr(1, close == std::string_view::npos ? first.size() : close - 1);
        if (close != std::string_view::npos && close + 1 < first.size() && first[close + 1] == ':')
            port = first.substr(close + 2);
    } else if (const std::size_t colon = first.rfind(':'); colon != std::string_view::npos) {
        host = first.substr(0, colon);
        port = first.substr(colon + 1);
    }
    std::string decoded;
    if (!host.empty() && percentDecode(host, decoded)) out.values["host"] = decoded;
    if (!port.empty() && percentDecode(port, decoded)) out.values["port"] = decoded;
}

ConnectionString parseUri(std::string_view text, std::string_view scheme) {
    std::string_view rest = text.substr(scheme.size());
    std::string_view query;
    // The query is cut off first, so a "/" or "@" inside a setting's value, as in
    // "sslrootcert=/etc/ca.pem", is not taken for the start of the database name or the end of the
    // user information.
    if (const std::size_t mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    std::string_view authority = rest, path;
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        authority = rest.substr(0, slash);
        path = rest.substr(slash + 1);
    }
    ConnectionString out;
    std::string_view user, hosts = authority;
    if (const std::size_t at = authority.find('@'); at != std::string_view::npos) {
        const std::string_view info = authority.substr(0, at);
        hosts = authority.substr(at + 1);
        // Without a colon, find gives npos and substr takes all of info, so "ann" and "ann:pw"
        // both yield the user "ann". Later colons belong to the password.
        user = info.substr(0, info.find(':'));
        if (const std::size_t colon = info.find(':');
            colon != std::string_view::npos && !percentDecode(info.substr(colon + 1), out.password))
            return failed("the password in the address has a broken %-escape");
    }
    std::string decoded;
    if (!user.empty()) {
        if (!percentDecode(user, decoded)) return failed("the user name has a broken %-escape");
        out.values["user"] = decoded;
    }
    describeHosts(hosts, out);
    if (!path.empty()) {
        if (!percentDecode(path, decoded)) return failed("the database name has a broken %-escape");
        out.values["dbname"] = decoded;
    }
    std::string keptQuery;
    std::size_t start = 0;
    // The last setting has no "&" after it, so its end is the query's size and start moves one
    // past it: "a=1" gives end 3 and start 4, which ends the loop. Doubled or trailing "&" give
    // empty pairs, which are skipped.
    while (start <= query.size() && !query.empty()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            return failed("the address's setting \"" + std::string(pair) + "\" has no value");
        std::string key, value;
        if (!percentDecode(pair.substr(0, equals), key) ||
            !percentDecode(pair.substr(equals + 1), value))
            return failed("a setting of the address has a broken %-escape");
        if (key == "password") {
            // This replaces a password from the user information, and the continue keeps it out of
            // both values and the kept query.
            out.password = value;
            continue;
        }
        if (key == "host" || key == "hostaddr") out.values.erase("port");
        out.values[key] = value;
        keptQuery += (keptQuery.empty() ? "" : "&") + std::string(pair);
    }
    out.text = std::string(scheme);
    if (!user.empty()) out.text += std::string(user) + "@";
    out.text += std::string(hosts);
    if (!path.empty() || rest.find('/') != std::string_view::npos) out.text += "/";
    out.text += std::string(path);
    if (!keptQuery.empty()) out.text += "?" + keptQuery;
    out.valid = true;
    return out;
}

bool keywordCharacter(char c) {
    // isalnum is undefined for negative values other than EOF, and a plain char can be negative
    // for bytes outside ASCII; hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

ConnectionString parseKeywords(std::string_view text) {
    ConnectionString out;
    std::vector<std::string_view> kept;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= text.size()) break;
        const std::size_t pairStart = i;
        while (i < text.size() && keywordCharacter(text[i])) ++i;
        const std::string key(text.substr(pairStart, i - pairStart));
        skipBlanks();
        if (key.empty() || i >= text.size() || text[i] != '=')
            return failed("\"" + std::string(text.substr(pairStart, i - pairStart + 1)) +
                          "\" is not of the form keyword=value");
        ++i;
        skipBlanks();
        std::string value;
        if (i < text.size() && text[i] == '\'') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                // The character after a backslash is taken as it stands, so an escaped quote does
                // not close the value: 'it\'s' gives it's.
                if (text[i] == '\\' && i + 1 < text.size()) {
                    value += text[i + 1];
                    i += 2;
                } else if (text[i] == '\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += text[i++];
                }
            }
            if (!closed) return failed("the value of " + key + " lacks its closing quote");
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                value += text[i++];
            }
        }
        if (key == "password") {
            out.password = value;
        } else {
            out.values[key] = value;
            // The slice runs from the keyword to the end of its value, quotes and backslashes
            // included; text later joins the slices with single blanks. Of a repeated keyword
            // values holds the last, while text keeps each one.
            kept.push_back(text.substr(pairStart, i - pairStart));
        }
    }
    // A password alone is accepted: "password=pw" gives a valid result whose text is empty.
    if (kept.empty() && out.password.empty()) return failed("the connection string is empty");
    for (std::string_view pair : kept)
        out.text += (out.text.empty() ? "" : " ") + std::string(pair);
    out.valid = true;
    return out;
}

}  // namespace

std::string withConnectTimeout(const ConnectionString& connection, int seconds) {
    if (!connection.valid || connection.values.count("connect_timeout")) return connection.text;
    const std::string setting = "connect_timeout=" + std::to_string(seconds);
    if (uriScheme(connection.text).empty()) return connection.text + " " + setting;
    const char separator = connection.text.find('?') == std::string::npos ? '?' : '&';
    return connection.text + separator + setting;
}

bool looksLikeConnectionString(std::string_view text) {
    return !uriScheme(text).empty() || text.find('=') != std::string_view::npos;
}

ConnectionString parseConnectionString(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty()) return failed("the connection string is empty");
    if (const std::string_view scheme = uriScheme(text); !scheme.empty())
        return parseUri(text, scheme);
    if (text.find("://") != std::string_view::npos)
        return failed("the address is not a postgresql:// address");
    return parseKeywords(text);
}

}  // namespace qv
