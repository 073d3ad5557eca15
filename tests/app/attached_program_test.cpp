// The real program on a data folder attached to the test run's PostgreSQL server (offscreen,
// no display): a due "Run Program" task that quillvane-cli stored on the server runs, and
// what it logs goes to the folder's own event log.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>

#include "file_text.h"
#include "offscreen_environment.h"
#include "pg_test_database.h"
#include "running_program.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace {

using qv::test::readFile;

// Two witnesses show the run: the marker file, which only the task's touch command creates, and
// the event log read after the program has ended.
TEST(AttachedProgram, ADueTaskStoredOnTheServerRunsAndIsLoggedInTheFolder) {
    // Declared first and so destroyed last, after the program and the folder, even when an ASSERT
    // returns early.
    qv::test::PgTestDatabase database;
    ASSERT_TRUE(database.ok()) << database.error();
    qv::test::TempFolder dir;
    const std::string data = dir.path() + "/data";
    const std::string marker = dir.path() + "/ran";
    auto env = qv::test::offscreenProgramEnvironment(dir.path());
    // Runs one command to its end in the program's own environment. Its checks are EXPECTs, so a
    // failed command is reported but the test goes on.
    const auto cli = [&](const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
                      QStringList{"--data", QString::fromStdString(data)} + args);
        EXPECT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    // Must come before the add, which finds its store through this same data folder.
    cli({"store", "attach", QString::fromStdString(database.connection())});
    cli({"add", "SCH:Description=Touch", "SCH:TaskType=Run Program",
         "SCH:Command=/usr/bin/touch " + QString::fromStdString(marker)});
    // A local store file here would mean the task had not gone to the server, and the rest would
    // prove nothing.
    ASSERT_FALSE(std::filesystem::exists(data + "/QV97"));

    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    program.environment() = env;
    ASSERT_TRUE(program.start(data));
    // EXPECT, so that a task that never ran still lets the program be stopped and its log checked.
    EXPECT_TRUE(qv::test::waitFor([&] { return std::filesystem::exists(marker); },
                                  std::chrono::seconds(15)))
        << "the due task's program did not run: "
        << program.process().readAllStandardError().toStdString();
    ASSERT_TRUE(program.stop(std::chrono::seconds(5)));
    EXPECT_EQ(program.exitCode(), 0) << program.process().readAllStandardError().toStdString();
    EXPECT_FALSE(std::filesystem::exists(data + "/QV97")) << "the store stays on the server";
    const std::string log = readFile(data + "/QV98Evnt.LOG");
    // Only the command's start is sought: the log cuts data to 50 characters, so these 15 leave 35
    // for the marker's path.
    EXPECT_NE(log.find("/usr/bin/touch "), std::string::npos) << log;
}

}  // namespace
