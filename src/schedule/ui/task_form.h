// One window class for every task form: the fields of the Schedule record bound by name,
// laid out as the form's kind asks (tabs for UpdateSchedule, one page per step for the
// wizards), with the rules of TaskFormRules acting on them.
#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "schedule/task_form_rules.h"
#include "schedule/task_tables.h"
#include "schedule/ui/task_field_layout.h"
#include "schedule/ui/task_forms.h"
#include "store/relation_rules.h"
#include "store/ui/form/record_form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class FormPager;

// The tables a task form holds open while it is shown.
struct TaskFormTables {
    TaskFormTables(Store& store, Prompter& prompter)
        : tasks(store),
          exceptionTasks(store),
          items(store),
          holidays(store),
          categories(store),
          rules(store, prompter) {}
    ScheduleTable tasks;
    ScheduleTable exceptionTasks;  // the moved occurrence's copy and the earlier one
    ScriptingTable items;
    HolidaysTable holidays;
    Table<CategoriesRecord> categories;
    RelationRules rules;
    ScheduleRecord defaults;  // what an insert starts from
    std::unique_ptr<EntryForm<ScheduleRecord>> entry;
};

// The boxes of writes done inside a save's transaction: answered at once with their default
// and shown once the transaction has ended, so that no event loop runs inside it (where a
// monitor tick could write into it).
class HeldBoxes final : public Prompter {
  public:
    int ask(const MessageBoxRequest& request) override;
    void showOn(Prompter& prompter);
    void clear() { held_.clear(); }

  private:
    std::vector<MessageBoxRequest> held_;
};

class TaskForm : public RecordForm, private TaskFieldMaker {
    Q_OBJECT
  public:
    TaskForm(TaskFormKind kind, TaskFormParts& parts, std::unique_ptr<TaskFormTables> tables);
    ~TaskForm() override;

    TaskFormKind kind() const { return rules_.kind(); }
    ScheduleRecord& record() { return tables_->entry->record(); }

    // Pages: the tabs of UpdateSchedule, or the wizard's pager.
    QTabWidget* tabs() const { return tabs_; }
    FormPager* pager() const { return pager_; }
    // The title of the page on show.
    QString currentPageTitle() const;

    // Controls the tests and the keyboard reach.
    OptionField* taskType() const { return taskType_; }
    DropListField* category() const { return category_; }
    TextField* description() const { return description_; }
    TextField* command() const { return command_; }
    TextField* startIn() const { return path_; }
    MemoField* message() const { return message_; }
    OptionField* scheduleType() const { return scheduleType_; }
    QGroupBox* everyGroup() const { return everyGroup_; }
    NumberField* every() const { return every_; }
    OptionField* everyType() const { return everyType_; }
    QPushButton* exceptButton() const { return except_; }
    DateField* date() const { return date_; }
    TimeField* time() const { return time_; }
    FlagField* skipNext() const { return skipNext_; }
    DateField* warnDate() const { return warnDate_; }
    TimeField* warnTime() const { return warnTime_; }
    FlagField* alarm() const { return alarm_; }
    TextField* alarmFile() const { return alarmFile_; }
    QPushButton* browseProgram() const { return browseProgram_; }
    QPushButton* browseSound() const { return browseSound_; }
    QPushButton* playSound() const { return play_; }
    QPushButton* scriptingButton() const { return scripting_; }
    FlagField* flag(const char* fieldName) const;

    // Opens the form: sets up the record for the kind and shows it. A new task starts as a
    // copy of `copy` when given, else with the kind's defaults, the day picked in a list and
    // the category of the list it was opened from.
    bool startTask(FormRequest request, const ScheduleRecord* copy, Date selectedDay,
                   const std::string& category = {});
    // Gives the keyboard to the first entry of the page on show.
    void focusFirstEntry();

    // The field actions the buttons run.
    void chooseProgram();
    void chooseSound();
    void playAlarm();
    void pickDate(bool warning);
    void openExceptions();

    void done(int result) override;
    void reject() override;

  signals:
    void taskStored(int taskId);

  protected:
    void opened() override;
    void recordShown() override;
    bool beforeComplete() override;
    void completeEnded() override;

  private:
    // The entries of the shared task field layout, bound to the record.
    QWidget* makeOption(const char* field, const QString& title, const QStringList& choices,
                        QWidget* page) override;
    QWidget* makeDropList(const char* field, QWidget* page) override;
    QWidget* makeText(const char* field, QWidget* page, int width) override;
    QWidget* makeMemo(const char* field, QWidget* page) override;
    QWidget* makeFlag(const char* field, const QString& label, QWidget* page) override;
    QWidget* makeNumber(const char* field, QWidget* page) override;
    QWidget* makeDate(const char* field, QWidget* page) override;
    QWidget* makeTime(const char* field, QWidget* page) override;
    template <class F>
    F* bound(const char* name) const;
    // Field blocks, each laid into the page given.
    void addTaskTypeBlock(QWidget* page);
    void addCategoryBlock(QWidget* page, const QString& hint = {});
    void addCommandBlock(QWidget* page);
    void addMessageBlock(QWidget* page);
    void addScheduleBlock(QWidget* page);
    void addWhenBlock(QWidget* page);
    void addAdvancedBlock(QWidget* page);
    void buildTabs();
    void buildWizard();
    QWidget* wizardPage(const QString& title, const QString& explanation);
    void wireActions();
    void scheduleChanged();
    void loadCategories();
    void setShown(QWidget* widget, bool shown);
    bool skipsPage(int page) const;
    void completed();
    // Brings the page of a date or time entry forward and gives it the keyboard.
    void showWhenField(QWidget* entry);
    std::int32_t reservedId();
    void dropScriptOf(std::int32_t taskId);

    TaskFormParts& parts_;
    std::unique_ptr<TaskFormTables> tables_;
    TaskFormRules rules_;
    HeldBoxes exceptionBoxes_;
    bool finished_ = false;
    std::uint8_t shownDisabled_ = 0;
    std::int32_t copiedFrom_ = 0;  // the task a copy or special event was made from
    // A new task's date follows its schedule from this day until the user gives one; 0 once
    // the date is the user's (or the task's own).
    Date scheduleFrom_ = 0;
    Moment openedAt_;           // a "Once" task due before it is asked about at OK
    Date calendarPastDay_ = 0;  // an earlier day the calendar has already asked about
    QTabWidget* tabs_ = nullptr;
    FormPager* pager_ = nullptr;
    std::vector<QString> pageTitles_;
    int commandPage_ = -1;
    int messagePage_ = -1;

    OptionField* taskType_ = nullptr;
    DropListField* category_ = nullptr;
    TextField* description_ = nullptr;
    TextField* command_ = nullptr;
    TextField* path_ = nullptr;
    QLabel* commandLabel_ = nullptr;
    QLabel* pathLabel_ = nullptr;
    QLabel* commandTip_ = nullptr;
    QPushButton* browseProgram_ = nullptr;
    QPushButton* scripting_ = nullptr;
    MemoField* message_ = nullptr;
    OptionField* scheduleType_ = nullptr;
    QGroupBox* everyGroup_ = nullptr;
    std::vector<FlagField*> ordinals_;
    FlagField* monthEnd_ = nullptr;
    std::vector<FlagField*> weekdays_;
    NumberField* every_ = nullptr;
    QLabel* everyLabel_ = nullptr;
    OptionField* everyType_ = nullptr;
    QPushButton* except_ = nullptr;
    DateField* date_ = nullptr;
    TimeField* time_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QLabel* lastRunDate_ = nullptr;
    QLabel* lastRunTime_ = nullptr;
    FlagField* skipNext_ = nullptr;
    DateField* warnDate_ = nullptr;
    TimeField* warnTime_ = nullptr;
    FlagField* alarm_ = nullptr;
    TextField* alarmFile_ = nullptr;
    QPushButton* browseSound_ = nullptr;
    QPushButton* play_ = nullptr;
    std::vector<FlagField*> options_;
};

}  // namespace qv
