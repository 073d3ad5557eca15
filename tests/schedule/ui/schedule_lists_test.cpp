// The schedule's list windows over a real store, offscreen: the pages and the active-only
// filter, row icons and colours, Quick Start, deleting with related rows, the refresh after
// a run, the category and holiday windows, and the calendar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "../../store/other_station.h"
#include "core/pictures.h"
#include "modal_driver.h"
#include "schedule/task_monitor.h"
#include "schedule/ui/browse_schedule.h"
#include "schedule/ui/calendar.h"
#include "schedule/ui/category_holiday_forms.h"
#include "schedule/ui/schedule_icons.h"
#include "schedule/ui/schedule_windows.h"
#include "schedule_test_support.h"
#include "scripted_prompter.h"
#include "shell/ui/frame_monitor_adapter.h"
#include "shell/ui/main_frame.h"
#include "store/store_file_notifier.h"
#include "store/table_catalog.h"

namespace qv::test {
namespace {

// Opens the schedule's windows on the fixture's store, presses their commands and buttons as a
// user would, and compares the rows shown with what the tables hold. Prompter answers are queued
// before the click that asks for them, and handlers for modal dialogs are set up before the call
// that opens them. Lists stay open until a test deletes them. The calendar tests at the end need
// no store: they give CalendarDialog a fixed date for today and drive it directly.
constexpr Date kToday = 82000;  // only days relative to it matter

class ScheduleLists : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        clock.set(kToday, hm(10, 0));
    }
    // Run Now only notes the task's ID in ranNow; nothing is started. The windows see later
    // changes to settings: a test that sets FullSchedule after this call gets a list that opens on
    // the other page.
    std::unique_ptr<ScheduleWindows> makeWindows() {
        return std::make_unique<ScheduleWindows>(ScheduleWindowParts{
            store, prompter, settings, clock, folder.path(), nullptr, folder.file("POSITION.INI"),
            [this](const ScheduleRecord& task) { ranNow.push_back(task.ID); }});
    }
    // IDs come in row order, so one comparison checks both which tasks are shown and how they are
    // sorted.
    static std::vector<std::int32_t> shownIds(const RecordListWindow& window) {
        std::vector<std::int32_t> ids;
        for (int row = 0; row < window.model()->rows(); ++row)
            ids.push_back(window.model()->recordAt<ScheduleRecord>(row)->ID);
        return ids;
    }
    // Covers the schedule lists only; a test that opens the category window deletes that one
    // itself.
    static void closeAll(std::unique_ptr<ScheduleWindows>& windows) {
        for (RecordListWindow* list : windows->openScheduleLists()) delete list;
    }

    ManualClock clock;
    ScriptedPrompter prompter;
    Settings settings;
    // IDs handed to the Run Now callback, in the order pressed.
    std::vector<std::int32_t> ranNow;
};

// One task for each state at a different hour of today, and one for tomorrow in another category,
// so every filter and page has something to leave out.
TEST_F(ScheduleLists, PagesActiveOnlyIconsAndColours) {
    const auto plain = addTask(dailyTask("Plain", "Both", kToday, hm(9, 0)));
    auto disabledTask = dailyTask("Off", "Both", kToday, hm(10, 0));
    disabledTask.Disabled = 1;
    const auto disabled = addTask(disabledTask);
    auto history = dailyTask("Done", "Both", kToday, hm(8, 0));
    history.Completed = 1;
    const auto done = addTask(history);
    auto skipTask = dailyTask("Skip", "Both", kToday, hm(11, 0));
    skipTask.SkipNextTime = 1;
    const auto skip = addTask(skipTask);
    auto work = dailyTask("Tomorrow", "Both", kToday + 1, hm(9, 0));
    work.Category = "Work";
    const auto tomorrow = addTask(work);

    settings.ActiveOnly = true;
    settings.MultiUser = true;
    settings.UserID = "anna";
    auto windows = makeWindows();
    BrowseScheduleWindow* list = windows->BrowseSchedule();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "View Schedule - anna");
    EXPECT_EQ(list->currentTab(), BrowseScheduleWindow::DaySchedule);
    // Disabled and completed tasks are not active, while one that skips its next time still is.
    // Tomorrow's task is missing because the page shows a single day.
    EXPECT_EQ(shownIds(*list), (std::vector<std::int32_t>{plain, skip}));
    EXPECT_FALSE(list->command("Show Active Only")->isEnabled());
    EXPECT_TRUE(list->command("Show All")->isEnabled());
    EXPECT_TRUE(list->button("&Pick Day")->isVisibleTo(list));
    EXPECT_FALSE(list->button("&Pick Category")->isVisibleTo(list));

    list->command("Show All")->trigger();
    // Sorted by time, 8:00 to 11:00. The icon and colour checks below rely on these row numbers: 0
    // done, 1 plain, 2 disabled, 3 skipped.
    EXPECT_EQ(shownIds(*list), (std::vector<std::int32_t>{done, plain, disabled, skip}));
    EXPECT_TRUE(list->command("Show Active Only")->isEnabled());
    EXPECT_FALSE(list->command("Show All")->isEnabled());

    // Icons in the first column; date and time grey for disabled, blue for skipped.
    const RecordListModel& m = *list->model();
    // QIcon has no equality operator; equal cache keys mean that both are the same icon.
    auto icon = [&](int row) {
        return m.data(m.index(row, 0), Qt::DecorationRole).value<QIcon>().cacheKey();
    };
    auto colour = [&](int row, int column) {
        return m.data(m.index(row, column), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(icon(0), taskIconImage(TaskIcon::Done).cacheKey());
    EXPECT_EQ(icon(1), taskIconImage(TaskIcon::NotDone).cacheKey());
    EXPECT_EQ(icon(2), taskIconImage(TaskIcon::Disabled).cacheKey());
    EXPECT_EQ(icon(3), taskIconImage(TaskIcon::Skip).cacheKey());
    EXPECT_EQ(colour(2, 1), QColor(128, 128, 128));
    EXPECT_EQ(colour(2, 2), QColor(128, 128, 128));
    EXPECT_EQ(colour(3, 1), QColor(0, 0, 255));
    // Only the date and time columns are coloured. An invalid value leaves the view's default
    // colour, as it does throughout the plain row.
    EXPECT_FALSE(m.data(m.index(3, 3), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(m.data(m.index(1, 1), Qt::ForegroundRole).isValid());

    list->setCurrentTab(BrowseScheduleWindow::AllByDate);
    // Show All is still in force after the page change, so the completed and disabled tasks stay
    // in the list.
    EXPECT_EQ(shownIds(*list), (std::vector<std::int32_t>{done, plain, disabled, skip, tomorrow}));
    list->setSelectedCategory("WORK");  // categories compare ignoring case
    list->setCurrentTab(BrowseScheduleWindow::AllByCategory);
    EXPECT_EQ(shownIds(*list), (std::vector<std::int32_t>{tomorrow}));
    // The day is set while another page is showing and must hold once the day page opens.
    list->setSelectedDay(kToday + 1);
    list->setCurrentTab(BrowseScheduleWindow::DaySchedule);
    EXPECT_EQ(shownIds(*list), (std::vector<std::int32_t>{tomorrow}));
    // No search has tagged anything, and there is no search window to press.
    list->setCurrentTab(BrowseScheduleWindow::Selected);
    EXPECT_TRUE(shownIds(*list).empty());
    EXPECT_FALSE(list->command("Search")->isEnabled());

    // Without the task forms, Add/Edit/Copy/Reschedule/Scripting are greyed.
    for (const char* c : {"&Add", "&Edit", "Cop&y", "Reschedule", "&Scripting"})
        EXPECT_FALSE(list->command(c)->isEnabled()) << c;
    closeAll(windows);

    // FullSchedule opens on "All by Date".
    settings.FullSchedule = true;
    list = windows->BrowseSchedule();
    EXPECT_EQ(list->currentTab(), BrowseScheduleWindow::AllByDate);
    EXPECT_EQ(list->windowTitle(), "View Schedule - anna");
    closeAll(windows);
}

// The tags live in a file of their own in the data folder, apart from the schedule's store, and
// the page joins the two by task ID.
TEST_F(ScheduleLists, SelectedPageShowsTheTasksTheSearchTagged) {
    addTask(dailyTask("One", "Both", kToday, hm(9, 0)));
    const auto tagged = addTask(dailyTask("Two", "Both", kToday + 2, hm(9, 0)));
    auto windows = makeWindows();
    BrowseScheduleWindow* list = windows->BrowseSchedule();
    list->setCurrentTab(BrowseScheduleWindow::Selected);
    EXPECT_TRUE(shownIds(*list).empty());
    {
        // What the search leaves behind: a tag of user 0, table 1, valued by the identity.
        Store tagStore;
        // Opened inside a block, so this connection is gone before the page looks for tags again.
        ASSERT_EQ(tagStore.open(scheduleTagFilePath(folder.path()), StoreFileKind::Tag),
                  StoreCode::Ok);
        Table<TagFileRecord> tags(tagStore);
        ASSERT_EQ(tags.open(), StoreCode::Ok);
        ASSERT_EQ(tags.add(TagFileRecord{0, kScheduleTagTable, 1, std::to_string(tagged)}),
                  StoreCode::Ok);
    }
    // The Selected page is already current and was read empty; going to another page and back
    // makes it read the tags.
    list->setCurrentTab(BrowseScheduleWindow::AllByDate);
    list->setCurrentTab(BrowseScheduleWindow::Selected);
    EXPECT_EQ(shownIds(*list), std::vector<std::int32_t>{tagged});
    closeAll(windows);
}

TEST_F(ScheduleLists, MenuRepeatsTheButtonsWithTheirHelpAndHandsTasksToTheForm) {
    const auto id = addTask(dailyTask("Plain", "Both", kToday, hm(9, 0)));
    auto windows = makeWindows();
    std::vector<ScheduleTaskRequest> requests;
    windows->forms().updateSchedule = [&](const ScheduleTaskRequest& r, QWidget*) {
        requests.push_back(r);
        return std::int32_t{0};
    };
    BrowseScheduleWindow* list = windows->BrowseSchedule();
    QStringList items;
    // Separators have no text worth comparing; skipping them leaves the commands in menu order.
    for (QAction* a : list->contextMenu()->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, (QStringList{"&Add", "&Edit", "&Delete", "Cop&y", "Reschedule", "Run Now",
                                  "Quick Start", "&Scripting", "Show Active Only", "Show All"}));
    EXPECT_EQ(list->command("Cop&y")->toolTip(), "Copy the highlighted task to a new task");
    EXPECT_EQ(list->button("Reschedule")->toolTip(),
              "Rescheduling Wizard - ideal for holidays, and temporary changes");

    // No row is selected by hand: the list's only task is already highlighted, and Copy passes its
    // ID.
    list->button("Cop&y")->click();
    list->button("&Add")->click();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, RecordAction::Copy);
    EXPECT_EQ(requests[0].taskId, id);
    EXPECT_EQ(requests[1].action, RecordAction::Add);
    EXPECT_EQ(requests[1].day, kToday);  // the form's default date on the day page

    list->button("Run Now")->click();
    EXPECT_EQ(ranNow, std::vector<std::int32_t>{id});

    // An empty page: nothing to edit, delete or run.
    list->setSelectedDay(kToday + 5);
    EXPECT_FALSE(list->command("&Edit")->isEnabled());
    EXPECT_FALSE(list->command("&Delete")->isEnabled());
    EXPECT_FALSE(list->command("Run Now")->isEnabled());
    EXPECT_FALSE(list->command("Quick Start")->isEnabled());
    // Add needs no highlighted row, only the form handler set above, so it stays available on an
    // empty page.
    EXPECT_TRUE(list->command("&Add")->isEnabled());
    closeAll(windows);
}

// The original is disabled, has an advance warning and lies three days ahead, so the copy shows
// which fields are carried over, which are cleared and which are worked out from the clock.
TEST_F(ScheduleLists, QuickStartTenMinutesAtFiveToMidnightAddsTomorrowsOnceCopy) {
    auto original = dailyTask("Backup", "Both", kToday + 3, hm(7, 0));
    original.Message = "Time to back up";
    original.AdvanceWarnDate = kToday + 2;
    original.AdvanceWarnTime = hm(6, 0);
    original.Disabled = 1;
    original.Monday = 1;
    const auto id = addTask(original);
    addScriptItems(id, 2);
    clock.set(kToday, hm(23, 55));
    settings.ActiveOnly = false;
    // The page of all dates, with inactive tasks included, shows both the disabled original and a
    // copy dated tomorrow.
    settings.FullSchedule = true;
    auto windows = makeWindows();
    BrowseScheduleWindow* list = windows->BrowseSchedule();
    ASSERT_EQ(shownIds(*list), std::vector<std::int32_t>{id});
    // Must hold before the menu is indexed: entry 1 is the ten minutes and entry 7 is Cancel.
    ASSERT_EQ(list->quickStartMenu()->actions().size(), 8);
    EXPECT_EQ(list->quickStartMenu()->actions()[1]->text(), "10 minutes");
    list->quickStartMenu()->actions()[1]->trigger();

    const auto all = allTasks();
    ASSERT_EQ(all.size(), 2u);
    const ScheduleRecord& copy = all[1];
    EXPECT_NE(copy.ID, id);
    EXPECT_EQ(copy.Date, kToday + 1);
    // 23:55 plus ten minutes passes midnight, hence tomorrow's date; the expected time is one
    // second after 00:05.
    EXPECT_EQ(copy.Time, hm(0, 5, 1));
    EXPECT_EQ(copy.ScheduleType, "Once");
    EXPECT_EQ(copy.Message, "Time to back up");
    EXPECT_EQ(copy.Description, "Backup");
    // The weekday flag is copied as it stands, although the type is now "Once".
    EXPECT_EQ(copy.Monday, 1);
    EXPECT_EQ(copy.AdvanceWarnDate, 0);
    EXPECT_EQ(copy.AdvanceWarnTime, 0);
    EXPECT_EQ(copy.Disabled, 0);
    // The copy gets script items of its own; the original's two are neither moved nor shared.
    EXPECT_EQ(scriptItemCount(copy.ID), 2);
    EXPECT_EQ(scriptItemCount(id), 2);
    ScheduleRecord unchanged = readTask(id);
    EXPECT_EQ(unchanged.Date, kToday + 3);
    EXPECT_EQ(unchanged.ScheduleType, "Day of Week");
    EXPECT_EQ(unchanged.Disabled, 1);
    // The list shows the copy at once.
    EXPECT_EQ(shownIds(*list), (std::vector<std::int32_t>{copy.ID, id}));

    // "Cancel" adds nothing.
    list->quickStartMenu()->actions()[7]->trigger();
    EXPECT_EQ(allTasks().size(), 2u);
    closeAll(windows);
}

// Two tasks, each with script items and a link, so the test sees both that the deleted task's rows
// go and that its neighbour's stay.
TEST_F(ScheduleLists, DeleteTakesTheTasksScriptAndLinksAfterConfirmation) {
    const auto keep = addTask(dailyTask("Keep", "Both", kToday, hm(8, 0)));
    const auto gone = addTask(dailyTask("Gone", "Both", kToday, hm(9, 0)));
    addScriptItems(keep, 1);
    addScriptItems(gone, 3);
    Table<LinkRecord> links(store);
    ASSERT_EQ(links.open(), StoreCode::Ok);
    ASSERT_EQ(links.add(LinkRecord{gone, 7}), StoreCode::Ok);
    ASSERT_EQ(links.add(LinkRecord{keep, 8}), StoreCode::Ok);

    auto windows = makeWindows();
    BrowseScheduleWindow* list = windows->BrowseSchedule();
    // Rows sort by time: Keep at 8:00 is row 0, Gone at 9:00 is row 1.
    list->view()->selectRow(1);
    // Cancel comes first and must leave the task in place; the second click then works on the same
    // row without selecting it again.
    prompter.expect(kButtonCancel, "Confirm Delete");
    list->button("&Delete")->click();
    EXPECT_TRUE(taskExists(gone));
    prompter.expect(kButtonOk, "Confirm Delete");
    list->button("&Delete")->click();
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_FALSE(taskExists(gone));
    EXPECT_EQ(scriptItemCount(gone), 0);
    // Looked up by the task's ID, so this would find any link still pointing at the deleted task.
    EXPECT_EQ(links.get(LinkKey::KeySchedule, {std::int64_t{gone}}), StoreCode::NotFound);
    EXPECT_TRUE(taskExists(keep));
    EXPECT_EQ(scriptItemCount(keep), 1);
    EXPECT_EQ(links.get(LinkKey::KeySchedule, {std::int64_t{keep}}), StoreCode::Ok);
    EXPECT_EQ(shownIds(*list), std::vector<std::int32_t>{keep});
    closeAll(windows);
}

// Given the store's change notifier, every list the windows open redisplays what another
// station wrote as soon as the notifier tells of it.
TEST_F(ScheduleLists, EveryOpenListFollowsTheStoreChangeNotifier) {
    const auto kept = addTask(dailyTask("Kept", "None", kToday, hm(9, 0)));
    settings.FullSchedule = true;
    // Declared before the windows that use it, so it is destroyed after them.
    StoreFileNotifier changes(store);
    ScheduleWindowParts parts{store,         prompter, settings,      clock,
                              folder.path(), nullptr,  "POSITION.INI"};
    parts.changes = &changes;
    auto windows = std::make_unique<ScheduleWindows>(std::move(parts));
    BrowseScheduleWindow* tasks = windows->BrowseSchedule();
    RecordListWindow* categories = windows->BrowseCategories();
    ASSERT_NE(tasks, nullptr);
    ASSERT_NE(categories, nullptr);
    // Reads the model anew on each call, so it can be compared before and after the other
    // station's write.
    const auto categoryNames = [categories] {
        std::vector<std::string> names;
        for (int row = 0; row < categories->model()->rows(); ++row)
            names.push_back(categories->model()->recordAt<CategoriesRecord>(row)->Category);
        return names;
    };
    std::vector<std::string> expected = categoryNames();
    // Garden must be absent beforehand, or finding it later would prove nothing about the refresh.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), "Garden"), 0);

    const std::string path = store.path();
    std::int32_t added = 0;
    // Codes 1 to 4 tell the failures apart: opening the store, opening the tables, adding the
    // task, adding the category.
    ASSERT_EQ(runOtherStation([&] {
                  Store other;
                  if (other.open(path, StoreFileKind::Main) != StoreCode::Ok) return 1;
                  ScheduleTable schedule(other);
                  Table<CategoriesRecord> names(other);
                  if (schedule.open() != StoreCode::Ok || names.open() != StoreCode::Ok) return 2;
                  ScheduleRecord task = dailyTask("Elsewhere", "None", kToday, hm(8, 0));
                  // The ID is fixed in advance because the lambda hands back only its result code;
                  // this test works out the same kept + 1 for itself.
                  task.ID = kept + 1;
                  if (schedule.add(task) != StoreCode::Ok) return 3;
                  return names.add(CategoriesRecord{"Garden"}) == StoreCode::Ok ? 0 : 4;
              }),
              0);
    added = kept + 1;
    // Asks the notifier directly instead of waiting for an event; both windows must show the new
    // rows by the time it returns.
    changes.check();
    EXPECT_EQ(shownIds(*tasks), (std::vector<std::int32_t>{added, kept}));
    // The window lists categories by name, so the new one is sorted into place rather than
    // expected at the end.
    expected.push_back("Garden");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(categoryNames(), expected);
    // Not one of the schedule lists, so closeAll would leave it open.
    delete categories;
    closeAll(windows);
}

// Follows a run from end to end: the monitor reports to the adapter, the adapter calls
// RefreshScheduleLists, and that must reach every open list, not just the newest.
TEST_F(ScheduleLists, OpenListsRedisplayInTheTickThatRunsATask) {
    const auto id = addTask(dailyTask("Daily", "Run Program", kToday, hm(9, 0)));
    settings.FullSchedule = true;
    auto windows = makeWindows();
    BrowseScheduleWindow* first = windows->BrowseSchedule();
    BrowseScheduleWindow* second = windows->BrowseSchedule();
    MainFrame frame(settings, clock);
    FrameMonitorAdapter adapter(frame, [&] { windows->RefreshScheduleLists(); });
    FakeMessages messages;
    FakePrograms programs;
    FakeScripts scripts;
    FakeClipboard clipboard;
    RecordingSound sound;
    RecordingLog log;
    // Built last and so destroyed first, while the adapter and the fakes it was given still exist.
    TaskMonitor monitor(store, settings, clock, prompter,
                        {adapter, messages, programs, scripts, clipboard, sound, log, nullptr});
    ASSERT_EQ(monitor.open(), StoreCode::Ok);
    ASSERT_EQ(first->model()->recordAt<ScheduleRecord>(0)->Date, kToday);

    // Five seconds past the task's time, so this one tick both runs it and refreshes the lists.
    clock.set(kToday, hm(9, 0, 5));
    monitor.MonitorTick();
    ASSERT_EQ(programs.calls.size(), 1u);
    for (BrowseScheduleWindow* list : {first, second}) {
        // The task has moved to tomorrow and its history record stands today.
        ASSERT_EQ(list->model()->rows(), 2);
        EXPECT_EQ(list->model()->recordAt<ScheduleRecord>(0)->Completed, 1);
        EXPECT_EQ(list->model()->recordAt<ScheduleRecord>(1)->ID, id);
        EXPECT_EQ(list->model()->recordAt<ScheduleRecord>(1)->Date, kToday + 1);
    }
    // A closed list must drop out of the open ones, or the next refresh would reach a deleted
    // window.
    delete first;
    EXPECT_EQ(windows->openScheduleLists().size(), 1u);
    closeAll(windows);
}

TEST_F(ScheduleLists, CategoriesRefuseDeletingAUsedOneAndListItsTasks) {
    Table<CategoriesRecord> categories(store);
    ASSERT_EQ(categories.open(), StoreCode::Ok);
    ASSERT_EQ(categories.add(CategoriesRecord{"Home"}), StoreCode::Ok);
    ASSERT_EQ(categories.add(CategoriesRecord{"Work"}), StoreCode::Ok);
    auto task = dailyTask("Report", "Both", kToday, hm(9, 0));
    // Differs from the stored "Work" only in case and must still count as using it.
    task.Category = "work";
    const auto id = addTask(task);

    auto windows = makeWindows();
    RecordListWindow* list = windows->BrowseCategories();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Categories");
    ASSERT_NE(list->button(" &Schedule"), nullptr);
    list->view()->selectRow(2);  // General (which a new store holds), Home, Work
    // The boxes come in this order: the confirmation, the refusal because a task uses the
    // category, and a last question. No to that one ends the attempt, and all three rows remain.
    prompter.expect(kButtonOk, "Confirm Delete");
    prompter.expect(kButtonOk, "Referential Integrity Delete Error");
    prompter.expect(kButtonNo, "Record Update Error");
    list->button("&Delete")->click();
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(list->model()->rows(), 3);

    // Work is still highlighted after the refused delete, so the list that opens is limited to its
    // one task. The leading space is part of the button's text.
    list->button(" &Schedule")->click();
    ASSERT_EQ(windows->openScheduleLists().size(), 1u);
    RecordListWindow* byCategory = windows->openScheduleLists()[0];
    EXPECT_EQ(byCategory->windowTitle(), "Browse Schedule by Category");
    EXPECT_EQ(shownIds(*byCategory), std::vector<std::int32_t>{id});
    closeAll(windows);
    delete list;
}

TEST_F(ScheduleLists, HolidayFormAddsThroughTheBrowseWindow) {
    settings.DateFormat = "d17";
    auto windows = makeWindows();
    QString addingTitle;
    // BrowseHolidays returns only when its window closes, so the answers are arranged beforehand:
    // this handler serves the browse window, and the one inside it serves the form that "&Add"
    // opens.
    const auto answered = test::whenModal([&](QDialog* browse) {
        auto* add = browse->findChild<QPushButton*>();  // the first button is "&Add"
        ASSERT_EQ(add->text(), "&Add");
        const auto answered2 = test::whenModal([&, browse](QDialog* formDialog) {
            auto* form = qobject_cast<UpdateHolidaysForm*>(formDialog);
            ASSERT_NE(form, nullptr);
            // Kept for the check at the end, when the form no longer exists.
            addingTitle = form->windowTitle();
            const auto edits = form->findChildren<QLineEdit*>();
            ASSERT_EQ(edits.size(), 2);
            // Written in the same date picture as the settings hold, so that the form can read it
            // back.
            edits[0]->setText(QString::fromStdString(formatDatePicture(ymd(2026, 12, 25), "d17")));
            edits[1]->setText("Christmas");
            prompter.clear();
            for (auto* b : form->findChildren<QPushButton*>())
                if (b->text() == "&OK") b->click();
            // Queued rather than called, so the browse window closes from the event loop after the
            // click on OK has returned and not from under its own form.
            QTimer::singleShot(0, browse, &QDialog::reject);
        });
        add->click();
    });
    windows->BrowseHolidays(nullptr);
    EXPECT_EQ(addingTitle, "Adding a Holiday");
    // Read through the fixture's own table: the holiday must have reached the store, not just the
    // window.
    ASSERT_EQ(holidays.get(HolidaysKey::KeyHolidayDate, {std::int64_t{ymd(2026, 12, 25)}}),
              StoreCode::Ok);
    EXPECT_EQ(holidays.record().Holiday, "Christmas");
}

// The To Do report by category opens the picker on "General"; Select takes the highlighted one.
TEST_F(ScheduleLists, CategoryPickerStartsOnThePresetCategory) {
    Table<CategoriesRecord> categories(store);
    ASSERT_EQ(categories.open(), StoreCode::Ok);
    for (const char* name : {"Errands", "Work"})  // General comes with the store
        ASSERT_EQ(categories.add(CategoriesRecord{name}), StoreCode::Ok);
    auto windows = makeWindows();
    // Presses Select without touching the rows, so the result is whatever the picker highlighted
    // when it opened.
    auto select = [](QDialog* picker) {
        for (auto* b : picker->findChildren<QPushButton*>())
            if (b->text() == "&Select") b->click();
    };
    const auto answered = test::whenModal(select);
    // General sorts after Errands, so getting it back shows that the preset moved the highlight
    // off the first row.
    EXPECT_EQ(windows->SelectCategories(nullptr, "General"), "General");
    const auto answered2 = test::whenModal(select);
    // Without a preset the first category by name is highlighted.
    EXPECT_EQ(windows->SelectCategories(nullptr), "Errands");
}

class CalendarTest : public ::testing::Test {
  protected:
    // Passed to each dialog in place of the system date, which keeps the line between past and
    // future days fixed at the 16th.
    Date today = ymd(2026, 12, 16);
    ScriptedPrompter prompter;
};

// Only the third argument differs between the two dialogs: empty limits the days to those the task
// runs on, "None" leaves them all open.
TEST_F(CalendarTest, EnablesOnlyTheTasksDaysUnlessModeIsNone) {
    ScheduleRecord mondays = makeTask("M", "Both", "Day of Week", today, hm(9, 0));
    mondays.Monday = 1;
    CalendarDialog calendar(ymd(2026, 12, 16), "Select Date", "", mondays, prompter, today);
    EXPECT_EQ(calendar.windowTitle(), "Select Date");
    int enabled = 0;
    for (int day = 1; day <= 31; ++day) {
        // weekdayOf gives 1 for Monday, the one weekday flag set on the task.
        const bool monday = weekdayOf(ymd(2026, 12, day)) == 1;
        EXPECT_EQ(calendar.buttonForDay(day)->isEnabled(), monday) << day;
        enabled += monday;
    }
    // The Mondays are the 7th, 14th, 21st and 28th.
    EXPECT_EQ(enabled, 4);
    // December 2026 starts on a Tuesday: two hidden places, then the 1st.
    EXPECT_TRUE(calendar.dayButton(1)->isHidden());
    // Places count from 0 on Sunday, so Tuesday the 1st is at place 2. The check above asks
    // isHidden() because this dialog is not shown, and isVisible() would be false for any of its
    // buttons.
    EXPECT_EQ(calendar.dayButton(2)->text(), "1");

    // An empty title falls back to "Select Date".
    CalendarDialog warning(ymd(2026, 12, 16), "", "None", mondays, prompter, today);
    EXPECT_EQ(warning.windowTitle(), "Select Date");
    for (int day = 1; day <= 31; ++day) EXPECT_TRUE(warning.buttonForDay(day)->isEnabled());
}

TEST_F(CalendarTest, PastDaysAreConfirmedAndCancelReturnsTheStartDate) {
    // A start date of 0 means none: the dialog opens on today's month but keeps 0 as its result
    // until a day is accepted.
    CalendarDialog calendar(0, "", "None", ScheduleRecord{}, prompter, today);
    EXPECT_EQ(calendar.month(), 12);
    EXPECT_EQ(calendar.year(), 2026);
    calendar.show();
    // The 15th is the day before today. Answering No must leave the dialog open with nothing
    // chosen.
    prompter.expect(kButtonNo, "Confirm");
    calendar.chooseDay(15);
    EXPECT_EQ(prompter.boxes().back().text,
              "You have selected a date earlier than today.  Do you wish to use this date?");
    EXPECT_EQ(prompter.boxes().back().defaultButton, kButtonNo);
    EXPECT_TRUE(calendar.isVisible());
    EXPECT_EQ(calendar.result(), 0);
    calendar.reject();
    EXPECT_EQ(calendar.result(), 0);  // Cancel: 0 stays 0

    // Starts on the 20th to show that both outcomes, a past day confirmed with Yes and a later day
    // taken without a question, replace the start date.
    CalendarDialog again(ymd(2026, 12, 20), "", "None", ScheduleRecord{}, prompter, today);
    again.show();
    prompter.expect(kButtonYes, "Confirm");
    again.chooseDay(15);
    EXPECT_EQ(again.result(), ymd(2026, 12, 15));
    EXPECT_FALSE(again.isVisible());
    CalendarDialog future(ymd(2026, 12, 20), "", "None", ScheduleRecord{}, prompter, today);
    future.show();
    future.chooseDay(31);  // no question for a later day
    EXPECT_EQ(future.result(), ymd(2026, 12, 31));
    // Each answer queued above was asked for, so the two past days did raise their questions.
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(CalendarTest, MonthsAndYearsWrapAndTypedValuesAreChecked) {
    // January of the first permitted year, where one step back in either months or years has to
    // wrap.
    CalendarDialog calendar(ymd(1801, 1, 10), "", "None", ScheduleRecord{}, prompter, today);
    calendar.previousYear();
    EXPECT_EQ(calendar.year(), 2099);
    calendar.nextYear();
    EXPECT_EQ(calendar.year(), 1801);
    calendar.previousMonth();
    // Going back from January also takes a year off, and 1801 less one wraps to 2099; nextMonth
    // undoes both steps.
    EXPECT_EQ(calendar.month(), 12);
    EXPECT_EQ(calendar.year(), 2099);
    calendar.nextMonth();
    EXPECT_EQ(calendar.month(), 1);
    EXPECT_EQ(calendar.year(), 1801);

    calendar.monthField()->setText("13");
    prompter.expect(kButtonOk, "Error Message");
    // Typed text counts only once it is taken: false means it was refused with a message.
    EXPECT_FALSE(calendar.takeMonthField());
    EXPECT_EQ(prompter.boxes().back().text, "Month should be between 1 to 12");
    // One below the lowest year permitted.
    calendar.yearField()->setText("1800");
    prompter.expect(kButtonOk, "Error Message");
    EXPECT_FALSE(calendar.takeYearField());
    EXPECT_EQ(prompter.boxes().back().text, "Year should be between 1801 to 2099");
    // Replaces the refused 13; together with 2028 it selects a February of 29 days.
    calendar.monthField()->setText("2");
    EXPECT_TRUE(calendar.takeMonthField());
    calendar.yearField()->setText("2028");
    EXPECT_TRUE(calendar.takeYearField());
    EXPECT_EQ(calendar.month(), 2);
    EXPECT_EQ(calendar.year(), 2028);
    ASSERT_NE(calendar.buttonForDay(29), nullptr);  // a leap year
    // A day the month does not have yields a null button, so callers must check before using it.
    EXPECT_EQ(calendar.buttonForDay(30), nullptr);
}

}  // namespace
}  // namespace qv::test
