// The record list over a real store file: keyset paging at both ends, ranges compared as the
// key compares, filters, locate-by-typing, keeping the place across changes, and the window's
// commands, right-click menu and standard delete.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "../other_station.h"
#include "core/ini_file.h"
#include "core/pictures.h"
#include "platform/qt/window_placement_qt.h"
#include "scripted_prompter.h"
#include "store/store_file_notifier.h"
#include "store/table.h"
#include "store/ui/list/record_form_handler.h"
#include "store/ui/list/record_list_window.h"
#include "store/ui/list/record_pick.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

constexpr int kDateKey = static_cast<int>(ScheduleKey::KeyDate);
constexpr int kCategoryKey = static_cast<int>(ScheduleKey::KeyCategory);

std::vector<ListColumn> scheduleColumns() {
    return {{"Date", "SCH:Date"},
            {"Time", "SCH:Time"},
            {"Category", "SCH:Category"},
            {"Description", "SCH:Description"}};
}

class RecordList : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
    }
    // Windows closed by a test are deleted while its store is still open, not in a later
    // test's event loop.
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StoreFixture::TearDown();
    }
    // Tasks 1..n on consecutive days, two categories alternating.
    void addTasks(int n) {
        for (int id = 1; id <= n; ++id) {
            auto r = task(id, 80000 + id, 100, "Task " + std::to_string(id));
            r.Category = id % 2 ? "Odd" : "Even";
            r.Disabled = id % 5 == 0;
            ASSERT_EQ(tasks.add(r), StoreCode::Ok);
        }
    }
    static std::vector<int> ids(const RecordListModel& model) {
        std::vector<int> out;
        for (int row = 0; row < model.rows(); ++row)
            out.push_back(model.recordAt<ScheduleRecord>(row)->ID);
        return out;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    }
    RecordPosition positionOf(int id) {
        EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{id}}), StoreCode::Ok);
        return tasks.position();
    }

    Table<ScheduleRecord> tasks{store};
};

TEST_F(RecordList, PagesThroughTheKeyFromEitherEnd) {
    addTasks(250);
    RecordListModel model(store, scheduleTable(), scheduleColumns());
    ASSERT_EQ(model.open(), StoreCode::Ok);
    model.setPageSize(10);
    model.setOrder({kDateKey});
    EXPECT_EQ(ids(model), range(1, 10));
    EXPECT_TRUE(model.atStart());
    EXPECT_FALSE(model.atEnd());
    EXPECT_EQ(model.approximatePosition(), 0.0);

    EXPECT_EQ(model.scrollBy(3), 3);
    EXPECT_EQ(ids(model), range(4, 13));
    EXPECT_EQ(model.scrollBy(-5), 3);  // only three records lie above the page
    EXPECT_EQ(ids(model), range(1, 10));
    EXPECT_TRUE(model.pageDown());
    EXPECT_EQ(ids(model), range(11, 20));
    EXPECT_GT(model.approximatePosition(), 0.0);
    EXPECT_LT(model.approximatePosition(), 0.2);

    EXPECT_TRUE(model.toLast());
    EXPECT_EQ(ids(model), range(241, 250));
    EXPECT_TRUE(model.atEnd());
    EXPECT_EQ(model.scrollBy(1), 0);
    EXPECT_EQ(model.approximatePosition(), 1.0);
    EXPECT_TRUE(model.pageUp());
    EXPECT_EQ(ids(model), range(231, 240));

    model.moveToFraction(0.5);
    ASSERT_EQ(model.rows(), 10);
    EXPECT_NEAR(model.recordAt<ScheduleRecord>(0)->ID, 125, 2);

    model.setPageSize(4);
    EXPECT_EQ(model.rows(), 4);
    model.setPageSize(300);
    EXPECT_EQ(model.rows(), 250);
    EXPECT_TRUE(model.atStart());
    EXPECT_TRUE(model.atEnd());

    // Dates in the DateFormat picture, times in T3.
    model.setDateFormat("d17");
    EXPECT_EQ(model.cellText(0, 0).toStdString(),
              formatDatePicture(model.recordAt<ScheduleRecord>(0)->Date, "d17"));
    EXPECT_EQ(model.cellText(0, 1).toStdString(), formatTimePicture(100, "T3"));
}

TEST_F(RecordList, RangeIgnoresCaseAsTheKeyDoesAndFilterSkipsRecords) {
    addTasks(40);
    auto other = task(100, 80000, 100, "Lower case");
    other.Category = "odd";
    ASSERT_EQ(tasks.add(other), StoreCode::Ok);
    RecordListModel model(store, scheduleTable(), scheduleColumns());
    ASSERT_EQ(model.open(), StoreCode::Ok);
    model.setPageSize(8);
    model.setOrder({kCategoryKey, {std::string("ODD")}, [](const void* r) {
                        return static_cast<const ScheduleRecord*>(r)->Disabled == 0;
                    }});
    // 20 "Odd" tasks less the disabled ones (5, 15, 25, 35), plus the lower-case one; by
    // description, which sorts "Lower case" before "Task ...".
    std::vector<int> shown = ids(model);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.front(), 100);
    std::vector<int> all;
    model.toFirst();
    for (;;) {
        for (int id : ids(model))
            if (all.empty() || std::find(all.begin(), all.end(), id) == all.end())
                all.push_back(id);
        if (model.scrollBy(1) == 0) break;
    }
    EXPECT_EQ(all.size(), 17u);
    for (int id : all) EXPECT_TRUE(id == 100 || (id % 2 == 1 && id % 5 != 0)) << id;
    model.toLast();
    EXPECT_EQ(model.rows(), 8);
    EXPECT_EQ(model.recordAt<ScheduleRecord>(7)->Description, "Task 9");

    // A range nothing holds shows an empty page.
    model.setOrder({kCategoryKey, {std::string("None such")}});
    EXPECT_EQ(model.rows(), 0);
    EXPECT_FALSE(model.toLast());
}

TEST_F(RecordList, LocateByTypingAndKeepingThePlace) {
    addTasks(30);
    RecordListModel model(store, scheduleTable(), scheduleColumns());
    ASSERT_EQ(model.open(), StoreCode::Ok);
    model.setPageSize(5);
    model.setOrder({kCategoryKey});
    // "Even" first, then "Odd"; typing "od" finds the first Odd task, by description.
    EXPECT_TRUE(model.locateText("od"));
    ASSERT_GE(model.anchorRow(), 0);
    const auto* found = model.recordAt<ScheduleRecord>(model.anchorRow());
    EXPECT_EQ(found->Category, "Odd");
    EXPECT_EQ(found->Description, "Task 1");
    // Past the last record: the page shows the end of the list.
    EXPECT_FALSE(model.locateText("zz"));
    EXPECT_EQ(model.rows(), 5);
    EXPECT_TRUE(model.atEnd());

    // By date: a date typed in the DateFormat picture, or a day number.
    model.setOrder({kDateKey});
    model.setDateFormat("d17");
    EXPECT_TRUE(model.locateText(QString::fromStdString(formatDatePicture(80012, "d17"))));
    EXPECT_EQ(model.recordAt<ScheduleRecord>(model.anchorRow())->ID, 12);

    // A record added elsewhere appears after refresh; a deleted top record leaves the page at
    // its place.
    model.locate({std::int64_t{80010}});
    EXPECT_EQ(ids(model), range(10, 14));
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{11}}), StoreCode::Ok);
    ASSERT_EQ(tasks.remove(), StoreCode::Ok);
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{10}}), StoreCode::Ok);
    ASSERT_EQ(tasks.remove(), StoreCode::Ok);
    ASSERT_EQ(tasks.add(task(99, 80012, 50)), StoreCode::Ok);
    model.refresh();
    EXPECT_EQ(ids(model), (std::vector<int>{99, 12, 13, 14, 15}));

    // showRecord brings a far record onto the page.
    EXPECT_TRUE(model.showRecord(positionOf(28)));
    EXPECT_GE(model.rowOf(positionOf(28)), 0);
    EXPECT_EQ(model.rows(), 5);
    model.setOrder({kDateKey, {}, [](const void* r) {
                        return static_cast<const ScheduleRecord*>(r)->Disabled == 0;
                    }});
    EXPECT_FALSE(model.showRecord(positionOf(25)));  // filtered out
    // A record the key leaves out (no date, no time) is not shown even by its position.
    ASSERT_EQ(tasks.add(task(200, 0, 0)), StoreCode::Ok);
    EXPECT_FALSE(model.showRecord(tasks.position()));
    EXPECT_LT(model.rowOf(tasks.position()), 0);
}

TEST_F(RecordList, ViewKeysScrollAtThePageEdges) {
    addTasks(50);
    RecordListModel model(store, scheduleTable(), scheduleColumns());
    ASSERT_EQ(model.open(), StoreCode::Ok);
    RecordListView view(&model);
    view.resize(500, 300);
    view.show();
    model.setOrder({kDateKey});
    const int page = model.pageSize();
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 50);
    view.selectRow(page - 1);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(view.table(), &down);
    EXPECT_EQ(view.currentRow(), page - 1);
    EXPECT_EQ(static_cast<const ScheduleRecord*>(view.currentRecord())->ID, page + 1);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(view.table(), &end);
    EXPECT_EQ(static_cast<const ScheduleRecord*>(view.currentRecord())->ID, 50);
    EXPECT_EQ(view.scrollBar()->value(), view.scrollBar()->maximum());
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(view.table(), &home);
    EXPECT_EQ(static_cast<const ScheduleRecord*>(view.currentRecord())->ID, 1);
    EXPECT_EQ(view.scrollBar()->value(), 0);
}

// A window made shorter keeps its highlighted record on the page (a picker preset to a
// record near the end of a long page, then laid out smaller).
TEST_F(RecordList, AShorterViewKeepsTheHighlightedRecord) {
    addTasks(50);
    RecordListModel model(store, scheduleTable(), scheduleColumns());
    ASSERT_EQ(model.open(), StoreCode::Ok);
    RecordListView view(&model);
    view.resize(500, 600);
    view.show();
    model.setOrder({kDateKey});
    const int page = model.pageSize();
    ASSERT_GT(page, 6);
    view.selectRow(page - 1);
    const int highlighted = static_cast<const ScheduleRecord*>(view.currentRecord())->ID;
    view.resize(500, 150);
    QApplication::processEvents();
    ASSERT_LT(model.pageSize(), page);
    EXPECT_EQ(static_cast<const ScheduleRecord*>(view.currentRecord())->ID, highlighted);
    EXPECT_GE(model.rowOf(view.currentPosition()), 0);
}

TEST_F(RecordList, WindowCommandsFollowHandlersAndTheHighlightedRecord) {
    addTasks(3);
    ScriptedPrompter prompter;
    auto* window = new RecordListWindow(store, prompter, scheduleTable(), scheduleColumns(),
                                        "Tasks", "TestList");
    QAction* add = window->addRecordCommand(RecordAction::Add, "&Add", "Add a task");
    QAction* change = window->addRecordCommand(RecordAction::Change, "&Edit", "Edit it");
    QAction* remove = window->addRecordCommand(RecordAction::Delete, "&Delete", "Delete it");
    for (QAction* a : {add, change, remove}) {
        window->addButton(a);
        window->addMenuItem(a);
    }
    window->addButton(window->closeCommand("Cl&ose", "Close this window"));
    window->setOrder({kDateKey});
    ASSERT_EQ(ShowListWindow(window, {}), window);
    EXPECT_FALSE(add->isEnabled());  // no form yet
    EXPECT_FALSE(window->button("&Edit")->isEnabled());
    ASSERT_EQ(window->contextMenu()->actions().size(), 3);
    EXPECT_EQ(window->contextMenu()->actions()[1]->toolTip(), "Edit it");

    RecordPosition handed;
    window->setFormHandler(RecordAction::Change,
                           [&](RecordListWindow&, RecordPosition p) { handed = p; });
    EXPECT_TRUE(window->button("&Edit")->isEnabled());
    window->view()->selectRow(1);
    window->button("&Edit")->click();
    EXPECT_EQ(handed, positionOf(2));

    // Standard delete: "Confirm Delete", Cancel keeps the task, OK removes it.
    window->useStandardDelete();
    prompter.expect(kButtonCancel, "Confirm Delete");
    remove->trigger();
    EXPECT_EQ(window->model()->rows(), 3);
    prompter.expect(kButtonOk, "Confirm Delete");
    remove->trigger();
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(window->model()->rows(), 2);
    EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{2}}), StoreCode::NotFound);
    EXPECT_EQ(static_cast<const ScheduleRecord*>(window->highlightedRecord())->ID, 3);

    window->move(30, 40);
    window->close();
    EXPECT_NE(IniFile(placementFile()).readString("TestList", "XPosit", ""), "");
}

// Runs the event loop until `done` holds or 30 s have passed; whether it held.
bool processEventsUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return done();
}

TEST_F(RecordList, AnOpenListFollowingTheStoreRedisplaysWhatAnotherProcessWrote) {
    addTasks(1);
    StoreFileNotifier changes(store);
    ASSERT_TRUE(changes.watching());
    ScriptedPrompter prompter;
    RecordListWindow window(store, prompter, scheduleTable(), scheduleColumns(), "Tasks",
                            "TestList");
    window.setOrder({kDateKey});
    ASSERT_EQ(window.open(), StoreCode::Ok);
    window.followStoreChanges(changes);
    ASSERT_EQ(window.model()->rows(), 1);

    const std::string path = store.path();
    const auto elsewhere = [&](const std::function<bool(Table<ScheduleRecord>&)>& change) {
        return runOtherStation([&] {
            Store other;
            if (other.open(path, StoreFileKind::Main) != StoreCode::Ok) return 1;
            Table<ScheduleRecord> table(other);
            if (table.open() != StoreCode::Ok) return 2;
            return change(table) ? 0 : 3;
        });
    };
    ASSERT_EQ(elsewhere([](Table<ScheduleRecord>& table) {
                  return table.add(task(7, 80000, 100, "Added elsewhere")) == StoreCode::Ok;
              }),
              0);
    ASSERT_TRUE(processEventsUntil([&] { return window.model()->rows() == 2; }));
    const auto* first = window.model()->recordAt<ScheduleRecord>(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Description, "Added elsewhere");

    ASSERT_EQ(elsewhere([](Table<ScheduleRecord>& table) {
                  if (table.get(ScheduleKey::KeyID, {std::int64_t{7}}) != StoreCode::Ok)
                      return false;
                  table.record().Description = "Changed elsewhere";
                  return table.put() == StoreCode::Ok;
              }),
              0);
    // While the list redisplays, its first row may not be read yet.
    EXPECT_TRUE(processEventsUntil([&] {
        const auto* shown = window.model()->recordAt<ScheduleRecord>(0);
        return shown && shown->Description == "Changed elsewhere";
    }));
}

// Lists whose table cannot be opened: a view stands where the table would be created.
class RecordListFailures : public RecordList {
  protected:
    void blockHolidays() {
        ASSERT_EQ(execSql(store,
                          "CREATE VIEW \"" + holidaysTable().containerName + "\" AS SELECT 1 AS x"),
                  StoreCode::Ok);
    }
    RecordListWindow* holidays() {
        return new RecordListWindow(store, prompter, holidaysTable(),
                                    {{"Holiday Date", "HOL:HolidayDate"}}, "Holidays",
                                    "TestHolidays");
    }
    // The box of a failure: the record fetch warning naming the table, with the error of that
    // failure (its text in the box, not an earlier one).
    void expectFetchWarning(const std::string& table, const std::string& notShown = {}) {
        ASSERT_EQ(prompter.boxes().size(), 1u);
        const MessageBoxRequest& box = prompter.boxes().front();
        EXPECT_EQ(box.caption, "Record Retrieval Error");
        EXPECT_NE(box.text.find("from the " + table + " file"), std::string::npos) << box.text;
        EXPECT_EQ(box.text.find("Error: ()"), std::string::npos) << box.text;  // an error shown
        if (!notShown.empty()) {
            EXPECT_EQ(box.text.find(notShown), std::string::npos) << box.text;
        }
        EXPECT_TRUE(prompter.allAnswersUsed());
    }
    // An earlier failure whose error was captured and never shown.
    void leaveAStaleError() {
        EXPECT_EQ(store.fail(StoreCode::TableLocked, "stale failure"), StoreCode::TableLocked);
        store.captureError();
    }

    ScriptedPrompter prompter;
};

TEST_F(RecordListFailures, AListThatCannotOpenWarnsWithTheErrorOfThatFailure) {
    blockHolidays();
    leaveAStaleError();
    prompter.expect(kButtonOk, "Record Retrieval Error");
    EXPECT_EQ(ShowListWindow(holidays(), {}), nullptr);
    expectFetchWarning("Holidays", "stale failure");

    // A pick list warns the same way and picks nothing.
    prompter.clear();
    leaveAStaleError();
    prompter.expect(kButtonOk, "Record Retrieval Error");
    std::unique_ptr<RecordListWindow> pick(holidays());
    addPickButtons(*pick, {"Select the highlighted holiday"});
    EXPECT_FALSE(pickRecord<HolidaysRecord>(*pick, nullptr));
    expectFetchWarning("Holidays", "stale failure");
}

TEST_F(RecordListFailures, AFormHandlerReadsTheRecordAgainAndWarnsWithItsOwnError) {
    addTasks(3);
    auto* window = new RecordListWindow(store, prompter, scheduleTable(), scheduleColumns(),
                                        "Tasks", "TestList");
    window->addRecordCommand(RecordAction::Change, "&Edit", "Edit it");
    std::vector<std::string> formSaw;
    window->setFormHandler(
        RecordAction::Change,
        recordFormHandler<ScheduleRecord>(FormRead::Highlighted,
                                          [&](Table<ScheduleRecord>& table, RecordListWindow&) {
                                              formSaw.push_back(table.record().Description);
                                              table.record().Description = "Stored by the form";
                                              return table.put() == StoreCode::Ok;
                                          }));
    window->setOrder({kDateKey});
    ASSERT_EQ(ShowListWindow(window, {}), window);
    window->view()->selectRow(1);

    // The form starts from the record as stored now, not as the page read it.
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{2}}), StoreCode::Ok);
    tasks.record().Description = "Changed meanwhile";
    ASSERT_EQ(tasks.put(), StoreCode::Ok);
    window->runRecordAction(RecordAction::Change);
    EXPECT_EQ(formSaw, std::vector<std::string>{"Changed meanwhile"});
    const auto* shown = window->highlightedRecord<ScheduleRecord>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Description, "Stored by the form");
    EXPECT_TRUE(prompter.boxes().empty());

    // A record gone meanwhile: the warning with the failure's own error; no form.
    window->view()->selectRow(2);
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{3}}), StoreCode::Ok);
    ASSERT_EQ(tasks.remove(), StoreCode::Ok);
    leaveAStaleError();
    prompter.expect(kButtonOk, "Record Retrieval Error");
    window->runRecordAction(RecordAction::Change);
    EXPECT_EQ(formSaw.size(), 1u);
    expectFetchWarning("Schedule", "stale failure");
    window->close();
}

TEST_F(RecordListFailures, PickReturnsTheChosenRecordFromThePresetPlace) {
    addTasks(40);
    RecordListWindow window(store, prompter, scheduleTable(), scheduleColumns(), "Tasks",
                            "TestPick");
    window.setOrder({kDateKey});
    QAction* select = addPickButtons(window, {"Select the highlighted task", "Cancel"});
    EXPECT_EQ(window.button("&Select")->toolTip(), "Select the highlighted task");
    EXPECT_NE(window.button("Cancel"), nullptr);
    EXPECT_EQ(window.contextMenu()->actions().size(), 1);

    // Preset to day 80030: task 30 highlighted; Enter picks it.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(window.isVisible());
        EXPECT_EQ(window.highlightedRecord<ScheduleRecord>()->ID, 30);
        window.view()->selectRow(window.view()->currentRow() + 1);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window.view()->table(), &enter);
    });
    const auto chosen = pickRecord<ScheduleRecord>(window, nullptr, {std::int64_t{80030}});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->ID, 31);
    EXPECT_TRUE(select->isEnabled());

    // Closed without choosing: nothing.
    QTimer::singleShot(0, [&] { window.button("Cancel")->click(); });
    EXPECT_FALSE(pickRecord<ScheduleRecord>(window, nullptr));
    EXPECT_TRUE(prompter.boxes().empty());
}

// Every list appears by one rule: its own size inside the frame's child area, never larger
// than the area; a small list keeps its size.
TEST_F(RecordList, AListShownInTheFrameTakesItsSizeWithinTheChildArea) {
    ScriptedPrompter prompter;
    QMdiArea area;
    area.resize(500, 320);
    area.show();
    int shown = 0;
    const auto show = [&](QSize size) {
        // A section of its own: no placement saved by another test wins.
        auto* window = new RecordListWindow(store, prompter, scheduleTable(), scheduleColumns(),
                                            "Tasks", "TestSized" + std::to_string(++shown));
        window->setOrder({kDateKey});
        window->resize(size);
        EXPECT_EQ(ShowListWindow(window, {&area}), window);
        return qobject_cast<QMdiSubWindow*>(window->parentWidget());
    };
    QMdiSubWindow* large = show({900, 700});
    ASSERT_NE(large, nullptr);
    EXPECT_LE(large->width(), area.viewport()->width());
    EXPECT_LE(large->height(), area.viewport()->height());
    QMdiSubWindow* small = show({200, 150});
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->widget()->size(), QSize(200, 150));
    area.closeAllSubWindows();
}

TEST_F(RecordList, AWindowKeepsItsControllerUntilItIsDestroyed) {
    struct Controller {
        explicit Controller(bool& alive) : alive(alive) { alive = true; }
        ~Controller() { alive = false; }
        bool& alive;
    };
    ScriptedPrompter prompter;
    bool alive = false;
    auto* window = new RecordListWindow(store, prompter, scheduleTable(), scheduleColumns(),
                                        "Tasks", "TestList");
    Controller* kept = window->adopt(std::make_unique<Controller>(alive));
    EXPECT_TRUE(alive);
    EXPECT_EQ(&kept->alive, &alive);
    window->setOrder({kDateKey});
    ASSERT_EQ(ShowListWindow(window, {}), window);
    QPointer<RecordListWindow> watched(window);
    window->close();
    EXPECT_TRUE(alive);  // deleted later, from the event loop
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace qv::test
