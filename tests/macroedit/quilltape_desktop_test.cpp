// Recording and replaying on the test desktop: xdotool types into the target program while
// "quilltape --record" listens; the recording is played into a fresh target, and exported as
// a script that "quillvane-cli run" types into a third one.
#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "macroedit/macro_editor.h"
#include "macroedit/macro_file.h"
#include "scripted_prompter.h"
#include "target_window_process.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv {
namespace {

using test::waitFor;

using testing::TargetWindowProcess;

// Sixteen characters, three of which (H, W and "!") are typed with Shift on a US keyboard. The
// event count expected of the recording rests on both numbers, so a changed line needs a new count
// of shifted characters.
constexpr const char* kLine = "Hello, World 42!";

class QuilltapeDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs scripts/test-desktop";
    }

    // A target window with the focus in its line edit.
    std::unique_ptr<TargetWindowProcess> startTarget(const std::string& caption,
                                                     std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"--caption", caption});
        auto target = std::make_unique<TargetWindowProcess>(options);
        EXPECT_NE(target->waitReady(), 0u);
        EXPECT_TRUE(waitFor([&] {
            target->send("focus");
            return target->readLine() == "focus: yes";
        })) << caption;
        return target;
    }

    // Starts "quilltape --record" and waits until it listens.
    std::unique_ptr<QProcess> startRecording(const std::string& path) {
        auto recorder = std::make_unique<QProcess>();
        recorder->start(QUILLTAPE_PATH, {"--record", QString::fromStdString(path)});
        EXPECT_TRUE(recorder->waitForStarted());
        // The first line of output is the sign that the recorder listens. Keys typed before it
        // could be missing from the macro.
        EXPECT_TRUE(recorder->waitForReadyRead(10000));
        const QString said = QString::fromUtf8(recorder->readLine());
        EXPECT_TRUE(said.startsWith("Recording into")) << said.toStdString();
        EXPECT_TRUE(said.contains("Ctrl+Shift+F12")) << said.toStdString();
        return recorder;
    }

    // Blocks until xdotool has ended and returns its exit code; QProcess gives a negative number
    // if it could not be started or crashed.
    static int xdotool(const QStringList& args) { return QProcess::execute("xdotool", args); }

    test::TempFolder folder;
};

TEST_F(QuilltapeDesktopTest, ARecordingPlaysBackAndExportsAsAScriptThatTypesTheSameLine) {
    const std::string macro = folder.file("typed.MAC");
    {
        auto target = startTarget("Quilltape Record Target");
        auto recorder = startRecording(macro);
        ASSERT_EQ(xdotool({"type", "--delay", "40", kLine}), 0);
        EXPECT_TRUE(waitFor([&] { return target->lineEditText() == kLine; }));
        ASSERT_EQ(xdotool({"key", "ctrl+shift+F12"}), 0);
        ASSERT_TRUE(recorder->waitForFinished(10000));
        EXPECT_EQ(recorder->exitCode(), 0) << recorder->readAllStandardError().toStdString();
        EXPECT_TRUE(recorder->readAll().contains("Recorded"));
        target->send("quit");
    }
    const MacroFileRead read = readMacroFile(macro);
    ASSERT_EQ(read.openError, 0);
    EXPECT_EQ(read.ignoredBytes, 0u);
    // Every character is a press and a release, Shift around the two capitals and the "!";
    // the stop keys are not in it.
    EXPECT_EQ(read.events.size(), 2 * std::string(kLine).size() + 2 * 3);
    for (const MacroEvent& event : read.events) {
        EXPECT_TRUE(event.message == 256 || event.message == 257) << event.message;
        EXPECT_NE(event.paramL & 0xFF, 0x7Bu) << "F12 recorded";
    }

    {
        auto target = startTarget("Quilltape Play Target");
        QProcess player;
        player.start(QUILLTAPE_PATH, {"--play", QString::fromStdString(macro), "--speed", "2"});
        ASSERT_TRUE(player.waitForFinished(30000));
        EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
        EXPECT_TRUE(waitFor([&] { return target->lineEditText() == kLine; }))
            << target->lineEditText().value_or("(none)");
        target->send("quit");
    }

    const std::string script = folder.file("typed.qvs");
    {
        MacroList list;
        test::ScriptedPrompter prompter;
        prompter.expect(kButtonOk, "Warning");
        ASSERT_TRUE(LoadMacro(list, macro, prompter));
        ASSERT_TRUE(SaveOrExport(list, script, prompter));
    }
    {
        const std::string data = folder.file("data");
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(folder.file("config/quillvane"));
        auto target = startTarget("Quilltape Script Target");
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.file("config")));
        cli.setProcessEnvironment(env);
        cli.start(QUILLVANE_CLI_PATH,
                  {"--data", QString::fromStdString(data), "run", QString::fromStdString(script)});
        ASSERT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        EXPECT_TRUE(waitFor([&] { return target->lineEditText() == kLine; }))
            << target->lineEditText().value_or("(none)") << "\n"
            << cli.readAllStandardOutput().toStdString();
        target->send("quit");
    }
}

TEST_F(QuilltapeDesktopTest, RecordingOnWaylandSaysWhyItCannotAndFails) {
    const std::string macro = folder.file("wayland.qvm");
    for (const char* session : {"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}) {
        QProcess recorder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString assignment = session;
        env.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
        recorder.setProcessEnvironment(env);
        recorder.start(QUILLTAPE_PATH, {"--record", QString::fromStdString(macro)});
        ASSERT_TRUE(recorder.waitForFinished(10000));
        EXPECT_NE(recorder.exitCode(), 0) << session;
        EXPECT_TRUE(recorder.readAllStandardError().contains(
            "cannot record on Wayland: recording needs an X11 session or privileged input access"))
            << session;
        EXPECT_FALSE(std::filesystem::exists(macro));
    }
}

// The stop keys end the recording without reaching the program that has the focus, whatever
// the lock keys are.
TEST_F(QuilltapeDesktopTest, TheStopKeysNeverReachTheFocusedProgram) {
    for (const char* lock : {"", "Caps_Lock", "Num_Lock"}) {
        SCOPED_TRACE(std::string("lock key: ") + lock);
        auto target = startTarget("Quilltape Stop Target", {"--report-keys"});
        if (*lock) {
            ASSERT_EQ(xdotool({"key", lock}), 0);
        }
        auto recorder = startRecording(folder.file("stop.MAC"));
        ASSERT_EQ(xdotool({"key", "ctrl+shift+F12"}), 0);
        ASSERT_TRUE(recorder->waitForFinished(10000));
        EXPECT_EQ(recorder->exitCode(), 0) << recorder->readAllStandardError().toStdString();
        // A key typed afterwards closes what the target received; X delivers in order.
        ASSERT_EQ(xdotool({"key", "x"}), 0);
        std::vector<std::string> received;
        while (auto line = target->readLine()) {
            received.push_back(*line);
            if (*line == "key release X") break;
        }
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back(), "key release X");
        for (const std::string& line : received)
            EXPECT_EQ(line.find("F12"), std::string::npos) << line;
        if (*lock) {
            ASSERT_EQ(xdotool({"key", lock}), 0);
        }
        target->send("quit");
        EXPECT_TRUE(target->waitExit().has_value());
    }
}

TEST_F(QuilltapeDesktopTest, SigintEndsARecordingWithoutTheKeysStillHeld) {
    const std::string macro = folder.file("interrupted.MAC");
    auto target = startTarget("Quilltape Interrupt Target");
    auto recorder = startRecording(macro);
    ASSERT_EQ(xdotool({"type", "--delay", "40", "ab"}), 0);
    ASSERT_EQ(xdotool({"keydown", "ctrl"}), 0);  // as a terminal's Ctrl+C would leave it
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == "ab"; }));
    // Time for the held Ctrl to reach the recorder, which nothing outside it shows: without
    // it the recording would end before the key it must leave out.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(static_cast<pid_t>(recorder->processId()), SIGINT);
    ASSERT_TRUE(recorder->waitForFinished(10000));
    xdotool({"keyup", "ctrl"});
    EXPECT_EQ(recorder->exitCode(), 0) << recorder->readAllStandardError().toStdString();
    const MacroFileRead read = readMacroFile(macro);
    ASSERT_EQ(read.events.size(), 4u);
    EXPECT_EQ(read.events[0], (MacroEvent{256, read.events[0].paramL, 1, read.events[0].time, 0}));
    EXPECT_EQ(read.events[0].paramL & 0xFF, static_cast<std::uint32_t>('A'));
    EXPECT_EQ(read.events[3].message, 257u);
    EXPECT_EQ(read.events[3].paramL & 0xFF, static_cast<std::uint32_t>('B'));
    EXPECT_LT(read.events[0].time, read.events[3].time);
    target->send("quit");
}

// Letters are played by the key that carries them on the active layout, and a key the layout
// lacks unshifted is bound to a spare key while held: a macro recorded on a US keyboard types
// the same on a German one, where Y and Z trade places and ";" needs Shift.
TEST_F(QuilltapeDesktopTest, PlayingIsSafeAcrossKeyboardLayouts) {
    ASSERT_EQ(QProcess::execute("setxkbmap", {"de"}), 0);
    struct Restore {
        ~Restore() { QProcess::execute("setxkbmap", {"us"}); }
    } restore;
    const std::string macro = folder.file("layout.MAC");
    std::vector<MacroEvent> events;
    std::uint32_t time = 0;
    for (std::uint32_t key : {0x59u, 0x5Au, 0xBAu, 0x60u}) {  // Y, Z, ";", keypad 0
        events.push_back({256, key, 1, time += 30, 0});
        events.push_back({257, key, 1, time += 30, 0});
    }
    ASSERT_EQ(writeMacroFile(macro, events), 0);
    auto target = startTarget("Quilltape Layout Target");
    QProcess player;
    player.start(QUILLTAPE_PATH, {"--play", QString::fromStdString(macro)});
    ASSERT_TRUE(player.waitForFinished(30000));
    EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
    EXPECT_TRUE(waitFor([&] { return target->lineEditText() == "yz;0"; }))
        << target->lineEditText().value_or("(none)");
    target->send("quit");
}

}  // namespace
}  // namespace qv
