// Opening the schedule's lists and keeping track of the open ones for the monitor's refresh.
#include "schedule/ui/schedule_windows.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "schedule/ui/browse_schedule.h"
#include "schedule/ui/calendar.h"
#include "schedule/ui/category_holiday_forms.h"
#include "store/entry_form.h"
#include "store/relation_rules.h"
#include "store/table.h"
#include "store/table_catalog.h"
#include "store/ui/list/record_form_handler.h"
#include "store/ui/list/record_pick.h"

namespace qv {
namespace {

// The list windows take an order as a plain int, so the table's key enumerators are converted once
// here for the lists that walk the tasks by category.
constexpr int kCategoryKey = static_cast<int>(ScheduleKey::KeyCategory);
constexpr int kCategoryDateKey = static_cast<int>(ScheduleKey::KeyCategoryDate);

// Add and Change of a look-up table through its form; the form's window class is F.
template <class R, class F, class... Extra>
RecordFormHandler lookupForm(FormRequest request, Extra... extra) {
    // Adding starts the form on a blank record, while changing reads the highlighted one first.
    // The handler runs long after this call returns, so request and the extra arguments are
    // captured by value.
    return recordFormHandler<R>(
        request == FormRequest::Insert ? FormRead::Blank : FormRead::Highlighted,
        [request, extra...](Table<R>& table, RecordListWindow& list) {
            // The arguments after the empty braces go to the form's constructor in order:
            // prompter, extras, parent. UpdateCategoriesForm takes no extras and
            // UpdateHolidaysForm takes its field pictures there, so another lookup form must keep
            // the same parameter order.
            return runTableForm<F>(table, list.prompter(), request, {}, list.prompter(), extra...,
                                   &list);
        });
}

}  // namespace

// The store, prompter, settings and clock are held by reference and must outlive this object. The
// handlers given to the lists capture this object, so it must in turn outlive the windows that use
// them.
ScheduleWindows::ScheduleWindows(ScheduleWindowParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {}

ScheduleWindows::~ScheduleWindows() = default;

bool ScheduleWindows::show(RecordListWindow* list, bool scheduleList) {
    // After a failure the list is already gone, so callers must return null and not touch their
    // pointer again.
    if (!ShowListWindow(list, {parts_.area, parts_.changes})) return false;
    if (scheduleList) lists_.emplace_back(list);
    windows_.emplace_back(list);
    // Qt clears every QPointer to an object before it emits destroyed, so the closed window is
    // found here as a null entry. Having this object as the context drops the connection if it
    // goes first.
    connect(list, &QObject::destroyed, this, [this] {
        const auto gone = [](const QPointer<RecordListWindow>& p) { return p.isNull(); };
        std::erase_if(lists_, gone);
        std::erase_if(windows_, gone);
    });
    return true;
}

void ScheduleWindows::closeWindows() {
    // Closing a window can destroy it, and the destroyed handler then erases from windows_. The
    // loop therefore walks a copy, whose QPointers still turn null for windows that disappear
    // along the way.
    for (const QPointer<RecordListWindow>& window : std::vector(windows_)) {
        if (!window) continue;
        // Inside the frame's child area the list sits in a QMdiSubWindow, and it is that frame
        // that has to close. A list standing on its own is closed directly.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            sub->close();
        } else {
            window->close();
        }
    }
}

// The result is a snapshot of raw pointers, good for immediate use only: a pointer kept past the
// closing of its window dangles.
std::vector<RecordListWindow*> ScheduleWindows::openScheduleLists() const {
    std::vector<RecordListWindow*> open;
    for (const auto& list : lists_)
        if (list) open.push_back(list.data());
    return open;
}

void ScheduleWindows::RefreshScheduleLists() {
    for (RecordListWindow* list : openScheduleLists()) list->refresh();
}

// Looks the task up by identity through a table object of its own. A table that will not open and
// a task that no longer exists both give an empty position, without a message.
RecordPosition ScheduleWindows::taskPosition(std::int32_t taskId) {
    Table<ScheduleRecord> tasks(parts_.store);
    if (tasks.open() != StoreCode::Ok) return {};
    if (tasks.get(ScheduleKey::KeyID, {std::int64_t{taskId}}) != StoreCode::Ok) return {};
    return tasks.position();
}

void ScheduleWindows::openTaskForm(RecordListWindow& list, const ScheduleTaskRequest& request) {
    if (!forms_.updateSchedule) return;
    // The call returns once the form has closed, so the position is looked up after the task was
    // stored and reflects a changed date or category. A result of 0 means nothing was stored, and
    // the list keeps its place.
    const std::int32_t stored = forms_.updateSchedule(request, &list);
    if (stored != 0) list.showRecord(taskPosition(stored));
}

BrowseScheduleWindow* ScheduleWindows::BrowseSchedule() {
    auto* window = new BrowseScheduleWindow(*this);
    return show(window, true) ? window : nullptr;
}

RecordListWindow* ScheduleWindows::BrowseSchByCategory(const std::string& category) {
    auto* window = new RecordListWindow(parts_.store, parts_.prompter, scheduleTable(),
                                        {{"Description", "SCH:Description", "", nullptr, 30},
                                         {"Date", "SCH:Date"},
                                         {"Time", "SCH:Time", "T3"},
                                         {"Task Type", "SCH:TaskType", "", nullptr, 14},
                                         {"Schedule Type", "SCH:ScheduleType", "", nullptr, 14}},
                                        "Browse Schedule by Category", "BrowseSch:KeyCategory");
    window->model()->setDateFormat(parts_.settings.DateFormat);
    // The category value after the key narrows the list to that category; a key without a value,
    // as in BrowseCategories, lists the whole table.
    window->setOrder({kCategoryKey, {category}});
    window->addRecordCommands({{RecordAction::Add, "&Add", "Add a new task (tabbed)"},
                               {RecordAction::Change, "&Edit", "Edit the highlighted task"},
                               {RecordAction::Delete, "&Delete", "Delete the highlighted task"}});
    QAction* close = window->closeCommand("Cl&ose", "Close this window");
    window->addButtonStretch();
    window->addButton(close);
    // This is tested once, when the window is built: a form supplied later through forms() reaches
    // only windows opened after that.
    if (forms_.updateSchedule) {
        // The category is copied into the handler because the parameter is a reference, and
        // BrowseCategories passes one into its highlighted record, which may change while this
        // window stays open.
        window->setFormHandler(RecordAction::Add,
                               [this, category](RecordListWindow& list, RecordPosition) {
                                   openTaskForm(list, {RecordAction::Add, 0, category, 0});
                               });
        window->setFormHandler(RecordAction::Change,
                               [this](RecordListWindow& list, RecordPosition) {
                                   const auto* task = list.highlightedRecord<ScheduleRecord>();
                                   // With no row highlighted there is no record, and the command
                                   // does nothing.
                                   if (task)
                                       openTaskForm(list, {RecordAction::Change, task->ID, {}, 0});
                               });
    }
    window->useStandardDelete();
    // Passing true also enters the window among the schedule lists, so RefreshScheduleLists
    // redisplays it. BrowseCategories passes false and is tracked only for closeWindows.
    return show(window, true) ? window : nullptr;
}

RecordListWindow* ScheduleWindows::BrowseCategories() {
    auto* window =
        new RecordListWindow(parts_.store, parts_.prompter, categoriesTable(),
                             {{"Category", "CAT:Category"}}, "Categories", "BrowseCategories");
    window->setOrder({static_cast<int>(CategoriesKey::KeyCategory)});
    window->addRecordCommands(
        {{RecordAction::Add, "&Add", "Add a new category"},
         {RecordAction::Change, "&Edit", "Edit the highlighted category"},
         {RecordAction::Delete, "&Delete", "Delete the highlighted category"}});
    QAction* schedule =
        window->addCommand({" &Schedule", "View the tasks of the highlighted category",
                            [this, window] {
                                if (const auto* c = window->highlightedRecord<CategoriesRecord>())
                                    BrowseSchByCategory(c->Category);
                            },
                            true});
    QAction* close = window->closeCommand("Cl&ose", "Close this window");
    // The button and the menu item share one action, so its enabled state and its effect are the
    // same in both places.
    window->addButton(schedule);
    window->addMenuItem(schedule);
    window->addButtonStretch();
    window->addButton(close);
    window->setFormHandler(RecordAction::Add,
                           lookupForm<CategoriesRecord, UpdateCategoriesForm>(FormRequest::Insert));
    window->setFormHandler(RecordAction::Change,
                           lookupForm<CategoriesRecord, UpdateCategoriesForm>(FormRequest::Change));
    window->useStandardDelete();
    window->resize(360, 380);
    return show(window, false) ? window : nullptr;
}

void ScheduleWindows::BrowseHolidays(QWidget* parent) {
    RecordListWindow window(parts_.store, parts_.prompter, holidaysTable(),
                            {{"Holiday Date", "HOL:HolidayDate"},
                             {"Holiday", "HOL:Holiday"},
                             {"Annual", "HOL:Annual", "", nullptr, 1}},
                            "Browse Holidays", "BrowseHolidays");
    window.model()->setDateFormat(parts_.settings.DateFormat);
    window.setOrder({static_cast<int>(HolidaysKey::KeyHolidayDate)});
    window.addRecordCommands({{RecordAction::Add, "&Add", "Add a holiday"},
                              {RecordAction::Change, "&Edit", "Edit the highlighted holiday"},
                              {RecordAction::Delete, "&Delete", "Delete the highlighted holiday"}});
    QAction* close = window.closeCommand("Cl&ose", "Close this window");
    window.addButtonStretch();
    window.addButton(close);
    // Both handlers keep their own copy of the pictures, so the form shows dates in the same
    // format as the list's date column.
    const FieldPictures pictures{parts_.settings.DateFormat, "T3"};
    window.setFormHandler(RecordAction::Add, lookupForm<HolidaysRecord, UpdateHolidaysForm>(
                                                 FormRequest::Insert, pictures));
    window.setFormHandler(RecordAction::Change, lookupForm<HolidaysRecord, UpdateHolidaysForm>(
                                                    FormRequest::Change, pictures));
    window.useStandardDelete();
    window.resize(420, 360);
    // This window lives on the stack and bypasses show, so it is not tracked for refreshing or
    // closing. It must be open before the modal loop starts; on failure the user has been warned
    // and the window is simply dropped.
    if (!window.openOrWarn()) return;
    ExecListDialog(&window, parent);
}

std::optional<std::string> ScheduleWindows::SelectCategories(QWidget* parent,
                                                             const std::string& preset) {
    RecordListWindow window(parts_.store, parts_.prompter, categoriesTable(),
                            {{"Category", "CAT:Category"}}, "Select a Category",
                            "SelectCategories");
    window.setOrder({static_cast<int>(CategoriesKey::KeyCategory)});
    addPickButtons(window, {"Select the highlighted category", "Cancel"});
    window.resize(300, 340);
    // An empty preset becomes an empty key, not a key holding an empty string, so no starting row
    // is asked for.
    const KeyValues at = preset.empty() ? KeyValues{} : KeyValues{preset};
    const auto category = pickRecord<CategoriesRecord>(window, parent, at);
    if (!category) return std::nullopt;
    return category->Category;
}

std::int32_t ScheduleWindows::SelectSchedule(QWidget* parent) {
    RecordListWindow window(parts_.store, parts_.prompter, scheduleTable(),
                            {{"Date", "SCH:Date"},
                             {"Time", "SCH:Time", "T3"},
                             {"Description", "SCH:Description", "", nullptr, 30}},
                            "Select a Task", "SelectSchedule");
    window.model()->setDateFormat(parts_.settings.DateFormat);
    window.addTab("Category/Date", {kCategoryDateKey});
    addPickButtons(window, {"Select the highlighted task", "Cancel"});
    window.resize(460, 360);
    const auto task = pickRecord<ScheduleRecord>(window, parent);
    // A cancelled pick becomes 0, so callers must treat 0 as no task.
    return task ? task->ID : 0;
}

Date ScheduleWindows::Calendar(Date startDate, const std::string& title, const std::string& mode,
                               const ScheduleRecord& task, QWidget* parent) {
    // The qualification is needed: inside this member the bare name Calendar finds the member
    // itself, not the namespace function. Today is read from the clock on each call, so a calendar
    // opened after midnight uses the new day.
    return qv::Calendar(startDate, title, mode, task, parts_.prompter, parts_.clock.today(),
                        parts_.positionIni, parent);
}

}  // namespace qv
