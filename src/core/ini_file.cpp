#include "core/ini_file.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/fixed_text.h"

namespace qv {
namespace {

struct Lines {
    std::vector<std::string> lines;
    bool crlf = false;
};

Lines load(const std::string& path) {
    Lines out;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            if (first) out.crlf = true;
        }
        first = false;
        out.lines.push_back(line);
    }
    return out;
}

bool save(const std::string& path, const Lines& l) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const char* eol = l.crlf ? "\r\n" : "\n";
    for (const auto& line : l.lines) out << line << eol;
    return static_cast<bool>(out.flush());
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Section name of a "[name]" line, or nullopt.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// Key of a "key=value" line, or nullopt (comments and blank lines have none).
std::optional<std::string_view> keyName(std::string_view line) {
    const auto t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trim(line.substr(0, eq));
}

// [begin, end) of a section's body lines; begin = npos when the section is absent.
std::pair<std::size_t, std::size_t> findSection(const Lines& l, std::string_view section) {
    std::size_t begin = std::string::npos;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        auto name = sectionName(l.lines[i]);
        if (!name) continue;
        if (begin != std::string::npos) return {begin, i};
        if (sameTextNoCase(*name, trim(section))) begin = i + 1;
    }
    return {begin, l.lines.size()};
}

std::optional<std::size_t> findKey(const Lines& l, std::pair<std::size_t, std::size_t> range,
                                   std::string_view key) {
    if (range.first == std::string::npos) return std::nullopt;
    for (std::size_t i = range.first; i < range.second; ++i) {
        auto k = keyName(l.lines[i]);
        if (k && sameTextNoCase(*k, trim(key))) return i;
    }
    return std::nullopt;
}

}  // namespace

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const Lines l = load(path_);
    const auto at = findKey(l, findSection(l, section), key);
    if (!at) return std::string(fallback);
    const std::string& line = l.lines[*at];
    return std::string(trim(std::string_view(line).substr(line.find('=') + 1)));
}

int IniFile::readInt(std::string_view section, std::string_view key, int fallback) const {
    const std::string v = readString(section, key);
    int n = 0;
    const char* b = v.data();
    const char* e = v.data() + v.size();
    if (b != e && *b == '+') ++b;
    auto [ptr, ec] = std::from_chars(b, e, n);
    return ec == std::errc() && ptr != b ? n : fallback;
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    Lines l = load(path_);
    auto range = findSection(l, section);
    const std::string entry = std::string(trim(key)) + "=" + std::string(value);
    if (auto at = findKey(l, range, key)) {
        l.lines[*at] = entry;
    } else if (range.first == std::string::npos) {
        l.lines.push_back("[" + std::string(trim(section)) + "]");
        l.lines.push_back(entry);
    } else {
        // After the section's last key, so blank separator lines stay below it.
        std::size_t insertAt = range.first;
        for (std::size_t i = range.first; i < range.second; ++i)
            if (keyName(l.lines[i])) insertAt = i + 1;
        l.lines.insert(l.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    }
    return save(path_, l);
}

bool IniFile::removeKey(std::string_view section, std::string_view key) {
    Lines l = load(path_);
    const auto at = findKey(l, findSection(l, section), key);
    if (!at) return true;
    l.lines.erase(l.lines.begin() + static_cast<std::ptrdiff_t>(*at));
    return save(path_, l);
}

bool IniFile::removeSection(std::string_view section) {
    Lines l = load(path_);
    const auto range = findSection(l, section);
    if (range.first == std::string::npos) return true;
    l.lines.erase(l.lines.begin() + static_cast<std::ptrdiff_t>(range.first - 1),
                  l.lines.begin() + static_cast<std::ptrdiff_t>(range.second));
    return save(path_, l);
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    const Lines l = load(path_);
    const auto range = findSection(l, section);
    std::vector<std::string> out;
    if (range.first == std::string::npos) return out;
    for (std::size_t i = range.first; i < range.second; ++i)
        if (auto k = keyName(l.lines[i])) out.emplace_back(*k);
    return out;
}

std::vector<std::string> IniFile::sections() const {
    const Lines l = load(path_);
    std::vector<std::string> out;
    for (const auto& line : l.lines)
        if (auto s = sectionName(line)) out.emplace_back(*s);
    return out;
}

}  // namespace qv
