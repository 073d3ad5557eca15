// The windows of the preview-question protocol: the progress window of the reading, the
// report preview, and printing straight to a printer (or, with no printer installed, to a PDF
// file the user chooses).
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "exchange/report_engine.h"
#include "exchange/report_run.h"
#include "platform/prompter.h"

class QPrinter;
class QWidget;

namespace qv {

// How printing reaches a printer. Unset members use the standard windows.
struct ReportPrinting {
    // Whether any printer is installed (unset: QPrinterInfo::availablePrinters()).
    std::function<bool()> printerInstalled;
    // Readies the printer, copies included; false when the user cancelled (unset: the print
    // dialog).
    std::function<bool(QPrinter&, QWidget*)> choosePrinter;
    // The PDF file to write instead, empty when cancelled (unset: the save dialog). Also the
    // preview's "Save as PDF...".
    std::function<QString(QWidget*)> choosePdf;
};

inline constexpr const char* kNoPrinterCaption = "No Printer";
inline constexpr const char* kNoPrinterText =
    "No printer is installed, so the report cannot be printed.\n\nSave the report as a PDF "
    "file instead?";

// Asks for a PDF file (`choosePdf`, unset: the save dialog) and writes the report into it. False
// when no file was chosen or it could not be written (the user has been told).
bool saveReportPdf(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                   Prompter& prompter, QWidget* parent,
                   const std::function<QString(QWidget*)>& choosePdf);

// With no printer installed: asks whether to save the report as a PDF file instead, then does.
bool offerPdfInstead(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                     Prompter& prompter, QWidget* parent,
                     const std::function<QString(QWidget*)>& choosePdf);

// Prints the rows on the printer chosen in the print dialog (its copies are the print
// system's). Without a printer, offers saving a PDF file. True when the pages went out.
bool printReport(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                 Prompter& prompter, QWidget* parent, const ReportPrinting& printing = {});

// RunReport with the progress window, previewReport and printReport.
ReportRunResult runReportWindows(const ReportDefinition& report, ReportReader& reader,
                                 ReportOutput output, Prompter& prompter, QWidget* parent,
                                 const ReportPrinting& printing = {});

}  // namespace qv
