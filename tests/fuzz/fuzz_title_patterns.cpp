// Title patterns: any title and pattern compare without harm; a title contains itself, so
// "*" + title matches it.
// Input: title, 0 byte, pattern.
#include <string>
#include <string_view>

#include "core/fixed_text.h"
#include "fuzz_check.h"
#include "script/window_matching.h"

// Runs the matcher on every input and ignores that result, then, for plain titles only, requires
// two matches: the title as its own pattern, and the trimmed title behind a star.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view title = input.substr(0, split);
    // Without a 0 byte the whole input is the title and the pattern is empty.
    const std::string_view pattern =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    qv::TitleMatchesPattern(title, pattern);
    const std::string_view trimmed = qv::withoutTrailingBlanks(title);
    // Other titles get no match check. The UTF-8 test reads from data, which relies on trimmed
    // starting at the first input byte.
    const bool plain = trimmed.find_first_of("*~") == std::string_view::npos &&
                       trimmed.find_first_not_of(" \t") != std::string_view::npos &&
                       qv::fuzz::validUtf8(data, trimmed.size());
    if (plain) {
        QV_FUZZ_CHECK(qv::TitleMatchesPattern(title, title));
        QV_FUZZ_CHECK(qv::TitleMatchesPattern(title, "*" + std::string(trimmed)));
    }
    return 0;
}
