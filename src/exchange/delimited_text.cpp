// Comma-delimited field quoting and parsing.
#include "exchange/delimited_text.h"

namespace qv {

namespace {

// Empty text counts as blank; a tab does not.
bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string_view trimTrailingBlanks(std::string_view text) {
    // The result is a view into the same characters, so it is valid only as long as they are.
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Length of the UTF-8 sequence starting with `lead`, 0 when `lead` cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only spell ASCII in two bytes,
    // and leads above 0xF4 lie beyond U+10FFFF; all of these give 0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool validUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = sequenceLength(lead);
        // A sequence cut off by the end of the text fails here, before the bytes after the lead
        // are read.
        if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
        }
        if (length >= 3) {
            // The continuation test alone would pass these: 0xED 0xA0 0x80, for one, has the right
            // shape but spells the surrogate U+D800.
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            if (lead == 0xE0 && second < 0xA0) return false;  // overlong
            if (lead == 0xED && second > 0x9F) return false;  // surrogates
            if (lead == 0xF0 && second < 0x90) return false;  // overlong
            if (lead == 0xF4 && second > 0x8F) return false;  // beyond U+10FFFF
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

std::optional<DelimitedField> nextDelimitedField(std::string_view line, std::size_t& position,
                                                 bool* unterminated) {
    if (unterminated) *unterminated = false;
    // A blank rest ends the line, so "a,b," gives two fields, while "a,,b" gives three with an
    // empty one in the middle.
    if (position >= line.size() || isBlank(line.substr(position))) return std::nullopt;
    DelimitedField field;
    // The mark must stand exactly at the position; after a leading blank the field is read as
    // unquoted and keeps its marks.
    if (line[position] == '"') {
        field.quoted = true;
        std::size_t i = position + 1;
        bool closed = false;
        // Runs between quotation marks are taken whole; a doubled mark adds one.
        while (i < line.size()) {
            // Traced on "a ""b""" with its outer marks: "a " is taken, a doubled mark adds one,
            // "b" is taken, another doubled mark adds one, and the last mark closes, giving a "b".
            const std::size_t mark = line.find('"', i);
            if (mark == std::string_view::npos) {
                field.text.append(line.substr(i));
                i = line.size();
                break;
            }
            field.text.append(line.substr(i, mark - i));
            if (mark + 1 < line.size() && line[mark + 1] == '"') {
                field.text += '"';
                i = mark + 2;
                continue;
            }
            i = mark;
            closed = true;
            break;
        }
        if (!closed) {
            if (unterminated) *unterminated = true;
            // The rest of the line has become the value, and moving to its end makes the next call
            // return nothing.
            position = line.size();
            return field;
        }
        // Past the closing mark and the comma after it.
        position = i + 1;
        // The search starts after the closing mark, so commas inside the value are not taken as
        // separators. Anything between the mark and the comma is dropped: "ab" x,c gives ab, then
        // c.
        const std::size_t comma = line.find(',', position);
        position = comma == std::string_view::npos ? line.size() : comma + 1;
        return field;
    }
    const std::size_t comma = line.find(',', position);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    // Unquoted text is kept exactly, blanks and inner marks included.
    field.text = std::string(line.substr(position, end - position));
    position = comma == std::string_view::npos ? line.size() : comma + 1;
    return field;
}

std::vector<DelimitedField> splitDelimitedLine(std::string_view line) {
    // No flag is asked for here, so an unclosed value simply becomes the last field.
    std::vector<DelimitedField> fields;
    std::size_t position = 0;
    while (auto field = nextDelimitedField(line, position)) fields.push_back(std::move(*field));
    return fields;
}

std::vector<DelimitedRecordText> splitDelimitedRecords(std::string_view content) {
    std::vector<DelimitedRecordText> records;
    std::size_t line = 1;
    std::size_t start = 0;
    std::size_t startLine = 1;
    // A quotation mark opens a quoted value only where a field begins, as field parsing reads
    // it; after the closing mark the rest of the field up to the comma is passed over.
    enum class State { FieldStart, Unquoted, Quoted, AfterQuoted } state = State::FieldStart;
    // The end given is the position of the line end, which stays out of the record's text. The
    // flag starts false and is corrected for the last record after the loop.
    const auto endRecord = [&](std::size_t end) {
        records.push_back({content.substr(start, end - start), startLine, false});
    };
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        const bool lineEnd = c == '\n' || c == '\r';
        const bool crlf = c == '\r' && i + 1 < content.size() && content[i + 1] == '\n';
        if (state == State::Quoted) {
            if (c == '"') {
                if (i + 1 < content.size() && content[i + 1] == '"') {
                    // Stepping over the second mark of a pair keeps the state Quoted.
                    ++i;
                } else {
                    state = State::AfterQuoted;
                }
            } else if (lineEnd) {
                // CR LF counts as one line, inside quoted values as well as between records.
                if (crlf) ++i;
                ++line;
            }
            continue;
        }
        if (lineEnd) {
            // The record is ended before the LF of a CR LF is skipped, or the CR would be part of
            // its text. An empty line also gives a record, with empty text.
            endRecord(i);
            if (crlf) ++i;
            ++line;
            start = i + 1;
            startLine = line;
            state = State::FieldStart;
            continue;
        }
        if (c == ',') {
            state = State::FieldStart;
        } else if (state == State::FieldStart) {
            // Only the first character of a field decides; the mark in 5" pipe therefore opens
            // nothing, and a comma or line end is needed to reach FieldStart again.
            state = c == '"' ? State::Quoted : State::Unquoted;
        }
    }
    // Covers a last line without a line end; content that ends in one adds no further record. An
    // unclosed value swallows everything after it, so only the last record can be unterminated.
    if (start < content.size()) {
        endRecord(content.size());
        records.back().unterminated = state == State::Quoted;
    }
    return records;
}

std::string quoteDelimited(std::string_view value) {
    // Trailing blanks are not written, leading ones are.
    const std::string_view trimmed = trimTrailingBlanks(value);
    std::string out;
    out.reserve(trimmed.size() + 2);
    out += '"';
    for (char c : trimmed) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string delimitedHeaderName(std::string_view fieldName) {
    std::string name(fieldName);
    // Commas are replaced only in names with an index: "A[1,2]" becomes "A 1_2 ".
    if (name.find('[') == std::string::npos) return name;
    for (char& c : name) {
        if (c == ',') c = '_';
        if (c == '[' || c == ']') c = ' ';
    }
    return name;
}

std::string cutToCharacters(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes that continue a character are not counted, so the cut falls before a whole one:
        // "aéb" with limit 2 gives "aé", three bytes.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) return std::string(text.substr(0, i));
            ++count;
        }
    }
    return std::string(text);
}

bool isValidUtf8(std::string_view bytes) {
    return validUtf8(bytes);
}

std::string lineAsUtf8(std::string_view bytes) {
    // One invalid sequence makes the whole text Latin-1, including any parts that were valid
    // UTF-8.
    if (validUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // A byte from 0x80 up becomes two, hence the doubled reserve: 0xE9 (é) gives 0xC3
            // 0xA9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

}  // namespace qv
