// The report preview window with its extra "Save as PDF..." action.
#include "exchange/ui/report_preview.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "exchange/script_report.h"
#include "platform/qt/progress_window.h"

namespace qv {

void previewReport(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                   Prompter& prompter, QWidget* parent,
                   std::function<QString(QWidget*)> choosePdf) {
    if (rows.empty()) {
        prompter.message("NOTE...", "Nothing to Preview.");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Report Preview"));
    bool first = true;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) {
                         // The first rendering runs in the progress window; repaints are quick.
                         if (first) {
                             first = false;
                             ProgressWindow progress(parent);
                             renderReport(report, rows, *target, &progress);
                         } else {
                             renderReport(report, rows, *target);
                         }
                     });
    if (auto* toolbar = preview.findChild<QToolBar*>()) {
        QAction* save = toolbar->addAction(QStringLiteral("Save as PDF…"));
        QObject::connect(save, &QAction::triggered, &preview, [&] {
            const QString path =
                choosePdf ? choosePdf(&preview)
                          : QFileDialog::getSaveFileName(&preview, QStringLiteral("Save as PDF"),
                                                         report.title + QStringLiteral(".pdf"),
                                                         QStringLiteral("PDF (*.pdf)"));
            if (path.isEmpty()) return;
            if (!writeReportPdf(report, rows, path))
                prompter.message("Save as PDF",
                                 "The file " + path.toStdString() + " could not be written.");
        });
    }
    preview.exec();
}

void PrintCurrentScript(const ScheduleRecord& task, const std::vector<ScriptingRecord>& items,
                        Prompter& prompter, QWidget* parent) {
    previewReport(scriptReportDefinition(task), scriptReportRows(items), prompter, parent);
}

}  // namespace qv
