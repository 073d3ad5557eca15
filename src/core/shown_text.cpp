// Escaping and checking texts that come from outside.
#include "core/shown_text.h"

#include <cstdint>
#include <cstdio>

namespace qv {
namespace {

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when invalid.
std::size_t sequenceAt(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    if (first < 0x80) {
        codePoint = first;
        return 1;
    }
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        codePoint = first & 0x1F;
        lowest = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        codePoint = first & 0x0F;
        lowest = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        codePoint = first & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F);
}

std::string hexEscape(unsigned value, bool wide) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, wide ? "\\u%04x" : "\\x%02x", value);
    return buffer;
}

std::optional<std::string> problem(std::string_view text, bool memo) {
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = sequenceAt(text, at, codePoint);
        if (length == 0) return "a byte that is not UTF-8 at byte " + std::to_string(at + 1);
        const bool allowed = memo && (codePoint == '\t' || codePoint == '\n' || codePoint == '\r');
        if (isControl(codePoint) && !allowed)
            return "a control character (" + escapedText(text.substr(at, length)) + ") at byte " +
                   std::to_string(at + 1);
        at += length;
    }
    return std::nullopt;
}

}  // namespace

std::string escapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t codePoint = 0;
        const std::size_t length = sequenceAt(text, at, codePoint);
        if (length == 0) {
            out += hexEscape(static_cast<unsigned char>(text[at]), false);
            ++at;
            continue;
        }
        if (codePoint == '\\')
            out += "\\\\";
        else if (codePoint == '\t')
            out += "\\t";
        else if (codePoint == '\n')
            out += "\\n";
        else if (codePoint == '\r')
            out += "\\r";
        else if (isControl(codePoint))
            out += hexEscape(codePoint, codePoint > 0xFF || codePoint >= 0x80);
        else
            out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

std::string quotedValue(std::string_view text) {
    std::size_t characters = 0, at = 0;
    while (at < text.size() && characters < kQuotedCharacters) {
        std::uint32_t codePoint = 0;
        const std::size_t length = sequenceAt(text, at, codePoint);
        at += length == 0 ? 1 : length;
        ++characters;
    }
    if (at >= text.size()) return "\"" + escapedText(text) + "\"";
    return "\"" + escapedText(text.substr(0, at)) + "...\" (" + std::to_string(text.size()) +
           " bytes)";
}

std::optional<std::string> oneLineProblem(std::string_view text) {
    return problem(text, false);
}

std::optional<std::string> memoProblem(std::string_view text) {
    return problem(text, true);
}

}  // namespace qv
