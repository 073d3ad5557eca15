// The built-in report preview ("Report Preview"): the report is laid out once, then only the
// page on screen is painted, so the first page shows at once however long the report is. It
// moves by page ("First Page", "Previous Page", "Next Page", "Last Page", "Go To Page.."),
// zooms, marks pages ("&Mark"), saves the pages as PDF and prints all pages, the marked or
// unmarked ones, or a range ("Print Range").
#pragma once

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>
#include <vector>

#include "exchange/report_engine.h"
#include "platform/prompter.h"

class QAction;
class QComboBox;
class QLabel;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace qv {

// "Print Range": which pages go to the printer.
enum class PrintRangeChoice { AllPages, MarkedPages, UnmarkedPages, RangeOfPages };

// The pages (0-based, in order) a choice prints; `from`..`to` are 1-based and inclusive.
std::vector<int> pagesToPrint(PrintRangeChoice choice, const std::vector<bool>& marks, int from,
                              int to);

// The "Print Range" window: "&All Pages", "&Marked Pages Only", "&Unmarked Pages Only" or
// "&Range of Pages" "&From" ... "&To".
class PrintRangeWindow final : public QDialog {
    Q_OBJECT
  public:
    PrintRangeWindow(int pageCount, bool anyMarked, QWidget* parent = nullptr);
    PrintRangeChoice choice() const;
    int from() const;
    int to() const;
    QRadioButton* button(PrintRangeChoice choice) const;
    QSpinBox* fromBox() const { return from_; }
    QSpinBox* toBox() const { return to_; }

  private:
    std::vector<QRadioButton*> buttons_;
    QSpinBox* from_;
    QSpinBox* to_;
};

class ReportPreviewWindow final : public QDialog {
    Q_OBJECT
  public:
    // The definition and rows must outlive the window. `layout` was measured on `printer`.
    ReportPreviewWindow(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                        std::unique_ptr<QPrinter> printer, std::unique_ptr<ReportLayout> layout,
                        Prompter& prompter, std::function<QString(QWidget*)> choosePdf,
                        QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    int pageCount() const;
    int currentPage() const { return page_; }  // 0-based
    // Shows a page (clamped to the report's pages).
    void showPage(int page);
    // The zoom in percent of the page's real size.
    int zoom() const { return zoom_; }
    void setZoom(int percent);

    QLabel* pageIndicator() const { return indicator_; }
    QLabel* pageView() const { return pageView_; }
    // The toolbar's action with this text ("Next Page", "Print..", ...); null when none.
    QAction* action(const QString& text) const;

    // "Save as PDF…": every page into the file `choosePdf` names.
    void saveAsPdf();
    // "&Mark" ("Mark This Page"): marks or unmarks the page shown.
    void toggleMark();
    bool marked(int page) const;
    // "Print..": "Print Range", the print dialog, then the pages on the printer. Says so when no
    // printer is installed.
    void print();
    // Prints the pages (0-based) on a ready printer; false when cancelled or none.
    bool printPages(QPrinter& printer, const std::vector<int>& pages);

    void done(int result) override;

    void zoomIn();
    void zoomOut();
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    // "Go To Page..": asks for the page number in "Go to Page".
    void goToPage();

  private:
    void paintShownPage();

    const ReportDefinition& report_;
    const std::vector<ReportRow>& rows_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<ReportLayout> layout_;
    Prompter& prompter_;
    std::function<QString(QWidget*)> choosePdf_;
    int page_ = 0;
    int zoom_ = 100;
    std::vector<bool> marks_;
    std::vector<QAction*> actions_;
    QComboBox* zoomBox_;
    QLabel* indicator_;
    QScrollArea* scroll_;
    QLabel* pageView_;
};

// Lays the report out in the progress window "Generating Report" and opens the preview on
// it; without rows it says "Nothing to Preview." instead, and Cancel while laying out ends.
void showReportPreview(const ReportDefinition& report, const std::vector<ReportRow>& rows,
                       Prompter& prompter, QWidget* parent,
                       std::function<QString(QWidget*)> choosePdf = {});

}  // namespace qv
