// RunProgram and the program items against real processes started from the probe program.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../platform/process/probe_record.h"
#include "core/fixed_text.h"
#include "platform/dbus/session_bus.h"
#include "platform/process/process_launcher.h"
#include "recording_log.h"
#include "script/program_items.h"
#include "script/run_program.h"
#include "scripted_prompter.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::readProbeRecord;

// Starts real processes. The probe program writes its arguments, folder and nice value to the
// record file, and the tests read that file to see what truly reached a program.
class RunProgramTest : public ::testing::Test {
  protected:
    // Started programs inherit this process's environment, which is how the probe learns where to
    // write. QV_PROBE_SLEEP is cleared because some tests set it and TearDown does not take it
    // back.
    void SetUp() override {
        ::setenv("QV_PROBE_RECORD", record().c_str(), 1);
        ::unsetenv("QV_PROBE_SLEEP");
        // Kept as a copy, since the pointer from getenv may no longer be valid after the setenv
        // below.
        oldPath_ = std::getenv("PATH");
        // The desktop's opener, standing in as a probe that records what it was given.
        fs::create_directories(folder.file("bin"));
        // The bin folder goes to the front of PATH, so this copy is found before an installed
        // opener, while the rest of PATH keeps working.
        fs::copy_file(QV_PROCESS_PROBE, folder.file("bin/xdg-open"));
        ::setenv("PATH", (folder.file("bin") + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        // A box a test announced but the code never showed fails that test here.
        EXPECT_TRUE(prompter.allAnswersUsed());
    }
    std::string record() const { return folder.file("record"); }
    // Gives the probe a path or program name of the test's choosing. copy_file throws if the
    // target exists, so use each relative path once per test.
    std::string copyProbe(const std::string& relative) {
        fs::path target = fs::path(folder.path()) / relative;
        fs::create_directories(target.parent_path());
        fs::copy_file(QV_PROCESS_PROBE, target);
        return target.string();
    }
    // A request for the task path. Tests of process creation set createProcess themselves.
    RunProgramRequest taskRequest(const std::string& command, std::int32_t task = 12) {
        RunProgramRequest request;
        request.command = command;
        request.taskId = task;
        request.forceNormalWindow = true;
        return request;
    }

    test::TempFolder folder;
    ProcessLauncher launcher;
    test::ScriptedPrompter prompter;
    test::RecordingLog log;
    // Members are initialized in the order of declaration, so this must stay below the three it is
    // built from.
    ProgramParts parts{launcher, prompter, log};
    std::string oldPath_;
};

// Splitting at the first blank would give a program ending in "/My", which does not exist. The
// whole path with both its blanks has to be recognized, leaving "one" and "two words" as
// arguments.
TEST_F(RunProgramTest, AnUnquotedProgramPathWithBlanksIsFoundByTrial) {
    const std::string program = copyProbe("My Tools/probe prog");
    auto result = RunProgram(parts, taskRequest(program + " one \"two words\"   "));
    EXPECT_TRUE(result.scriptFollows);
    // These tests take 32 and above as started; a command of "n/a" leaves 0.
    EXPECT_GE(result.shellResult, 32);
    EXPECT_EQ(readProbeRecord(record()).arguments, (std::vector<std::string>{"one", "two words"}));
    // The logged command loses its trailing blanks but keeps its quotes.
    EXPECT_EQ(log.joined(),
              std::vector<std::string>{"Run Program|" + program + " one \"two words\""});
}

TEST_F(RunProgramTest, AQuotedProgramPathIsSplitAtItsClosingQuote) {
    const std::string program = copyProbe("My Tools/probe prog");
    // Three blanks follow the closing quote; they must not produce empty arguments.
    auto result = RunProgram(parts, taskRequest("\"" + program + "\"   -a b"));
    EXPECT_TRUE(result.scriptFollows);
    EXPECT_EQ(readProbeRecord(record()).arguments, (std::vector<std::string>{"-a", "b"}));
}

TEST_F(RunProgramTest, ADocumentInTheFolderGoesToTheOpener) {
    std::ofstream(folder.file("letter.txt")) << "x";
    auto request = taskRequest("letter.txt");
    // The padding has to be trimmed before the folder is used, and the opener must get the full
    // path although the command holds only the file name.
    request.folder = folder.path() + "   ";
    EXPECT_TRUE(RunProgram(parts, request).scriptFollows);
    EXPECT_EQ(readProbeRecord(record()).arguments,
              std::vector<std::string>{folder.file("letter.txt")});
}

TEST_F(RunProgramTest, NotApplicableStartsNothingButTheScriptFollows) {
    auto result = RunProgram(parts, taskRequest("n/a"));
    EXPECT_TRUE(result.scriptFollows);
    EXPECT_EQ(result.shellResult, 0);
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_EQ(log.joined(), std::vector<std::string>{"Run Program|n/a"});
}

TEST_F(RunProgramTest, ATaskProgramThatCannotStartIsReportedAndLoadsNoScript) {
    // The answer is set up before the call, because the box is shown and answered inside
    // RunProgram.
    prompter.expect(kButtonOk, "Error Code 2");
    const std::string command = folder.file("missing") + " -x";
    auto result = RunProgram(parts, taskRequest(command + "  "));
    EXPECT_FALSE(result.scriptFollows);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    // The message shows the command with its argument but without the trailing blanks.
    EXPECT_EQ(prompter.boxes()[0].text, "Could not start " + command + ".");
}

// A start-in folder that is gone does not stop the program: it starts in the current folder,
// for the task path and for process creation alike, and the log names the folder.
TEST_F(RunProgramTest, AMissingFolderStartsTheProgramInTheCurrentFolderAndIsLogged) {
    const std::string program = copyProbe("tools/probe");
    const std::string gone = folder.file("gone away");
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "process creation" : "task path");
        // Both passes share one record file and one log, so they are cleared; otherwise the second
        // pass could succeed on what the first left.
        fs::remove(record());
        log.lines.clear();
        auto request = taskRequest(program + " go");
        request.folder = gone;
        request.createProcess = create;
        const RunProgramResult result = RunProgram(parts, request);
        // The two ways report success in different fields: process creation in started, the task
        // path in shellResult.
        EXPECT_TRUE(create ? result.started : result.shellResult >= 32);
        const test::ProbeRecord started = readProbeRecord(record());
        EXPECT_EQ(started.arguments, std::vector<std::string>{"go"});
        EXPECT_EQ(started.folder, fs::current_path().string());
        EXPECT_EQ(log.joined(),
                  (std::vector<std::string>{"Run Program|" + program + " go",
                                            "Run Program|Folder not found: " + gone}));
    }
}

TEST_F(RunProgramTest, ProcessCreationKeepsEveryArgumentAndTheWholeCommand) {
    const std::string marker = folder.file("touched");
    const std::string longArgument(200, 'x');
    RunProgramRequest request;
    // No shell may see this text. If one did, either touch would create the marker file. The
    // quoted part stays one argument, while the unquoted $(touch ...) is simply split at its blank
    // into two. The 200 characters at the end show that nothing is cut off.
    request.command = "\"" + std::string(QV_PROCESS_PROBE) + "\" \"; touch " + marker +
                      "\" $(touch " + marker + ") " + longArgument;
    request.createProcess = true;
    auto result = RunProgram(parts, request);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.scriptFollows);
    EXPECT_EQ(
        readProbeRecord(record()).arguments,
        (std::vector<std::string>{"; touch " + marker, "$(touch", marker + ")", longArgument}));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(launcher.lastProcessStatus().state == ProcessState::None, false);
}

TEST_F(RunProgramTest, AFailedCreationFallsBackToTheOpenerSilently) {
    // A plain text file has no execute permission, so it cannot be started as a process and the
    // opener gets its turn.
    std::ofstream(folder.file("notes.txt")) << "x";
    RunProgramRequest request;
    request.command = folder.file("notes.txt");
    request.createProcess = true;
    auto result = RunProgram(parts, request);
    // Both fields matter: started stays false although the opener succeeded, and no box is shown
    // for the failed first try.
    EXPECT_FALSE(result.started);
    EXPECT_GE(result.shellResult, 32);
    EXPECT_EQ(readProbeRecord(record()).arguments,
              std::vector<std::string>{folder.file("notes.txt")});
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(RunProgramTest, PreSplitArgumentsReachTheProgramUntouched) {
    // Quotes, a run of blanks, a semicolon and a tilde would all suffer from splitting or a shell.
    // Arguments given as a list bypass the splitting of the command text.
    const std::string text = "Say \"hello\" and   'bye'; rm -rf ~";
    RunProgramRequest request;
    request.command = QV_PROCESS_PROBE;
    request.arguments = std::vector<std::string>{text};
    request.createProcess = true;
    EXPECT_TRUE(RunProgram(parts, request).started);
    EXPECT_EQ(readProbeRecord(record()).arguments, std::vector<std::string>{text});
}

// Drops the privilege to raise priorities, as an ordinary user has none.
bool dropNicePrivilege() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface spreads the capabilities over two 32-bit structures, so the
    // kernel fills two elements.
    __user_cap_data_struct data[2]{};
    // The current sets are read first, so that only this one privilege is changed.
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (auto& d : data) {
        // The bit must leave both sets: the kernel refuses an effective capability that is not
        // permitted, and one left in the permitted set could be switched on again.
        d.effective &= ~(1U << CAP_SYS_NICE);
        d.permitted &= ~(1U << CAP_SYS_NICE);
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

TEST_F(RunProgramTest, ARefusedHighPriorityStartsAtNormalAndIsLogged) {
    // A dropped capability cannot be taken back, so this happens in a child process. gtest's
    // checks there would not reach the parent, so the child reports through its exit code.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Each way out of this block is _exit. Returning would let the child run the fixture's
    // teardown and the remaining tests a second time.
    if (child == 0) {
        // Exit codes: 0 = as expected, 1 = not started, 2 = not logged, 3 = no privilege drop.
        if (!dropNicePrivilege()) ::_exit(3);
        RunProgramRequest request;
        request.command = QV_PROCESS_PROBE;
        request.createProcess = true;
        request.defaultPriority = false;
        request.priority = 3;
        if (!RunProgram(parts, request).started) ::_exit(1);
        ::_exit(log.joined().size() == 2 &&
                        log.joined()[1] == "Run Program|High priority not permitted; Normal used"
                    ? 0
                    : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child's program wrote to the same record path, so the parent can read the nice value it
    // really ran with.
    EXPECT_EQ(readProbeRecord(record()).nice, 0);
}

class StartProgramItemTest : public RunProgramTest {
  protected:
    // Start Program reuses fields named for other actions: the options are in DDEApplicationName,
    // the operation in DDEApplicationTopic and the time-out in seconds in TimeElapsed.
    ScriptQueueEntry entry(const std::string& command, const std::string& options,
                           std::int32_t timeOut = 0, const std::string& operation = {}) {
        ScriptQueueEntry e;
        e.item.Action = "Start Program";
        e.item.Command = command;
        e.item.DDEApplicationName = options;
        e.item.DDEApplicationTopic = operation;
        e.item.TimeElapsed = timeOut;
        return e;
    }
    ManualClock clock{dateFromYmd(2026, 12, 14), 8639001};  // 23:59:50
    ValueList values{clock};
    Settings settings;
    SessionBus bus;
    std::vector<std::pair<std::string, std::string>> debugBoxes;
    // Stays last, since it is built from the members above. Its callback collects the debug boxes
    // so that no window opens.
    ProgramItemParts itemParts{parts,
                               bus,
                               nullptr,
                               clock,
                               values,
                               settings,
                               [this](const std::string& caption, const std::string& text) {
                                   debugBoxes.emplace_back(caption, text);
                               },
                               0,
                               {}};
};

TEST_F(StartProgramItemTest, WaitOptionTurnsTheEntryIntoAWaitWithItsDeadline) {
    ::setenv("QV_PROBE_SLEEP", "300", 1);
    // "113" reads as wait, priority 1 and window mode 3. The sleep set above keeps the probe alive
    // for the Running check below.
    auto e = entry(std::string(QV_PROCESS_PROBE) + " a", "113", 30);
    // True means the entry has become a wait and stays in use; without the wait option the result
    // is false and the entry is done.
    EXPECT_TRUE(StartProgramItem(itemParts, e));
    EXPECT_EQ(e.item.Action, "Wait for Program End");
    // 23:59:50 + 30 s is 00:00:20 tomorrow.
    EXPECT_EQ(e.item.NextTaskID, dateFromYmd(2026, 12, 15));
    // Times count hundredths of a second, starting at 1 for midnight: 8639001 + 3000 = 8642001,
    // less the 8640000 of a full day, leaves 2001. The date in NextTaskID moves on by one day to
    // match.
    EXPECT_EQ(e.item.TimeElapsed, 2001);
    EXPECT_EQ(launcher.lastProcessStatus().state, ProcessState::Running);
    auto recorded = readProbeRecord(record());
    EXPECT_EQ(recorded.nice, 19);
    EXPECT_EQ(recorded.arguments, std::vector<std::string>{"a"});
    ASSERT_EQ(debugBoxes.size(), 1u);
    EXPECT_EQ(debugBoxes[0].first, "Debug - No Operation Sent");
    const std::string expected = padText(e.item.Command, 255) + "\r" + padText("", 255) +
                                 "\r0\r1\r3\r1\r0\r" + padText("", 80);
    EXPECT_EQ(debugBoxes[0].second, expected);
}

TEST_F(StartProgramItemTest, WithoutWaitTheEntryIsDoneAndValuesAreTranslated) {
    settings.TranslateFilenames = true;
    values.SetValue("PROG", QV_PROCESS_PROBE);
    values.SetValue("WHO", "two words");
    // The quotes stand around [WHO] in the entry, so the value stays one argument although it
    // contains a blank.
    auto e = entry("[PROG] \"[WHO]\"", "");
    EXPECT_FALSE(StartProgramItem(itemParts, e));
    EXPECT_EQ(e.item.Action, "Start Program");
    EXPECT_EQ(readProbeRecord(record()).arguments, std::vector<std::string>{"two words"});
}

TEST_F(StartProgramItemTest, AnOperationIsUsedWhenTheDocumentCannotBeCreatedAsAProcess) {
    std::ofstream(folder.file("notes.txt")) << "x";
    auto e = entry("notes.txt", "002", 0, "Explore");
    e.item.Path = folder.path();
    EXPECT_FALSE(StartProgramItem(itemParts, e));
    // With Explore the opener is given the folder that holds the document, not the document
    // itself.
    EXPECT_EQ(readProbeRecord(record()).arguments, std::vector<std::string>{folder.path()});
    ASSERT_EQ(debugBoxes.size(), 1u);
    EXPECT_EQ(debugBoxes[0].first, "Debug - Full Command Sent");
}

TEST_F(StartProgramItemTest, CloseProgramEndsTheNamedProgram) {
    // The process id makes the name unique, so closing by name cannot hit another program on the
    // machine.
    const std::string name = "qv-close-me-" + std::to_string(::getpid());
    const std::string program = copyProbe("t/" + name);
    ::setenv("QV_PROBE_SLEEP", "20000", 1);
    auto e = entry(program, "");
    StartProgramItem(itemParts, e);
    ASSERT_EQ(launcher.lastProcessStatus().state, ProcessState::Running);
    ScriptItem close;
    close.Action = "Close Program";
    // The trailing blanks must be ignored when the name is compared.
    close.Command = name + "  ";
    CloseProgramItem(itemParts, close);
    ProcessStatus status;
    // The program ends some time after the request, so the status is polled. The last one read is
    // kept for the checks below, which also catch a time-out.
    test::waitFor(
        [&] { return (status = launcher.lastProcessStatus()).state == ProcessState::Exited; },
        std::chrono::seconds(20), std::chrono::milliseconds(10));
    EXPECT_EQ(status.state, ProcessState::Exited);
    // An end by a signal is reported as 128 plus its number, so SIGTERM, which is 15, gives 143.
    EXPECT_EQ(status.exitCode, 128 + SIGTERM);
}

TEST(StartOptionsText, ReadsAndWritesTheThreeCharacters) {
    struct Case {
        const char* text;
        bool wait;
        int priority, mode;
    };
    // The characters are read by position: wait, priority, window mode. Whatever is missing or not
    // accepted falls back to no wait, 2 and 1. In "x98" the x is no wait, 9 is no priority and
    // gives 2, and 8 is a valid mode; in "004" the 4 is not accepted and gives 1. Text after the
    // third character is ignored.
    const Case cases[] = {{"", false, 2, 1},    {"1", true, 2, 1},    {"013", false, 1, 3},
                          {"137", true, 3, 7},  {"x98", false, 2, 8}, {"128xyz", true, 2, 8},
                          {"0 2", false, 2, 2}, {"004", false, 2, 1}};
    for (const Case& c : cases) {
        StartOptions options = readStartOptions(c.text);
        EXPECT_EQ(options.waitForEnd, c.wait) << c.text;
        EXPECT_EQ(options.priority, c.priority) << c.text;
        EXPECT_EQ(options.windowMode, c.mode) << c.text;
    }
    EXPECT_EQ(writeStartOptions({true, 3, 8}), "138");
    EXPECT_EQ(writeStartOptions({false, 2, 1}), "021");
}

}  // namespace
}  // namespace qv
