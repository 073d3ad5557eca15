// The preview-question protocol of reports.
#include "exchange/report_run.h"

#include <string>

namespace qv {

namespace {

// Takes a report from the preview question to its output. One function turns the user's answer
// into an output choice; the other reads all rows into memory and then hands them to the preview
// or print callback. The reading loop pulls one record at a time and counts it, and the counter
// reports to a wrapper that puts a confirming question between the window's Cancel and the real
// stop. No callback runs until reading has ended, so a read failure leaves no partial output.
std::string text(std::string_view view) {
    return std::string(view);
}

// The window's progress with a Cancel the user confirms: a press of Cancel asks whether to
// stop, and No lets the pass go on.
class ConfirmedCancel final : public ProgressReport {
  public:
    ConfirmedCancel(ProgressReport& window, Prompter& prompter)
        : window_(window), prompter_(prompter) {}

    void begin(std::string_view what, std::int64_t total) override { window_.begin(what, total); }
    void advance(std::int64_t done) override { window_.advance(done); }
    void finish(bool cancelled) override { window_.finish(cancelled); }
    bool cancelRequested() override {
        // A confirmed cancel sticks: later polls answer true without asking again.
        if (confirmed_) return true;
        if (!window_.cancelRequested()) return false;
        confirmed_ = prompter_.ask({"Question", text(kReportCancelQuestion), BoxIcon::Question,
                                    kButtonYes | kButtonNo, kButtonNo}) == kButtonYes;
        // After any answer but Yes the window is told to resume, and the pass goes on.
        if (!confirmed_) window_.resume();
        return confirmed_;
    }

  private:
    ProgressReport& window_;
    Prompter& prompter_;
    bool confirmed_ = false;
};

}  // namespace

std::optional<ReportOutput> AskReportPreview(Prompter& prompter, bool offerCancel) {
    const int buttons = kButtonYes | kButtonNo | (offerCancel ? kButtonCancel : 0);
    const int answer =
        prompter.ask({text(kReportPreviewCaption), text(kReportPreviewQuestion), BoxIcon::Question,
                      buttons, offerCancel ? kButtonCancel : kButtonNo});
    if (answer == kButtonYes) return ReportOutput::Preview;
    if (answer == kButtonNo) return ReportOutput::Print;
    // A box closed without an answer where Cancel is not offered comes back as No above.
    return std::nullopt;
}

ReportRunResult RunReport(const ReportRunParts& parts, const ReportDefinition& report,
                          ReportReader& reader, ReportOutput output) {
    const bool previewing = output == ReportOutput::Preview;
    // The reader starts before the window is created, so a failed start returns without showing
    // one.
    if (!reader.start(parts.prompter)) return ReportRunResult::Failed;

    std::vector<ReportRow> rows;
    bool cancelled = false;
    {
        const std::string_view title = previewing ? kGeneratingReport : kPrintingReport;
        // `none` and `window` are declared before `progress`, which keeps a reference to one of
        // them. The enclosing block destroys the window before the questions and notes below
        // appear.
        NoProgress none;
        std::unique_ptr<ProgressReport> window;
        if (parts.progress) window = parts.progress(title);
        ConfirmedCancel progress(window ? *window : none, parts.prompter);
        ProgressCounter counter(progress, title, reader.expected());
        for (;;) {
            const ReportReader::Step step = reader.next(rows, parts.prompter);
            if (step == ReportReader::Step::Failed) {
                counter.finish();
                return ReportRunResult::Failed;
            }
            if (step == ReportReader::Step::End) break;
            // The row just read is already in `rows` when the stop is noticed, so a partial
            // preview includes it.
            if (!counter.recordDone()) {
                cancelled = true;
                break;
            }
        }
        counter.finish();
    }

    if (cancelled) {
        // Printing stops outright; a preview may still show what was read so far.
        if (!previewing) return ReportRunResult::Cancelled;
        const int answer =
            parts.prompter.ask({"Question", text(kReportPartialQuestion), BoxIcon::Question,
                                kButtonYes | kButtonNo, kButtonNo});
        if (answer != kButtonYes) return ReportRunResult::Cancelled;
    }
    if (rows.empty()) {
        parts.prompter.message("NOTE...", previewing ? "Nothing to Preview." : "Nothing to Print.");
        return ReportRunResult::Nothing;
    }
    if (previewing) {
        // `rows` is local to this call: a preview that keeps showing them after it returns needs
        // its own copy.
        if (parts.preview) parts.preview(report, rows);
        return ReportRunResult::Previewed;
    }
    // An unset print callback still gives Printed; a callback that returns false gives Cancelled.
    if (parts.print && !parts.print(report, rows)) return ReportRunResult::Cancelled;
    return ReportRunResult::Printed;
}

}  // namespace qv
