// Splitting a command line into words by its quoting, the way programs are started here: no
// shell ever reads it, so no character in it has any meaning beyond the quoting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Words are separated by blanks and tabs. A double quote starts or ends a quoted part, in
// which blanks belong to the word; two double quotes inside a quoted part stand for one
// double quote. Quoted and unquoted parts next to each other form one word; "" alone is an
// empty word. Every other character ($, `, ;, |, *, \, ', ...) is itself.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// The command line that splitCommandLine turns back into `words` (words with blanks, tabs,
// quotes, or empty ones are quoted).
std::string joinCommandLine(const std::vector<std::string>& words);

}  // namespace qv
