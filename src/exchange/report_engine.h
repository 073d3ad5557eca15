// The report engine: banded listings rendered on any paged device (a printer, a PDF file, the
// print preview). Every page carries the title band (the title and a header line), the column
// heads, as many records as fit (long texts wrap within their column) and the footer
// "Page N of M". Reports define their columns and hand over their rows.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/progress.h"

class QPagedPaintDevice;

namespace qv {

struct ReportColumn {
    QString heading;      // may hold line breaks: a column that stacks several fields
    int characters = 10;  // the column's share of the page width
};

struct ReportDefinition {
    QString title;   // "Script", "Schedule", ...
    QString header;  // a line under the title on every page; may be empty
    std::vector<ReportColumn> columns;
};

using ReportRow = QStringList;  // one text per column

// "Page N of M" for the footer.
QString reportPageText(int page, int pages);

// Lays the rows out and paints every page on the device; returns the number of pages (0 for
// a report without rows, which paints nothing). `progress` sees one record per row.
int renderReport(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                 QPagedPaintDevice& device, ProgressReport* progress = nullptr);

// Renders the report into a PDF file; false when the file cannot be written.
bool writeReportPdf(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                    const QString& path);

}  // namespace qv
