// The organizer's reports with their questions: PrintTodoList (the preview question, then
// "Set Report Title"), PrintTodoByCategory (the category picker, the question, the title
// prefilled with the category) and ReportContacts (the question). Preview and printing follow
// runReportWindows.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "core/settings.h"
#include "exchange/ui/report_run.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/store.h"

class QLineEdit;
class QPushButton;

namespace qv {

inline constexpr int kReportTitleLength = 80;

// "Set Report Title": "Report Title:" of up to 80 characters with its hint, "&Ok" and "Cancel".
class ReportTitleWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit ReportTitleWindow(const QString& prefilled, QWidget* parent = nullptr);
    QString title() const;
    QLineEdit* entry() const { return entry_; }
    QPushButton* okButton() const { return ok_; }

  protected:
    void done(int result) override;

  private:
    QLineEdit* entry_;
    QPushButton* ok_;
};

// The title entered (possibly blank: the report's own title); nullopt on Cancel.
std::optional<QString> AskReportTitle(const QString& prefilled, QWidget* parent);

// What the reports work with; everything outlives the calls.
struct OrganizerReportParts {
    Store& store;
    Prompter& prompter;
    const Settings& settings;  // DateFormat
    const Clock& clock;        // the print date
    QWidget* parent = nullptr;
    // The schedule categories' picker, preset to the To Do list's default category
    // ("General"); nullopt when cancelled. Unset: the category report cannot run.
    std::function<std::optional<std::string>(QWidget* parent)> selectCategory;
    ReportPrinting printing;
};

ReportRunResult PrintTodoList(OrganizerReportParts& parts);
ReportRunResult PrintTodoByCategory(OrganizerReportParts& parts);
ReportRunResult ReportContacts(OrganizerReportParts& parts);

}  // namespace qv
