// The built-in report preview: one page painted at a time from a layout measured once.
#include "exchange/ui/report_preview_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "exchange/ui/report_preview.h"
#include "exchange/ui/report_run.h"
#include "platform/qt/progress_window.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {

namespace {

// Shows a report page by page on the screen and prints chosen pages of it. showReportPreview
// measures the layout once under a progress window and hands it, with the printer it was measured
// on, to the preview window. Moving between pages goes through showPage and zooming through
// setZoom; both end in paintShownPage, which paints the current page afresh. print asks for a
// range, turns it into page numbers with pagesToPrint, and has printPages measure a new layout for
// the printer chosen. Page numbers are zero-based inside and one-based wherever the user sees or
// enters them.
constexpr const char* kPlacementSection = "ReportPreview";
// Must stay in ascending order: setZoom, zoomIn and zoomOut search it by bisection and take the
// first and last entries as the limits.
constexpr std::array<int, 7> kZooms{25, 50, 75, 100, 125, 150, 200};

}  // namespace

// Returns zero-based pages in ascending order, with one entry in `marks` for each page of the
// report. `from` and `to` are one-based, inclusive, and used only for RangeOfPages.
std::vector<int> pagesToPrint(PrintRangeChoice choice, const std::vector<bool>& marks, int from,
                              int to) {
    std::vector<int> pages;
    const int count = static_cast<int>(marks.size());
    for (int page = 0; page < count; ++page) {
        const bool mark = marks[static_cast<std::size_t>(page)];
        switch (choice) {
            case PrintRangeChoice::AllPages:
                pages.push_back(page);
                break;
            case PrintRangeChoice::MarkedPages:
                if (mark) pages.push_back(page);
                break;
            case PrintRangeChoice::UnmarkedPages:
                if (!mark) pages.push_back(page);
                break;
            case PrintRangeChoice::RangeOfPages:
                // With five pages, from 2 and to 3 give the pages 1 and 2. If from is above to, no
                // page passes and the result is empty, which print reports to the user.
                if (page + 1 >= from && page + 1 <= to) pages.push_back(page);
                break;
        }
    }
    return pages;
}

PrintRangeWindow::PrintRangeWindow(int pageCount, bool anyMarked, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Range"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    // The order has to be that of the PrintRangeChoice values, because choice and button convert
    // between the enum and a position in buttons_ by a plain cast.
    const char* labels[] = {"&All Pages", "&Marked Pages Only", "&Unmarked Pages Only",
                            "&Range of Pages"};
    for (const char* label : labels) {
        auto* button = new QRadioButton(QString::fromLatin1(label), this);
        group->addButton(button);
        buttons_.push_back(button);
        layout->addWidget(button);
    }
    buttons_[0]->setChecked(true);
    // Without a mark this choice could only give an empty range.
    buttons_[1]->setEnabled(anyMarked);
    auto* range = new QHBoxLayout;
    from_ = new QSpinBox(this);
    to_ = new QSpinBox(this);
    // The lower limit of one keeps the boxes' range valid even for a report without pages.
    for (QSpinBox* box : {from_, to_}) box->setRange(1, std::max(1, pageCount));
    from_->setValue(1);
    to_->setValue(std::max(1, pageCount));
    auto* fromLabel = new QLabel(QStringLiteral("&From"), this);
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel(QStringLiteral("&To"), this);
    toLabel->setBuddy(to_);
    range->addSpacing(20);
    range->addWidget(fromLabel);
    range->addWidget(from_);
    range->addWidget(toLabel);
    range->addWidget(to_);
    range->addStretch();
    layout->addLayout(range);
    auto enableRange = [this] {
        const bool on = buttons_[3]->isChecked();
        from_->setEnabled(on);
        to_->setEnabled(on);
    };
    connect(buttons_[3], &QRadioButton::toggled, this, enableRange);
    // toggled fires only on a change, so the state at opening, with "All Pages" chosen and both
    // boxes disabled, has to be set by hand.
    enableRange();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

PrintRangeChoice PrintRangeWindow::choice() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return static_cast<PrintRangeChoice>(i);
    return PrintRangeChoice::AllPages;
}

int PrintRangeWindow::from() const {
    return from_->value();
}

int PrintRangeWindow::to() const {
    return to_->value();
}

QRadioButton* PrintRangeWindow::button(PrintRangeChoice choice) const {
    return buttons_[static_cast<std::size_t>(choice)];
}

// `layout` must have been measured on `printer`: paintShownPage takes the page size and resolution
// from the one and the contents from the other. The window takes ownership of both.
ReportPreviewWindow::ReportPreviewWindow(const ReportDefinition& report,
                                         const std::vector<ReportRow>& rows,
                                         std::unique_ptr<QPrinter> printer,
                                         std::unique_ptr<ReportLayout> layout, Prompter& prompter,
                                         std::function<QString(QWidget*)> choosePdf,
                                         QWidget* parent)
    : QDialog(parent),
      report_(report),
      rows_(rows),
      printer_(std::move(printer)),
      layout_(std::move(layout)),
      prompter_(prompter),
      choosePdf_(std::move(choosePdf)) {
    setWindowTitle(QStringLiteral("Report Preview"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // Two rows of tools, so that every one shows in a window of ordinary width.
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ReportPreviewTools"));
    auto* pages = new QToolBar(this);
    pages->setObjectName(QStringLiteral("ReportPreviewPages"));
    box->addWidget(tools);
    box->addWidget(pages);
    // The text is also the key by which action() finds the button again. showPage, setZoom and
    // toggleMark look captions up by exact text and use the result unchecked, so a caption changed
    // here must be changed there too.
    auto add = [this](QToolBar* toolbar, const QString& text, const QString& tip,
                      void (ReportPreviewWindow::*slot)(), QKeySequence key = {}) {
        QAction* action = toolbar->addAction(text);
        action->setToolTip(tip);
        action->setStatusTip(tip);
        if (!key.isEmpty()) action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        actions_.push_back(action);
        return action;
    };
    add(tools, QStringLiteral("Exit (Cancel Print)"), QStringLiteral("Close the preview"),
        &ReportPreviewWindow::reject);
    add(tools, QStringLiteral("Print.."), QStringLiteral("Print the report"),
        &ReportPreviewWindow::print);
    add(tools, QStringLiteral("Save as PDF…"), QStringLiteral("Save the pages as a PDF file"),
        &ReportPreviewWindow::saveAsPdf);
    add(tools, QStringLiteral("&Mark"), QStringLiteral("Mark This Page"),
        &ReportPreviewWindow::toggleMark)
        ->setCheckable(true);
    tools->addSeparator();
    add(tools, QStringLiteral("Zoom In"), QStringLiteral("Zoom In"), &ReportPreviewWindow::zoomIn,
        QKeySequence::ZoomIn);
    add(tools, QStringLiteral("Zoom Out"), QStringLiteral("Zoom Out"),
        &ReportPreviewWindow::zoomOut, QKeySequence::ZoomOut);
    tools->addWidget(new QLabel(QStringLiteral(" Zoom: "), tools));
    zoomBox_ = new QComboBox(tools);
    zoomBox_->setToolTip(QStringLiteral("Select Zoom Size"));
    for (const int zoom : kZooms) zoomBox_->addItem(QStringLiteral("%1%").arg(zoom), zoom);
    tools->addWidget(zoomBox_);
    add(pages, QStringLiteral("First Page"), QStringLiteral("First Page"),
        &ReportPreviewWindow::firstPage, QKeySequence(Qt::CTRL | Qt::Key_Home));
    add(pages, QStringLiteral("Previous Page"), QStringLiteral("Previous Page"),
        &ReportPreviewWindow::previousPage, QKeySequence(Qt::Key_PageUp));
    add(pages, QStringLiteral("Next Page"), QStringLiteral("Next Page"),
        &ReportPreviewWindow::nextPage, QKeySequence(Qt::Key_PageDown));
    add(pages, QStringLiteral("Last Page"), QStringLiteral("Last Page"),
        &ReportPreviewWindow::lastPage, QKeySequence(Qt::CTRL | Qt::Key_End));
    add(pages, QStringLiteral("Go To Page.."), QStringLiteral("Go To Page"),
        &ReportPreviewWindow::goToPage);
    pages->addSeparator();
    indicator_ = new QLabel(pages);
    indicator_->setMargin(6);
    pages->addWidget(indicator_);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    pageView_ = new QLabel(scroll_);
    pageView_->setObjectName(QStringLiteral("Page"));
    scroll_->setWidget(pageView_);
    box->addWidget(scroll_, 1);

    zoomBox_->setCurrentIndex(
        static_cast<int>(std::find(kZooms.begin(), kZooms.end(), zoom_) - kZooms.begin()));
    // activated reports only the user's own choice, not setCurrentIndex, so setZoom can update the
    // box without being called again by it.
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int index) { setZoom(zoomBox_->itemData(index).toInt()); });
    marks_.assign(static_cast<std::size_t>(pageCount()), false);
    resize(900, 760);
    restorePlacement(this, kPlacementSection);
    // This comes last because showPage uses the actions, the indicator, the marks and the page
    // view, which must all exist by then.
    showPage(0);
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

int ReportPreviewWindow::pageCount() const {
    return layout_->pageCount();
}

QAction* ReportPreviewWindow::action(const QString& text) const {
    for (QAction* a : actions_)
        if (a->text() == text) return a;
    return nullptr;
}

// Any number may be passed: it is brought into the range of existing pages, so the navigation
// slots need no checks. On the first page previousPage asks for -1 and gets 0. A report without
// pages leaves page_ at 0 and the indicator at page 0.
void ReportPreviewWindow::showPage(int page) {
    page_ = std::clamp(page, 0, std::max(0, pageCount() - 1));
    indicator_->setText(reportPageText(pageCount() == 0 ? 0 : page_ + 1, pageCount()));
    action(QStringLiteral("First Page"))->setEnabled(page_ > 0);
    action(QStringLiteral("Previous Page"))->setEnabled(page_ > 0);
    action(QStringLiteral("Next Page"))->setEnabled(page_ + 1 < pageCount());
    action(QStringLiteral("Last Page"))->setEnabled(page_ + 1 < pageCount());
    action(QStringLiteral("&Mark"))->setChecked(marked(page_));
    paintShownPage();
}

void ReportPreviewWindow::setZoom(int percent) {
    zoom_ = std::clamp(percent, kZooms.front(), kZooms.back());
    // A zoom that is not in the list is kept, but the box stays on its old entry: for 110 the
    // search stops at 125, which is not equal.
    const auto at = std::lower_bound(kZooms.begin(), kZooms.end(), zoom_);
    if (at != kZooms.end() && *at == zoom_)
        zoomBox_->setCurrentIndex(static_cast<int>(at - kZooms.begin()));
    action(QStringLiteral("Zoom In"))->setEnabled(zoom_ < kZooms.back());
    action(QStringLiteral("Zoom Out"))->setEnabled(zoom_ > kZooms.front());
    paintShownPage();
}

void ReportPreviewWindow::zoomIn() {
    // The first entry above the current zoom: 100 and 110 both go to 125. At 200 there is none and
    // nothing happens.
    const auto next = std::upper_bound(kZooms.begin(), kZooms.end(), zoom_);
    if (next != kZooms.end()) setZoom(*next);
}

void ReportPreviewWindow::zoomOut() {
    // The search finds the first entry not below the zoom, and the one before it is the next
    // smaller: 100 goes to 75, while 110 stops at 125 and goes back to 100. At 25 there is nothing
    // before it.
    auto below = std::lower_bound(kZooms.begin(), kZooms.end(), zoom_);
    if (below != kZooms.begin()) setZoom(*--below);
}

void ReportPreviewWindow::firstPage() {
    showPage(0);
}
void ReportPreviewWindow::previousPage() {
    showPage(page_ - 1);
}
void ReportPreviewWindow::nextPage() {
    showPage(page_ + 1);
}
void ReportPreviewWindow::lastPage() {
    showPage(pageCount() - 1);
}

void ReportPreviewWindow::goToPage() {
    bool ok = false;
    const int page =
        QInputDialog::getInt(this, QStringLiteral("Go to Page"), QStringLiteral("Page number:"),
                             page_ + 1, 1, std::max(1, pageCount()), 1, &ok);
    // The user enters a one-based number, so page 1 becomes 0.
    if (ok) showPage(page - 1);
}

void ReportPreviewWindow::paintShownPage() {
    // The page is painted in the printer's units (fonts too: the image claims the printer's
    // resolution), scaled down to the screen's pixels at the zoom.
    const int resolution = printer_->resolution();
    const QPageLayout pageLayout = printer_->pageLayout();
    const QRect full = pageLayout.fullRectPixels(resolution);
    const QRect printable = pageLayout.paintRectPixels(resolution);
    // Screen pixels for each printer unit. At 96 dpi, zoom 100 and a resolution of 1200 this is
    // 0.08, so a page 10200 units wide becomes 816 pixels wide.
    const qreal scale = logicalDpiX() * zoom_ / 100.0 / static_cast<qreal>(std::max(1, resolution));
    QImage image(std::max(1, qRound(full.width() * scale)),
                 std::max(1, qRound(full.height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Converts dots per inch to dots per metre, 1200 becoming 47244. It must be set before the
    // painter is opened, since font sizes in points follow the resolution of the device painted
    // on.
    const int dotsPerMeter = qRound(resolution / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        // The painter lives in its own block so that it has ended before the image is changed and
        // copied to the pixmap.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        // Moves the origin to the corner of the printable area, where a printer's own painter has
        // it. As the scaling is already set, the distance is in printer units: a margin of 600
        // units shifts the page by 48 pixels at a scale of 0.08.
        painter.translate(printable.topLeft() - full.topLeft());
        layout_->paintPage(painter, page_);
    }
    // With the painting done, the image goes back to the screen's resolution before it becomes the
    // pixmap.
    image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    pageView_->setPixmap(QPixmap::fromImage(image));
    // The scroll area is not set to resize its widget, so the label has to follow the image's size
    // here or the scroll range would stay that of the old zoom.
    pageView_->resize(image.size());
}

void ReportPreviewWindow::saveAsPdf() {
    saveReportPdf(report_, rows_, prompter_, this, choosePdf_);
}

void ReportPreviewWindow::toggleMark() {
    // Guards the report without pages, where page_ is 0 but marks_ is empty.
    if (page_ < 0 || page_ >= static_cast<int>(marks_.size())) return;
    const auto at = static_cast<std::size_t>(page_);
    marks_[at] = !marks_[at];
    action(QStringLiteral("&Mark"))->setChecked(marks_[at]);
}

bool ReportPreviewWindow::marked(int page) const {
    return page >= 0 && page < static_cast<int>(marks_.size()) &&
           marks_[static_cast<std::size_t>(page)];
}

// Without an installed printer the PDF is offered in place of the print dialogs. Otherwise the
// range is settled first, so an empty one is refused before a printer is asked for.
void ReportPreviewWindow::print() {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        offerPdfInstead(report_, rows_, prompter_, this, choosePdf_);
        return;
    }
    PrintRangeWindow range(pageCount(),
                           std::find(marks_.begin(), marks_.end(), true) != marks_.end(), this);
    if (range.exec() != QDialog::Accepted) return;
    const std::vector<int> pages = pagesToPrint(range.choice(), marks_, range.from(), range.to());
    if (pages.empty()) {
        prompter_.message("Print Range", "There are no pages in the range chosen.",
                          BoxIcon::Exclamation);
        return;
    }
    QPrintDialog dialog(printer_.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The preview closes only after a complete run; a cancelled or failed one leaves it open.
    if (printPages(*printer_, pages)) accept();
}

bool ReportPreviewWindow::printPages(QPrinter& printer, const std::vector<int>& pages) {
    // The printer chosen may have another page size or resolution: lay out for it. Pages the
    // new layout does not have (a larger paper holds more rows) are left out.
    const ReportLayout layout(report_, rows_, printer);
    std::vector<int> wanted;
    // If page 5 was picked on screen and the new layout has four pages, its index 4 fails this
    // test and is dropped.
    for (const int page : pages)
        if (page >= 0 && page < layout.pageCount()) wanted.push_back(page);
    // Tested before the painter exists, because opening a painter on a printer starts a print job.
    if (wanted.empty()) return false;
    ProgressWindow progress(this);
    progress.setWindowTitle(QStringLiteral("Printing Report"));
    ProgressCounter counter(progress, "Printing Report", static_cast<std::int64_t>(wanted.size()));
    QPainter painter(&printer);
    if (!painter.isActive()) {
        counter.finish();
        return false;
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // Opening the painter has already begun the first page, so a new one is needed only before
        // the later pages; asking for it each time would put a blank sheet in front.
        if (i > 0) printer.newPage();
        layout.paintPage(painter, wanted[i]);
        // Cancel takes effect between pages, so the page being painted is always completed.
        if (!counter.recordDone()) break;
    }
    counter.finish();
    return !counter.cancelled();
}

// The print that ends in accept and the exit that ends in reject both pass through here, so the
// placement is saved in either case.
void ReportPreviewWindow::done(int result) {
    savePlacement(this, kPlacementSection);
    QDialog::done(result);
}

void showReportPreview(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                       Prompter& prompter, QWidget* parent,
                       std::function<QString(QWidget*)> choosePdf) {
    if (rows.empty()) {
        prompter.message("NOTE...", "Nothing to Preview.");
        return;
    }
    // The page layout has to be set on this printer before ReportLayout is built below, because
    // the rows are divided into pages by its measurements.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(report.title);
    // The pages as "Save as PDF…" writes them.
    printer->setPageLayout(reportPageLayout());
    std::unique_ptr<ReportLayout> layout;
    {
        // The block ends the progress window before the preview opens.
        ProgressWindow progress(parent);
        progress.setWindowTitle(QString::fromLatin1(
            kGeneratingReport.data(), static_cast<qsizetype>(kGeneratingReport.size())));
        ProgressCounter counter(progress, kGeneratingReport,
                                static_cast<std::int64_t>(rows.size()));
        layout = std::make_unique<ReportLayout>(report, rows, *printer, &counter);
        counter.finish();
        // Cancelling the layout drops it and shows no preview at all.
        if (counter.cancelled()) return;
    }
    ReportPreviewWindow window(report, rows, std::move(printer), std::move(layout), prompter,
                               std::move(choosePdf), parent);
    // exec returns only when the preview is closed, so the local window and the caller's report
    // and rows last as long as they are needed.
    window.exec();
}

}  // namespace qv
