// Line-by-line text search of the log viewer.
#include "messaging/log_search.h"

#include <QString>

#include "platform/prompter.h"

namespace qv {

namespace {

// Searches a list of lines in either direction and asks the user before going round an end.
// findInLines walks the positions, gets each line from the caller's function and lets lineMatches
// judge it. The search ends at a match or at an answer other than Yes, so text that occurs nowhere
// brings the question again after every full round.
bool askToWrap(bool down, Prompter& prompter) {
    MessageBoxRequest box;
    box.icon = BoxIcon::Question;
    box.buttons = kButtonYes | kButtonNo;
    box.defaultButton = kButtonYes;
    if (down) {
        box.caption = "End of File Error";
        box.text =
            "The end of the viewed file was encountered.  Do you want to start again from the "
            "beginning?";
    } else {
        box.caption = "Beginning of File Error";
        box.text =
            "The beginning of the viewed file was encountered.  Do you want to start again from "
            "the end of the file?";
    }
    return prompter.ask(box) == kButtonYes;
}

}  // namespace

bool lineMatches(std::string_view line, const LogSearch& search) {
    if (search.text.empty()) return false;
    QString haystack = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    QString needle = QString::fromStdString(search.text);
    if (!search.matchCase) {
        haystack = haystack.toUpper();
        needle = needle.toUpper();
    }
    // Both strings were capitalised before this, so the index stays right even where capitals
    // change the length.
    const qsizetype at = haystack.indexOf(needle);
    if (at < 0) return false;
    if (!search.wholeWord) return true;
    // Only a blank separates words: "error" as a whole word is not found in "error: disk".
    if (at > 0 && haystack.at(at - 1) != QLatin1Char(' ')) return false;
    qsizetype textEnd = haystack.size();
    while (textEnd > 0 && haystack.at(textEnd - 1) == QLatin1Char(' ')) --textEnd;
    const qsizetype after = at + needle.size();
    if (after < textEnd && haystack.at(after) != QLatin1Char(' ')) return false;
    return true;
}

std::optional<std::size_t> findInLines(std::size_t lineCount,
                                       const std::function<std::string_view(std::size_t)>& line,
                                       const LogSearch& search,
                                       std::optional<std::size_t> highlighted, Prompter& prompter) {
    // Positions are kept one above the line index so "before the first line" is 0.
    std::size_t pos;
    // With index 4 highlighted, down starts at position 6 (index 5) and up at position 4 (index
    // 3). Going up from index 0 gives position 0, which asks at once.
    if (search.down) {
        pos = highlighted ? *highlighted + 2 : 1;
    } else {
        pos = highlighted ? *highlighted : lineCount;
    }
    for (;;) {
        if (search.down && pos > lineCount) {
            if (!askToWrap(true, prompter)) return std::nullopt;
            pos = 1;
        } else if (!search.down && pos == 0) {
            if (!askToWrap(false, prompter)) return std::nullopt;
            pos = lineCount;
        }
        // The range check keeps pos - 1 from wrapping below zero in an empty list, and skips
        // positions past the end when the highlighted index is too large.
        if (pos >= 1 && pos <= lineCount && lineMatches(line(pos - 1), search)) return pos - 1;
        if (lineCount == 0) {
            // Nothing to look at: the next pass reaches the end again at once.
            pos = search.down ? lineCount + 1 : 0;
            continue;
        }
        pos = search.down ? pos + 1 : pos - 1;
    }
}

}  // namespace qv
