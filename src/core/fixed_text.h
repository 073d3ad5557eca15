// Fixed-width text fields. Widths count characters (Unicode code points) of UTF-8 text,
// so a cut never splits a character. Trailing blanks never count.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Number of code points in UTF-8 text.
std::size_t characterCount(std::string_view utf8);
// The text without trailing blanks (spaces; tabs and line ends are content).
std::string_view withoutTrailingBlanks(std::string_view text);
// The first `count` characters of the text, blanks kept.
std::string firstCharacters(std::string_view text, std::size_t count);
// The text cut to at most `width` characters, trailing blanks removed: what a Text n field holds.
std::string fitText(std::string_view text, std::size_t width);
// What a Zero-text n field holds: at most n - 1 characters.
std::string fitZeroText(std::string_view text, std::size_t width);
// Equality as the store compares texts: trailing blanks ignored.
bool sameText(std::string_view a, std::string_view b);
// Equality ignoring ASCII letter case and trailing blanks.
bool sameTextNoCase(std::string_view a, std::string_view b);
// The text padded with blanks to exactly `width` characters (cut when longer).
std::string padText(std::string_view text, std::size_t width);

}  // namespace qv
