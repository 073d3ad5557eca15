// The real program on the test desktop: &Browse > &Wizards > Add &Message with the keyboard,
// a description typed, the pages passed with Enter and "&Finish"; the task is in the store
// and in the "View Schedule" list opened at start-up.
#include <gtest/gtest.h>

#include <cstdlib>

#include "accessible_wait.h"
#include "desktop_keys.h"
#include "desktop_windows.h"
#include "running_program.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace {

using qv::test::kDesktopTimeout;
using qv::test::pressKeys;
using qv::test::waitFor;
using qv::test::waitForMenus;
using qv::test::waitForWindow;
using qv::test::xdotool;

// The task of that description in the store, read through a connection of this process.
bool findTask(const std::string& data, const std::string& description, qv::ScheduleRecord& out) {
    qv::Store store;
    if (store.open(qv::mainStorePath(data), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
        return false;
    qv::Table<qv::ScheduleRecord> tasks(store);
    if (tasks.open() != qv::StoreCode::Ok) return false;
    tasks.set(qv::ScheduleKey::KeyID);
    while (tasks.next() == qv::StoreCode::Ok) {
        if (tasks.record().Description == description) {
            out = tasks.record();
            return true;
        }
    }
    return false;
}

TEST(WizardDesktop, AddMessageWizardByKeyboardStoresTheTask) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    qv::test::TempFolder dir;
    const std::string data = dir.path() + "/data";
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    // the list is read back over AT-SPI
    program.environment().insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // Inactive, so the new task (due now) is not performed while the test looks for it.
    ASSERT_TRUE(program.start(data, {"--inactive"}));

    const QString frame = waitForWindow("^Quillvane 98 1.7");
    ASSERT_FALSE(frame.isEmpty());
    const qint64 pid = program.process().processId();
    ASSERT_TRUE(qv::test::activateWindow(frame)) << "the frame did not become active";
    pressKeys({"alt+b"});
    ASSERT_TRUE(waitForMenus(pid, 1)) << "the Browse menu did not open";
    pressKeys({"w"});
    ASSERT_TRUE(waitForMenus(pid, 2)) << "the Wizards menu did not open";
    pressKeys({"m"});
    // The wizard opens inside the frame, as the lists do.
    const std::string frameTitle = "Quillvane 98 1.7 (Inactive)";
    ASSERT_TRUE(qv::test::waitForWidget(pid, frameTitle, "frame", "Add Message Wizard"))
        << "no wizard";
    pressKeys({"alt+d"});
    xdotool({"type", "--delay", "20", "Desktop wizard task"});
    ASSERT_TRUE(qv::test::waitForText(pid, frameTitle, "Desktop wizard task"))
        << "the description typed did not show in its field";
    // Enter presses the default button: "&Next ->" twice, then "&Finish". Each page is shown
    // while its key is handled, so the next key reaches the page it is meant for.
    pressKeys({"Return", "Return", "Return"});

    qv::ScheduleRecord task;
    const bool found = waitFor(
        [&] { return findTask(data, "Desktop wizard task", task) && task.LastChangeDate != 0; },
        kDesktopTimeout, std::chrono::milliseconds(100));
    EXPECT_TRUE(found) << "no finished task \"Desktop wizard task\" in the store";
    if (found) {
        EXPECT_EQ(task.TaskType, "Display Message");
        EXPECT_EQ(task.Category, "General");
        EXPECT_EQ(task.ScheduleType, "Day of Week");
    }

    // "View Schedule", open since start-up, shows the new task once it is stored.
    EXPECT_TRUE(qv::test::waitFor(
        [&] { return !qv::test::showsWidget(pid, frameTitle, "frame", "Add Message Wizard"); },
        kDesktopTimeout))
        << "the wizard did not close";
    EXPECT_TRUE(qv::test::waitForText(pid, frameTitle, "Desktop wizard task"))
        << "\"Desktop wizard task\" not shown in View Schedule";

    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
