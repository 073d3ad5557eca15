// The exceptions window: bound fields over the task in hand and the enabling rules.
#include "schedule/ui/schedule_exceptions_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "schedule/task_form_rules.h"
#include "store/table_catalog.h"

namespace qv {

namespace {

// Edits the exception settings of a task record held by reference, through fields bound to columns
// of the schedule table. The constructor loads the fields from the record and calls applyEnabling,
// which runs again whenever one of the four flags is accepted. Nothing reaches the task until
// closeWindow has saved all the fields into a copy. Dismissing the window takes the same path, so
// there is no way to discard the entries.
const FieldDescriptor& scheduleField(const char* name) {
    const TableDescriptor& table = scheduleTable();
    return table.fields[static_cast<std::size_t>(table.fieldIndex(name))];
}

}  // namespace

// task_ is a reference to the caller's record, which must outlive the window.
ScheduleExceptionsWindow::ScheduleExceptionsWindow(ScheduleRecord& task, Prompter& prompter,
                                                   const FieldPictures& pictures,
                                                   std::function<void(QWidget*)> openHolidays,
                                                   QWidget* parent)
    : QDialog(parent), task_(task), warnings_(prompter) {
    setWindowTitle("Exceptions");
    // fields_ takes ownership and the typed pointer is handed back for the named member. Those
    // members therefore own nothing, and the load and save loops reach every field through the one
    // list.
    auto own = [this](auto* field) {
        fields_.emplace_back(field);
        return field;
    };
    weekends_ = own(new FlagField(scheduleField("SCH:ExceptWeekends"), "Except Weekends", this));
    weekdays_ = own(new FlagField(scheduleField("SCH:ExceptWeekdays"), "Except Weekdays", this));
    holidays_ = own(new FlagField(scheduleField("SCH:ExceptHolidays"), "Except Holidays", this));
    timeRange_ = own(new FlagField(scheduleField("SCH:ExceptTime"), "Except Time Range", this));
    begin_ = own(new TimeField(scheduleField("SCH:ExceptTimeBegin"), pictures, this));
    end_ = own(new TimeField(scheduleField("SCH:ExceptTimeEnd"), pictures, this));
    action_ = own(new OptionField(scheduleField("SCH:ShiftType"), "Exception Action",
                                  {"Skip (to Next Valid Day)", "Previous Day", "Next Day"}, this));
    defineHolidays_ = new QPushButton("Define Holidays...", this);
    defineHolidays_->setEnabled(static_cast<bool>(openHolidays));
    auto* close = new QPushButton("Cl&ose", this);
    close->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(weekends_->widget());
    layout->addWidget(weekdays_->widget());
    auto* holidayRow = new QHBoxLayout;
    holidayRow->addWidget(holidays_->widget());
    holidayRow->addWidget(defineHolidays_);
    holidayRow->addStretch();
    layout->addLayout(holidayRow);
    layout->addWidget(timeRange_->widget());
    auto* times = new QGridLayout;
    auto* beginLabel = new QLabel("Begin:", this);
    auto* endLabel = new QLabel("End:", this);
    beginLabel->setBuddy(begin_->edit());
    endLabel->setBuddy(end_->edit());
    times->addWidget(beginLabel, 0, 0);
    times->addWidget(begin_->widget(), 0, 1);
    times->addWidget(endLabel, 0, 2);
    times->addWidget(end_->widget(), 0, 3);
    layout->addLayout(times);
    layout->addWidget(action_->widget());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Loading comes before connecting, so nothing a load sets off can run applyEnabling while some
    // fields are still unfilled. The call at the end of the constructor then sets the first state.
    for (const auto& f : fields_) f->load(&task_);
    for (FlagField* f : {weekends_, weekdays_, holidays_, timeRange_})
        connect(f, &BoundField::accepted, this, &ScheduleExceptionsWindow::applyEnabling);
    connect(close, &QPushButton::clicked, this, &ScheduleExceptionsWindow::closeWindow);
    // The lambda keeps its own copy of the callback, since the constructor's parameter is gone by
    // the time the button is pressed.
    connect(defineHolidays_, &QPushButton::clicked, this, [this, openHolidays] {
        if (openHolidays) openHolidays(this);
    });
    applyEnabling();
}

ScheduleExceptionsWindow::~ScheduleExceptionsWindow() = default;

// Works on a scratch copy of the task with the four flags saved over it, so the rules see what is
// ticked now while the task itself stays unchanged. The holidays and time range flags are never
// disabled here.
void ScheduleExceptionsWindow::applyEnabling() {
    ScheduleRecord shown = task_;
    for (FlagField* f : {weekends_, weekdays_, holidays_, timeRange_}) f->save(&shown, warnings_);
    const ExceptionsLayout layout = exceptionsLayout(shown);
    weekends_->widget()->setEnabled(layout.weekends);
    weekdays_->widget()->setEnabled(layout.weekdays);
    action_->widget()->setEnabled(layout.action);
    begin_->widget()->setEnabled(layout.timeRange);
    end_->widget()->setEnabled(layout.timeRange);
}

// All or nothing: the fields are saved into a copy, and the first one that fails leaves both the
// task and the window as they were. If the begin time, fifth in order, is refused, the four flags
// already saved exist only in the copy.
void ScheduleExceptionsWindow::closeWindow() {
    ScheduleRecord edited = task_;
    for (const auto& f : fields_) {
        if (!f->save(&edited, warnings_)) return;
    }
    task_ = edited;
    QDialog::accept();
}

// Escape also arrives here. When a field cannot be saved the window stays open, because QDialog's
// own reject is not called.
void ScheduleExceptionsWindow::reject() {
    // The window has no Cancel: closing it by its frame keeps what was entered, as Close does.
    closeWindow();
}

}  // namespace qv
