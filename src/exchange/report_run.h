// Running a report that first asks whether to preview it: the question, reading the rows while
// a progress window runs (its Cancel asks to be sure, and a cancelled preview may still show
// what was read), the note when there is nothing to show, then the preview or the printer.
// The windows come from the caller, so the protocol runs headless under a ScriptedPrompter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "exchange/report_engine.h"
#include "platform/progress.h"
#include "platform/prompter.h"

namespace qv {

enum class ReportOutput { Preview, Print };

inline constexpr std::string_view kReportPreviewCaption = "Preview";
inline constexpr std::string_view kReportPreviewQuestion = "Do you wish to PREVIEW this Report?";
inline constexpr std::string_view kReportCancelQuestion =
    "Are you sure you want to CANCEL this Report?";
inline constexpr std::string_view kReportPartialQuestion =
    "Report Cancellation Requested!\n\nPreview Report generated so far?";
inline constexpr std::string_view kPrintingReport = "Printing Report";

// "Do you wish to PREVIEW this Report?": Yes previews, No prints. With `offerCancel` the box
// also has Cancel, which gives nullopt (the report ends).
std::optional<ReportOutput> AskReportPreview(Prompter& prompter, bool offerCancel);

// Reads one report's records in its order, one record per call.
class ReportReader {
  public:
    enum class Step { Record, End, Failed };
    virtual ~ReportReader() = default;
    // Opens the table and positions the reading; false when it cannot (the user has been
    // told).
    virtual bool start(Prompter& prompter) = 0;
    // The records the pass expects, for the percentage; 0 when not known.
    virtual std::int64_t expected() = 0;
    // Reads the next record and adds its row. Failed after a read error (the user has been
    // told).
    virtual Step next(std::vector<ReportRow>& rows, Prompter& prompter) = 0;
};

// What a run hands its rows to, and where its progress shows.
struct ReportRunParts {
    Prompter& prompter;
    // The progress window of the reading, captioned `title` ("Generating Report" or
    // "Printing Report"). Unset: no window.
    std::function<std::unique_ptr<ProgressReport>(std::string_view title)> progress;
    std::function<void(const ReportDefinition&, const std::vector<ReportRow>&)> preview;
    // Prints the rows; false when nothing was printed (the print dialog cancelled).
    std::function<bool(const ReportDefinition&, const std::vector<ReportRow>&)> print;
};

enum class [[nodiscard]] ReportRunResult {
    Previewed,  // the preview was shown (with every row or with the rows read before a Cancel)
    Printed,    // the rows went to the printing
    Nothing,    // no rows: "Nothing to Preview." / "Nothing to Print."
    Cancelled,  // cancelled during the reading or at the printer; nothing shown
    Failed,     // the table could not be opened or read
};

// Reads the rows under the progress window and shows or prints them.
ReportRunResult RunReport(const ReportRunParts& parts, const ReportDefinition& report,
                          ReportReader& reader, ReportOutput output);

}  // namespace qv
