// The real program on a data folder attached to the test run's PostgreSQL server (offscreen,
// no display): a due "Run Program" task that quillvane-cli stored on the server runs, and
// what it logs goes to the folder's own event log.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ini_file.h"
#include "pg_test_database.h"
#include "running_program.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AttachedProgram, ADueTaskStoredOnTheServerRunsAndIsLoggedInTheFolder) {
    qv::test::PgTestDatabase database;
    ASSERT_TRUE(database.ok()) << database.error();
    qv::test::TempFolder dir;
    const std::string data = dir.path() + "/data";
    const std::string marker = dir.path() + "/ran";
    std::filesystem::create_directories(dir.path() + "/config/quillvane");
    std::filesystem::create_directories(dir.path() + "/runtime");
    std::filesystem::permissions(dir.path() + "/runtime", std::filesystem::perms::owner_all);
    qv::IniFile(dir.path() + "/config/quillvane/qv98.INI")
        .writeString("Settings", "LogEvents", "1");
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path() + "/config"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.path() + "/runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    const auto cli = [&](const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
                      QStringList{"--data", QString::fromStdString(data)} + args);
        EXPECT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    cli({"store", "attach", QString::fromStdString(database.connection())});
    cli({"add", "SCH:Description=Touch", "SCH:TaskType=Run Program",
         "SCH:Command=/usr/bin/touch " + QString::fromStdString(marker)});
    ASSERT_FALSE(std::filesystem::exists(data + "/QV97"));

    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    program.environment() = env;
    ASSERT_TRUE(program.start(data));
    EXPECT_TRUE(qv::test::waitFor([&] { return std::filesystem::exists(marker); },
                                  std::chrono::seconds(15)))
        << "the due task's program did not run: "
        << program.process().readAllStandardError().toStdString();
    ASSERT_TRUE(program.stop(std::chrono::seconds(5)));
    EXPECT_EQ(program.exitCode(), 0) << program.process().readAllStandardError().toStdString();
    EXPECT_FALSE(std::filesystem::exists(data + "/QV97")) << "the store stays on the server";
    const std::string log = readFile(data + "/QV98Evnt.LOG");
    EXPECT_NE(log.find("/usr/bin/touch "), std::string::npos) << log;
}

}  // namespace
