// Two real programs on the test desktop, each on a data folder of its own, both attached to one
// database on the test run's PostgreSQL server: a task added on one folder (quillvane-cli add,
// which goes through the program running there) shows in the other program's "View Schedule"
// without anything done in it. The delay from the add's end to the row showing is printed.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "accessible_wait.h"
#include "core/ini_file.h"
#include "pg_test_database.h"
#include "running_program.h"
#include "temp_folder.h"

namespace {

using qv::test::kDesktopTimeout;
using qv::test::waitFor;

// Started --inactive, so a task due now is not performed while the test looks for it.
const std::string kFrameTitle = "Quillvane 98 1.7 (Inactive)";

// One station: its data folder and settings under `root`, attached to the database.
struct Station {
    explicit Station(const std::string& root) : root(root), program(QUILLVANE_BINARY, config()) {
        std::filesystem::create_directories(config() + "/quillvane");
        // The log's "Started" tells that the windows opened at start-up are up.
        qv::IniFile(config() + "/quillvane/qv98.INI").writeString("Settings", "LogEvents", "1");
        program.environment().insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    std::string data() const { return root + "/data"; }
    std::string config() const { return root + "/config"; }

    // quillvane-cli on this folder with this station's settings; its standard error when it
    // fails, else empty.
    std::string cli(const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(program.environment());
        process.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
                      QStringList{"--data", QString::fromStdString(data())} + args);
        if (!process.waitForFinished(60000)) return "quillvane-cli did not finish";
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return {};
        return "quillvane-cli failed: " + process.readAllStandardError().toStdString();
    }
    bool started() const {
        std::ifstream in(data() + "/QV98Evnt.LOG");
        std::stringstream log;
        log << in.rdbuf();
        return log.str().find("Started") != std::string::npos;
    }
    qint64 pid() { return program.process().processId(); }

    std::string root;
    qv::test::RunningProgram program;
};

TEST(SharedServerDesktop, ATaskAddedOnOneStationShowsInTheOtherStationsViewSchedule) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    qv::test::PgTestDatabase database;
    ASSERT_TRUE(database.ok()) << database.error();
    qv::test::TempFolder dir;
    Station first(dir.path() + "/first");
    Station second(dir.path() + "/second");
    for (Station* station : {&first, &second}) {
        const std::string failed =
            station->cli({"store", "attach", QString::fromStdString(database.connection())});
        ASSERT_EQ(failed, "");
    }
    ASSERT_EQ(first.cli({"add", "SCH:Description=Seen before the start"}), "");

    for (Station* station : {&first, &second}) {
        ASSERT_TRUE(station->program.start(station->data(), {"--inactive"}));
        ASSERT_TRUE(waitFor([&] { return station->started(); }, kDesktopTimeout))
            << "the start on " << station->root << " was not logged";
        // "View Schedule" opens at start-up and reads the store it shares.
        ASSERT_TRUE(qv::test::waitForText(station->pid(), kFrameTitle, "Seen before the start"))
            << "View Schedule of " << station->root << " does not show the stored task";
    }

    ASSERT_EQ(first.cli({"add", "SCH:Description=Added on the first station"}), "");
    QElapsedTimer sinceAdded;
    sinceAdded.start();
    const bool shown = waitFor(
        [&] {
            return qv::test::showsText(second.pid(), kFrameTitle, "Added on the first station");
        },
        kDesktopTimeout, std::chrono::milliseconds(20));
    const qint64 delayMs = sinceAdded.elapsed();
    ASSERT_TRUE(shown) << "the task added on the first station never showed on the second";
    std::printf("shown on the other station %lld ms after the add\n",
                static_cast<long long>(delayMs));
    EXPECT_LT(delayMs, 2000) << "the other station's list followed the server too late";
    EXPECT_TRUE(qv::test::showsText(first.pid(), kFrameTitle, "Added on the first station"));

    for (Station* station : {&first, &second}) {
        ASSERT_TRUE(station->program.stop());
        EXPECT_EQ(station->program.exitCode(), 0);
    }
}

}  // namespace
