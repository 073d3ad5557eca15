// Reads an iCalendar file for import within stated limits, before libical sees it: a regular
// file of at most kMostCalendarBytes, no property (with its folded lines) longer than
// kMostPropertyBytes, no NUL byte, every BEGIN: with its END:. libical's line splitting grows
// faster than the line, a FIFO or device would block or never end, and libical drops lines
// outside any component without a word: they are named here.
#pragma once

#include <libical/ical.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::ical {

inline constexpr std::uintmax_t kMostCalendarBytes = 16u * 1024 * 1024;
inline constexpr std::size_t kMostPropertyBytes = 64u * 1024;

struct ReadCalendar {
    icalcomponent* root = nullptr;          // the caller frees it (icalcomponent_free)
    std::string problem;                    // why the file is refused, when root is null (escaped)
    std::vector<std::size_t> outsideLines;  // numbers of the lines outside any component
};

ReadCalendar readCalendarFile(const std::string& path);

// Keeps what libical writes to standard error while it lives, so it can be told in the
// program's own words (diagnostics()) instead of reaching the terminal as it stands. Nothing
// else may write to standard error meanwhile.
class LibraryDiagnostics {
  public:
    LibraryDiagnostics();
    ~LibraryDiagnostics();
    LibraryDiagnostics(const LibraryDiagnostics&) = delete;
    LibraryDiagnostics& operator=(const LibraryDiagnostics&) = delete;

    // Ends the capture; each line libical wrote, without its source-file prefix.
    std::vector<std::string> finish();

  private:
    int saved_ = -1;
    int captured_ = -1;
};

}  // namespace qv::ical
