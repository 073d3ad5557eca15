// The schedule search in the real program: View Schedule's "Selected" page, "Search", a
// description that contains "report" chosen through "&Search Type", and "&Select" marks
// exactly those tasks in the tag file the page shows; a tag that cannot be stored ends the
// program with a failure.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "accessible_wait.h"
#include "desktop_keys.h"
#include "desktop_windows.h"
#include "running_program.h"
#include "schedule/schedule_browsing.h"
#include "store/table.h"
#include "temp_folder.h"

namespace {

using qv::test::activateWindow;
using qv::test::pressKeys;
using qv::test::waitForWindow;
using qv::test::waitUntilGone;
using qv::test::xdotool;

// The activated window titled `pattern`, or empty when it did not come up or take the focus.
QString activeWindowTitled(const QString& pattern) {
    const QString window = waitForWindow(pattern, qv::test::kDesktopTimeout);
    return !window.isEmpty() && activateWindow(window) ? window : QString();
}

// A data folder with three tasks, the real program started on it with View Schedule open, and
// the search run from the list's "Selected" page: Description contains "report", "&Select".
class ScheduleSearchProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        // View Schedule opens at start-up (the setting is stored inverted).
        program.setSetting("StartUpSchedule", "0");
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path() + "/config"));
        env.remove("QT_QPA_PLATFORM");
        for (const char* description : {"Weekly report", "Back up", "Quarterly REPORT"}) {
            QProcess cli;
            cli.setProcessEnvironment(env);
            cli.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
                      {"--data", QString::fromStdString(data), "add",
                       QString("SCH:Description=") + description, "SCH:Date=2030-01-07"});
            ASSERT_TRUE(cli.waitForFinished(20000));
            ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        }
    }

    void selectReportTasks() {
        // the list and the search's field are read over AT-SPI
        program.environment().insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        ASSERT_TRUE(program.start(data));
        const QString frame = waitForWindow("^Quillvane 98 1\\.7$");
        ASSERT_FALSE(frame.isEmpty());
        const qint64 pid = program.process().processId();
        ASSERT_TRUE(qv::test::waitForWidget(pid, "Quillvane 98 1.7", "frame", "View Schedule"))
            << "View Schedule did not open at start-up";

        // The list fills the frame's child area: its "Selected" tab, then "Search" where
        // "&Pick Day" was. The tab changes while its click is handled, before the next click.
        xdotool({"mousemove", "--window", frame, "360", "102", "click", "1"});
        xdotool({"mousemove", "--window", frame, "663", "505", "click", "1"});
        ASSERT_FALSE(activeWindowTitled("^Search Schedule$").isEmpty()) << "no Search Schedule";
        pressKeys({"alt+d"});
        xdotool({"type", "report"});
        ASSERT_TRUE(qv::test::waitForText(pid, "Search Schedule", "report"))
            << "the text typed did not show in Description";
        pressKeys({"alt+s"});
        ASSERT_FALSE(activeWindowTitled("^Match Type for STRING Field$").isEmpty());
        // The mnemonic checks its button once Qt's press animation is over: Return before
        // that would begin the search with the type it had.
        pressKeys({"alt+c"});
        ASSERT_TRUE(qv::test::waitUntilChecked(pid, "Match Type for STRING Field", "radio button",
                                               "Contains this"))
            << "\"Contains this\" was not checked";
        pressKeys({"Return"});
        ASSERT_TRUE(waitUntilGone("^Match Type for STRING Field$")) << "the match type stayed";
        ASSERT_FALSE(activeWindowTitled("^Search Schedule$").isEmpty());
        pressKeys({"alt+b"});
        ASSERT_FALSE(activeWindowTitled("^Search$").isEmpty()) << "no Search window";
        pressKeys({"alt+s"});
    }

    // The values tagged in the schedule's tag file; each tag must be the user's and the
    // schedule's, else the set is empty.
    std::set<std::string> taggedValues() {
        qv::Store tags;
        if (tags.open(qv::scheduleTagFilePath(data), qv::StoreFileKind::Tag) != qv::StoreCode::Ok)
            return {};
        qv::Table<qv::TagFileRecord> table(tags);
        if (table.open() != qv::StoreCode::Ok) return {};
        std::set<std::string> values;
        table.set(qv::TagFileKey::ValKey);
        while (table.next() == qv::StoreCode::Ok) {
            if (table.record().Usr != 0 || table.record().Tbl != qv::kScheduleTagTable) return {};
            values.insert(table.record().Val);
        }
        return values;
    }

    qv::test::TempFolder dir;
    std::string data = dir.path() + "/data";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
};

TEST_F(ScheduleSearchProgram, SelectFromTheListsSearchTagsTheMatchingTasks) {
    selectReportTasks();
    const std::set<std::string> expected{"1", "3"};
    std::set<std::string> values;
    EXPECT_TRUE(qv::test::waitFor([&] { return (values = taggedValues()) == expected; },
                                  qv::test::kDesktopTimeout, std::chrono::milliseconds(200)))
        << "tagged: " << values.size() << " values";
    EXPECT_TRUE(waitUntilGone("^Search$")) << "the Search window stayed";
    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(taggedValues(), expected);
}

TEST_F(ScheduleSearchProgram, ATagThatCannotBeStoredEndsTheProgramWithAFailure) {
    {
        qv::Store tags;
        ASSERT_EQ(tags.open(qv::scheduleTagFilePath(data), qv::StoreFileKind::Tag),
                  qv::StoreCode::Ok);
        qv::Table<qv::TagFileRecord> table(tags);
        ASSERT_EQ(table.open(), qv::StoreCode::Ok);
    }
    // The tag file refuses every new row, as a full or damaged disk would.
    ASSERT_EQ(QProcess::execute("sqlite3", {QString::fromStdString(qv::scheduleTagFilePath(data)),
                                            "CREATE TRIGGER refuse BEFORE INSERT ON TagFile_ "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"}),
              0);

    selectReportTasks();
    ASSERT_FALSE(activeWindowTitled("^Quillvane$").isEmpty()) << "no box told of the failure";
    pressKeys({"Return"});
    ASSERT_TRUE(program.waitForExit());
    EXPECT_EQ(program.exitCode(), 1);
    const std::string errors = program.process().readAllStandardError().toStdString();
    EXPECT_NE(errors.find("Error #"), std::string::npos) << errors;
    EXPECT_NE(errors.find("(SetTag_/ADD)"), std::string::npos) << errors;
}

}  // namespace
