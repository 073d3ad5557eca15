// Script file lines: writing and reading the comma-delimited text, and the column mapping of
// every action.
#include "script/script_file_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "core/fixed_text.h"
#include "script/script_action_table.h"

namespace qv {

namespace {

// The row of the action whose lines have this type: its written text, compared whole (trailing
// blanks aside, letter case significant); null for a type no line has.
const ScriptActionRow* lineRowOf(std::string_view type) {
    const std::string_view wanted = withoutTrailingBlanks(type);
    for (const ScriptActionRow& row : kScriptActionTable)
        if (row.fileColumns && row.text == wanted) return &row;
    return nullptr;
}

// The pointers reach into `line` itself, so they must not be used once that record has been moved
// or destroyed.
std::array<std::string*, 5> lineFields(ScriptLineRecord& line) {
    return {&line.Field1, &line.Field2, &line.Field3, &line.Field4, &line.Field5};
}

std::array<const std::string*, 5> lineFields(const ScriptLineRecord& line) {
    return {&line.Field1, &line.Field2, &line.Field3, &line.Field4, &line.Field5};
}

// A field holding say "hi" is written as "say ""hi""". A CR LF pair inside a field becomes two
// blanks, since each character is replaced by itself.
void appendQuoted(std::string& out, std::string_view field) {
    out += '"';
    for (char c : withoutTrailingBlanks(field)) {
        if (c == '"') out += '"';
        // Every line is one record: a line break inside a field would start a new one.
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    out += '"';
}

struct RawRecord {
    std::vector<std::string> fields;
    // Tells a line consisting of "" from an empty one; both give a single empty field.
    bool quoted = false;      // some field was enclosed in quotes
    bool unbalanced = false;  // the line ended inside a quoted field
};

// Reads the fields of the line `line` (without its line end). Blanks before an unquoted
// field's text or an opening quote do not belong to the field.
RawRecord readRecord(std::string_view line) {
    RawRecord record;
    std::string field;
    bool inQuotes = false;
    // Stays set after a closing quote until the next comma, so text behind the quote is added to
    // the field as it stands: "ab" c reads as ab c. A quote in the middle of an unquoted field is
    // likewise kept as an ordinary character.
    bool fieldStarted = false;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const char c = line[pos++];
        if (inQuotes) {
            if (c != '"') {
                field += c;
            } else if (pos < line.size() && line[pos] == '"') {
                // `pos` already stands on the second quote of the pair, so one quote is kept and
                // the other stepped over.
                field += '"';
                ++pos;
            } else {
                inQuotes = false;
            }
        } else if (c == ',') {
            record.fields.push_back(std::move(field));
            // A moved-from string has no specified content, so it has to be cleared before the
            // next field is collected.
            field.clear();
            fieldStarted = false;
        } else if (!fieldStarted && (c == ' ' || c == '\t')) {
            continue;
        } else if (c == '"' && !fieldStarted) {
            inQuotes = true;
            fieldStarted = true;
            record.quoted = true;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    record.unbalanced = inQuotes;
    // The last field has no comma behind it and is added here. An empty line thus gives one empty
    // field, and a line ending in a comma gives an empty last one.
    record.fields.push_back(std::move(field));
    return record;
}

}  // namespace

std::string formatScriptLine(const ScriptLineRecord& line) {
    std::string out;
    appendQuoted(out, line.Type);
    for (const std::string* field : lineFields(line)) {
        out += ',';
        appendQuoted(out, *field);
    }
    out += "\r\n";
    return out;
}

std::vector<ScriptLineRecord> parseScriptLines(std::string_view text,
                                               std::vector<std::size_t>* unbalancedLines) {
    // Left in place, the mark would count as the start of the first field; its opening quote would
    // then be read as text and the type would match no action.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<ScriptLineRecord> lines;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        // Counted before any line is skipped, so the reported numbers agree with the lines of the
        // text, empty ones included.
        ++lineNumber;
        // The line is cut off before its quotes are looked at, so an unclosed quote cannot swallow
        // the lines after it. Without a line end the search gives npos, which the minimum turns
        // into the rest of the text.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        RawRecord record = readRecord(text.substr(0, end));
        std::size_t next = end;
        if (next < text.size()) next += text.substr(next, 2) == "\r\n" ? 2 : 1;
        text.remove_prefix(next);
        if (record.unbalanced) {
            if (unbalancedLines) unbalancedLines->push_back(lineNumber);
            continue;
        }
        std::vector<std::string>& fields = record.fields;
        // This also drops lines of only blanks and tabs, which readRecord reduces to one empty
        // field. A line of just "" or a comma is kept as a record.
        if (fields.size() == 1 && fields[0].empty() && !record.quoted) continue;
        // Guarantees that fields[1] to fields[5] exist for the loop below, however short the line
        // was.
        fields.resize(6);
        ScriptLineRecord line;
        line.Type = fitText(fields[0], kScriptLineTypeWidth);
        const auto targets = lineFields(line);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            *targets[i] = fitText(fields[i + 1], kScriptLineFieldWidth);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool isScriptLineType(std::string_view type) {
    return lineRowOf(type) != nullptr;
}

std::optional<ScriptLineRecord> scriptLineFromItem(const ScriptingRecord& item) {
    std::string type = fitText(withoutTrailingBlanks(item.Action), kScriptLineTypeWidth);
    // Both texts of DDE, and the longer one cut to the column, are written as "DDE".
    if (scriptActionOf(item) == ScriptAction::Dde ||
        type == fitText(kActionDdeLong, kScriptLineTypeWidth)) {
        type = std::string(kActionDde);
    }
    const ScriptActionRow* row = lineRowOf(type);
    if (row == nullptr) return std::nullopt;
    ScriptLineRecord line;
    line.Type = type;
    const auto targets = lineFields(line);
    const std::span<const ItemMember> columns = row->columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ItemMember& column = columns[i];
        if (column.text != nullptr) {
            *targets[i] = fitText(item.*column.text, kScriptLineFieldWidth);
        } else if (column.number != nullptr) {
            *targets[i] = std::to_string(item.*column.number);
        }
    }
    return line;
}

bool scriptItemFromLine(const ScriptLineRecord& line, ScriptingRecord& item) {
    item.Action = std::string(withoutTrailingBlanks(line.Type));
    const ScriptActionRow* row = lineRowOf(line.Type);
    if (row == nullptr) return false;
    const auto sources = lineFields(line);
    const std::span<const ItemMember> columns = row->columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ItemMember& column = columns[i];
        if (column.text != nullptr) {
            item.*column.text = fitText(*sources[i], column.width);
        } else if (column.number != nullptr) {
            item.*column.number = scriptLineNumber(*sources[i]);
        }
    }
    return true;
}

// For example, " -12.7 " gives -12, while "12a" and "1 2" give 0.
std::int32_t scriptLineNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    if (point != std::string_view::npos) {
        const std::string_view decimals = text.substr(point + 1);
        // The decimals are dropped but still have to be digits: "3." gives 3, "3.x" gives 0.
        if (decimals.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    }
    // Reached by an empty text, a lone sign and a number such as ".5".
    if (whole.empty()) return 0;
    if (whole.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Only digits remain, so the one possible failure is a number out of range.
    if (std::from_chars(whole.data(), whole.data() + whole.size(), value).ec != std::errc() ||
        value > kMax) {
        // Needed for both cases: from_chars leaves `value` at 0 when the digits exceed 64 bits,
        // and 3000000000 fits those but not the result. Either way the magnitude becomes
        // 2147483647.
        value = kMax;
    }
    const auto magnitude = static_cast<std::int32_t>(value);
    // The magnitude is at most 2147483647, so the negation cannot overflow; the lowest possible
    // result is -2147483647.
    return negative ? -magnitude : magnitude;
}

}  // namespace qv
