// The Reports menu of the real program opens the schedule and category reports: each item,
// chosen with the keyboard, brings up its window ("Report Criteria", "Select a Category") and
// then the "Report Preview", which Escape closes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

#include "desktop_keys.h"
#include "desktop_windows.h"
#include "running_program.h"
#include "scripted_prompter.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "temp_folder.h"

namespace {

using qv::test::activateWindow;
using qv::test::pressKeys;
using qv::test::waitForMenus;
using qv::test::waitForWindow;
using qv::test::waitUntilGone;

class ReportMenuProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        std::filesystem::create_directories(dir.path() + "/config/quillvane");
        std::filesystem::create_directories(data());
        // One task and its category, in a store the program then opens.
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
        qv::test::ScriptedPrompter prompter;  // no box is expected
        qv::Table<qv::ScheduleRecord> tasks(store);
        ASSERT_TRUE(qv::OpenTable(tasks, prompter).ok());
        qv::ScheduleRecord& task = tasks.record();
        task.ID = 1;
        task.Category = "General";  // the one category a new store lists: the picker's first
        task.Description = "Send invoice";
        task.TaskType = "None";
        task.ScheduleType = "Once";
        task.Date = qv::dateFromYmd(2090, 1, 5);
        task.Time = qv::timeFromHms(9, 0);
        ASSERT_EQ(tasks.add(), qv::StoreCode::Ok);
        qv::Table<qv::CategoriesRecord> categories(store);
        ASSERT_TRUE(qv::OpenTable(categories, prompter).ok());
        ASSERT_EQ(categories.count(), 1);
    }
    std::string data() const { return dir.path() + "/data"; }

    void start() {
        ASSERT_TRUE(program.start(data(), {"--inactive"}));
        frame = waitForWindow("^Quillvane 98 1\\.7");
        ASSERT_FALSE(frame.isEmpty());
    }

    // Opens a report from the menu (answering `window` with Return when given, then the
    // question "Do you wish to PREVIEW this Report?" with Yes when `asks`) and closes its
    // preview.
    void openAndClose(const QStringList& menuKeys, const QString& window = {}, bool asks = false) {
        const std::string item = menuKeys.join(' ').toStdString();
        const qint64 pid = program.process().processId();
        ASSERT_TRUE(activateWindow(frame)) << "the frame did not become active";
        pressKeys({"alt+r"});
        ASSERT_TRUE(waitForMenus(pid, 1)) << "the Reports menu did not open";
        // Each key but the last opens a submenu; the last one chooses the item.
        for (int i = 0; i < menuKeys.size(); ++i) {
            pressKeys({menuKeys[i]});
            const int menus = i + 1 < menuKeys.size() ? i + 2 : 0;
            ASSERT_TRUE(waitForMenus(pid, menus)) << item << ": not " << menus << " menus open";
        }
        if (!window.isEmpty()) {
            const QString shown = waitForWindow(window);
            ASSERT_FALSE(shown.isEmpty()) << window.toStdString();
            ASSERT_TRUE(activateWindow(shown)) << window.toStdString();
            pressKeys({"Return"});
        }
        if (asks) {
            const QString question = waitForWindow("^Preview$");
            ASSERT_FALSE(question.isEmpty()) << item;
            ASSERT_TRUE(activateWindow(question)) << item;
            pressKeys({"y"});
        }
        const QString preview = waitForWindow("^Report Preview$");
        ASSERT_FALSE(preview.isEmpty()) << item;
        ASSERT_TRUE(activateWindow(preview)) << item;
        pressKeys({"Escape"});
        EXPECT_TRUE(waitUntilGone("^Report Preview$")) << item;
    }

    qv::test::TempFolder dir;
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    QString frame;
};

TEST_F(ReportMenuProgram, EveryScheduleAndCategoryReportOpensItsPreview) {
    start();
    openAndClose({"s", "a"});                             // All in Date Order
    openAndClose({"s", "c"});                             // All in Category Order
    openAndClose({"g"});                                  // Categories
    openAndClose({"s", "s"}, "^Select a Category$");      // Specific Category
    openAndClose({"s", "b"}, "^Report Criteria$", true);  // Brief Schedule
    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
