// Comma-delimited lines: how one field is quoted on the way out and how the fields of a line
// are taken apart on the way in. Every import and export goes through these two halves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed_text.h"

namespace qv {

// A record holds at most this many characters, a value at most this many.
inline constexpr std::size_t kDelimitedLineLimit = 16000;
inline constexpr std::size_t kDelimitedValueLimit = 4000;

struct DelimitedField {
    std::string text;
    bool quoted = false;
};

// The next field of `line` from `position`, moving `position` past it and its comma; nullopt
// when the rest of the line is blank. A quoted field ends at the first quotation mark that is
// not doubled (a doubled one stands for one); without a closing mark it runs to the end of
// the line and `unterminated` is set.
std::optional<DelimitedField> nextDelimitedField(std::string_view line, std::size_t& position,
                                                 bool* unterminated = nullptr);
std::vector<DelimitedField> splitDelimitedLine(std::string_view line);

// One record of a file's text: usually one line, more where a quoted value holds line ends
// (which belong to the value). `line` is the 1-based number of its first line; `unterminated`
// is set when a quoted value is still open at the end of the text.
struct DelimitedRecordText {
    std::string_view text;
    std::size_t line = 1;
    bool unterminated = false;
};
// The records of a file's text, in order; a record ends at a line end (LF, CR LF or CR) outside
// quotation marks. The record after the last line end is left out when it is empty.
std::vector<DelimitedRecordText> splitDelimitedRecords(std::string_view content);

// The value without trailing blanks, in quotation marks, inner marks doubled.
std::string quoteDelimited(std::string_view value);
// A field name as the header record writes it: in a name holding "[", commas become "_"
// and brackets become blanks.
std::string delimitedHeaderName(std::string_view fieldName);

// Cuts a UTF-8 text to at most `limit` characters without splitting one.
std::string cutToCharacters(std::string_view text, std::size_t limit);

bool isValidUtf8(std::string_view bytes);
// A line of a file as UTF-8: kept when it already is valid UTF-8, else read as Latin-1 (the
// one encoding in which every byte is a character, and what older exports used).
std::string lineAsUtf8(std::string_view bytes);

}  // namespace qv
