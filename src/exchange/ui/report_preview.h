// The preview of a report: the built-in "Report Preview" (report_preview_window.h), from which
// the user prints or saves the pages as PDF. PrintCurrentScript is the "Script" report of a
// task.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "exchange/report_engine.h"
#include "platform/prompter.h"
#include "store/records.h"

class QWidget;

namespace qv {

// Shows the pages in the preview (laid out under "Generating Report" in the progress window).
// Without rows it says "Nothing to Preview." instead. `choosePdf` asks for the PDF file of
// "Save as PDF…" (unset: the standard save dialog).
void previewReport(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                   Prompter& prompter, QWidget* parent,
                   std::function<QString(QWidget*)> choosePdf = {});

// "&Print" of the script list: the task's items in the "Script" report's preview.
void PrintCurrentScript(const ScheduleRecord& task, const std::vector<ScriptingRecord>& items,
                        Prompter& prompter, QWidget* parent);

}  // namespace qv
