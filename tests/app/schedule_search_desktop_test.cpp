// The schedule search in the real program: View Schedule's "Selected" page, "Search", a
// description that contains "report" chosen through "&Search Type", and "&Select" marks
// exactly those tasks in the tag file the page shows; a tag that cannot be stored ends the
// program with a failure.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/ini_file.h"
#include "desktop_windows.h"
#include "running_program.h"
#include "schedule/schedule_browsing.h"
#include "store/table.h"
#include "temp_folder.h"

namespace {

using qv::test::waitForWindow;

void xdotool(const QStringList& arguments, int settleMs = 300) {
    QProcess::execute("xdotool", arguments);
    QThread::msleep(settleMs);
}

// A data folder with three tasks, the real program started on it with View Schedule open, and
// the search run from the list's "Selected" page: Description contains "report", "&Select".
class ScheduleSearchProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        std::filesystem::create_directories(dir.path() + "/config/quillvane");
        // View Schedule opens at start-up (the setting is stored inverted).
        qv::IniFile(dir.path() + "/config/quillvane/qv98.INI")
            .writeString("Settings", "StartUpSchedule", "0");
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
        ASSERT_TRUE(program.start(data));
        const QString frame = waitForWindow("^Quillvane 98 1\\.7$");
        ASSERT_FALSE(frame.isEmpty());
        QThread::msleep(1500);

        // The list fills the frame's child area: its "Selected" tab, then "Search" where
        // "&Pick Day" was.
        xdotool({"mousemove", "--window", frame, "360", "102", "click", "1"}, 700);
        xdotool({"mousemove", "--window", frame, "663", "505", "click", "1"}, 1000);
        const QString search = waitForWindow("^Search Schedule$");
        ASSERT_FALSE(search.isEmpty());
        xdotool({"key", "alt+d"});
        xdotool({"type", "report"});
        xdotool({"key", "alt+s"}, 800);
        ASSERT_FALSE(waitForWindow("^Match Type for STRING Field$").isEmpty());
        xdotool({"key", "alt+c"});
        xdotool({"key", "Return"}, 600);
        xdotool({"key", "alt+b"}, 800);
        ASSERT_FALSE(waitForWindow("^Search$").isEmpty());
        xdotool({"key", "alt+s"}, 1500);
    }

    qv::test::TempFolder dir;
    std::string data = dir.path() + "/data";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
};

TEST_F(ScheduleSearchProgram, SelectFromTheListsSearchTagsTheMatchingTasks) {
    selectReportTasks();
    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);

    qv::Store tags;
    ASSERT_EQ(tags.open(qv::scheduleTagFilePath(data), qv::StoreFileKind::Tag), qv::StoreCode::Ok);
    qv::Table<qv::TagFileRecord> table(tags);
    ASSERT_EQ(table.open(), qv::StoreCode::Ok);
    std::set<std::string> values;
    EXPECT_EQ(table.set(qv::TagFileKey::ValKey), qv::StoreCode::Ok);
    while (table.next() == qv::StoreCode::Ok) {
        EXPECT_EQ(table.record().Usr, 0);
        EXPECT_EQ(table.record().Tbl, qv::kScheduleTagTable);
        values.insert(table.record().Val);
    }
    EXPECT_EQ(values, (std::set<std::string>{"1", "3"}));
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
    ASSERT_FALSE(waitForWindow("^Quillvane$").isEmpty());
    xdotool({"key", "Return"});
    ASSERT_TRUE(program.waitForExit());
    EXPECT_EQ(program.exitCode(), 1);
    const std::string errors = program.process().readAllStandardError().toStdString();
    EXPECT_NE(errors.find("Error #"), std::string::npos) << errors;
    EXPECT_NE(errors.find("(SetTag_/ADD)"), std::string::npos) << errors;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
