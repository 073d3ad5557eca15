// Every report previews in the built-in "Report Preview".
#include "exchange/ui/report_preview.h"

#include "exchange/script_report.h"
#include "exchange/ui/report_preview_window.h"

namespace qv {

// Passes a report on to showReportPreview, which returns once the modal preview has closed;
// PrintCurrentScript first builds the definition and rows from a task and its scripting items.
void previewReport(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                   Prompter& prompter, QWidget* parent,
                   std::function<QString(QWidget*)> choosePdf) {
    showReportPreview(report, rows, prompter, parent, std::move(choosePdf));
}

void PrintCurrentScript(const ScheduleRecord& task, const std::vector<ScriptingRecord>& items,
                        Prompter& prompter, QWidget* parent) {
    // Both arguments are temporaries that live until this call returns, so the preview has to stay
    // modal.
    previewReport(scriptReportDefinition(task), scriptReportRows(items), prompter, parent);
}

}  // namespace qv
