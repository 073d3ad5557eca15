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
#include "store/warnings.h"

namespace qv {
namespace {

constexpr int kCategoryKey = static_cast<int>(ScheduleKey::KeyCategory);
constexpr int kCategoryDateKey = static_cast<int>(ScheduleKey::KeyCategoryDate);

// Add and Change of a look-up table through its form; the form's window class is F.
template <class R, class F, class... Extra>
RecordFormHandler lookupForm(const ScheduleWindowParts& parts, FormRequest request,
                             Extra... extra) {
    return [&parts, request, extra...](RecordListWindow& list, RecordPosition position) {
        Table<R> table(parts.store);
        StoreWarnings warnings(parts.prompter, &parts.store);
        if (table.open() != StoreCode::Ok) {
            parts.store.captureError();
            warnings.Warning(WarningKind::RecordFetchError, table.descriptor().name);
            return;
        }
        if (request == FormRequest::Change && table.reget(position) != StoreCode::Ok) {
            parts.store.captureError();
            warnings.Warning(WarningKind::RecordFetchError, table.descriptor().name);
            return;
        }
        RelationRules rules(parts.store, parts.prompter);
        EntryForm<R> form(table, rules);
        F window(form, parts.prompter, extra..., &list);
        if (!window.start(request)) return;
        if (window.exec() == QDialog::Accepted) list.showRecord(table.position());
    };
}

}  // namespace

ScheduleWindows::ScheduleWindows(ScheduleWindowParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {}

ScheduleWindows::~ScheduleWindows() = default;

bool ScheduleWindows::reportOpenFailure(StoreCode code, const char* table) {
    if (code == StoreCode::Ok) return false;
    parts_.store.captureError();
    StoreWarnings(parts_.prompter, &parts_.store).Warning(WarningKind::RecordFetchError, table);
    return true;
}

void ScheduleWindows::track(RecordListWindow* list, bool scheduleList) {
    if (scheduleList) lists_.emplace_back(list);
    windows_.emplace_back(list);
    if (parts_.changes) list->followStoreChanges(*parts_.changes);
    connect(list, &QObject::destroyed, this, [this] {
        const auto gone = [](const QPointer<RecordListWindow>& p) { return p.isNull(); };
        std::erase_if(lists_, gone);
        std::erase_if(windows_, gone);
    });
}

void ScheduleWindows::closeWindows() {
    for (const QPointer<RecordListWindow>& window : std::vector(windows_)) {
        if (!window) continue;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            sub->close();
        } else {
            window->close();
        }
    }
}

std::vector<RecordListWindow*> ScheduleWindows::openScheduleLists() const {
    std::vector<RecordListWindow*> open;
    for (const auto& list : lists_)
        if (list) open.push_back(list.data());
    return open;
}

void ScheduleWindows::RefreshScheduleLists() {
    for (RecordListWindow* list : openScheduleLists()) list->refresh();
}

RecordPosition ScheduleWindows::taskPosition(std::int32_t taskId) {
    Table<ScheduleRecord> tasks(parts_.store);
    if (tasks.open() != StoreCode::Ok) return {};
    if (tasks.get(ScheduleKey::KeyID, {std::int64_t{taskId}}) != StoreCode::Ok) return {};
    return tasks.position();
}

void ScheduleWindows::openTaskForm(RecordListWindow& list, const ScheduleTaskRequest& request) {
    if (!forms_.updateSchedule) return;
    const std::int32_t stored = forms_.updateSchedule(request, &list);
    if (stored != 0) list.showRecord(taskPosition(stored));
}

BrowseScheduleWindow* ScheduleWindows::BrowseSchedule() {
    auto* window = new BrowseScheduleWindow(*this);
    if (reportOpenFailure(window->open(), "Schedule")) {
        delete window;
        return nullptr;
    }
    track(window, true);
    ShowListWindow(window, parts_.area);
    return window;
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
    window->setOrder({kCategoryKey, {category}});
    QAction* add = window->addRecordCommand(RecordAction::Add, "&Add", "Add a new task (tabbed)");
    QAction* edit =
        window->addRecordCommand(RecordAction::Change, "&Edit", "Edit the highlighted task");
    QAction* remove =
        window->addRecordCommand(RecordAction::Delete, "&Delete", "Delete the highlighted task");
    QAction* close = window->closeCommand("Cl&ose", "Close this window");
    for (QAction* a : {add, edit, remove}) {
        window->addButton(a);
        window->addMenuItem(a);
    }
    window->addButtonStretch();
    window->addButton(close);
    if (forms_.updateSchedule) {
        window->setFormHandler(RecordAction::Add,
                               [this, category](RecordListWindow& list, RecordPosition) {
                                   openTaskForm(list, {RecordAction::Add, 0, category, 0});
                               });
        window->setFormHandler(RecordAction::Change,
                               [this](RecordListWindow& list, RecordPosition) {
                                   const auto* task = list.highlightedRecord<ScheduleRecord>();
                                   if (task)
                                       openTaskForm(list, {RecordAction::Change, task->ID, {}, 0});
                               });
    }
    window->useStandardDelete();
    if (reportOpenFailure(window->open(), "Schedule")) {
        delete window;
        return nullptr;
    }
    track(window, true);
    ShowListWindow(window, parts_.area);
    return window;
}

RecordListWindow* ScheduleWindows::BrowseCategories() {
    auto* window =
        new RecordListWindow(parts_.store, parts_.prompter, categoriesTable(),
                             {{"Category", "CAT:Category"}}, "Categories", "BrowseCategories");
    window->setOrder({static_cast<int>(CategoriesKey::KeyCategory)});
    QAction* add = window->addRecordCommand(RecordAction::Add, "&Add", "Add a new category");
    QAction* edit =
        window->addRecordCommand(RecordAction::Change, "&Edit", "Edit the highlighted category");
    QAction* remove = window->addRecordCommand(RecordAction::Delete, "&Delete",
                                               "Delete the highlighted category");
    QAction* schedule =
        window->addCommand({" &Schedule", "View the tasks of the highlighted category",
                            [this, window] {
                                if (const auto* c = window->highlightedRecord<CategoriesRecord>())
                                    BrowseSchByCategory(c->Category);
                            },
                            true});
    QAction* close = window->closeCommand("Cl&ose", "Close this window");
    for (QAction* a : {add, edit, remove, schedule}) {
        window->addButton(a);
        window->addMenuItem(a);
    }
    window->addButtonStretch();
    window->addButton(close);
    window->setFormHandler(RecordAction::Add, lookupForm<CategoriesRecord, UpdateCategoriesForm>(
                                                  parts_, FormRequest::Insert));
    window->setFormHandler(RecordAction::Change, lookupForm<CategoriesRecord, UpdateCategoriesForm>(
                                                     parts_, FormRequest::Change));
    window->useStandardDelete();
    window->resize(360, 380);
    if (reportOpenFailure(window->open(), "Categories")) {
        delete window;
        return nullptr;
    }
    track(window, false);
    ShowListWindow(window, parts_.area);
    return window;
}

void ScheduleWindows::BrowseHolidays(QWidget* parent) {
    RecordListWindow window(parts_.store, parts_.prompter, holidaysTable(),
                            {{"Holiday Date", "HOL:HolidayDate"},
                             {"Holiday", "HOL:Holiday"},
                             {"Annual", "HOL:Annual", "", nullptr, 1}},
                            "Browse Holidays", "BrowseHolidays");
    window.model()->setDateFormat(parts_.settings.DateFormat);
    window.setOrder({static_cast<int>(HolidaysKey::KeyHolidayDate)});
    QAction* add = window.addRecordCommand(RecordAction::Add, "&Add", "Add a holiday");
    QAction* edit =
        window.addRecordCommand(RecordAction::Change, "&Edit", "Edit the highlighted holiday");
    QAction* remove =
        window.addRecordCommand(RecordAction::Delete, "&Delete", "Delete the highlighted holiday");
    QAction* close = window.closeCommand("Cl&ose", "Close this window");
    for (QAction* a : {add, edit, remove}) {
        window.addButton(a);
        window.addMenuItem(a);
    }
    window.addButtonStretch();
    window.addButton(close);
    const FieldPictures pictures{parts_.settings.DateFormat, "T3"};
    window.setFormHandler(RecordAction::Add, lookupForm<HolidaysRecord, UpdateHolidaysForm>(
                                                 parts_, FormRequest::Insert, pictures));
    window.setFormHandler(RecordAction::Change, lookupForm<HolidaysRecord, UpdateHolidaysForm>(
                                                    parts_, FormRequest::Change, pictures));
    window.useStandardDelete();
    window.resize(420, 360);
    if (reportOpenFailure(window.open(), "Holidays")) return;
    ExecListDialog(&window, parent);
}

std::optional<std::string> ScheduleWindows::SelectCategories(QWidget* parent,
                                                             const std::string& preset) {
    RecordListWindow window(parts_.store, parts_.prompter, categoriesTable(),
                            {{"Category", "CAT:Category"}}, "Select a Category",
                            "SelectCategories");
    window.setOrder({static_cast<int>(CategoriesKey::KeyCategory)});
    QAction* select = window.addCommand(
        {"&Select", "Select the highlighted category", [&window] { window.acceptPick(); }, true});
    window.addButtonStretch();
    window.addButton(select);
    window.addButton(window.closeCommand("Cancel", "Close without choosing"));
    window.setActivateCommand(select);
    window.resize(300, 340);
    if (reportOpenFailure(window.open(), "Categories")) return std::nullopt;
    if (!preset.empty()) {
        window.model()->locate({preset});
        window.view()->selectRow(std::max(0, window.model()->anchorRow()));
    }
    if (ExecListDialog(&window, parent) != QDialog::Accepted) return std::nullopt;
    const auto* category = window.highlightedRecord<CategoriesRecord>();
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
    QAction* select = window.addCommand(
        {"&Select", "Select the highlighted task", [&window] { window.acceptPick(); }, true});
    window.addButtonStretch();
    window.addButton(select);
    window.addButton(window.closeCommand("Cancel", "Close without choosing"));
    window.setActivateCommand(select);
    window.resize(460, 360);
    if (reportOpenFailure(window.open(), "Schedule")) return 0;
    if (ExecListDialog(&window, parent) != QDialog::Accepted) return 0;
    const auto* task = window.highlightedRecord<ScheduleRecord>();
    return task ? task->ID : 0;
}

Date ScheduleWindows::Calendar(Date startDate, const std::string& title, const std::string& mode,
                               const ScheduleRecord& task, QWidget* parent) {
    return qv::Calendar(startDate, title, mode, task, parts_.prompter, parts_.clock.today(),
                        parts_.positionIni, parent);
}

}  // namespace qv
