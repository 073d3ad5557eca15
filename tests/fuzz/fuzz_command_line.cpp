// Command lines: any text splits without harm, and joining the words gives a command line that
// splits into the same words.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "script/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = qv::splitCommandLine(text);
    QV_FUZZ_CHECK(qv::splitCommandLine(qv::joinCommandLine(words)) == words);
    // Arbitrary words (split at 0 bytes) survive a join and split too.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\0') {
            parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    QV_FUZZ_CHECK(qv::splitCommandLine(qv::joinCommandLine(parts)) == parts);
    return 0;
}
