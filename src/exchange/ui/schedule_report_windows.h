// The Reports menu's schedule and category reports: each reads its rows in the progress
// window "Generating Report" and shows them in the built-in "Report Preview"
// (showReportPreview). BriefReport first asks for its criteria in the "Report Criteria" window,
// then whether to preview or print ("Do you wish to PREVIEW this Report?", runReportWindows);
// PrintOneCategory first asks for the category.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/settings.h"
#include "exchange/schedule_reports.h"
#include "exchange/ui/report_run.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/store.h"
#include "store/warnings.h"

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qv {

class DateField;

// What the reports need from the program. The pickers belong to the schedule's windows.
struct ScheduleReportParts {
    Store& store;
    Prompter& prompter;
    const Settings& settings;
    const Clock& clock;
    // "Select a Category": the chosen category, nullopt on Cancel.
    std::function<std::optional<std::string>(QWidget* parent)> selectCategory;
    // The date picker titled `title`, opened on `start`; `start` again after Cancel.
    std::function<Date(Date start, const std::string& title, QWidget* parent)> pickDate;
    // The printer and the PDF files (the preview's "Save as PDF..."); unset members: the
    // standard dialogs.
    ReportPrinting printing;
};

// "Report Criteria": date range, category and order of the brief schedule.
class ReportCriteriaWindow final : public QDialog {
    Q_OBJECT
  public:
    ReportCriteriaWindow(const ScheduleReportParts& parts, QWidget* parent = nullptr);

    // The criteria as the window shows them (valid after "&Ok").
    const ReportCriteria& criteria() const { return criteria_; }

    QRadioButton* allDates() const { return allDates_; }
    QRadioButton* selectedDates() const { return selectedDates_; }
    DateField* fromField() const { return from_; }
    DateField* toField() const { return to_; }
    QRadioButton* allCategories() const { return allCategories_; }
    QRadioButton* selectedCategory() const { return selectedCategory_; }
    QComboBox* categoryList() const { return categories_; }
    QRadioButton* orderButton(BriefOrder order) const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // "&Ok": takes the criteria; a "From" date after the "To" date (or a date that cannot be
    // read) is refused with a message and the window stays.
    void accept() override;
    void done(int result) override;

  private:
    void fillCategories();
    void updateEnabled();
    void pick(DateField* field, const char* title);

    const ScheduleReportParts& parts_;
    StoreWarnings warnings_;  // a date field left with no date says so through these
    ReportCriteria criteria_;
    QRadioButton* allDates_;
    QRadioButton* selectedDates_;
    DateField* from_;
    DateField* to_;
    QRadioButton* allCategories_;
    QRadioButton* selectedCategory_;
    QComboBox* categories_;
    QButtonGroup* orders_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Reports › Schedule › All in Date Order (SCH:KeyDate) and All in Category Order
// (SCH:KeyCategory).
void PrintSchedule(const ScheduleReportParts& parts, ScheduleKey order, QWidget* parent);
// Reports › Categories: "Category List".
void PrintCategories(const ScheduleReportParts& parts, QWidget* parent);
// Reports › Schedule › Specific Category: the category is picked first; Cancel ends.
void PrintOneCategory(const ScheduleReportParts& parts, QWidget* parent);
// Reports › Schedule › Brief Schedule: "Report Criteria", then "Schedule in Brief" previewed
// or printed as the user answers.
void BriefReport(const ScheduleReportParts& parts, QWidget* parent);

}  // namespace qv
