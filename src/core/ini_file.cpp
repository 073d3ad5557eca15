/*
 * Reads and edits an INI file as a list of text lines. Nothing is cached: every lookup loads the
 * file afresh, finds the section's range of lines and then the key within it, and every change
 * saves the whole list again. Lines that are not being changed keep their text, so comments, blank
 * lines and unknown entries survive. Section and key names match without regard to ASCII case or
 * surrounding blanks, and the first match counts.
 */
#include "core/ini_file.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/fixed_text.h"
#include "core/replacing_file.h"

namespace qv {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The lines of the file with the file's own line end (CR LF, LF or a lone CR, taken from the
// first line) and its UTF-8 byte-order mark, so a write keeps both.
struct Lines {
    std::vector<std::string> lines;
    // Points at string literals, so it stays valid after load() has dropped the file's text.
    std::string_view eol = "\n";
    bool bom = false;
};

// A file that cannot be opened gives no lines: reads then return their fallback, and a write
// starts a new file.
Lines load(const std::string& path) {
    Lines out;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string_view rest(text);
    if (rest.starts_with(kUtf8Bom)) {
        out.bom = true;
        rest.remove_prefix(kUtf8Bom.size());
    }
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        out.lines.emplace_back(rest.substr(0, end));
        // The last line had no line end; it is already stored, and save() will give it one.
        if (end == std::string_view::npos) break;
        // CR LF is taken as one end. Treated as two, it would add an empty line after every line.
        const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
        // Only the first line decides. A file with mixed line ends is written back with that one
        // throughout.
        if (first) out.eol = crlf ? "\r\n" : rest[end] == '\r' ? "\r" : "\n";
        first = false;
        rest.remove_prefix(end + (crlf ? 2 : 1));
    }
    return out;
}

bool save(const std::string& path, const Lines& l) {
    std::string text;
    if (l.bom) text += kUtf8Bom;
    for (const auto& line : l.lines) {
        text += line;
        text += l.eol;
    }
    return writeFileReplacing(path, text) == 0;
}

// A line break inside a name or value would split the entry into two lines at the next load.
bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The casts matter: std::isspace is undefined for negative values, which the bytes of UTF-8 text
// can be where char is signed.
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
    // Blanks inside the brackets and text after them are ignored: "[ Window ] old" names "Window".
    return trim(line.substr(1, close - 1));
}

// Key of a "key=value" line, or nullopt (comments and blank lines have none).
std::optional<std::string_view> keyName(std::string_view line) {
    const auto t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
    // The first '=' ends the key, so "Left = 10" gives "Left".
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
        // The next header, whatever its name, ends the section. A later section with the same name
        // is therefore not searched.
        if (begin != std::string::npos) return {begin, i};
        // The body starts one line below its header; removeSection() counts on the header being at
        // begin - 1.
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

// Accepts only names that would read back unchanged. A ']' would cut the section name short, '='
// would cut the key, and a leading '[', ';' or '#' could turn the entry into a header or a
// comment.
bool IniFile::writable(std::string_view section, std::string_view key) {
    const std::string_view k = trim(key);
    return !hasLineBreak(section) && section.find(']') == std::string_view::npos &&
           !hasLineBreak(key) && !k.empty() && k.find('=') == std::string_view::npos &&
           k.front() != '[' && k.front() != ';' && k.front() != '#';
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const Lines l = load(path_);
    const auto at = findKey(l, findSection(l, section), key);
    if (!at) return std::string(fallback);
    const std::string& line = l.lines[*at];
    // Splits at the first '=' only, so "Cmd=a=b" gives "a=b". Blanks around the value are lost.
    return std::string(trim(std::string_view(line).substr(line.find('=') + 1)));
}

int IniFile::readInt(std::string_view section, std::string_view key, int fallback) const {
    const std::string v = readString(section, key);
    int n = 0;
    const char* b = v.data();
    const char* e = v.data() + v.size();
    // std::from_chars does not accept a plus sign, so it is skipped here.
    if (b != e && *b == '+') ++b;
    auto [ptr, ec] = std::from_chars(b, e, n);
    // Text after the digits is tolerated: "12px" gives 12. No digits, or a number too large for
    // int, gives the fallback.
    return ec == std::errc() && ptr != b ? n : fallback;
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // Refused before the file is loaded, so a bad name or value leaves it untouched.
    if (!writable(section, key) || hasLineBreak(value)) return false;
    Lines l = load(path_);
    auto range = findSection(l, section);
    const std::string entry = std::string(trim(key)) + "=" + std::string(value);
    if (auto at = findKey(l, range, key)) {
        // Replaces the whole line, including the old spelling of the key and any blanks around
        // '='.
        l.lines[*at] = entry;
    } else if (range.first == std::string::npos) {
        l.lines.push_back("[" + std::string(trim(section)) + "]");
        l.lines.push_back(entry);
    } else {
        // After the section's last key, so blank separator lines stay below it.
        std::size_t insertAt = range.first;
        // With "[A]", "x=1", an empty line and "[B]", the range is 1 to 3 and the new entry goes
        // in at 2, above the empty line. A section without keys gets it right under its header.
        for (std::size_t i = range.first; i < range.second; ++i)
            if (keyName(l.lines[i])) insertAt = i + 1;
        l.lines.insert(l.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    }
    return save(path_, l);
}

bool IniFile::removeKey(std::string_view section, std::string_view key) {
    Lines l = load(path_);
    const auto at = findKey(l, findSection(l, section), key);
    // A key that is already absent counts as success, and the file is not rewritten.
    if (!at) return true;
    l.lines.erase(l.lines.begin() + static_cast<std::ptrdiff_t>(*at));
    return save(path_, l);
}

bool IniFile::removeSection(std::string_view section) {
    Lines l = load(path_);
    const auto range = findSection(l, section);
    if (range.first == std::string::npos) return true;
    // Starts at the header and runs to the next one, so comments and blank lines in between go
    // too.
    l.lines.erase(l.lines.begin() + static_cast<std::ptrdiff_t>(range.first - 1),
                  l.lines.begin() + static_cast<std::ptrdiff_t>(range.second));
    return save(path_, l);
}

// Names come in file order with the spelling found there, and a repeated key is listed each time.
// They are copied, because the loaded lines end with the call.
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
