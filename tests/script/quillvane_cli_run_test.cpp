// "quillvane-cli run": a script file run by the program itself, without a display (message
// boxes printed) and on the test desktop (typing into the target program).
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/desktop.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv {
namespace {

// What one run left behind. The exit code starts at -1, a value no test here expects, so a result
// that was never filled in cannot pass for a success.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// gtest builds a new fixture for each test, so the temporary folder with its script, settings and
// event log is never shared between two tests.
class CliRunTest : public ::testing::Test {
  protected:
    // The folders must exist before a test writes into them, because an ofstream creates a file
    // but not the folders above it.
    void SetUp() override {
        data = folder.file("data");
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(folder.file("config/quillvane"));
    }

    // Writes one item per line with CR LF ends; binary mode keeps the bytes as given. An item's
    // place in the vector, counted from 1, is the line number the program names in its "FAILED
    // (line N)" messages, so inserting an item shifts the numbers a test expects. The stream
    // closes on return, so the file is complete before the program opens it.
    std::string writeScript(const std::vector<std::string>& lines) {
        const std::string path = folder.file("script.qvs");
        std::ofstream out(path, std::ios::binary);
        for (const auto& line : lines) out << line << "\r\n";
        return path;
    }
    // Call this before run(). The temporary stream is closed at the end of the statement, and the
    // path lies below the folder that run() passes as XDG_CONFIG_HOME.
    void writeSettings(const std::string& text) {
        std::ofstream(folder.file("config/quillvane/qv98.INI")) << text;
    }
    // Runs the program to its end and returns its output, so it does not suit a test that must act
    // while the script is still going. The --data option comes first, then args, which begin with
    // the "run" command.
    CliRun run(const std::vector<std::string>& args, bool withDisplay,
               const std::function<void(QProcessEnvironment&)>& adjust = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the program at the test's own settings, so those of the account running the tests
        // have no influence.
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.file("config")));
        if (!withDisplay) env.remove("DISPLAY");
        // Called last, so a test can override what was set above. The default is an empty
        // function, and calling that would throw, hence the check.
        if (adjust) adjust(env);
        process.setProcessEnvironment(env);
        QStringList arguments{"--data", QString::fromStdString(data)};
        for (const auto& arg : args) arguments << QString::fromStdString(arg);
        process.start(QUILLVANE_CLI_PATH, arguments);
        if (!process.waitForFinished(60000)) process.kill();
        // An exit code means something only after a normal exit, so a crash is turned into -1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
    // A log that does not exist gives an empty string, so the searches in the tests fail with a
    // plain message instead of an exception.
    std::string eventLog() const {
        std::ifstream in(data + "/QV98Evnt.LOG", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    test::TempFolder folder;
    std::string data;
};

TEST_F(CliRunTest, RunsAFileWithoutADisplayAndPrintsEachItemAndBox) {
    // The checks at the end read the event log, so logging is switched on before the program
    // starts.
    writeSettings("[Settings]\nLogEvents=1\n");
    const std::string script = writeScript({
        R"("Set Value","NAME","Ann","","","")",
        R"("Display Message","Hello [NAME]","Greeting","","","")",
        R"("If Value...","NAME","=","Ann","","")",
        R"("Set Value","OK","1","","","")",
        R"("...End If","","","","","")",
        R"("Exit Script","","","","","")",
        R"("Set Value","NEVER","1","","","")",
    });
    const CliRun result = run({"run", script}, false);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The whole output is compared, so an extra line fails too: nothing may appear for NEVER,
    // which stands after Exit Script. The message shows up twice, first as the item with [NAME] as
    // written, then as the printed box with Ann in its place.
    EXPECT_EQ(result.out, "Start Script\t" + script +
                              " Jump to (Execute and skip)\n"
                              "Set Value\tNAME = Ann\n"
                              "Display Message\tHello [NAME] Greeting\n"
                              "[Greeting] Hello Ann\n"
                              "If Value...\tNAME = Ann\n"
                              "Set Value\tOK = 1\n"
                              "...End If\n"
                              "Exit Script\n");
    const std::string log = eventLog();
    EXPECT_NE(log.find("If Value...                 *TRUE*"), std::string::npos) << log;
    EXPECT_NE(log.find("Set Value"), std::string::npos) << log;
}

TEST_F(CliRunTest, ControlCharactersOfAScriptReachTheOutputEscaped) {
    // Ordinary literals instead of raw ones, because the fields must hold real control bytes: ESC,
    // BEL and a tab.
    const std::string script = writeScript({
        "\"Set Value\",\"NAME\",\"\x1b[2J\",\"\",\"\",\"\"",
        "\"Display Message\",\"Hi\x1b]0;x\x07\",\"Tab\tbed\",\"\",\"\",\"\"",
    });
    const CliRun result = run({"run", script}, false);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // A tab separates the action from its details in each line, so a tab inside a field has to
    // come out as the two characters \t. ESC and BEL become \x1b and \x07, which a terminal shows
    // as text and does not obey.
    EXPECT_EQ(result.out, "Start Script\t" + script +
                              " Jump to (Execute and skip)\n"
                              "Set Value\tNAME = \\x1b[2J\n"
                              "Display Message\tHi\\x1b]0;x\\x07 Tab\\tbed\n"
                              "[Tab\\tbed] Hi\\x1b]0;x\\x07\n");
}

// Every item is performed; those that fail say so with their line, and the status says some did.
TEST_F(CliRunTest, FailedItemsAreReportedWithTheirLineAndTheStatusIsThree) {
    const std::string script = writeScript({
        R"("Set Value","A","1","","","")",
        R"("Teleport","somewhere","","","","")",
        R"("Set Focus","Some Editor","","","","")",
        R"("Start Program","/nonexistent/quillvane-probe","","000","0","")",
        R"("Set Value","B","2","","","")",
    });
    const CliRun result = run({"run", script}, false);
    EXPECT_EQ(result.exitCode, 3) << result.out << result.err;
    EXPECT_NE(result.out.find("FAILED (line 2): Teleport: not a script action\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("FAILED (line 3): Set Focus: no window access on this desktop\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("FAILED (line 4): Start Program: cannot start "
                              "/nonexistent/quillvane-probe\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Set Value\tB = 2\n"), std::string::npos) << result.out;
}

// A GNOME Wayland session: no X11 display and no wlroots compositor, only the RemoteDesktop
// portal: keystrokes go through it, steps that need the window list fail saying so.
TEST_F(CliRunTest, OnGnomeTheRunTypesThroughThePortal) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop's session bus";
    writeSettings("[Settings]\nLogEvents=1\n");
    const std::string received = folder.file("portal");
    QProcess portal;
    // Only the error channel is forwarded to the test's own; standard output stays readable here
    // for the "ready" line.
    portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    portal.start(QV_REMOTE_DESKTOP_PORTAL, {QString::fromStdString(received)});
    // The portal has to be up before the program looks for it, so the test waits for its "ready"
    // line and gives up if that does not come.
    ASSERT_TRUE(portal.waitForReadyRead(10000));
    ASSERT_EQ(portal.readLine().trimmed(), "ready");
    const std::string script = writeScript({
        R"("Set Focus","Some Editor","","","","")",
        R"("Send Keystrokes","äb[Enter]","","","","")",
    });
    // run() has already removed DISPLAY. The Wayland display names a socket that does not exist,
    // so no compositor can be reached and the portal is what remains.
    const CliRun result = run({"run", script}, false, [&](QProcessEnvironment& env) {
        env.insert("WAYLAND_DISPLAY", QString::fromStdString(folder.file("no-compositor")));
        env.insert("XDG_SESSION_TYPE", "wayland");
        env.insert("XDG_CURRENT_DESKTOP", "GNOME");
    });
    // The portal is ended before its file is read, so that what it received has been written out.
    portal.terminate();
    portal.waitForFinished(5000);
    EXPECT_NE(result.out.find("FAILED (line 1): Set Focus: " + std::string(kNoWindowList) + "\n"),
              std::string::npos)
        << result.out << result.err;
    std::ifstream in(received, std::ios::binary);
    std::stringstream keys;
    keys << in.rdbuf();
    // Each key is pressed (1) and then released (0): 0xe4 is ä, 0x62 is b and 0xff0d is Enter.
    EXPECT_NE(keys.str().find("Start\nkeysym 0xe4 1\nkeysym 0xe4 0\nkeysym 0x62 1\nkeysym 0x62 0\n"
                              "keysym 0xff0d 1\nkeysym 0xff0d 0\n"),
              std::string::npos)
        << keys.str();
}

// Status 1 stands for a script that cannot be read and 2 for a missing argument, both distinct
// from the 3 that failed items give.
TEST_F(CliRunTest, AFileThatCannotBeReadIsAClearError) {
    const CliRun missing = run({"run", folder.file("missing.qvs")}, false);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "quillvane-cli: cannot read " + folder.file("missing.qvs") +
                               ": No such file or directory\n");
    // The data folder exists since SetUp, so this path is found but is not a file.
    const CliRun folderGiven = run({"run", data}, false);
    EXPECT_EQ(folderGiven.exitCode, 1);
    EXPECT_NE(folderGiven.err.find("it is a folder"), std::string::npos);
    const CliRun noFile = run({"run"}, false);
    EXPECT_EQ(noFile.exitCode, 2);
}

TEST_F(CliRunTest, RunsAgainstTheDesktopTypingIntoTheTargetProgram) {
    if (std::getenv("QV_TEST_DESKTOP") == nullptr) GTEST_SKIP() << "needs the test desktop";
    // Script fields hold 80 characters: start the target through a short link.
    const std::string target = folder.file("tw");
    std::filesystem::create_symlink(QV_TARGET_WINDOW_PATH, target);
    // Inside a field a doubled quote stands for one quote, so the program and its caption each
    // arrive quoted. Options "021" mean no waiting for the end, priority 2 and window mode 1, so
    // the script goes on while the target runs. The last Wait has a title with a leading ~, which
    // waits until that window is gone.
    const std::string script = writeScript({
        "\"Start Program\",\"\"\"" + target +
            "\"\" --caption \"\"CLI Target\"\" --print-on-close\",\"\",\"021\",\"0\",\"\"",
        R"("Wait","20","CLI Target","Or","","")",
        R"("Set Focus","CLI Target","","","","")",
        R"("Send Keystrokes","typed by cli[Enter]","","","","")",
        R"("If Window...","Window Exists","CLI Target","","","")",
        R"("Close Program","","","","","")",
        R"("...End If","","","","","")",
        R"("Wait","0","~CLI Target","And","","")",
    });
    const CliRun result = run({"run", script}, true);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // This line is printed by the target when it closes, so it proves that the keys arrived. The
    // echo checked next only shows that the item was performed.
    EXPECT_NE(result.out.find("text: typed by cli\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Send Keystrokes\ttyped by cli[Enter]\n"), std::string::npos);
    EXPECT_NE(result.out.find("Wait\t~CLI Target\n"), std::string::npos) << result.out;
}

TEST_F(CliRunTest, WithADisplayAMessageBoxIsAWindowThatHoldsTheScriptUntilAnswered) {
    if (std::getenv("QV_TEST_DESKTOP") == nullptr) GTEST_SKIP() << "needs the test desktop";
    const std::string script = writeScript({
        R"("Display Message","Press Enter","CLI Box Caption","","","")",
        R"("Set Value","AFTER","1","","","")",
    });
    // The process is driven by hand because run() returns only after the end, while here the box
    // must be found and answered during the run.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.file("config")));
    process.setProcessEnvironment(env);
    process.start(QUILLVANE_CLI_PATH,
                  {"--data", QString::fromStdString(data), "run", QString::fromStdString(script)});
    ASSERT_TRUE(process.waitForStarted());
    std::unique_ptr<Desktop> desktop = openSystemDesktop();
    ASSERT_NE(desktop, nullptr);
    // Zero stands for "not found yet"; the polling below fills it in.
    WindowId box = 0;
    ASSERT_TRUE(test::waitFor(
        [&] {
            for (const TopLevelWindow& window : desktop->topLevelWindows()) {
                if (window.title == "CLI Box Caption") box = window.id;
            }
            return box != 0;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(100)))
        << "no message box window appeared";
    // What is tested is that the script goes no further while the box is up.
    QThread::msleep(1500);
    EXPECT_EQ(process.state(), QProcess::Running) << "the script waits for the box";
    // Without an event loop QProcess collects output only inside its waitFor calls, so without
    // this call the check below would look at an empty buffer and prove nothing. A timeout is
    // fine, so the result is ignored.
    process.waitForReadyRead(100);
    EXPECT_EQ(process.readAllStandardOutput().toStdString().find("Set Value"), std::string::npos);
    // The focus comes first, since the key goes to the window that has it.
    desktop->giveFocus(box);
    desktop->sendKeyCode(13);  // Enter answers OK
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    // The earlier read emptied the buffer, so this text can only have come after the box was
    // answered.
    EXPECT_NE(process.readAllStandardOutput().toStdString().find("Set Value\tAFTER = 1\n"),
              std::string::npos)
        << "the rest of the script runs once the box is closed";
}

}  // namespace
}  // namespace qv
