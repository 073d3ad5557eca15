// The schedule and category reports and the "Report Criteria" window.
#include "exchange/ui/schedule_report_windows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "exchange/ui/report_preview_window.h"
#include "platform/qt/progress_window.h"
#include "platform/qt/window_placement_qt.h"
#include "store/open_table.h"
#include "store/table.h"
#include "store/ui/form/record_fields.h"
#include "store/warnings.h"

namespace qv {

namespace {

// Carries the schedule and category reports from the request to the preview or the printer.
// PrintSchedule, PrintCategories and PrintOneCategory pair a report definition with a callback
// that reads the rows, and runReport finishes the reading before it opens the preview. BriefReport
// goes another way: it collects criteria in ReportCriteriaWindow, asks whether to preview or
// print, and hands a reader to runReportWindows. The window stores its criteria in accept once the
// checks have passed, so they are to be read after an accepted exec.
constexpr const char* kCriteriaSection = "ReportCriteria";

// Supplies the field description that both the From and the To box are built on. The name must be
// one the table describes, because the index is used without a check.
const FieldDescriptor& scheduleDateField() {
    const TableDescriptor& table = RecordTraits<ScheduleRecord>::descriptor();
    return table.fields[static_cast<std::size_t>(table.fieldIndex("SCH:Date"))];
}

// Reads the report's rows with the progress window up, then previews them. Cancel while
// reading, or a table that cannot be read, ends the report.
void runReport(const ScheduleReportParts& parts, QWidget* parent,
               const ReportDefinition& definition,
               const std::function<ReportRows(ProgressReport&)>& read) {
    // Declared outside the block so that the rows outlive the progress window, which is gone
    // before the preview opens.
    ReportRows rows;
    {
        ProgressWindow progress(parent);
        progress.setWindowTitle(QString::fromUtf8(
            kGeneratingReport.data(), static_cast<qsizetype>(kGeneratingReport.size())));
        rows = read(progress);
    }
    // Ends quietly: the read callbacks get the prompter themselves, so no message is added here.
    if (!rows.ok || rows.cancelled) return;
    // The rows are local and the preview refers to them without copying, so this call must not
    // return while the preview is still open.
    showReportPreview(definition, rows.rows, parts.prompter, parent, parts.printing.choosePdf);
}

}  // namespace

// Keeps a reference to parts, which must therefore outlive the window. Builds the three boxes,
// sets their starting state, and connects the signals last.
ReportCriteriaWindow::ReportCriteriaWindow(const ScheduleReportParts& parts, QWidget* parent)
    : QDialog(parent), parts_(parts), warnings_(parts.prompter, &parts.store) {
    setWindowTitle(QStringLiteral("Report Criteria"));
    auto* layout = new QVBoxLayout(this);
    const FieldPictures pictures{parts.settings.DateFormat, "T3"};

    auto* dateBox = new QGroupBox(QStringLiteral("Date Range"), this);
    auto* dateGrid = new QGridLayout(dateBox);
    allDates_ = new QRadioButton(QStringLiteral("All"), dateBox);
    selectedDates_ = new QRadioButton(QStringLiteral("Selected"), dateBox);
    from_ = new DateField(scheduleDateField(), pictures, dateBox, true);
    to_ = new DateField(scheduleDateField(), pictures, dateBox, true);
    from_->edit()->setObjectName(QStringLiteral("From"));
    to_->edit()->setObjectName(QStringLiteral("To"));
    // The fields receive a pointer to the member warnings_, which lives as long as the window.
    from_->warnWhenLeft(&warnings_);
    to_->warnWhenLeft(&warnings_);
    auto* fromLabel = new QLabel(QStringLiteral("From:"), dateBox);
    fromLabel->setBuddy(from_->edit());
    auto* toLabel = new QLabel(QStringLiteral("To:"), dateBox);
    toLabel->setBuddy(to_->edit());
    dateGrid->addWidget(allDates_, 0, 0);
    dateGrid->addWidget(selectedDates_, 1, 0);
    dateGrid->addWidget(fromLabel, 1, 1);
    dateGrid->addWidget(from_->widget(), 1, 2);
    dateGrid->addWidget(toLabel, 2, 1);
    dateGrid->addWidget(to_->widget(), 2, 2);
    // The group keeps one of the two buttons checked, so accept and updateEnabled need to look at
    // selectedDates_ alone.
    auto* dateChoice = new QButtonGroup(dateBox);
    dateChoice->addButton(allDates_);
    dateChoice->addButton(selectedDates_);
    allDates_->setChecked(true);
    const Date today = parts.clock.today();
    // Both dates start at today, so switching to "Selected" gives a valid one-day range at once.
    from_->setShownValue(today);
    to_->setShownValue(today);
    from_->calendarButton()->setEnabled(static_cast<bool>(parts.pickDate));
    to_->calendarButton()->setEnabled(static_cast<bool>(parts.pickDate));
    connect(from_->calendarButton(), &QToolButton::clicked, this,
            [this] { pick(from_, "Select \"From\" Date"); });
    connect(to_->calendarButton(), &QToolButton::clicked, this,
            [this] { pick(to_, "Select \"To\" Date"); });
    layout->addWidget(dateBox);

    auto* categoryBox = new QGroupBox(QStringLiteral("Category"), this);
    auto* categoryGrid = new QGridLayout(categoryBox);
    allCategories_ = new QRadioButton(QStringLiteral("All"), categoryBox);
    selectedCategory_ = new QRadioButton(QStringLiteral("Selected"), categoryBox);
    categories_ = new QComboBox(categoryBox);
    categories_->setMinimumContentsLength(20);
    categoryGrid->addWidget(allCategories_, 0, 0);
    categoryGrid->addWidget(selectedCategory_, 1, 0);
    categoryGrid->addWidget(categories_, 1, 1);
    auto* categoryChoice = new QButtonGroup(categoryBox);
    categoryChoice->addButton(allCategories_);
    categoryChoice->addButton(selectedCategory_);
    allCategories_->setChecked(true);
    layout->addWidget(categoryBox);

    auto* orderBox = new QGroupBox(QStringLiteral("Order"), this);
    auto* orderGrid = new QGridLayout(orderBox);
    orders_ = new QButtonGroup(orderBox);
    int place = 0;
    for (const BriefOrderChoice& choice : briefOrders()) {
        auto* button = new QRadioButton(QString::fromLatin1(choice.label), orderBox);
        // The button's id is the order's enum value, which lets accept and orderButton convert
        // between the two by a plain cast.
        orders_->addButton(button, static_cast<int>(choice.order));
        // Fills columns of three from top to bottom: place 4 lands in row 1, column 1.
        orderGrid->addWidget(button, place % 3, place / 3);
        ++place;
    }
    // briefOrders must offer Date, since the group returns null for an id it does not hold.
    orders_->button(static_cast<int>(BriefOrder::Date))->setChecked(true);
    layout->addWidget(orderBox);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("&Ok"), this);
    ok_->setToolTip(QStringLiteral("Proceed with report"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &ReportCriteriaWindow::accept);
    connect(cancel_, &QPushButton::clicked, this, &ReportCriteriaWindow::reject);
    // Watching "Selected" is enough: it also toggles when "All" is chosen, because the group then
    // unchecks it.
    connect(selectedDates_, &QRadioButton::toggled, this, [this] { updateEnabled(); });
    connect(selectedCategory_, &QRadioButton::toggled, this, [this] { updateEnabled(); });

    fillCategories();
    // The buttons were checked before the signals were connected, so the first state has to be
    // applied by hand: with "All" chosen, the dates and the category list start disabled.
    updateEnabled();
    restorePlacement(this, kCriteriaSection);
}

// Gives null for an order that has no button.
QRadioButton* ReportCriteriaWindow::orderButton(BriefOrder order) const {
    return qobject_cast<QRadioButton*>(orders_->button(static_cast<int>(order)));
}

void ReportCriteriaWindow::fillCategories() {
    // The drop-down lists the categories in their key's order; a table that cannot be read
    // leaves it empty (the user was told).
    Table<CategoriesRecord> categories(parts_.store);
    if (!OpenTable(categories, parts_.prompter).ok()) return;
    if (categories.set(CategoriesKey::KeyCategory) != StoreCode::Ok) return;
    // Reads until NoRecord, the normal end. Another failure is reported and stops the loop, and
    // the categories added so far stay in the list.
    for (;;) {
        const StoreCode code = categories.next();
        if (code == StoreCode::NoRecord) break;
        if (code != StoreCode::Ok) {
            StoreWarnings(parts_.prompter, &parts_.store)
                .Warning(WarningKind::RecordFetchError, "Categories");
            break;
        }
        // The blanks at the end are cut so that "Work   " is listed as "Work". accept later takes
        // this same text as the category to report.
        categories_->addItem(QString::fromStdString(
            std::string(withoutTrailingBlanks(categories.record().Category))));
    }
}

// Brings the fields in line with the two "Selected" buttons. The calendar buttons also need a date
// picker, so without one they stay disabled even when a date range is selected.
void ReportCriteriaWindow::updateEnabled() {
    const bool dates = selectedDates_->isChecked();
    from_->widget()->setEnabled(dates);
    to_->widget()->setEnabled(dates);
    from_->calendarButton()->setEnabled(dates && static_cast<bool>(parts_.pickDate));
    to_->calendarButton()->setEnabled(dates && static_cast<bool>(parts_.pickDate));
    categories_->setEnabled(selectedCategory_->isChecked());
}

void ReportCriteriaWindow::pick(DateField* field, const char* title) {
    if (!parts_.pickDate) return;
    const std::int64_t shown = field->shownValue();
    // A shown value of zero or less means the field holds no usable date, and the picker then
    // opens on today.
    const Date start = shown > 0 ? static_cast<Date>(shown) : parts_.clock.today();
    const Date chosen = parts_.pickDate(start, title, this);
    // The picker returns the start date after Cancel, so an unchanged result leaves a valid date
    // untouched. The second condition lets today be picked into a field without a valid date,
    // where today equals the start.
    if (chosen != start || shown <= 0) field->setShownValue(chosen);
}

// Collects the entries into a local copy and checks the dates, then the category, then the
// criteria as a whole. A failed check shows one message, moves the focus and returns before
// QDialog::accept, so the window stays open and criteria_ keeps its former value.
void ReportCriteriaWindow::accept() {
    ReportCriteria criteria;
    criteria.selectedDates = selectedDates_->isChecked();
    if (criteria.selectedDates) {
        const std::int64_t from = from_->shownValue();
        const std::int64_t to = to_->shownValue();
        // From is checked before To, so when neither is valid the message and the focus concern
        // From.
        for (const auto& [value, field, name] :
             {std::tuple{from, from_, "From"}, std::tuple{to, to_, "To"}}) {
            if (value <= 0) {
                parts_.prompter.message(
                    "Report Criteria",
                    std::string("Enter a valid \"") + name + "\" date or choose one with \"...\".",
                    BoxIcon::Exclamation);
                field->edit()->setFocus();
                return;
            }
        }
        criteria.from = static_cast<Date>(from);
        criteria.to = static_cast<Date>(to);
    }
    criteria.selectedCategory = selectedCategory_->isChecked();
    if (criteria.selectedCategory) {
        criteria.category = categories_->currentText().toStdString();
        // The text is empty when the list has no entries, for example because the table could not
        // be opened.
        if (criteria.category.empty()) {
            parts_.prompter.message("Report Criteria", "Choose the category to report.",
                                    BoxIcon::Exclamation);
            categories_->setFocus();
            return;
        }
    }
    // The checked id is the enum value given to the button in the constructor.
    criteria.order = static_cast<BriefOrder>(orders_->checkedId());
    // These checks need the finished criteria, such as a From date after the To date. The message
    // text comes from criteriaProblem, and the focus goes to From.
    if (const auto problem = criteriaProblem(criteria)) {
        parts_.prompter.message("Report Criteria", *problem, BoxIcon::Exclamation);
        from_->edit()->setFocus();
        return;
    }
    criteria_ = criteria;
    QDialog::accept();
}

void ReportCriteriaWindow::done(int result) {
    // Qt routes both accept and reject through done, so the placement is kept after Cancel too. It
    // is saved before the base class hides the window.
    savePlacement(this, kCriteriaSection);
    QDialog::done(result);
}

void PrintSchedule(const ScheduleReportParts& parts, ScheduleKey order, QWidget* parent) {
    const std::string dateFormat = parts.settings.DateFormat;
    // The callback captures locals by reference, which holds because runReport calls it before
    // returning.
    runReport(parts, parent, scheduleReportDefinition(), [&](ProgressReport& progress) {
        return scheduleReportRows(parts.store, parts.prompter, order, dateFormat, progress);
    });
}

void PrintCategories(const ScheduleReportParts& parts, QWidget* parent) {
    runReport(parts, parent, categoryListDefinition(), [&](ProgressReport& progress) {
        return categoryListRows(parts.store, parts.prompter, progress);
    });
}

void PrintOneCategory(const ScheduleReportParts& parts, QWidget* parent) {
    // Without a category picker the report does nothing.
    if (!parts.selectCategory) return;
    const std::optional<std::string> category = parts.selectCategory(parent);
    if (!category) return;
    const std::string dateFormat = parts.settings.DateFormat;
    // The picked category goes into both the definition and the row reading, so the two must be
    // given the same value.
    runReport(parts, parent, oneCategoryDefinition(*category), [&](ProgressReport& progress) {
        return oneCategoryRows(parts.store, parts.prompter, *category, dateFormat, progress);
    });
}

void BriefReport(const ScheduleReportParts& parts, QWidget* parent) {
    ReportCriteria criteria;
    {
        ReportCriteriaWindow window(parts, parent);
        if (window.exec() != QDialog::Accepted) return;
        // The criteria are copied out because the window, which owns them, is destroyed at the end
        // of this block, before the preview question appears.
        criteria = window.criteria();
    }
    const std::optional<ReportOutput> output = AskReportPreview(parts.prompter, false);
    // No answer to the preview question ends the report before a reader is made.
    if (!output) return;
    // The reader is owned here and lent to runReportWindows, so it lives until the run is over.
    const auto reader = briefScheduleReader(parts.store, criteria, parts.settings.DateFormat);
    // How the report went, the user has seen.
    (void)runReportWindows(briefScheduleDefinition(), *reader, *output, parts.prompter, parent,
                           parts.printing);
}

}  // namespace qv
