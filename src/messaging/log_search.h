// Finding text in the lines of a viewed file, one line at a time, with the questions asked
// when the search runs past either end.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class Prompter;

struct LogSearch {
    std::string text;
    bool wholeWord = false;
    bool matchCase = false;
    bool down = true;
};

// Whether the search text counts in this line: only its first occurrence is examined;
// without matchCase both are compared in capitals; a whole word needs a blank (or the start
// of the line) before it and a blank (or the end of the line's text) after it.
bool lineMatches(std::string_view line, const LogSearch& search);

// Searches from the line after `highlighted` (before it when searching up; the first or last
// line when nothing is highlighted). Passing an end asks whether to start again from the
// other end; No ends the search. Returns the line found, or nullopt.
std::optional<std::size_t> findInLines(std::size_t lineCount,
                                       const std::function<std::string_view(std::size_t)>& line,
                                       const LogSearch& search,
                                       std::optional<std::size_t> highlighted, Prompter& prompter);

}  // namespace qv
