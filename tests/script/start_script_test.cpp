// "Start Script" through the runner: insert, jump and append of real script files, nested
// starts, and a file that is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "bad_inputs.h"
#include "runner_fakes.h"
#include "script/script_file_io.h"
#include "script/script_runner.h"
#include "script/script_timing.h"
#include "script/start_script.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

constexpr Date kDay = 82000;
constexpr int kDelay = 50;

// The name goes into Path and the text into Command. startScript below fills the same two fields
// with the type in Path and the file in Command.
ScriptItem setValue(std::string name, std::string value) {
    ScriptItem result;
    result.Action = "Set Value";
    result.Path = std::move(name);
    result.Command = std::move(value);
    return result;
}
ScriptItem startScript(std::string file, std::string type) {
    ScriptItem result;
    result.Action = "Start Script";
    result.Command = std::move(file);
    result.Path = std::move(type);
    return result;
}

class StartScriptTest : public ::testing::Test {
  protected:
    // Binary mode keeps the "\r\n" endings exactly as written on any platform. The stream closes
    // when the function returns, so the file is complete before the runner opens it.
    std::string writeFile(const std::string& name, const std::vector<std::string>& lines) {
        const std::string path = folder.file(name);
        std::ofstream out(path, std::ios::binary);
        for (const auto& line : lines) out << line << "\r\n";
        return path;
    }
    // Builds one line of six quoted columns. Quotes inside the arguments are not escaped, so names
    // and values passed here must not contain any.
    static std::string setLine(const std::string& name, const std::string& value) {
        return "\"Set Value\",\"" + name + "\",\"" + value + "\",\"\",\"\",\"\"";
    }
    static std::string startLine(const std::string& file, const std::string& type) {
        return "\"Start Script\",\"" + file + "\",\"" + type + "\",\"\",\"\",\"\"";
    }
    void load(std::vector<ScriptItem> items) {
        appendTaskScript(queue, clock, kDelay, std::move(items));
    }
    // The limit of 400 ticks keeps a queue that never drains from hanging the test. ASSERT_TRUE
    // leaves only this helper, so the calling test still goes on to its own checks after a
    // failure.
    void runUntilEmpty() {
        for (int i = 0; i < 400 && !queue.isEmpty(); ++i) {
            clock.advance(50);
            runner.RunnerTick();
        }
        ASSERT_TRUE(queue.isEmpty());
    }
    // The order in which values were set, read from the log of "Set Value" items.
    std::string order() const { return values.GetValue("ORDER"); }
    // "[ORDER]" is replaced by the current value when the item runs, so "[ORDER]f" turns "a" into
    // "af". A name without a value keeps its brackets, which is why each script begins with a
    // plain setValue("ORDER", "a").
    ScriptItem mark(const std::string& letter) { return setValue("ORDER", "[ORDER]" + letter); }
    static std::string markLine(const std::string& letter) {
        return setLine("ORDER", "[ORDER]" + letter);
    }

    test::TempFolder folder;
    ManualClock clock{kDay, timeFromHms(9, 0)};
    ScriptQueue queue;
    test::ScriptedPrompter prompter;
    test::RecordingLog log;
    ValueList values{clock};
    test::RecordingDesktop desktop;
    test::RecordingLauncher launcher;
    test::RecordingBus bus;
    Settings settings;
    test::ClockPacer pacer{clock};
    // The runner is built from the members above, so it has to stay last: members are constructed
    // in declaration order and destroyed in reverse. For the same reason clock comes before values
    // and pacer.
    ScriptRunner runner{
        {queue, clock, prompter, log, values, desktop, launcher, bus, settings, pacer}};
};

TEST_F(StartScriptTest, InsertRunsTheFileThenTheRestOfTheScripts) {
    const std::string file = writeFile("ins.qvs", {markLine("f"), markLine("g")});
    // The file's f and g take the place of the Start Script item, ahead of b from the same script
    // and c from the next one.
    load({setValue("ORDER", "a"), startScript(file, "Insert (Execute and continue)"), mark("b")});
    load({mark("c")});
    runUntilEmpty();
    EXPECT_EQ(order(), "afgbc");
}

TEST_F(StartScriptTest, JumpRunsOnlyTheFile) {
    const std::string file = writeFile("jump.qvs", {markLine("f")});
    load({setValue("ORDER", "a"), startScript(file, "Jump to (Execute and skip)"), mark("b")});
    // A jump drops what is left of its own script and the scripts queued behind it too, so neither
    // b nor c is run.
    load({mark("c")});
    runUntilEmpty();
    EXPECT_EQ(order(), "af");
}

TEST_F(StartScriptTest, AnUnknownTypeBehavesLikeJump) {
    const std::string file = writeFile("x.qvs", {markLine("f")});
    load({setValue("ORDER", "a"), startScript(file, "Whatever"), mark("b")});
    runUntilEmpty();
    EXPECT_EQ(order(), "af");
}

TEST_F(StartScriptTest, AppendRunsTheFileAfterEveryQueuedScript) {
    const std::string file = writeFile("app.qvs", {markLine("f")});
    load({setValue("ORDER", "a"), startScript(file, "Append"), mark("b")});
    // Append puts the file behind c although c belongs to a script queued after the one that
    // starts the file.
    load({mark("c")});
    runUntilEmpty();
    EXPECT_EQ(order(), "abcf");
    const std::vector<std::string> lines = log.data("Script");
    EXPECT_EQ(lines.back(), "**End**") << "the appended file is closed by an end marker";
}

TEST_F(StartScriptTest, ANestedJumpLineStartsItsOwnFileWhenItComesToRun) {
    const std::string inner = writeFile("inner.qvs", {markLine("i")});
    const std::string outer =
        writeFile("outer.qvs",
                  {markLine("o"), startLine(inner, "Jump to (Execute and skip)"), markLine("p")});
    // Trace: a runs, then outer.qvs goes in ahead of b, giving o, the start line, p, b. After o
    // the nested jump drops p and b and runs i, which makes "aoi".
    load({setValue("ORDER", "a"), startScript(outer, "Insert (Execute and continue)"), mark("b")});
    runUntilEmpty();
    EXPECT_EQ(order(), "aoi");
}

TEST_F(StartScriptTest, AFileThatStartsWithStartScriptRunsThatLineToo) {
    const std::string inner = writeFile("inner.qvs", {markLine("i")});
    const std::string outer =
        writeFile("outer.qvs", {startLine(inner, "Insert (Execute and continue)"), markLine("o")});
    // The short type "Insert" works like the long text here. The nested line is the file's first,
    // so i is inserted ahead of o, and b still follows: "aiob".
    load({setValue("ORDER", "a"), startScript(outer, "Insert"), mark("b")});
    runUntilEmpty();
    EXPECT_EQ(order(), "aiob");
}

TEST_F(StartScriptTest, AMissingFileWithJumpEmptiesTheQueue) {
    prompter.expect(kButtonOk, "File Access Error");
    // The jump discards b and c even though there is no file to run in their place, so only the a
    // set beforehand remains.
    load({setValue("ORDER", "a"), startScript(folder.file("none.qvs"), "Jump"), mark("b")});
    load({mark("c")});
    runUntilEmpty();
    EXPECT_EQ(order(), "a");
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(StartScriptTest, AMissingFileWithInsertOnlyDropsTheItem) {
    prompter.expect(kButtonOk, "File Access Error");
    load({setValue("ORDER", "a"), startScript(folder.file("none.qvs"), "Insert"), mark("b")});
    runUntilEmpty();
    EXPECT_EQ(order(), "ab");
}

// What the monitor would start unattended: a device, a FIFO, a folder or an over-size file
// named by a "Start Script" item is refused at once with the reason, and nothing of it runs.
TEST_F(StartScriptTest, AFileThatIsNotAScriptFileWithinTheBoundIsRefusedUnread) {
    for (const test::BadInput& input : test::badInputs(folder, kScriptFileBound.maxBytes)) {
        SCOPED_TRACE(input.name);
        prompter.clear();
        prompter.expect(kButtonOk, "File Access Error");
        load({setValue("ORDER", "a"), startScript(input.path, "Insert"), mark("b")});
        runUntilEmpty();
        EXPECT_EQ(order(), "ab");
        ASSERT_EQ(prompter.boxes().size(), 1u);
        EXPECT_NE(prompter.boxes()[0].text.find(input.reason), std::string::npos)
            << prompter.boxes()[0].text;
        values.SetValue("ORDER", "");
    }
}

// A file that starts itself would run for ever (the monitor would never stop it): the chain
// stops at its stated depth with a log entry, and what follows it still runs.
TEST_F(StartScriptTest, AScriptThatStartsItselfStopsAtTheLongestChain) {
    for (const std::string type : {"Jump", "Insert", "Append"}) {
        SCOPED_TRACE(type);
        log.lines.clear();
        const std::size_t before = order().size();
        const std::string self = folder.file("self.qvs");
        writeFile("self.qvs", {markLine("x"), startLine(self, type)});
        load({startScript(self, type)});
        load({mark("!")});
        runUntilEmpty();
        const std::string marks = order().substr(before);
        EXPECT_EQ(std::count(marks.begin(), marks.end(), 'x'), kLongestScriptChain) << marks;
        // A jump drops what was queued behind it; the others keep it.
        EXPECT_EQ(marks.find('!') != std::string::npos, type != "Jump") << marks;
        const auto logged = log.data("Script");
        EXPECT_EQ(std::count(logged.begin(), logged.end(), "Script chain stopped: 32 files deep"),
                  1);
    }
}

TEST_F(StartScriptTest, AnUnrecognisedLineIsReportedAndThenRunIntoTheInvalidOptionBox) {
    // The line has the normal six columns but an unknown action. It is reported once while the
    // file is read and again when it comes to run, and f is still executed after it.
    const std::string file =
        writeFile("bad.qvs", {"\"Other\",\"\",\"\",\"\",\"\",\"\"", markLine("f")});
    prompter.expect(kButtonOk, "Import Error");
    prompter.expect(kButtonOk, "Script Error");
    load({setValue("ORDER", "a"), startScript(file, "Jump")});
    runUntilEmpty();
    EXPECT_EQ(order(), "af");
    // An assert rather than an expect, because the next line indexes the first box.
    ASSERT_EQ(prompter.boxes().size(), 2u);
    EXPECT_EQ(prompter.boxes()[0].text, "Unrecognized script action: Other");
}

TEST_F(StartScriptTest, FileItemsFallDueBehindTheLastQueuedEntry) {
    const std::string file = writeFile("t.qvs", {markLine("f"), markLine("g")});
    load({setValue("ORDER", "a"), startScript(file, "Insert"), mark("b")});
    ScriptItem longWait;
    longWait.Action = "Wait";
    longWait.SecondsToWait = 60;
    load({longWait});
    // Run up to and including the Start Script item.
    while (queue.snapshot().front().item.Action != "Start Script") {
        clock.advance(50);
        runner.RunnerTick();
    }
    const std::vector<ScriptQueueEntry> before = queue.snapshot();
    // Has to be read before the next tick, since running the Start Script item changes the queue.
    const Time lastDue = before.back().DueTime;
    clock.advance(50);
    runner.RunnerTick();
    const std::vector<ScriptQueueEntry> after = queue.snapshot();
    ASSERT_EQ(after.size(), 6u);  // f, g, b, end marker, the second script
    // With kDelay at 50, f falls due 100 past the old last entry and g 150 past it. Both still
    // stand at the front, so an item's place in the queue does not follow from its due time.
    EXPECT_EQ(after[0].DueTime, lastDue + kDelay + kDelay);
    EXPECT_EQ(after[1].DueTime, lastDue + 3 * kDelay);
    EXPECT_EQ(after[2].DueTime, before[2].DueTime) << "the rest keeps its moments";
}

}  // namespace
}  // namespace qv
