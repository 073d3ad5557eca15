// Texts from outside (files, arguments, the store) as the program shows them in messages and
// one-line listings: cut to a readable length, control characters and invalid UTF-8 escaped,
// and the checks that keep such characters out of one-line fields.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// How many characters of a value a message quotes.
inline constexpr std::size_t kQuotedCharacters = 60;

// The text with every control character (C0, DEL, C1), every byte that is not valid UTF-8 and
// the backslash written as an escape ("\t", "\n", "\x1b", "\\"), so it stays on one line and
// sends nothing to a terminal.
std::string escapedText(std::string_view text);
// The value in double quotes for a message: escaped, and cut after kQuotedCharacters
// characters with "..." and its full length in bytes when longer.
std::string quotedValue(std::string_view text);

// Why the text cannot stand in a one-line field: invalid UTF-8 (overlong forms, surrogates and
// code points past U+10FFFF included) or a control character (tab and line ends included).
// Nothing when it can.
std::optional<std::string> oneLineProblem(std::string_view text);
// As oneLineProblem for a memo: tabs and line ends are allowed there.
std::optional<std::string> memoProblem(std::string_view text);

}  // namespace qv
