// The Linux Launcher against real processes: arguments, priority, folder, exit codes,
// shell open and ending programs by name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/process/process_launcher.h"
#include "probe_record.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readProbeRecord;

// The probe records its arguments, folder, nice value and inherited descriptors in the file named
// by QV_PROBE_RECORD, and readProbeRecord() reads them back.
std::string probePath() {
    return test::testBinaryFolder() + "/qv_process_probe";
}

// Waits until the most recent start has ended; returns its status.
ProcessStatus waitForEnd(ProcessLauncher& launcher) {
    ProcessStatus status;
    test::waitFor(
        [&] { return (status = launcher.lastProcessStatus()).state != ProcessState::Running; },
        std::chrono::seconds(20), std::chrono::milliseconds(10));
    return status;
}

// The tests steer the probe through QV_PROBE_* variables, set in this process and inherited by the
// programs it starts. What the launcher reports is then compared with the probe's record or with
// /proc. Every test has its own folder and launcher, so records and process states do not mix.
class LauncherTest : public ::testing::Test {
  protected:
    // The environment belongs to the whole test process, so an exit code or sleep time left by an
    // earlier test must be cleared.
    void SetUp() override {
        ::setenv("QV_PROBE_RECORD", record().c_str(), 1);
        ::unsetenv("QV_PROBE_EXIT");
        ::unsetenv("QV_PROBE_SLEEP");
    }
    std::string record() const { return folder.file("record"); }
    // A copy of the probe under another name, in a folder of its own.
    std::string copyProbe(const std::string& relative) {
        // copy_file() throws if the target exists, so each relative name can be used once per
        // test.
        fs::path target = fs::path(folder.path()) / relative;
        fs::create_directories(target.parent_path());
        fs::copy_file(probePath(), target);
        return target.string();
    }
    test::TempFolder folder;
    ProcessLauncher launcher;
};

TEST_F(LauncherTest, ArgumentsArriveIntactAndNothingRunsThroughAShell) {
    const std::string marker = folder.file("touched");
    // Three of these would create the marker if a shell saw them. The empty string and "*" would
    // also change there, by being dropped or expanded.
    const std::vector<std::string> arguments = {"plain",
                                                "two words",
                                                "\"quoted\"",
                                                "; touch " + marker,
                                                "$(touch " + marker + ")",
                                                "`touch " + marker + "`",
                                                "",
                                                "*",
                                                "äöü €",
                                                "a\\b",
                                                "'single'",
                                                "|",
                                                "> out"};
    StartResult started = launcher.startProgram({probePath(), arguments, {}, {}, {}});
    ASSERT_TRUE(started.started) << started.error;
    EXPECT_GT(started.pid, 0);
    // Waiting for the record first matters: only after the program has run does a missing marker
    // prove anything.
    auto recorded = readProbeRecord(record());
    ASSERT_TRUE(recorded.found);
    EXPECT_EQ(recorded.arguments, arguments);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(folder.file("out")));
}

// The sleep keeps each program alive while /proc is read; a process already gone would give -100.
// The expected 0 for Normal assumes that the tests themselves run at nice 0.
TEST_F(LauncherTest, PriorityBecomesTheNiceValueOfTheRunningProgram) {
    ::setenv("QV_PROBE_SLEEP", "400", 1);
    StartResult low = launcher.startProgram({probePath(), {}, {}, ProcessPriority::Low, {}});
    ASSERT_TRUE(low.started);
    EXPECT_EQ(test::niceOfProcess(low.pid), 19);
    StartResult normal = launcher.startProgram({probePath(), {}, {}, ProcessPriority::Normal, {}});
    ASSERT_TRUE(normal.started);
    EXPECT_EQ(test::niceOfProcess(normal.pid), 0);
    StartResult high = launcher.startProgram({probePath(), {}, {}, ProcessPriority::High, {}});
    ASSERT_TRUE(high.started);
    // Raising needs privilege: either it took, or the program runs at Normal and says so.
    EXPECT_EQ(test::niceOfProcess(high.pid), high.priorityRaised ? -10 : 0);
}

// Drops the privilege to raise priorities, as an ordinary user has none.
bool dropNicePrivilege() {
    // Version 3 holds the capability sets in two 32-bit halves, hence the array of two. Process id
    // 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (auto& d : data) {
        // Both sets must lose the bit: a capability left in the permitted set could be made
        // effective again.
        d.effective &= ~(1U << CAP_SYS_NICE);
        d.permitted &= ~(1U << CAP_SYS_NICE);
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST_F(LauncherTest, HighPriorityWithoutPrivilegeRunsAtNormal) {
    ::setenv("QV_PROBE_SLEEP", "300", 1);
    // The privilege cannot be regained once dropped, so a child process gives it up and the other
    // tests keep theirs.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit() on every path, so it neither continues the test run nor
    // destroys the fixture, which would clean up the folder the parent still uses. Code 4 means
    // the privilege could not be dropped.
    if (child == 0) {
        // Exit codes: 0 = as expected, 1 = the raise took, 2 = wrong nice, 3 = not started.
        if (!dropNicePrivilege()) ::_exit(4);
        StartResult high = launcher.startProgram({probePath(), {}, {}, ProcessPriority::High, {}});
        if (!high.started) ::_exit(3);
        if (high.priorityRaised) ::_exit(1);
        ::_exit(test::niceOfProcess(high.pid) == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LauncherTest, ExitCodeOfTheMostRecentStartIsReadLaterWithoutWaiting) {
    EXPECT_EQ(launcher.lastProcessStatus().state, ProcessState::None);
    ::setenv("QV_PROBE_EXIT", "3", 1);
    ASSERT_TRUE(launcher.startProgram({probePath(), {}, {}, {}, {}}).started);
    ASSERT_EQ(waitForEnd(launcher).exitCode, 3);
    ::setenv("QV_PROBE_EXIT", "7", 1);
    ::setenv("QV_PROBE_SLEEP", "300", 1);
    ASSERT_TRUE(launcher.startProgram({probePath(), {}, {}, {}, {}}).started);
    // The program sleeps for 300 ms, so an answer within 50 ms shows that the query did not wait
    // for its end.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(launcher.lastProcessStatus().state, ProcessState::Running);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    ProcessStatus ended = waitForEnd(launcher);
    EXPECT_EQ(ended.state, ProcessState::Exited);
    // 7 instead of the earlier 3 shows that the second start replaced the first one's record.
    EXPECT_EQ(ended.exitCode, 7);
    // Read again: the code stays.
    EXPECT_EQ(launcher.lastProcessStatus().exitCode, 7);
    // A failed start keeps the previous record.
    StartResult missing = launcher.startProgram({folder.file("no-such-program"), {}, {}, {}, {}});
    EXPECT_FALSE(missing.started);
    // The error is an errno value. A program that cannot be run must fail the start itself, not
    // appear later as an exit code.
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(launcher.lastProcessStatus().exitCode, 7);
}

TEST_F(LauncherTest, NoDescriptorIsHandedToTheProgram) {
    // The descriptor stays open across the start, so the program would inherit it unless the
    // launcher prevents that. The record's default is -1, so a probe that never reported cannot
    // pass as 0.
    int open = ::open("/dev/null", O_RDONLY);  // deliberately without close-on-exec
    ASSERT_GE(open, 0);
    ASSERT_TRUE(launcher.startProgram({probePath(), {}, {}, {}, {}}).started);
    ::close(open);
    EXPECT_EQ(readProbeRecord(record()).inheritedDescriptors, 0);
}

TEST_F(LauncherTest, RunsInTheGivenFolderAndFailsForAMissingOne) {
    ASSERT_TRUE(launcher.startProgram({probePath(), {}, folder.path(), {}, {}}).started);
    // canonical() resolves symbolic links on both sides, as the temporary folder may be reached
    // through one while the probe reports the real path.
    EXPECT_EQ(fs::canonical(readProbeRecord(record()).folder), fs::canonical(folder.path()));
    StartResult lost = launcher.startProgram({probePath(), {}, folder.file("gone"), {}, {}});
    EXPECT_FALSE(lost.started);
    EXPECT_EQ(lost.error, ENOENT);
}

TEST_F(LauncherTest, ProgramNamesAreLookedUpOnPathButNeverInTheCurrentFolder) {
    // The changed PATH is needed only during the start and is put back before the results are
    // checked.
    std::string bin = fs::path(copyProbe("bin/qv-probe-on-path")).parent_path();
    std::string oldPath = std::getenv("PATH");
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    StartResult found = launcher.startProgram({"qv-probe-on-path", {"x"}, {}, {}, {}});
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(found.started);
    EXPECT_EQ(readProbeRecord(record()).arguments, std::vector<std::string>{"x"});
    // The folder itself is not searched for a bare name.
    copyProbe("here/qv-probe-here");
    // The working folder does contain this program, yet the bare name must not find it.
    EXPECT_FALSE(launcher.startProgram({"qv-probe-here", {}, folder.file("here"), {}, {}}).started);
}

TEST_F(LauncherTest, EndProcessesByNameAndByFullPath) {
    // The process id keeps the name from matching programs of another test run. With a long id the
    // name exceeds the 15 characters Linux keeps as a command name, so matching has to work beyond
    // that limit.
    const std::string name = "qv-end-me-" + std::to_string(::getpid());
    const std::string program = copyProbe("a/" + name);
    ::setenv("QV_PROBE_SLEEP", "20000", 1);
    ASSERT_TRUE(launcher.startProgram({program, {}, {}, {}, {}}).started);
    // The running name is a suffix of this one, so the result 0 shows that partial matches do not
    // count.
    EXPECT_EQ(launcher.endProcesses("other-" + name), 0);
    EXPECT_EQ(launcher.endProcesses(name), 1);
    ProcessStatus ended = waitForEnd(launcher);
    EXPECT_EQ(ended.state, ProcessState::Exited);
    // This is 128 + 15 = 143, the way shells report an end by SIGTERM.
    EXPECT_EQ(ended.exitCode, 128 + SIGTERM);

    ASSERT_TRUE(launcher.startProgram({program, {}, {}, {}, {}}).started);
    // Another program of the same name in another folder is left alone by a full path.
    EXPECT_EQ(launcher.endProcesses(folder.file("b/" + name)), 0);
    // The zero count alone would not show that the program survived the call.
    EXPECT_EQ(launcher.lastProcessStatus().state, ProcessState::Running);
    EXPECT_EQ(launcher.endProcesses(program), 1);
    EXPECT_EQ(waitForEnd(launcher).exitCode, 128 + SIGTERM);
}

// Copies of the probe named xdg-open and lp come first on PATH, so the tests see what the launcher
// passes on and no real desktop program or printer is involved.
class ShellOpenTest : public LauncherTest {
  protected:
    void SetUp() override {
        LauncherTest::SetUp();
        // Saved before the change, so that TearDown() can restore it even after a failed check or
        // a test that replaces PATH itself.
        oldPath_ = std::getenv("PATH");
        // Stand-ins for the desktop's opener and the print spooler that record their call.
        bin_ = fs::path(copyProbe("bin/xdg-open")).parent_path();
        copyProbe("bin/lp");
        ::setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }
    std::string oldPath_;
    std::string bin_;
};

TEST_F(ShellOpenTest, AProgramRunsWithItsParametersAsArguments) {
    const std::string program = copyProbe("My Programs/probe prog");
    int result = launcher.shellOpen("Open", program, {"one", "two words", "; rm -rf x"}, {}, {});
    // Results from 32 up mean success; lower ones are error codes.
    EXPECT_GE(result, 32);
    EXPECT_EQ(readProbeRecord(record()).arguments,
              (std::vector<std::string>{"one", "two words", "; rm -rf x"}));
    // A relative name is found in the folder.
    fs::remove(record());
    // The old record was removed first, so the read below waits for this start's own record.
    EXPECT_GE(launcher.shellOpen("", "probe prog", {}, folder.file("My Programs"), {}), 32);
    EXPECT_TRUE(readProbeRecord(record()).found);
    // A relative folder with a relative program name in it.
    fs::remove(record());
    // The current folder is shared by the whole process, so it is restored before any check. The
    // relative folder must be applied only once: entering "My Programs" and then running "My
    // Programs/probe prog" would look one level too deep.
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    int relative = launcher.shellOpen("open", "probe prog", {"r"}, "My Programs", {});
    fs::current_path(before);
    EXPECT_GE(relative, 32);
    EXPECT_EQ(readProbeRecord(record()).arguments, std::vector<std::string>{"r"});
    // Shell starts leave the process record alone.
    EXPECT_EQ(launcher.lastProcessStatus().state, ProcessState::None);
}

TEST_F(ShellOpenTest, OperationsOnDocumentsGoToTheDesktopOpener) {
    const std::string document = folder.file("notes.txt");
    std::ofstream(document) << "text";
    struct Case {
        std::string operation;
        std::string expectedArgument;
    };
    // "explore" and "find" are expected to receive the folder holding the document, the others the
    // target itself. Mixed case in the operation names must make no difference.
    const Case cases[] = {{"open", document},         {"VIEW", document},
                          {"Edit", document},         {"play", document},
                          {"explore", folder.path()}, {"find", folder.path()},
                          {"print", document},        {"open", "https://example.org/a b"}};
    for (const Case& c : cases) {
        fs::remove(record());
        // Only the web address is passed as it stands in the table; every other row opens the
        // document, even where a folder is expected to come out.
        std::string target =
            c.expectedArgument.rfind("https", 0) == 0 ? c.expectedArgument : document;
        EXPECT_GE(launcher.shellOpen(c.operation, target, {"ignored"}, {}, {}), 32) << c.operation;
        EXPECT_EQ(readProbeRecord(record()).arguments, std::vector<std::string>{c.expectedArgument})
            << c.operation;
    }
}

TEST_F(ShellOpenTest, FailuresGiveCodesBelow32) {
    // The folder exists and only the file is missing; in the next case the parent folder is
    // missing too, which gives the path code.
    EXPECT_EQ(launcher.shellOpen("open", folder.file("missing.txt"), {}, {}, {}),
              kShellFileNotFound);
    EXPECT_EQ(launcher.shellOpen("open", folder.file("no/where.txt"), {}, {}, {}),
              kShellPathNotFound);
    // Both the file and the working folder are missing here, and the folder decides the code.
    EXPECT_EQ(launcher.shellOpen("open", "x.txt", {}, folder.file("no-folder"), {}),
              kShellPathNotFound);
    EXPECT_EQ(launcher.shellOpen("", "", {}, {}, {}), kShellFileNotFound);
    std::ofstream(folder.file("doc.txt")) << "x";
    // The document exists, so the code comes from the unsupported operation. An empty search path
    // gives the same code below, as no opener can be found.
    EXPECT_EQ(launcher.shellOpen("runas", folder.file("doc.txt"), {}, {}, {}), kShellNoAssociation);
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(launcher.shellOpen("open", folder.file("doc.txt"), {}, {}, {}), kShellNoAssociation);
}

}  // namespace
}  // namespace qv
