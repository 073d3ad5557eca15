// The real program on the test desktop: &Browse > &Wizards > Add &Message with the keyboard,
// a description typed, the pages passed with Enter and "&Finish"; the task is in the store
// and in the "View Schedule" list opened at start-up.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>

#include "desktop_windows.h"
#include "platform/atspi/accessible_texts.h"
#include "running_program.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace {

using qv::test::waitForWindow;

void xdotool(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(10000);
}

// The task of that description in the store, read through a connection of this process.
bool findTask(const std::string& data, const std::string& description, qv::ScheduleRecord& out) {
    qv::Store store;
    if (store.open(qv::mainStorePath(data), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
        return false;
    qv::Table<qv::ScheduleRecord> tasks(store);
    if (tasks.open() != qv::StoreCode::Ok) return false;
    EXPECT_EQ(tasks.set(qv::ScheduleKey::KeyID), qv::StoreCode::Ok);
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
    xdotool({"windowactivate", "--sync", frame});
    QThread::msleep(500);
    xdotool({"key", "--delay", "150", "alt+b", "w", "m"});
    QThread::msleep(1000);
    xdotool({"key", "alt+d"});
    xdotool({"type", "--delay", "20", "Desktop wizard task"});
    // Enter presses the default button: "&Next ->" twice, then "&Finish".
    for (int page = 0; page < 3; ++page) {
        xdotool({"key", "Return"});
        QThread::msleep(400);
    }

    qv::ScheduleRecord task;
    bool found = false;
    for (int i = 0; i < 50 && !found; ++i) {
        QThread::msleep(100);
        found = findTask(data, "Desktop wizard task", task) && task.LastChangeDate != 0;
    }
    EXPECT_TRUE(found) << "no finished task \"Desktop wizard task\" in the store";
    if (found) {
        EXPECT_EQ(task.TaskType, "Display Message");
        EXPECT_EQ(task.Category, "General");
        EXPECT_EQ(task.ScheduleType, "Day of Week");
    }

    // "View Schedule", open since start-up, shows the new task once it is stored.
    bool listed = false;
    for (int i = 0; i < 30 && !listed; ++i) {
        QThread::msleep(200);
        const auto texts = qv::atspi::readAccessibleTexts(program.process().processId(),
                                                          "Quillvane 98 1.7 (Inactive)");
        if (!texts) continue;
        for (const qv::ChildText& text : *texts)
            if (text.text.find("Desktop wizard task") != std::string::npos) listed = true;
    }
    EXPECT_TRUE(listed) << "\"Desktop wizard task\" not shown in View Schedule";

    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
