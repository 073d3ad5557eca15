// The report preview window with its extra "Save as PDF..." action.
#include "exchange/ui/report_preview.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

#include "exchange/script_report.h"
#include "platform/qt/progress_window.h"

namespace qv {

namespace {

// The preview's own "Print" action, found by its text (Qt gives it no name).
QAction* printAction(QToolBar* toolbar) {
    for (QAction* action : toolbar->actions())
        if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Print")) return action;
    return nullptr;
}

}  // namespace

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
                             progress.setWindowTitle(QStringLiteral("Generating Report"));
                             renderReport(report, rows, *target, &progress);
                         } else {
                             renderReport(report, rows, *target);
                         }
                     });
    if (auto* toolbar = preview.findChild<QToolBar*>()) {
        // Without a printer Qt's print dialog would offer nothing useful (or nothing at all):
        // say so, and leave saving as PDF as the way to keep the pages.
        if (QAction* print = printAction(toolbar)) {
            QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
            QObject::connect(print, &QAction::triggered, &preview, [&] {
                if (QPrinterInfo::availablePrinters().isEmpty()) {
                    prompter.message("No Printer", std::string(kPreviewNoPrinterText),
                                     BoxIcon::Exclamation);
                    return;
                }
                QPrintDialog dialog(&printer, &preview);
                dialog.setWindowTitle(QStringLiteral("Print"));
                if (dialog.exec() != QDialog::Accepted) return;
                if (auto* pages = preview.findChild<QPrintPreviewWidget*>()) pages->print();
                preview.accept();
            });
        }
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
