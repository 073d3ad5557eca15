// The protocol's windows: the progress window captioned by what the run does, the preview,
// the print dialog, and the PDF file offered when no printer is installed.
#include "exchange/ui/report_run.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "exchange/ui/report_preview.h"
#include "platform/qt/file_dialogs.h"
#include "platform/qt/progress_window.h"

namespace qv {

namespace {

// Takes a report to the screen, a printer or a PDF file. runReportWindows gives RunReport
// callbacks for progress, preview and printing. The print callback enters printReport, which turns
// to offerPdfInstead when no printer is installed, and a Yes there leads on to saveReportPdf. The
// functions share no state: the prompter and the parent window are passed down, and the boolean
// results tell whether output was produced.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

bool saveReportPdf(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                   Prompter& prompter, QWidget* parent,
                   const std::function<QString(QWidget*)>& choosePdf) {
    // A set choosePdf replaces the dialog entirely, suggested name included. Otherwise a report
    // titled "Category List" is offered as "Category List.pdf".
    const QString path = choosePdf ? choosePdf(parent)
                                   : chooseFileToSave(parent, QStringLiteral("Save as PDF"),
                                                      report.title + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path counts as cancelled and ends without a message, so a false result alone does
    // not tell a cancel from a failed write.
    if (path.isEmpty()) return false;
    const PdfWriteResult written = writeReportPdf(report, rows, path);
    if (written) return true;
    prompter.message(
        "Save as PDF",
        "The file " + path.toStdString() + " could not be written: " + written.reason + ".",
        BoxIcon::Exclamation);
    return false;
}

bool offerPdfInstead(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                     Prompter& prompter, QWidget* parent,
                     const std::function<QString(QWidget*)>& choosePdf) {
    // Any answer other than Yes declines, and printReport then returns false as well.
    if (prompter.ask({kNoPrinterCaption, kNoPrinterText, BoxIcon::Question, kButtonYes | kButtonNo,
                      kButtonNo}) != kButtonYes)
        return false;
    return saveReportPdf(report, rows, prompter, parent, choosePdf);
}

bool printReport(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                 Prompter& prompter, QWidget* parent, const ReportPrinting& printing) {
    const bool installed = printing.printerInstalled ? printing.printerInstalled()
                                                     : !QPrinterInfo::availablePrinters().isEmpty();
    // Qt would otherwise fall back to a file printer without a word.
    if (!installed) return offerPdfInstead(report, rows, prompter, parent, printing.choosePdf);

    // The same printer object goes through the choice and then into renderReport, so the settings
    // made in the dialog apply to the rendering.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    bool chosen = false;
    // A set choosePrinter bypasses the dialog and the page options switched off for it below.
    if (printing.choosePrinter) {
        chosen = printing.choosePrinter(printer, parent);
    } else {
        QPrintDialog dialog(&printer, parent);
        // Every page is printed: the report renders as a whole.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        chosen = dialog.exec() == QDialog::Accepted;
    }
    if (!chosen) return false;
    ProgressWindow progress(parent);
    progress.setWindowTitle(qs(kPrintingReport));
    // A result of zero or less leads to the message below, which names the chosen printer.
    if (renderReport(report, rows, printer, &progress) > 0) return true;
    prompter.message(
        "Print", "The report could not be printed on " + printer.printerName().toStdString() + ".",
        BoxIcon::Exclamation);
    return false;
}

ReportRunResult runReportWindows(const ReportDefinition& report, ReportReader& reader,
                                 ReportOutput output, Prompter& prompter, QWidget* parent,
                                 const ReportPrinting& printing) {
    // The three callbacks start empty and are filled in below, before RunReport gets them.
    ReportRunParts parts{prompter, {}, {}, {}};
    // The caller owns the window it receives, and a new one is made for each call.
    parts.progress = [parent](std::string_view title) -> std::unique_ptr<ProgressReport> {
        auto window = std::make_unique<ProgressWindow>(parent);
        window->setWindowTitle(qs(title));
        return window;
    };
    // The captures by reference hold because RunReport runs before this function returns.
    parts.preview = [&](const ReportDefinition& shown, const std::vector<ReportRow>& rows) {
        previewReport(shown, rows, prompter, parent, printing.choosePdf);
    };
    parts.print = [&](const ReportDefinition& printed, const std::vector<ReportRow>& rows) {
        return printReport(printed, rows, prompter, parent, printing);
    };
    return RunReport(parts, report, reader, output);
}

}  // namespace qv
