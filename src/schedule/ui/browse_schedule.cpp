// The window's own behaviour; paging, buttons and the right-click menu come from the record
// list, the rules (icons, colours, filter, Quick Start) from schedule_browsing.
#include "schedule/ui/browse_schedule.h"

#include <QCursor>
#include <QPushButton>
#include <QTabBar>

#include "schedule/ui/schedule_icons.h"
#include "schedule/ui/schedule_windows.h"
#include "store/table_catalog.h"
#include "store/warnings.h"

namespace qv {
namespace {

// Shows the schedule as one record list with four pages, each defined by a key, optional key
// values and a filter. A changed day, category or active-only flag reaches the pages through
// setTabOrder, while a new search result arrives by reloading the selection and refreshing. The
// constructor sets up pages, commands, buttons and menus; open() must follow to open the table and
// bring the buttons in line with the page. Most commands start from the highlighted task and hand
// its identity or record to a callback or to QuickStart.
const ScheduleRecord& task(const void* record) {
    return *static_cast<const ScheduleRecord*>(record);
}

// The first column has no field and its text is empty, but it still counts: Date is column 1 and
// Time column 2. rowStyle relies on these numbers, so a column inserted ahead of them means
// changing it as well.
std::vector<ListColumn> browseColumns() {
    return {{"", "", "", [](const void*) { return QString(); }, 2},
            {"Date", "SCH:Date"},
            {"Time", "SCH:Time", "T3"},
            {"Category", "SCH:Category"},
            {"Description", "SCH:Description", "", nullptr, 30},
            {"Task Type", "SCH:TaskType", "", nullptr, 14},
            {"Schedule Type", "SCH:ScheduleType", "", nullptr, 14}};
}

QString caption(const Settings& settings) {
    // Both conditions are needed: multi-user mode with an empty user name still gives the plain
    // title.
    if (settings.MultiUser && !settings.UserID.empty())
        return "View Schedule - " + QString::fromStdString(settings.UserID);
    return "View Schedule";
}

RowStyle rowStyle(const void* record) {
    RowStyle style{taskIconImage(taskIcon(task(record))), {}};
    switch (taskDateColour(task(record))) {
        case TaskDateColour::Grey:
            // Only the date and time cells are coloured; the other cells keep the list's own
            // colour.
            style.foreground = {{1, QColor(128, 128, 128)}, {2, QColor(128, 128, 128)}};
            break;
        case TaskDateColour::Blue:
            style.foreground = {{1, QColor(0, 0, 255)}, {2, QColor(0, 0, 255)}};
            break;
        case TaskDateColour::Normal:
            break;
    }
    return style;
}

constexpr int kDateKey = static_cast<int>(ScheduleKey::KeyDate);
constexpr int kCategoryKey = static_cast<int>(ScheduleKey::KeyCategory);

}  // namespace

// The day starts as today and the active-only flag as the setting says. Later changes to either
// stay in this window's members and are not written back to the settings here. The selection has
// to exist before reloadPages(), because the Selected page's filter takes its address.
BrowseScheduleWindow::BrowseScheduleWindow(ScheduleWindows& windows, QWidget* parent)
    : RecordListWindow(windows.parts().store, windows.parts().prompter, scheduleTable(),
                       browseColumns(), caption(windows.parts().settings), "BrowseSchedule",
                       parent),
      windows_(windows),
      day_(windows.parts().clock.today()),
      activeOnly_(windows.parts().settings.ActiveOnly),
      selection_(
          std::make_unique<ScheduleSelection>(scheduleTagFilePath(windows.parts().dataFolder))),
      quickStartMenu_(new QMenu(this)) {
    model()->setDateFormat(windows.parts().settings.DateFormat);
    model()->setRowStyle(rowStyle);
    // The captions stand in the order of the Page enum, since a page's number is also its tab
    // index. The tabs start with empty orders, which reloadPages() then fills in.
    for (const char* page : {"Day Schedule", "All by Date", "All by Category", "Selected"})
        addTab(page, {});
    reloadPages();

    const ScheduleForms& forms = windows_.forms();
    // Each action is also kept in named_, the list command() searches.
    auto formCommand = [this](RecordAction action, const QString& text, const QString& help) {
        QAction* a = addRecordCommand(action, text, help);
        named_.push_back(a);
        return a;
    };
    QAction* add = formCommand(RecordAction::Add, "&Add", "Add a new task (tabbed)");
    QAction* copy =
        formCommand(RecordAction::Copy, "Cop&y", "Copy the highlighted task to a new task");
    QAction* edit = formCommand(RecordAction::Change, "&Edit", "Edit the highlighted task");
    QAction* remove = formCommand(RecordAction::Delete, "&Delete", "Delete the highlighted task");
    // The flag after the action is true for the commands that work on the highlighted task, and
    // false or left out for the others. The last function, where given, tells whether the command
    // is available.
    auto plain = [this](ListCommand c) {
        QAction* a = addCommand(std::move(c));
        named_.push_back(a);
        return a;
    };
    QAction* reschedule =
        plain({"Reschedule", "Rescheduling Wizard - ideal for holidays, and temporary changes",
               [this] {
                   const std::int32_t id = highlightedId();
                   if (!id || !windows_.forms().reschedule) return;
                   const std::int32_t stored = windows_.forms().reschedule(id, this);
                   // A nonzero result is the identity of the stored task, and the list moves to
                   // it. Zero means there is no task to show, so the list is only read again.
                   if (stored)
                       showRecord(windows_.taskPosition(stored));
                   else
                       refresh();
               },
               true, [this] { return bool(windows_.forms().reschedule); }});
    QAction* runNowCommand = plain({"Run Now", "Run the highlighted task", [this] { runNow(); },
                                    true, [this] { return bool(windows_.parts().runTaskNow); }});
    QAction* close = closeCommand("Cl&ose", "Close this window");
    named_.push_back(close);
    QAction* quick = plain({"Quick Start", "Start the highlighted task once, a little later",
                            [this] { showQuickStartMenu(); }, true});
    QAction* scripting = plain({"&Scripting", "Edit the script of the highlighted task",
                                [this] {
                                    if (windows_.forms().scripting)
                                        windows_.forms().scripting(highlightedId(), this);
                                    refresh();
                                },
                                true, [this] { return bool(windows_.forms().scripting); }});
    // This command and "Show All" have opposite conditions, so exactly one of them is available at
    // a time; setActiveOnly() calls updateCommands() to swap them.
    QAction* activeOnly =
        plain({"Show Active Only", "Hide disabled tasks and history records",
               [this] { setActiveOnly(true); }, false, [this] { return !activeOnly_; }});
    QAction* showAll =
        plain({"Show All", "Show every task, disabled tasks and history included",
               [this] { setActiveOnly(false); }, false, [this] { return activeOnly_; }});
    QAction* pickDayCommand =
        plain({"&Pick Day", "Select a day for which to view tasks", [this] { pickDay(); }});
    QAction* pickCategoryCommand =
        plain({"&Pick Category", "Select a category for which to view tasks",
               [this] { pickCategory(); }});
    // The search hands nothing back directly: its result is picked up by reloading the selection,
    // and the refresh then applies the filter to it.
    QAction* search = plain({"Search", "Select criteria for schedule view",
                             [this] {
                                 windows_.forms().searchSchedule(this);
                                 selection_->reload();
                                 refresh();
                             },
                             false, [this] { return bool(windows_.forms().searchSchedule); }});

    for (QAction* a : {add, copy, edit, remove, reschedule, runNowCommand}) addButton(a);
    addButtonStretch();
    // The page-specific buttons are all added here once; pageChanged() shows at most one of them,
    // and none on "All by Date".
    for (QAction* a : {pickDayCommand, pickCategoryCommand, search, close}) addButton(a);
    // Quick Start and Scripting, like the two filter commands below, are reached through this menu
    // and have no button.
    for (QAction* a : {add, edit, remove, copy, reschedule, runNowCommand, quick, scripting})
        addMenuItem(a);
    addMenuSeparator();
    addMenuItem(activeOnly);
    addMenuItem(showAll);

    // The index is captured by value and used again in quickStart() on the same array, so a
    // caption and its interval cannot drift apart. "Cancel" has no handler and merely closes the
    // popup.
    for (std::size_t i = 0; i < kQuickStartChoices.size(); ++i) {
        QAction* choice = quickStartMenu_->addAction(kQuickStartChoices[i].caption);
        connect(choice, &QAction::triggered, this, [this, i] { quickStart(i); });
    }
    quickStartMenu_->addSeparator();
    quickStartMenu_->addAction("Cancel");

    auto taskForm = [this](RecordAction action) {
        return [this, action](RecordListWindow& list, RecordPosition) {
            // The request is built when the command runs, so it reflects the highlight and page of
            // that moment. For Add the identity is cleared and the page supplies a starting value:
            // on "Day Schedule" the chosen day, on "All by Category" the chosen category, on the
            // other pages neither.
            ScheduleTaskRequest request{action, highlightedId(), {}, 0};
            if (action == RecordAction::Add) {
                request.taskId = 0;
                if (currentTab() == AllByCategory) request.category = category_;
                if (currentTab() == DaySchedule) request.day = day_;
            }
            windows_.openTaskForm(list, request);
        };
    };
    // Without a task form, no handlers are set for Add, Change and Copy. Delete does not depend on
    // that form.
    if (forms.updateSchedule) {
        for (RecordAction a : {RecordAction::Add, RecordAction::Change, RecordAction::Copy})
            setFormHandler(a, taskForm(a));
    }
    useStandardDelete();
    connect(this, &RecordListWindow::tabChanged, this, &BrowseScheduleWindow::pageChanged);
    resize(860, 440);
}

BrowseScheduleWindow::~BrowseScheduleWindow() = default;

StoreCode BrowseScheduleWindow::open() {
    if (windows_.parts().settings.FullSchedule) {
        // Blocking the tab bar's signals keeps the switch from being handled as a page change
        // before the table is open.
        const QSignalBlocker block(tabBar());
        setCurrentTab(AllByDate);
    }
    const StoreCode code = RecordListWindow::open();
    // Called by hand because the first page raises no change signal here; without it the
    // page-specific buttons would not match the page. It runs even when opening failed, and the
    // caller still gets the original code.
    pageChanged(currentTab());
    return code;
}

QAction* BrowseScheduleWindow::command(const QString& text) const {
    // The text must match exactly, ampersand included: "&Edit" is found, "Edit" is not. An unknown
    // text gives null.
    for (QAction* a : named_)
        if (a->text() == text) return a;
    return nullptr;
}

// The active-only flag is copied into the order, so a change of flag has no effect until the
// orders are built again. An empty filter lets every row through.
ListOrder BrowseScheduleWindow::pageOrder(int page) const {
    const bool active = activeOnly_;
    std::function<bool(const void*)> filter;
    if (active) filter = [](const void* r) { return isActiveTask(task(r)); };
    switch (page) {
        case DaySchedule:
            // The key value limits the page to the one day; the orders with an empty value list
            // run over the whole date key.
            return {kDateKey, {std::int64_t{day_}}, filter};
        case AllByCategory:
            return {kCategoryKey, {category_}, filter};
        case Selected: {
            // The filter holds a plain pointer, which works because this window keeps the same
            // selection object and reload() changes it in place. New tags therefore need only a
            // refresh, not a new order. With active-only on, a selected task that is not active is
            // still left out.
            ScheduleSelection* selection = selection_.get();
            return {kDateKey, {}, [selection, active](const void* r) {
                        return (!active || isActiveTask(task(r))) &&
                               selection->isSelected(task(r).ID);
                    }};
        }
        default:
            return {kDateKey, {}, filter};
    }
}

void BrowseScheduleWindow::reloadPages() {
    for (int page = DaySchedule; page <= Selected; ++page) setTabOrder(page, pageOrder(page));
}

void BrowseScheduleWindow::pageChanged(int page) {
    if (page == Selected) {
        // A search may have tagged tasks since the page was last shown.
        selection_->reload();
        refresh();
    }
    // button() may return null, hence the test before each use.
    if (QPushButton* b = button("&Pick Day")) b->setVisible(page == DaySchedule);
    if (QPushButton* b = button("&Pick Category")) b->setVisible(page == AllByCategory);
    if (QPushButton* b = button("Search")) b->setVisible(page == Selected);
    updateCommands();
}

// The order is set whichever page is showing, so the new day is in place when the user turns to
// that page. Add on "Day Schedule" starts from it too.
void BrowseScheduleWindow::setSelectedDay(Date day) {
    day_ = day;
    setTabOrder(DaySchedule, pageOrder(DaySchedule));
}

void BrowseScheduleWindow::setSelectedCategory(const std::string& category) {
    category_ = category;
    setTabOrder(AllByCategory, pageOrder(AllByCategory));
}

// All four pages are rebuilt, as each order carries its own copy of the flag.
void BrowseScheduleWindow::setActiveOnly(bool on) {
    activeOnly_ = on;
    reloadPages();
    updateCommands();
}

// Zero stands for no highlighted task, and callers test for it; new identities are counted from 1.
std::int32_t BrowseScheduleWindow::highlightedId() const {
    const auto* record = highlightedRecord<ScheduleRecord>();
    return record ? record->ID : 0;
}

void BrowseScheduleWindow::pickDay() {
    const Date day = windows_.Calendar(day_, "", "", ScheduleRecord{}, this);
    // A zero day, or the day already shown, leaves the page as it is and spares a rebuild.
    if (day != 0 && day != day_) setSelectedDay(day);
}

void BrowseScheduleWindow::pickCategory() {
    // An empty result keeps the current category.
    if (auto category = windows_.SelectCategories(this)) setSelectedCategory(*category);
}

void BrowseScheduleWindow::runNow() {
    const auto* record = highlightedRecord<ScheduleRecord>();
    if (!record || !windows_.parts().runTaskNow) return;
    windows_.parts().runTaskNow(*record);
}

void BrowseScheduleWindow::showQuickStartMenu() {
    if (!highlightedId()) return;
    quickStartMenu_->popup(QCursor::pos());
}

void BrowseScheduleWindow::quickStart(std::size_t choice) {
    const std::int32_t id = highlightedId();
    // The index is checked because this method is public and can be called without the popup.
    if (!id || choice >= kQuickStartChoices.size()) return;
    const ScheduleWindowParts& parts = windows_.parts();
    ScheduleTable tasks(parts.store);
    ScriptingTable items(parts.store);
    std::int32_t newId = 0;
    StoreCode code = tasks.open();
    // Each step runs only if the one before succeeded, so a failure at any point reaches the
    // single warning below.
    if (code == StoreCode::Ok) code = items.open();
    // Date and time come from one reading of the clock. Two readings around midnight could pair
    // the old date with 00:00 and put the start a day early.
    const Moment at = parts.clock.moment();
    if (code == StoreCode::Ok)
        code = QuickStart(tasks, items, id, kQuickStartChoices[choice].interval, at.date, at.time,
                          newId, parts.prompter);
    if (code != StoreCode::Ok) {
        // The error is captured before the warning is built, since the warning is handed the same
        // store.
        parts.store.captureError();
        StoreWarnings(parts.prompter, &parts.store).Warning(WarningKind::InsertError, "Schedule");
    }
    // Runs after a failure as well, so the list shows what the table now holds.
    refresh();
}

}  // namespace qv
