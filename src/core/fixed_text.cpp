/*
 * Counts, cuts, pads and compares UTF-8 text by characters. Counting and cutting both treat a byte
 * that is not a continuation byte as the start of a character. The fitting functions cut first and
 * strip blanks afterwards, so a blank exposed by the cut goes too; padding then builds on the
 * fitted text.
 */
#include "core/fixed_text.h"

#include <cctype>

namespace qv {
namespace {
bool isContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
}  // namespace

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if (!isContinuationByte(static_cast<unsigned char>(c))) ++n;
    return n;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t chars = 0, i = 0;
    for (; i < text.size(); ++i) {
        if (!isContinuationByte(static_cast<unsigned char>(text[i]))) {
            // Stops at the start byte of the next character, so the last one kept has all its
            // bytes.
            if (chars == count) break;
            ++chars;
        }
    }
    return std::string(text.substr(0, i));
}

std::string fitText(std::string_view text, std::size_t width) {
    return std::string(withoutTrailingBlanks(firstCharacters(text, width)));
}

std::string fitZeroText(std::string_view text, std::size_t width) {
    // Width 0 is handled apart because width - 1 would wrap to a huge unsigned number.
    return fitText(text, width == 0 ? 0 : width - 1);
}

bool sameText(std::string_view a, std::string_view b) {
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

bool sameTextNoCase(std::string_view a, std::string_view b) {
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string padText(std::string_view text, std::size_t width) {
    std::string out = fitText(text, width);
    // fitText leaves at most width characters, so the subtraction cannot wrap.
    out.append(width - characterCount(out), ' ');
    return out;
}

}  // namespace qv
