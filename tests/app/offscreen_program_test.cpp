// The real program where no window can be reached (Qt's offscreen platform, no X display): a
// due "Run Program" task added by quillvane-cli to a data folder that did not exist runs and
// is logged, and SIGTERM ends the program in order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "file_text.h"
#include "offscreen_environment.h"
#include "running_program.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace {

using qv::test::readFile;

// Starts the real binaries without a reachable display and judges them from outside, by exit code,
// output, files and permission bits. The first and third tests take their environment from
// offscreenProgramEnvironment, which turns on the event log they read back; the second names a
// platform that needs a display. Data, settings and marker files stay under the test's own
// TempFolder. The log is judged after the program has ended, so that entries written on the way
// out are included.
TEST(OffscreenProgram, ADueProgramTaskAddedToABrandNewFolderRunsAndIsLogged) {
    qv::test::TempFolder dir;
    // Neither "new" nor "data" exists yet, so the add has to create both levels.
    const std::string data = dir.path() + "/new/data";
    const std::string marker = dir.path() + "/ran";
    auto env = qv::test::offscreenProgramEnvironment(dir.path());

    QProcess cli;
    cli.setProcessEnvironment(env);
    // No date, time or schedule type is given: the test relies on the defaults making the task due
    // once the program runs.
    cli.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
              {"--data", QString::fromStdString(data), "add", "SCH:Description=Touch",
               "SCH:TaskType=Run Program",
               "SCH:Command=/usr/bin/touch " + QString::fromStdString(marker)});
    ASSERT_TRUE(cli.waitForFinished(20000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    // This replaces the whole environment, so it has to come before start(). Its XDG_CONFIG_HOME
    // is the same config folder as the one passed above.
    program.environment() = env;
    ASSERT_TRUE(program.start(data));
    EXPECT_TRUE(qv::test::waitFor([&] { return std::filesystem::exists(marker); },
                                  std::chrono::seconds(15)))
        << "the due task's program did not run";

    // The "Exit Quillvane" entry looked for below belongs to an orderly end, so the program is
    // stopped before the log is read.
    ASSERT_TRUE(program.stop(std::chrono::seconds(5)));
    EXPECT_EQ(program.exitCode(), 0) << program.process().readAllStandardError().toStdString();
    const std::string log = readFile(data + "/QV98Evnt.LOG");
    EXPECT_NE(log.find("Run Program"), std::string::npos) << log;
    EXPECT_NE(log.find("/usr/bin/touch "), std::string::npos) << log;
    EXPECT_NE(log.find("Exit Quillvane"), std::string::npos) << log;
}

TEST(OffscreenProgram, HelpVersionAndUnknownOptionsOpenNothing) {
    qv::test::TempFolder dir;
    const std::string data = dir.path() + "/never";
    struct Case {
        QStringList args;
        int exitCode;
        std::string out;
        std::string err;
    };
    // Both streams are compared whole, so one extra line of toolkit output fails a case.
    const Case cases[] = {
        {{"--version"}, 0, "Quillvane 98 1.7\n", ""},
        {{"--frobnicate"},
         2,
         "",
         "quillvane: unknown option \"--frobnicate\" (see quillvane --help)\n"},
    };
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");  // would fail at once if a display were opened
    for (const Case& c : cases) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QString::fromStdString(QUILLVANE_BINARY),
                      QStringList{"--data", QString::fromStdString(data)} + c.args);
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitCode(), c.exitCode);
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), c.out);
        EXPECT_EQ(program.readAllStandardError().toStdString(), c.err);
    }
    // Help stands apart from the table because just its usage line is looked for, not the exact
    // text.
    QProcess help;
    help.setProcessEnvironment(env);
    help.start(QString::fromStdString(QUILLVANE_BINARY),
               {"--data", QString::fromStdString(data), "--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_NE(help.readAllStandardOutput().indexOf("Usage: quillvane"), -1);
    EXPECT_FALSE(std::filesystem::exists(data)) << "no folder is made to answer";
}

// The permission bits with set-user-ID, set-group-ID and sticky, without the file type. A failed
// stat gives 0, which differs from 0600, so a missing file fails the check.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(OffscreenProgram, AFolderOthersCanReadIsWarnedOfOnceAndEveryFileInItIsOwnerOnly) {
    qv::test::TempFolder dir;
    const std::string data = dir.path() + "/shared";
    std::filesystem::create_directories(data);
    ::chmod(data.c_str(), 0755);
    // Under this mask a file created with the usual 0666 would get 0644, so 0600 has to come from
    // the code that creates it. The mask is process-wide and inherited by the child, hence it is
    // put back only after the start.
    const mode_t mask = ::umask(022);
    // Called after the mask is set, because it writes qv98.INI in this process and that file's
    // mode is checked below too.
    auto env = qv::test::offscreenProgramEnvironment(dir.path());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QString::fromStdString(QUILLVANE_BINARY),
                  {"--data", QString::fromStdString(data)});
    ::umask(mask);
    ASSERT_TRUE(program.waitForStarted(5000));
    const std::string logPath = data + "/QV98Evnt.LOG";
    const std::string entry = "Data Folder Open to Others    0755 " + data;
    EXPECT_TRUE(
        qv::test::waitFor([&] { return readFile(logPath).find(entry) != std::string::npos; },
                          std::chrono::seconds(15)));
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    const std::string log = readFile(logPath);
    // Counted after the end, so a repeat at any point of the run would show.
    EXPECT_EQ(countOf(log, entry), 1u) << log;
    const std::string warning = data + " is readable by other users (permissions 0755)";
    EXPECT_EQ(countOf(program.readAllStandardError().toStdString(), warning), 1u);
    for (const std::string name : {"QV98Evnt.LOG", "QV97"})
        EXPECT_EQ(modeOf(data + "/" + name), 0600u) << name;
    // The placements live beside the settings file.
    for (const std::string name : {"qv98.INI", "POSITION.INI"})
        EXPECT_EQ(modeOf(dir.path() + "/config/quillvane/" + name), 0600u) << name;
}

}  // namespace
