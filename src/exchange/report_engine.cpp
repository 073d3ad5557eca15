// Banded pages: the layout is computed first (which rows go on which page), so that every
// footer can name the page count, then the pages are painted. Measuring is the costly part of
// a long report, so a row whose texts fit on one line each is measured by its advance alone,
// and the fonts and metrics are made once per layout.
#include "exchange/report_engine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <array>
#include <numeric>
#include <optional>

#include "core/replacing_file.h"

namespace qv {

namespace {

// The PDF writer's output going into a ReplacingFile; the first failed write fails every
// later one, so a file with a gap is never put in place.
class ReplacingFileDevice final : public QIODevice {
  public:
    explicit ReplacingFileDevice(ReplacingFile& file) : file_(file) {}
    bool failed() const { return failed_; }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (failed_ || !file_.write({data, static_cast<std::size_t>(length)})) {
            failed_ = true;
            return -1;
        }
        return length;
    }

  private:
    ReplacingFile& file_;
    bool failed_ = false;
};

constexpr int kTitlePoints = 14;
constexpr int kTextPoints = 9;
constexpr qreal kGapFactor = 0.35;    // space between records, in lines
constexpr qreal kDetailIndent = 2.0;  // detail lines' indent, in lines

// What the layout keeps of a row: its height, the height of its column part, and which of
// its texts wrap (bit n: text n; texts past the 64th are measured again when painted).
struct RowMeasure {
    qreal height = 0;
    qreal columnsHeight = 0;
    std::uint64_t wrapped = 0;
};

qreal widestLine(const QString& text, const QFontMetricsF& metrics) {
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The width of every column within `pageWidth`: its share of the width by characters, but at
// least its heading's widest line; a fitWidest column exactly its widest text. A column that
// would fall below its heading is held there and the others share what is left. When even
// that cannot fit, the plain shares are kept.
std::vector<qreal> columnWidths(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                                qreal pageWidth, qreal gap, const QFontMetricsF& headMetrics,
                                const QFontMetricsF& textMetrics) {
    const std::size_t n = report.columns.size();
    std::vector<qreal> least(n);
    std::vector<qreal> width(n, 0);
    std::vector<bool> settled(n, false);
    for (std::size_t c = 0; c < n; ++c) {
        const ReportColumn& column = report.columns[c];
        least[c] = widestLine(column.heading, headMetrics) + gap;
        if (!column.fitWidest) continue;
        qreal widest = least[c];
        const auto cell = static_cast<qsizetype>(c);
        for (const ReportRow& row : rows)
            if (cell < row.size() && !row[cell].isEmpty())
                widest = std::max(widest, widestLine(row[cell], textMetrics) + gap);
        width[c] = widest;
        settled[c] = true;
    }
    for (;;) {
        qreal remaining = pageWidth;
        int characters = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if (settled[c])
                remaining -= width[c];
            else
                characters += std::max(1, report.columns[c].characters);
        }
        if (remaining < 0) break;
        if (characters == 0) return width;
        bool held = false;
        for (std::size_t c = 0; c < n; ++c) {
            if (settled[c]) continue;
            width[c] = remaining * std::max(1, report.columns[c].characters) / characters;
            if (width[c] < least[c]) {
                width[c] = least[c];
                settled[c] = true;
                held = true;
            }
        }
        if (!held) return width;
    }
    const int totalChars = std::accumulate(
        report.columns.begin(), report.columns.end(), 0,
        [](int sum, const ReportColumn& column) { return sum + std::max(1, column.characters); });
    for (std::size_t c = 0; c < n; ++c)
        width[c] = pageWidth * std::max(1, report.columns[c].characters) / totalChars;
    return width;
}

}  // namespace

struct ReportLayout::Data {
    Data(const ReportDefinition& definition, const std::vector<ReportRow>& rowList,
         const QPagedPaintDevice& device)
        : report(definition),
          rows(rowList),
          titleFont(QStringLiteral("Sans Serif"), kTitlePoints, QFont::Bold),
          textFont(QStringLiteral("Sans Serif"), kTextPoints),
          headFont(textFont),
          titleMetrics(titleFont, &device),
          textMetrics(textFont, &device),
          device(&device) {
        headFont.setBold(true);
        characterAdvances.fill(-1);
    }

    const ReportDefinition& report;
    const std::vector<ReportRow>& rows;
    QFont titleFont;
    QFont textFont;
    QFont headFont;
    QFontMetricsF titleMetrics;
    QFontMetricsF textMetrics;
    const QPaintDevice* device;  // the fonts' resolution for the wrapped texts
    qreal lineHeight = 0;
    qreal ascent = 0;
    QRectF page;
    std::vector<qreal> columnX;
    std::vector<qreal> columnWidth;
    qreal detailX = 0;
    qreal detailWidth = 0;
    qreal gap = 0;         // between a column's text and the next column
    qreal headHeight = 0;  // the column heads (a heading may hold line breaks)
    qreal bandHeight = 0;  // title, header and column heads
    std::vector<RowMeasure> measures;
    mutable std::array<qreal, 256> characterAdvances;  // Latin-1 advances, -1 until measured
    std::vector<std::size_t> pageStarts;
    std::size_t measured = 0;  // rows measured (all of them unless cancelled)
    bool cancelled = false;

    // Whether a text needs wrapping within `width`: it holds a line break or is too wide.
    // Shaping a text to learn its width is the costly part of a layout; most texts are well
    // inside their column, which the sum of their characters' advances (with room for
    // kerning) already shows.
    bool wraps(const QString& text, qreal width) const {
        qreal estimate = 0;
        for (const QChar ch : text) {
            const char16_t code = ch.unicode();
            if (code == u'\n') return true;
            if (code >= characterAdvances.size()) {
                estimate = -1;
                break;
            }
            qreal& advance = characterAdvances[code];
            if (advance < 0) advance = textMetrics.horizontalAdvance(ch);
            estimate += advance;
        }
        if (estimate >= 0 && estimate * 1.05 <= width) return false;
        return textMetrics.horizontalAdvance(text) > width;
    }

    // Breaks `text` into lines of `width`: at word boundaries, and inside a word only when the
    // word alone is wider than the line, so no text is cut and no word split without need.
    std::unique_ptr<QTextLayout> wrappedText(const QString& text, qreal width) const {
        QString lines = text;
        lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
        auto layout = std::make_unique<QTextLayout>(lines, textFont, device);
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += lineHeight;
        }
        layout->endLayout();
        return layout;
    }

    qreal wrappedHeight(const QString& text, qreal width) const {
        return std::max(lineHeight, lineHeight * wrappedText(text, width)->lineCount());
    }

    qreal cellWidth(qsizetype cell) const {
        const auto c = static_cast<std::size_t>(cell);
        return c < columnX.size() ? columnWidth[c] - gap : detailWidth;
    }
    qreal cellX(qsizetype cell) const {
        const auto c = static_cast<std::size_t>(cell);
        return c < columnX.size() ? columnX[c] : detailX;
    }

    RowMeasure measure(const ReportRow& row) const {
        RowMeasure m;
        m.columnsHeight = lineHeight;
        qreal details = 0;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QString& text = row[c];
            if (text.isEmpty()) continue;
            const bool detail = static_cast<std::size_t>(c) >= columnX.size();
            qreal height = lineHeight;
            if (wraps(text, cellWidth(c))) {
                height = wrappedHeight(text, cellWidth(c));
                if (c < 64) m.wrapped |= std::uint64_t{1} << c;
            }
            if (detail)
                details += height;
            else
                m.columnsHeight = std::max(m.columnsHeight, height);
        }
        m.height = m.columnsHeight + details + lineHeight * kGapFactor;
        return m;
    }

    // Texts that fit on one line are drawn at a point, which skips the text layout that
    // drawing into a rectangle costs; the measurement told which ones those are.
    qreal paintCell(QPainter& painter, const QString& text, bool wrapped, qsizetype cell,
                    qreal y) const {
        if (!wrapped) {
            painter.drawText(QPointF(cellX(cell), y + ascent), text);
            return lineHeight;
        }
        const auto layout = wrappedText(text, cellWidth(cell));
        layout->draw(&painter, QPointF(cellX(cell), y));
        return std::max(lineHeight, lineHeight * layout->lineCount());
    }
};

QString reportPageText(int page, int pages) {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

ReportLayout::ReportLayout(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                           const QPagedPaintDevice& device, ProgressCounter* counter)
    : d_(std::make_unique<Data>(report, rows, device)) {
    Data& d = *d_;
    d.lineHeight = d.textMetrics.height();
    d.ascent = d.textMetrics.ascent();
    // The painter's origin is the top left corner of the printable area.
    d.page = QRectF(0, 0, device.width(), device.height());
    // A fixed number of device units vanishes at printer resolutions: keep a character's width.
    d.gap = d.textMetrics.averageCharWidth();
    d.columnWidth = columnWidths(report, rows, d.page.width(), d.gap,
                                 QFontMetricsF(d.headFont, &device), d.textMetrics);
    qreal x = d.page.left();
    for (const qreal width : d.columnWidth) {
        d.columnX.push_back(x);
        x += width;
    }
    d.detailX = d.page.left() + d.lineHeight * kDetailIndent;
    d.detailWidth = d.page.right() - d.detailX;
    // A heading may hold line breaks (one column for several fields); the band grows to it.
    qsizetype headLines = 1;
    for (const ReportColumn& column : report.columns)
        headLines = std::max(headLines, column.heading.count(QLatin1Char('\n')) + 1);
    d.headHeight = d.lineHeight * static_cast<qreal>(headLines);
    d.bandHeight = d.titleMetrics.height() * 1.5 +
                   (report.header.isEmpty() ? 0 : d.lineHeight * 1.5) + d.headHeight +
                   d.lineHeight * 0.6;
    const qreal footerHeight = d.lineHeight * 2;
    const qreal room = d.page.height() - d.bandHeight - footerHeight;

    d.measures.reserve(rows.size());
    qreal used = 0;
    for (const ReportRow& row : rows) {
        const RowMeasure m = d.measure(row);
        if (d.pageStarts.empty() || (used > 0 && used + m.height > room)) {
            d.pageStarts.push_back(d.measures.size());
            used = 0;
        }
        used += m.height;
        d.measures.push_back(m);
        ++d.measured;
        if (counter && !counter->recordDone()) {
            d.cancelled = true;
            break;
        }
    }
}

ReportLayout::~ReportLayout() = default;

int ReportLayout::pageCount() const {
    return static_cast<int>(d_->pageStarts.size());
}

int ReportLayout::rowsOnPage(int page) const {
    if (page < 0 || page >= pageCount()) return 0;
    const auto index = static_cast<std::size_t>(page);
    const std::size_t end =
        index + 1 < d_->pageStarts.size() ? d_->pageStarts[index + 1] : d_->measured;
    return static_cast<int>(end - d_->pageStarts[index]);
}

bool ReportLayout::cancelled() const {
    return d_->cancelled;
}

void ReportLayout::paintPage(QPainter& painter, int page) const {
    const Data& d = *d_;
    if (page < 0 || page >= pageCount()) return;
    const ReportDefinition& report = d.report;
    qreal y = d.page.top();
    painter.setFont(d.titleFont);
    painter.drawText(QRectF(d.page.left(), y, d.page.width(), d.titleMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, report.title);
    y += d.titleMetrics.height() * 1.5;
    painter.setFont(d.textFont);
    if (!report.header.isEmpty()) {
        painter.drawText(QRectF(d.page.left(), y, d.page.width(), d.lineHeight),
                         Qt::AlignLeft | Qt::AlignTop, report.header);
        y += d.lineHeight * 1.5;
    }
    painter.setFont(d.headFont);
    for (std::size_t c = 0; c < report.columns.size(); ++c)
        painter.drawText(
            QRectF(d.columnX[c], y, d.cellWidth(static_cast<qsizetype>(c)), d.headHeight),
            Qt::AlignLeft | Qt::AlignTop, report.columns[c].heading);
    y += d.headHeight + d.lineHeight * 0.2;
    painter.drawLine(QPointF(d.page.left(), y), QPointF(d.page.right(), y));
    y += d.lineHeight * 0.4;
    painter.setFont(d.textFont);

    const auto index = static_cast<std::size_t>(page);
    const std::size_t end = index + 1 < d.pageStarts.size() ? d.pageStarts[index + 1] : d.measured;
    for (std::size_t i = d.pageStarts[index]; i < end; ++i) {
        const ReportRow& row = d.rows[i];
        const RowMeasure& m = d.measures[i];
        qreal detailY = y + m.columnsHeight;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QString& text = row[c];
            if (text.isEmpty()) continue;
            const bool wrapped = c < 64 ? (m.wrapped >> c) & 1 : d.wraps(text, d.cellWidth(c));
            if (static_cast<std::size_t>(c) < d.columnX.size())
                d.paintCell(painter, text, wrapped, c, y);
            else
                detailY += d.paintCell(painter, text, wrapped, c, detailY);
        }
        y += m.height;
    }
    const qreal footerY = d.page.bottom() - d.lineHeight;
    const QRectF footer(d.page.left(), footerY, d.page.width(), d.lineHeight);
    if (!report.footer.isEmpty())
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop, report.footer);
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignTop,
                     reportPageText(page + 1, pageCount()));
}

int renderReport(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                 QPagedPaintDevice& device, ProgressReport* progress) {
    if (rows.empty()) return 0;
    std::optional<ProgressCounter> counter;
    if (progress)
        counter.emplace(*progress, kGeneratingReport, static_cast<std::int64_t>(rows.size()) * 2);
    const ReportLayout layout(report, rows, device, counter ? &*counter : nullptr);
    QPainter painter(&device);
    if (!painter.isActive()) {
        if (counter) counter->finish();
        return 0;
    }
    const int pages = layout.pageCount();
    int painted = 0;
    for (int page = 0; page < pages && !(counter && counter->cancelled()); ++page) {
        if (page > 0) device.newPage();
        layout.paintPage(painter, page);
        ++painted;
        // One count per row painted, so the progress line moves on evenly.
        for (int row = 0; counter && row < layout.rowsOnPage(page); ++row)
            if (!counter->recordDone()) break;
    }
    if (counter) counter->finish();
    return painted;
}

QPageLayout reportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

PdfWriteResult writeReportPdf(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                              const QString& path) {
    if (rows.empty()) return {false, "the report has no rows"};
    ReplacingFile file;
    if (!file.open(path.toStdString())) return {false, systemErrorText(file.error())};
    ReplacingFileDevice device(file);
    device.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&device);
        writer.setTitle(report.title);
        writer.setPageLayout(reportPageLayout());
        pages = renderReport(report, rows, writer);
    }
    if (device.failed()) return {false, systemErrorText(file.error())};
    if (pages == 0) return {false, "the report could not be painted"};
    if (!file.commit()) return {false, systemErrorText(file.error())};
    return {true, {}};
}

}  // namespace qv
