// Banded pages: the layout is computed first (which rows go on which page), so that every
// footer can name the page count, then the pages are painted.
#include "exchange/report_engine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <numeric>
#include <optional>

namespace qv {

namespace {

constexpr int kTitlePoints = 14;
constexpr int kTextPoints = 9;
constexpr qreal kGapFactor = 0.35;  // space between records, in lines

struct Layout {
    QRectF page;
    std::vector<qreal> columnX;
    std::vector<qreal> columnWidth;
    qreal bandHeight = 0;  // title, header and column heads
    qreal gap = 6;         // between a column's text and the next column
    qreal footerHeight = 0;
};

QRectF textRect(const Layout& layout, std::size_t column, qreal y, qreal height) {
    return {layout.columnX[column], y, layout.columnWidth[column] - layout.gap, height};
}

qreal rowHeight(const Layout& layout, const ReportRow& row, const QFontMetricsF& metrics) {
    qreal height = metrics.height();
    for (std::size_t c = 0; c < layout.columnX.size() && c < static_cast<std::size_t>(row.size());
         ++c) {
        const QRectF bounds = metrics.boundingRect(textRect(layout, c, 0, 1e6),
                                                   Qt::TextWordWrap | Qt::TextWrapAnywhere, row[c]);
        height = std::max(height, bounds.height());
    }
    return height + metrics.height() * kGapFactor;
}

}  // namespace

QString reportPageText(int page, int pages) {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

int renderReport(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                 QPagedPaintDevice& device, ProgressReport* progress) {
    if (rows.empty()) return 0;
    QPainter painter(&device);
    if (!painter.isActive()) return 0;
    QFont titleFont(QStringLiteral("Sans Serif"), kTitlePoints, QFont::Bold);
    QFont textFont(QStringLiteral("Sans Serif"), kTextPoints);
    QFont headFont(textFont);
    headFont.setBold(true);
    const QFontMetricsF titleMetrics(titleFont, &device);
    const QFontMetricsF textMetrics(textFont, &device);

    Layout layout;
    // The painter's origin is the top left corner of the printable area.
    layout.page = QRectF(0, 0, device.width(), device.height());
    // A fixed number of device units vanishes at printer resolutions: keep a character's width.
    layout.gap = textMetrics.averageCharWidth();
    const int totalChars = std::accumulate(
        report.columns.begin(), report.columns.end(), 0,
        [](int sum, const ReportColumn& column) { return sum + std::max(1, column.characters); });
    qreal x = layout.page.left();
    for (const ReportColumn& column : report.columns) {
        const qreal width = layout.page.width() * std::max(1, column.characters) / totalChars;
        layout.columnX.push_back(x);
        layout.columnWidth.push_back(width);
        x += width;
    }
    // A heading may hold line breaks (one column for several fields); the band grows to it.
    qsizetype headLines = 1;
    for (const ReportColumn& column : report.columns)
        headLines = std::max(headLines, column.heading.count(QLatin1Char('\n')) + 1);
    const qreal headHeight = textMetrics.height() * static_cast<qreal>(headLines);
    layout.bandHeight = titleMetrics.height() * 1.5 +
                        (report.header.isEmpty() ? 0 : textMetrics.height() * 1.5) + headHeight +
                        textMetrics.height() * 0.6;
    layout.footerHeight = textMetrics.height() * 2;

    // Which rows start each page.
    std::vector<qreal> heights;
    heights.reserve(rows.size());
    for (const ReportRow& row : rows) heights.push_back(rowHeight(layout, row, textMetrics));
    const qreal room = layout.page.height() - layout.bandHeight - layout.footerHeight;
    std::vector<std::size_t> pageStarts{0};
    qreal used = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (used > 0 && used + heights[i] > room) {
            pageStarts.push_back(i);
            used = 0;
        }
        used += heights[i];
    }
    const int pages = static_cast<int>(pageStarts.size());

    std::optional<ProgressCounter> counter;
    if (progress) counter.emplace(*progress, "Generating Report", rows.size());
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device.newPage();
        qreal y = layout.page.top();
        painter.setFont(titleFont);
        painter.drawText(QRectF(layout.page.left(), y, layout.page.width(), titleMetrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, report.title);
        y += titleMetrics.height() * 1.5;
        painter.setFont(textFont);
        if (!report.header.isEmpty()) {
            painter.drawText(
                QRectF(layout.page.left(), y, layout.page.width(), textMetrics.height()),
                Qt::AlignLeft | Qt::AlignTop, report.header);
            y += textMetrics.height() * 1.5;
        }
        painter.setFont(headFont);
        for (std::size_t c = 0; c < report.columns.size(); ++c)
            painter.drawText(textRect(layout, c, y, headHeight), Qt::AlignLeft | Qt::AlignTop,
                             report.columns[c].heading);
        y += headHeight + textMetrics.height() * 0.2;
        painter.drawLine(QPointF(layout.page.left(), y), QPointF(layout.page.right(), y));
        y += textMetrics.height() * 0.4;
        painter.setFont(textFont);

        const std::size_t end =
            page + 1 < pages ? pageStarts[static_cast<std::size_t>(page) + 1] : rows.size();
        for (std::size_t i = pageStarts[static_cast<std::size_t>(page)]; i < end; ++i) {
            for (std::size_t c = 0;
                 c < report.columns.size() && c < static_cast<std::size_t>(rows[i].size()); ++c)
                painter.drawText(
                    textRect(layout, c, y, heights[i]),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere,
                    rows[i][static_cast<qsizetype>(c)]);
            y += heights[i];
            if (counter && !counter->recordDone()) break;
        }
        const qreal footerY = layout.page.bottom() - textMetrics.height();
        painter.drawText(
            QRectF(layout.page.left(), footerY, layout.page.width(), textMetrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, reportPageText(page + 1, pages));
        if (counter && counter->cancelled()) break;
    }
    if (counter) counter->finish();
    return pages;
}

bool writeReportPdf(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                    const QString& path) {
    QPdfWriter writer(path);
    writer.setTitle(report.title);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return renderReport(report, rows, writer) > 0;
}

}  // namespace qv
