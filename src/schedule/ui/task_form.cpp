// The task form: its field blocks, its two layouts and the actions of its fields and buttons.
#include "schedule/ui/task_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/pictures.h"
#include "schedule/schedule_exceptions.h"
#include "schedule/ui/schedule_exceptions_window.h"
#include "schedule/ui/task_field_layout.h"
#include "schedule/ui/task_field_texts.h"
#include "schedule/ui/task_file_dialogs.h"
#include "store/open_table.h"
#include "store/ui/form/form_pager.h"

namespace qv {

namespace {

// Builds one window for six kinds of task entry, as tabs or as a wizard, and carries a task from
// its defaults to the stored record. The constructor lays out the blocks the kind needs and then
// connects their entries; a block left out leaves its pointers unset, which the later steps test
// before use. startTask() prepares the defaults and opens the record, opened() adjusts it, and
// recordShown() shows or hides entries to suit it. On saving, beforeComplete() checks the task and
// arranges for its exceptions to be applied within the write, and done() reports the stored task.
// An insert holds a reserved ID from the start, so leaving without saving must also remove the
// script items kept under that ID.
bool isWizard(TaskFormKind kind) {
    return kind != TaskFormKind::UpdateSchedule && kind != TaskFormKind::FastAdd;
}

QLabel* explanation(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Nothing is shown here: the request is kept and answered at once with its default button, so code
// running inside a write never waits for the user.
int HeldBoxes::ask(const MessageBoxRequest& request) {
    held_.push_back(request);
    return request.defaultButton;
}

void HeldBoxes::showOn(Prompter& prompter) {
    // The list is emptied before the first box is shown, so each request is shown once and one
    // held meanwhile waits for the next call.
    const std::vector<MessageBoxRequest> boxes = std::move(held_);
    held_.clear();
    for (const MessageBoxRequest& box : boxes) prompter.ask(box);
}

// The base class is constructed first and takes its entry from `tables` while that pointer still
// owns it; only afterwards is it moved into tables_. Without a settings store of its own, the
// rules use the main store.
TaskForm::TaskForm(TaskFormKind kind, TaskFormParts& parts, std::unique_ptr<TaskFormTables> tables)
    : RecordForm(*tables->entry, parts.prompter, FieldPictures{parts.settings.DateFormat, "T3"}),
      parts_(parts),
      tables_(std::move(tables)),
      rules_(kind, parts.clock, parts.prompter, parts.settings.UserID, parts.settingsIni,
             parts.settingsStore ? parts.settingsStore : &parts.store, parts.startFolder) {
    switch (kind) {
        case TaskFormKind::UpdateSchedule:
            setWindowTitle("Update the Schedule");
            break;
        case TaskFormKind::AddProgramWizard:
            setWindowTitle("Add Program Wizard");
            break;
        case TaskFormKind::AddMessageWizard:
            setWindowTitle("Add Message Wizard");
            break;
        case TaskFormKind::AddTaskWizard:
            setWindowTitle("Add Task Wizard");
            break;
        case TaskFormKind::FastAdd:
            setWindowTitle("Reply...");
            break;
        case TaskFormKind::SpecialEventWizard:
            setWindowTitle("Reschedule");
            break;
    }
    if (isWizard(kind)) {
        buildWizard();
    } else {
        buildTabs();
    }
    // The connections need the entries, so this must follow the building of the layout.
    wireActions();
    if (kind == TaskFormKind::UpdateSchedule) setPlacement("UpdateSchedule", parts.placementIni);
}

TaskForm::~TaskForm() {
    // The entry form and its tables go with this window.
    const std::int32_t reserved = reservedId();
    // The ID is read before this call because reservedId() gives 0 once no insert is being edited.
    abandon();
    dropScriptOf(reserved);
}

// Zero stands for no reserved record: nothing is being edited, or an existing task is being
// changed. dropScriptOf() takes it as nothing to do, so the items of an existing task are left
// alone.
std::int32_t TaskForm::reservedId() {
    return editing() && request() == FormRequest::Insert ? record().ID : 0;
}

void TaskForm::dropScriptOf(std::int32_t taskId) {
    // Script items given to a task that was never added (copied along, or entered through
    // "&Scripting") would otherwise pass to the next task to get that identity.
    if (taskId != 0 && OpenTable(tables_->items, parts_.prompter).ok())
        deleteScriptItems(tables_->items, taskId, parts_.prompter);
}

void TaskForm::reject() {
    // Taken before the base class ends the entry, and used after it, as in the destructor.
    const std::int32_t reserved = reservedId();
    RecordForm::reject();
    dropScriptOf(reserved);
}

FlagField* TaskForm::flag(const char* fieldName) const {
    return dynamic_cast<FlagField*>(field(fieldName));
}

// Titles come back with their mnemonic mark, such as "&When", in the tabbed form. The result is
// empty when neither layout has been built.
QString TaskForm::currentPageTitle() const {
    if (pager_) return pager_->currentTitle();
    return tabs_ ? tabs_->tabText(tabs_->currentIndex()) : QString();
}

// --- Field blocks

QWidget* TaskForm::makeOption(const char* field, const QString& title, const QStringList& choices,
                              QWidget* page) {
    // The field is created under its name and only its widget goes back to the shared layout code.
    // The add...Block() methods fetch the field itself afterwards through bound().
    return optionField(field, title, choices, page)->widget();
}
QWidget* TaskForm::makeDropList(const char* field, QWidget* page) {
    return dropListField(field, page)->widget();
}
QWidget* TaskForm::makeText(const char* field, QWidget* page, int width) {
    TextField* text = textField(field, page);
    // A width of 0 leaves the entry's own minimum. Otherwise the characters are turned into
    // pixels: 30 characters at an average of 7 pixels give 210.
    if (width)
        text->edit()->setMinimumWidth(text->edit()->fontMetrics().averageCharWidth() * width);
    return text->widget();
}
QWidget* TaskForm::makeMemo(const char* field, QWidget* page) {
    return memoField(field, page)->widget();
}
QWidget* TaskForm::makeFlag(const char* field, const QString& label, QWidget* page) {
    return flagField(field, label, page)->widget();
}
QWidget* TaskForm::makeNumber(const char* field, QWidget* page) {
    // Entry is limited to 0 through 999999, and the box is kept to about ten characters wide.
    NumberField* number = numberField(field, 0, 999999, page);
    number->edit()->setMaximumWidth(number->edit()->fontMetrics().averageCharWidth() * 10);
    return number->widget();
}
QWidget* TaskForm::makeDate(const char* field, QWidget* page) {
    DateField* date = dateField(field, page, true);
    // Without a calendar callback the button stays visible but disabled; pickDate() makes the same
    // test before calling it.
    date->calendarButton()->setEnabled(static_cast<bool>(parts_.calendar));
    return date->widget();
}
QWidget* TaskForm::makeTime(const char* field, QWidget* page) {
    return timeField(field, page)->widget();
}

// Finds a field the layout code has just made, by the same name, and gives null if it is of
// another type. Call it only after the block holding the field is laid out, and keep the names
// equal to those used there.
template <class F>
F* TaskForm::bound(const char* name) const {
    return dynamic_cast<F*>(field(name));
}

void TaskForm::addTaskTypeBlock(QWidget* page) {
    layTaskTypeBlock(*this, page);
    taskType_ = bound<OptionField>("SCH:TaskType");
}

void TaskForm::addCategoryBlock(QWidget* page, const QString& hint) {
    // An empty hint becomes null, so that no blank label takes up room above the fields.
    layCategoryBlock(*this, page, hint.isEmpty() ? nullptr : explanation(hint, page));
    category_ = bound<DropListField>("SCH:Category");
    description_ = bound<TextField>("SCH:Description");
}

void TaskForm::addCommandBlock(QWidget* page) {
    auto* grid = new QGridLayout;
    command_ = textField("SCH:Command", page);
    command_->edit()->setMinimumWidth(command_->edit()->fontMetrics().averageCharWidth() * 50);
    path_ = textField("SCH:Path", page);
    commandLabel_ = new QLabel("Comman&d:", page);
    // The buddy makes the caption's mnemonic, Alt+D here, move the keyboard to the entry.
    commandLabel_->setBuddy(command_->edit());
    pathLabel_ = new QLabel("Start &in:", page);
    pathLabel_->setBuddy(path_->edit());
    browseProgram_ = new QPushButton("Brows&e", page);
    commandTip_ = explanation(
        "TIP:  If you just want to use scripting, enter \"N/A\" as the command above.", page);
    scripting_ = new QPushButton("&Scripting", page);
    // The button needs a way to open the script, and a given availability check must agree; with
    // no check given, the callback alone is enough. This is decided once, while the form is built.
    scripting_->setEnabled(parts_.openScript &&
                           (!parts_.scriptingAvailable || parts_.scriptingAvailable()));
    grid->addWidget(commandLabel_, 0, 0);
    grid->addWidget(command_->widget(), 0, 1);
    grid->addWidget(browseProgram_, 0, 2);
    grid->addWidget(commandTip_, 1, 1, 1, 2);
    grid->addWidget(pathLabel_, 2, 0);
    grid->addWidget(path_->widget(), 2, 1, 1, 2);
    grid->addWidget(scripting_, 3, 2);
    // The cast is unchecked, so each page given to this block must already have a box layout. Both
    // buildTabs() and wizardPage() set one up first.
    static_cast<QBoxLayout*>(page->layout())->addLayout(grid);
}

void TaskForm::addMessageBlock(QWidget* page) {
    layMessageBlock(*this, page);
    message_ = bound<MemoField>("SCH:Message");
}

void TaskForm::addScheduleBlock(QWidget* page) {
    // The button is made by the callback at the point where the layout reaches it, which keeps the
    // tab order. except_ is thus set during this call and can be connected later in wireActions().
    const ScheduleBlock block = layScheduleBlock(
        *this, page, [this](QWidget* on) { return except_ = new QPushButton("E&xcept", on); });
    everyGroup_ = block.every;
    everyLabel_ = block.everyLabel;
    scheduleType_ = bound<OptionField>("SCH:ScheduleType");
    // These lists are filled from the same tables that name the fields, so a flag added to a table
    // is also connected and shown or hidden with the rest.
    for (const FlagText& o : kOrdinals) ordinals_.push_back(bound<FlagField>(o.field));
    monthEnd_ = bound<FlagField>("SCH:LastDayofMonth");
    for (const FlagText& w : kWeekdays) weekdays_.push_back(bound<FlagField>(w.field));
    every_ = bound<NumberField>("SCH:Every");
    everyType_ = bound<OptionField>("SCH:EveryType");
}

void TaskForm::addWhenBlock(QWidget* page) {
    const TaskFormKind kind = rules_.kind();
    const bool wizard = isWizard(kind);
    const bool fast = kind == TaskFormKind::FastAdd;
    WhenTexts texts;
    if (wizard || fast) texts.skip = "&Skip First Time";
    // The special event is also a wizard, so this must come after the general wizard text in order
    // to replace it.
    if (kind == TaskFormKind::SpecialEventWizard)
        texts.skip = "Skip next regular occurance of task being copied";
    if (fast) {
        texts.date = "&Date:";
        texts.warning = "Ad&vance Date:";
    }
    MakeWidget lastRunDate, lastRunTime;
    // Only this kind gets the row for the last run. In the others both callbacks stay empty,
    // lastRunDate_ is not set, and recordShown() passes over the row.
    if (kind == TaskFormKind::UpdateSchedule) {
        lastRunDate = [this](QWidget* on) { return lastRunDate_ = new QLabel(on); };
        lastRunTime = [this](QWidget* on) { return lastRunTime_ = new QLabel(on); };
    }
    QWidget* note = wizard
                        ? explanation("Leave blank for no warning that this task will occur.", page)
                        : nullptr;
    // The callbacks run inside this call and store their labels through `this`, while the time
    // caption comes back in the result.
    timeLabel_ = layWhenBlock(*this, page, texts, lastRunDate, lastRunTime, note).timeLabel;
    date_ = bound<DateField>("SCH:Date");
    time_ = bound<TimeField>("SCH:Time");
    warnDate_ = bound<DateField>("SCH:AdvanceWarnDate");
    warnTime_ = bound<TimeField>("SCH:AdvanceWarnTime");
    skipNext_ = bound<FlagField>("SCH:SkipNextTime");
}

void TaskForm::addAdvancedBlock(QWidget* page) {
    // The two buttons are made in the order listed, beside the sound file's entry. alarmChosen()
    // and alarmFileAccepted() are later connected to the fields fetched below.
    layAdvancedBlock(*this, page,
                     {[this](QWidget* on) { return browseSound_ = new QPushButton("Brows&e", on); },
                      [this](QWidget* on) { return play_ = new QPushButton("&Play", on); }});
    alarm_ = bound<FlagField>("SCH:Alarm");
    alarmFile_ = bound<TextField>("SCH:AlarmFile");
    for (const FlagText& o : kOptions) options_.push_back(bound<FlagField>(o.field));
}

// --- Layouts

void TaskForm::buildTabs() {
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    // Gives each tab a vertical layout before any block is added, since the blocks expect to find
    // one on their page.
    auto page = [this](const QString& title) {
        auto* w = new QWidget(tabs_);
        new QVBoxLayout(w);
        tabs_->addTab(w, title);
        pageTitles_.push_back(title);
        return w;
    };
    if (rules_.kind() == TaskFormKind::FastAdd) {
        addCategoryBlock(page("&Message"),
                         "Select the category and optionally enter a brief "
                         "description or \"title\".");
        addMessageBlock(tabs_->widget(0));
        // The category shares this tab with the message. recordShown() hides a message tab only
        // when there is a task type entry, and this form has none, so the tab stays.
        messagePage_ = 0;
        QWidget* when = page("&When");
        addScheduleBlock(when);
        addWhenBlock(when);
        addAdvancedBlock(page("&Advanced"));
    } else {
        QWidget* task = page("&Task");
        addTaskTypeBlock(task);
        addCategoryBlock(task);
        // The count before a tab is added is the index that tab will get: with only the task tab
        // present it is 1, and the message tab then gets 2.
        commandPage_ = tabs_->count();
        addCommandBlock(page("&Command"));
        messagePage_ = tabs_->count();
        addMessageBlock(page("&Message"));
        QWidget* when = page("&When");
        addScheduleBlock(when);
        addWhenBlock(when);
        addAdvancedBlock(page("&Advanced"));
    }
    // The stretch goes in after all blocks, so that spare height falls below the entries and does
    // not spread them apart.
    for (int i = 0; i < tabs_->count(); ++i)
        static_cast<QBoxLayout*>(tabs_->widget(i)->layout())->addStretch();
    addOkCancelRow(layout);
}

// The explanation, if any, is put into the layout before the caller adds its blocks, so it stands
// at the top of the page.
QWidget* TaskForm::wizardPage(const QString& title, const QString& text) {
    QWidget* page = pager_->addPage(title);
    auto* box = new QVBoxLayout(page);
    if (!text.isEmpty()) box->addWidget(explanation(text, page));
    pageTitles_.push_back(title);
    return page;
}

void TaskForm::buildWizard() {
    auto* layout = new QVBoxLayout(this);
    // The pager is given the form's own OK and Cancel buttons and asks skipsPage() about a page by
    // its index, so a choice made on an earlier page can decide whether a later one is shown.
    pager_ = new FormPager(okButton(), cancelButton(), this,
                           [this](int page) { return skipsPage(page); });
    layout->addWidget(pager_);
    const QString program = "Application to start...";
    const QString when = "When to start it...";
    const QString describing = "Describing it...";
    const QString fancy = "The fancy stuff...";
    const QString message = "The message to display...";
    auto whenPage = [&](bool withSchedule) {
        QWidget* page = wizardPage("&When", when);
        // The special event leaves the schedule out. scheduleType_ then stays unset, and both
        // wireActions() and recordShown() pass over the whole schedule block.
        if (withSchedule) addScheduleBlock(page);
        addWhenBlock(page);
    };
    switch (rules_.kind()) {
        case TaskFormKind::AddProgramWizard:
            addCommandBlock(wizardPage("&Command", program));
            whenPage(true);
            addCategoryBlock(wizardPage("&Category", describing));
            addAdvancedBlock(wizardPage("&Advanced", fancy));
            break;
        case TaskFormKind::AddMessageWizard: {
            QWidget* page = wizardPage("&Message", describing);
            addCategoryBlock(page);
            addMessageBlock(page);
            whenPage(true);
            addAdvancedBlock(wizardPage("&Advanced", fancy));
            break;
        }
        case TaskFormKind::AddTaskWizard:
            addTaskTypeBlock(wizardPage("&Task", "What the task does..."));
            addCategoryBlock(wizardPage("&Category", describing));
            // This index and the message page's are written by hand: task 0, category 1, command
            // 2, message 3. Adding or moving a page before them means changing both, or
            // skipsPage() would test the wrong page.
            commandPage_ = 2;
            addCommandBlock(wizardPage("&Command", program));
            messagePage_ = 3;
            addMessageBlock(wizardPage("&Message", message));
            whenPage(true);
            addAdvancedBlock(wizardPage("&Advanced", fancy));
            break;
        case TaskFormKind::SpecialEventWizard: {
            QWidget* task = wizardPage(
                "&Task",
                "This is useful when the day a task is normally scheduled is a holiday, or\n"
                "must be changed temporarily because of some other special event.\n"
                "This wizard copies an existing task to create a special event.");
            addTaskTypeBlock(task);
            addCategoryBlock(task);
            // Here the category stands on the task page, so the command page comes one place
            // earlier than in the task wizard.
            commandPage_ = 1;
            addCommandBlock(wizardPage("&Command", program));
            messagePage_ = 2;
            addMessageBlock(wizardPage("&Message", message));
            whenPage(false);
            addAdvancedBlock(wizardPage("&Advanced", fancy));
            break;
        }
        default:
            break;
    }
    for (int i = 0; i < pager_->pageCount(); ++i) {
        // Each page's fields keep to its top.
        if (auto* box = qobject_cast<QBoxLayout*>(pager_->page(i)->layout())) box->addStretch();
    }
    // Done once all pages exist, so that the wizard begins at its first page.
    pager_->restart();
}

// Only the command and message pages are ever skipped, depending on the current record. Kinds that
// leave an index unset keep the page concerned: a program wizard always shows its command page.
bool TaskForm::skipsPage(int page) const {
    const ScheduleRecord& task = tables_->entry->record();
    if (page == commandPage_) return skipsCommandPage(task);
    if (page == messagePage_) return skipsMessagePage(task);
    return false;
}

// --- Actions

void TaskForm::wireActions() {
    if (taskType_)
        connect(taskType_, &BoundField::accepted, this,
                [this] { act([this] { rules_.taskTypeChosen(record()); }); });
    // One test covers the whole block, because its flags and the exceptions button are made
    // together with the schedule type.
    if (scheduleType_) {
        connect(scheduleType_, &BoundField::accepted, this, &TaskForm::scheduleChanged);
        connect(monthEnd_, &BoundField::accepted, this, &TaskForm::scheduleChanged);
        for (FlagField* f : ordinals_)
            connect(f, &BoundField::accepted, this, &TaskForm::scheduleChanged);
        for (FlagField* f : weekdays_)
            connect(f, &BoundField::accepted, this, &TaskForm::scheduleChanged);
        connect(except_, &QPushButton::clicked, this, &TaskForm::openExceptions);
    }
    if (date_) {
        connect(date_, &BoundField::accepted, this, [this] {
            // A date the user enters ends the automatic following of the schedule: with 0 here,
            // scheduleChanged() no longer moves the date.
            scheduleFrom_ = 0;
            act([this] { rules_.dateAccepted(record()); });
        });
        // The warning is checked against the task whichever of its parts was entered.
        for (BoundField* f : std::initializer_list<BoundField*>{warnDate_, warnTime_})
            connect(f, &BoundField::accepted, this,
                    [this] { act([this] { rules_.warningAccepted(record()); }); });
        connect(date_->calendarButton(), &QToolButton::clicked, this, [this] { pickDate(false); });
        connect(warnDate_->calendarButton(), &QToolButton::clicked, this,
                [this] { pickDate(true); });
    }
    if (message_)
        connect(message_, &MemoField::entered, this, [this] {
            // Read before messageEntered() runs, since that may fill the message and the test
            // would then come too late.
            const bool blank = message_->edit()->toPlainText().isEmpty();
            act([this] { TaskFormRules::messageEntered(record()); });
            // The description put in is selected, so that what the user types replaces it.
            if (blank) message_->edit()->selectAll();
        });
    if (alarm_) {
        connect(alarm_, &BoundField::accepted, this,
                [this] { act([this] { rules_.alarmChosen(record()); }); });
        connect(alarmFile_, &BoundField::accepted, this,
                [this] { act([this] { rules_.alarmFileAccepted(record()); }); });
        connect(browseSound_, &QPushButton::clicked, this, &TaskForm::chooseSound);
        connect(play_, &QPushButton::clicked, this, &TaskForm::playAlarm);
    }
    if (command_) {
        connect(browseProgram_, &QPushButton::clicked, this, &TaskForm::chooseProgram);
        connect(scripting_, &QPushButton::clicked, this, [this] {
            // For a new task this is the reserved ID, so items entered here are stored before the
            // task itself is saved. dropScriptOf() removes them if it never is.
            if (parts_.openScript) parts_.openScript(this, record().ID);
        });
    }
}

// Moves the date of a new task to suit its schedule. It starts from the first default date each
// time, not from the date last worked out, so trying several schedules in turn does not push the
// date further and further on.
void TaskForm::scheduleChanged() {
    act([this] {
        if (scheduleFrom_ != 0) TaskFormRules::followSchedule(record(), scheduleFrom_);
    });
}

// A chooser supplied by the owner takes the place of the form's own dialog; both give a blank
// string when nothing is chosen.
static QString chooseWith(TaskFormParts& parts, QWidget* parent, const QString& title,
                          const QString& folder, const QStringList& filters) {
    if (parts.chooseFile) return parts.chooseFile(parent, title, folder, filters);
    return openFileDialog(parent, title, folder, filters);
}

void TaskForm::chooseProgram() {
    // The entries are collected first, because the folder to start in is read from the record
    // below.
    collect(false);
    const QString title = rules_.kind() == TaskFormKind::AddProgramWizard
                              ? "Select an application to start"
                              : "Choose a Program to Start";
    const QString chosen = chooseWith(parts_, this, title, QString::fromStdString(record().Path),
                                      programFileFilters());
    if (chosen.isEmpty()) return;
    act([&] { TaskFormRules::programChosen(record(), chosen.toStdString()); });
}

void TaskForm::chooseSound() {
    // No folder is given, so the form's own dialog starts in the user's home. A cancelled choice
    // leaves the alarm file as it was.
    const QString chosen =
        chooseWith(parts_, this, "Select WAV File for Alarm", {}, soundFileFilters());
    if (chosen.isEmpty()) return;
    act([&] {
        record().AlarmFile = chosen.toStdString();
        rules_.alarmFileAccepted(record());
    });
}

void TaskForm::playAlarm() {
    collect(false);
    std::string file = record().AlarmFile;
    while (!file.empty() && file.back() == ' ') file.pop_back();
    // Trailing spaces are cut off first, so a name made up of spaces counts as empty. If there is
    // no file or it will not play, the keyboard goes to the browse button to choose another.
    if (file.empty() || !parts_.sound.playFile(file)) browseSound_->setFocus();
}

void TaskForm::pickDate(bool warning) {
    if (!parts_.calendar) return;
    collect(false);
    DateField* field = warning ? warnDate_ : date_;
    const Date start = warning ? record().AdvanceWarnDate : record().Date;
    const Date chosen = parts_.calendar(this, start, "Select Date", warning, record());
    // A past day picked for the task is remembered for pastOnceConfirmed() at saving. Zero means
    // no date and must be left out, as it would otherwise compare as earlier than today; a warning
    // date is not remembered.
    if (!warning && chosen != 0 && chosen < parts_.clock.today()) calendarPastDay_ = chosen;
    // Choosing the day already there leaves the entry untouched.
    if (chosen != start) field->setShownValue(chosen);
}

void TaskForm::openExceptions() {
    // The window works on the record itself, so typed entries must be in it beforehand, and the
    // form is shown afresh after the window closes.
    collect(false);
    ScheduleExceptionsWindow window(record(), parts_.prompter, pictures(), parts_.openHolidays,
                                    this);
    window.exec();
    showRecord();
}

void TaskForm::loadCategories() {
    if (!category_) return;
    QStringList names;
    if (OpenTable(tables_->categories, parts_.prompter).ok()) {
        tables_->categories.set(CategoriesKey::KeyCategory);
        // Whatever ends the reading, the last record or an error, the names read so far are
        // offered. If the table cannot be opened, the list is empty.
        while (tables_->categories.next() == StoreCode::Ok)
            names << QString::fromStdString(tables_->categories.record().Category).trimmed();
    }
    category_->setItems(names);
}

// Null is accepted, because recordShown() passes controls from blocks that some kinds do not have.
void TaskForm::setShown(QWidget* widget, bool shown) {
    if (widget) widget->setVisible(shown);
}

bool TaskForm::startTask(FormRequest request, const ScheduleRecord* copy, Date selectedDay,
                         const std::string& category) {
    openedAt_ = parts_.clock.moment();  // before the defaults take their time from the clock
    if (request == FormRequest::Insert) {
        if (copy) {
            tables_->defaults = *copy;
            // Kept for opened(), which copies the script items from this task, and for
            // completed(), which hands the skip on to it.
            copiedFrom_ = copy->ID;
        } else {
            rules_.fillDefaults(tables_->defaults, selectedDay);
            if (!category.empty()) tables_->defaults.Category = category;
            // The day that scheduleChanged() starts from. It is not set here for a copy, whose
            // date was chosen along with its schedule.
            scheduleFrom_ = tables_->defaults.Date;
        }
        // The reserved record waits disabled, so the monitor never performs a half-entered
        // task that falls due while the form is open; the form shows the flag as it was.
        shownDisabled_ = tables_->defaults.Disabled;
        tables_->defaults.Disabled = 1;
    }
    if (rules_.kind() == TaskFormKind::UpdateSchedule)
        setWindowTitle(request == FormRequest::Change ? "Changing a Schedule Task"
                                                      : "Adding a Schedule Task");
    // Comes last, since the record is opened from the defaults prepared above.
    return start(request);
}

void TaskForm::focusFirstEntry() {
    if (pager_) {
        pager_->restart();  // gives the keyboard to the first page's first entry
    } else if (description_) {
        tabs_->setCurrentIndex(0);
        description_->edit()->setFocus();
    }
}

void TaskForm::opened() {
    loadCategories();
    ScheduleRecord& task = record();
    // Puts the real flag back in the form's record only; the reserved one in the store stays
    // disabled until the save.
    if (request() == FormRequest::Insert) task.Disabled = shownDisabled_;
    if (request() == FormRequest::Insert && copiedFrom_ != 0) {
        if (rules_.kind() == TaskFormKind::SpecialEventWizard) {
            TaskFormRules::prepareSpecialEvent(task);
        } else {
            // A plain copy also takes over the original's script items under its new ID, whereas a
            // special event does not. The ID is known only now that the record has been reserved.
            TaskFormRules::prepareCopy(task);
            if (OpenTable(tables_->items, parts_.prompter).ok())
                copyScriptItems(tables_->items, copiedFrom_, task.ID, parts_.prompter);
        }
    }
    // Runs for changed tasks as well as new ones, so that the record suits its task type before
    // anything is entered.
    rules_.taskTypeChosen(task);
}

void TaskForm::recordShown() {
    // Everything below follows from the record, so any change to it must be followed by showing
    // the record again for the right entries to appear.
    const ScheduleRecord& task = record();
    const TaskFormLayout layout = taskFormLayout(task);
    if (tabs_) {
        if (commandPage_ >= 0) tabs_->setTabVisible(commandPage_, layout.command);
        if (messagePage_ >= 0 && taskType_) tabs_->setTabVisible(messagePage_, layout.message);
    }
    // A kind without the command block gives null for each of these, which setShown() ignores.
    for (QWidget* w : {command_ ? command_->widget() : nullptr, path_ ? path_->widget() : nullptr,
                       static_cast<QWidget*>(commandLabel_), static_cast<QWidget*>(pathLabel_),
                       static_cast<QWidget*>(browseProgram_), static_cast<QWidget*>(commandTip_),
                       static_cast<QWidget*>(scripting_)})
        setShown(w, layout.command);
    // Without a task type to choose, the message is always part of the form and is never hidden.
    if (message_ && taskType_) setShown(message_->widget(), layout.message);
    if (time_) {
        setShown(time_->widget(), layout.time);
        setShown(timeLabel_, layout.time);
    }
    if (scheduleType_) {
        // The group frame goes when all three of its parts are hidden, so that no empty box
        // remains.
        setShown(everyGroup_, layout.weekdays || layout.ordinals || layout.monthEnd);
        for (FlagField* f : ordinals_) {
            setShown(f->widget(), layout.ordinals);
            f->widget()->setEnabled(layout.ordinalsEnabled);
        }
        for (FlagField* f : weekdays_) {
            setShown(f->widget(), layout.weekdays);
            f->widget()->setEnabled(layout.ordinalsEnabled);
        }
        setShown(monthEnd_->widget(), layout.monthEnd);
        setShown(every_->widget(), layout.every);
        setShown(everyLabel_, layout.every);
        setShown(everyType_->widget(), layout.every);
        setShown(except_, layout.except);
    }
    if (lastRunDate_) {
        lastRunDate_->setText(
            QString::fromStdString(formatDatePicture(task.LastRunDate, pictures().date)));
        lastRunTime_->setText(
            QString::fromStdString(formatTimePicture(task.LastRunTime, pictures().time)));
    }
    if (alarm_) {
        for (QWidget* w : {alarmFile_->widget(), static_cast<QWidget*>(browseSound_),
                           static_cast<QWidget*>(play_)})
            w->setEnabled(layout.alarmFile);
    }
}

void TaskForm::showWhenField(QWidget* entry) {
    if (tabs_) {
        // The tab holding the entry is brought to the front first, since an entry on a hidden tab
        // would take the keyboard unseen.
        for (int i = 0; i < tabs_->count(); ++i)
            if (tabs_->widget(i)->isAncestorOf(entry)) tabs_->setCurrentIndex(i);
    }
    entry->setFocus();
}

// Returning false stops the save and leaves the user at the entry concerned. The checks that may
// need an answer come first, and the record is stamped only once they have all passed.
bool TaskForm::beforeComplete() {
    ScheduleRecord& task = record();
    if (!rules_.whenGiven(task)) {
        showWhenField(date_->edit());
        return false;
    }
    // The warning is checked again: the task may have moved before it since it was entered.
    if (!rules_.warningAccepted(task)) {
        showRecord();
        showWhenField(warnDate_->edit());
        return false;
    }
    // Both the moment the form was opened and a past day picked in the calendar are passed on, so
    // the rule can tell how the task came to lie in the past.
    if (!rules_.pastOnceConfirmed(task, openedAt_, calendarPastDay_)) {
        showWhenField(date_->edit());
        return false;
    }
    rules_.beforeExceptions(task);
    rules_.stamp(task);
    if (rules_.appliesExceptions()) {
        // The tables are opened before the write begins, so a failure here stops the save with
        // nothing yet written.
        TaskFormTables& t = *tables_;
        if (!OpenTable(t.exceptionTasks, parts_.prompter).ok() ||
            !OpenTable(t.items, parts_.prompter).ok() ||
            !OpenTable(t.holidays, parts_.prompter).ok())
            return false;
        // The exceptions are applied to the task as entered each time the save is tried, in
        // the transaction of the form's own watched write.
        const ScheduleRecord entered = task;
        tables_->entry->setWritesAlongside([this, entered] {
            TaskFormTables& tables = *tables_;
            // An earlier try may already have moved the task. Starting again from the entered one
            // keeps an exception from being applied twice, for example moving a date by two days
            // instead of one.
            record() = entered;
            exceptionBoxes_.clear();  // only the last attempt's boxes are shown
            ExceptionContext context{tables.exceptionTasks, tables.items, tables.holidays,
                                     parts_.clock, exceptionBoxes_};
            StoreCode failure = StoreCode::Ok;
            ApplyExceptionsForSave(record(), rules_.replacesOldCopy(), context, &failure);
            // This stays Ok unless applying the exceptions reports a failure, which is handed back
            // to the write.
            return failure;
        });
    }
    return true;
}

// The boxes raised while applying the exceptions are shown only now that the save has ended, so no
// transaction is held open while the user reads them.
void TaskForm::completeEnded() {
    exceptionBoxes_.showOn(parts_.prompter);
}

void TaskForm::done(int result) {
    // The flag lets completed() run once even if the dialog is accepted again, so the owner is not
    // told twice of one task.
    if (result == QDialog::Accepted && !finished_) {
        finished_ = true;
        completed();
    }
    // Read before the base class closes the entry. When no insert is open any more this is 0, and
    // the script items of a stored task are kept.
    const std::int32_t reserved = reservedId();
    RecordForm::done(result);
    dropScriptOf(reserved);
}

void TaskForm::completed() {
    // The steps below work on a copy, so the form's own record is not changed by them.
    ScheduleRecord stored = record();
    if (rules_.kind() == TaskFormKind::SpecialEventWizard)
        passSkipToOriginal(parts_.store, parts_.prompter, stored, copiedFrom_);
    if (parts_.taskStored) parts_.taskStored(stored.ID);
    emit taskStored(stored.ID);
}

}  // namespace qv
