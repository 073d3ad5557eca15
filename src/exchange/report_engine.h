// The report engine: banded listings rendered on any paged device (a printer, a PDF file, the
// report preview). Every page carries the title band (the title and a header line), the column
// heads, as many records as fit (long texts wrap within their column, between words) and the
// footer "Page N of M". Reports define their columns and hand over their rows.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/progress.h"

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace qv {

// A column is never narrower than the widest line of its heading, so no heading is cut.
struct ReportColumn {
    QString heading;      // may hold line breaks: a column that stacks several fields
    int characters = 10;  // the column's share of the page width
    // As wide as the column's widest text instead, so that short values that must not wrap
    // (a date, a time) never do; the other columns share the rest of the width.
    bool fitWidest = false;
};

struct ReportDefinition {
    QString title;   // "Script", "Schedule", ...
    QString header;  // a line under the title on every page; may be empty
    std::vector<ReportColumn> columns;
    QString footer = {};  // at the left of every page's footer (a print date); may be empty
};

// One text per column. Texts after the last column are detail lines: each is printed under
// the record, indented, across the page width (wrapping); empty ones are left out.
using ReportRow = QStringList;

// What the progress window says while a report is read and laid out.
inline constexpr std::string_view kGeneratingReport = "Generating Report";

// "Page N of M" for the footer.
QString reportPageText(int page, int pages);

// A report laid out for one kind of device: which rows go on which page, measured once so
// that pages can be painted in any order (the preview paints only what it shows).
class ReportLayout {
  public:
    // Measures every row for `device` (its page size and resolution); the definition and the
    // rows must outlive the layout. `counter` (may be null) counts one record per row; when it
    // asks to stop, the layout keeps the pages of the rows measured so far.
    ReportLayout(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                 const QPagedPaintDevice& device, ProgressCounter* counter = nullptr);
    ~ReportLayout();
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;

    int pageCount() const;
    int rowsOnPage(int page) const;
    bool cancelled() const;
    // Paints page `page` (0-based) with the painter's origin at the printable area's top left.
    void paintPage(QPainter& painter, int page) const;

  private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// Lays the rows out and paints every page on the device; returns the number of pages (0 for
// a report without rows, which paints nothing). `progress` sees each row twice: measured and
// painted.
int renderReport(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                 QPagedPaintDevice& device, ProgressReport* progress = nullptr);

// The page every report is previewed and saved as PDF on: A4 portrait with margins of 15 mm.
// Printing lays the pages out again on the paper of the printer chosen.
QPageLayout reportPageLayout();

// What writing a report's PDF came to: true when the file is in place, else the reason.
struct [[nodiscard]] PdfWriteResult {
    bool written = false;
    std::string reason;
    explicit operator bool() const { return written; }
};

// Renders the report on reportPageLayout() into a PDF file written beside `path` and put in
// its place only when complete: a failure (a full disk) leaves any old file as it was and
// says why.
PdfWriteResult writeReportPdf(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                              const QString& path);

}  // namespace qv
