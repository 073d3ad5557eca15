// The organizer's report commands and the "Set Report Title" window.
#include "exchange/ui/organizer_report_windows.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/organizer_reports.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {

namespace {

// Runs three organizer report commands, each a chain of questions that ends in one call of
// runReportWindows. A question answers with an optional, and an empty one ends the command as
// Cancelled before a reader is built. The two To Do commands also ask for a title through the
// modal ReportTitleWindow, while the contacts report goes straight from the preview question to
// its reader. Store, settings, clock and parent window come from the caller's
// OrganizerReportParts.
constexpr std::string_view kTitlePlacement = "SetReportTitle";

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString printDate(const OrganizerReportParts& parts) {
    return reportPrintDate(parts.clock.today(), parts.settings.DateFormat);
}

}  // namespace

ReportTitleWindow::ReportTitleWindow(const QString& prefilled, QWidget* parent)
    : QDialog(parent), entry_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("SetReportTitle"));
    setWindowTitle(QStringLiteral("Set Report Title"));
    // A longer prefill, possible with a long category name, is cut to this length.
    entry_->setMaxLength(kReportTitleLength);
    entry_->setText(prefilled);
    entry_->setMinimumWidth(entry_->fontMetrics().averageCharWidth() * 50);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Report Title:"), this);
    label->setBuddy(entry_);
    layout->addWidget(label);
    layout->addWidget(entry_);
    auto* hint = new QLabel(
        QStringLiteral("Leave the report title blank if you wish to use the default title."), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    restorePlacement(this, kTitlePlacement);
}

// A title of nothing but spaces comes back empty, the same answer as a field left blank.
QString ReportTitleWindow::title() const {
    return entry_->text().trimmed();
}

// QDialog sends both accept and reject through here, so the placement is kept after Cancel as well
// as after Ok.
void ReportTitleWindow::done(int result) {
    savePlacement(this, kTitlePlacement);
    QDialog::done(result);
}

// Callers must keep the two empty-looking answers apart: nullopt means Cancel and stops the
// report, while an empty string is an accepted blank title.
std::optional<QString> AskReportTitle(const QString& prefilled, QWidget* parent) {
    ReportTitleWindow window(prefilled, parent);
    if (window.exec() != QDialog::Accepted) return std::nullopt;
    return window.title();
}

ReportRunResult PrintTodoList(OrganizerReportParts& parts) {
    const std::optional<ReportOutput> output = AskReportPreview(parts.prompter, true);
    if (!output) return ReportRunResult::Cancelled;
    const std::optional<QString> title = AskReportTitle({}, parts.parent);
    if (!title) return ReportRunResult::Cancelled;
    const std::unique_ptr<ReportReader> reader =
        todoByPriorityReader(parts.store, parts.settings.DateFormat);
    // The reader is passed by reference, so the local unique_ptr has to hold it until this call
    // returns.
    return runReportWindows(
        todoReportDefinition(reportTitle(kTodoByPriorityTitle, *title), printDate(parts)), *reader,
        *output, parts.prompter, parts.parent, parts.printing);
}

ReportRunResult PrintTodoByCategory(OrganizerReportParts& parts) {
    if (!parts.selectCategory) return ReportRunResult::Cancelled;
    const std::optional<std::string> category = parts.selectCategory(parts.parent);
    if (!category) return ReportRunResult::Cancelled;
    const std::optional<ReportOutput> output = AskReportPreview(parts.prompter, true);
    if (!output) return ReportRunResult::Cancelled;
    // The category is trimmed for the title only; the reader below gets it exactly as the picker
    // returned it.
    const std::optional<QString> title = AskReportTitle(
        qs(kTodoTitlePrefix) + QString::fromStdString(*category).trimmed(), parts.parent);
    if (!title) return ReportRunResult::Cancelled;
    const std::unique_ptr<ReportReader> reader =
        todoByCategoryReader(parts.store, *category, parts.settings.DateFormat);
    return runReportWindows(
        todoReportDefinition(reportTitle(kTodoByCategoryTitle, *title), printDate(parts)), *reader,
        *output, parts.prompter, parts.parent, parts.printing);
}

ReportRunResult ReportContacts(OrganizerReportParts& parts) {
    const std::optional<ReportOutput> output = AskReportPreview(parts.prompter, false);
    if (!output) return ReportRunResult::Cancelled;
    const std::unique_ptr<ReportReader> reader = contactReportReader(parts.store);
    return runReportWindows(contactReportDefinition(printDate(parts)), *reader, *output,
                            parts.prompter, parts.parent, parts.printing);
}

}  // namespace qv
