// Export, import, delete and copy of a task's script items against a real store file and
// real script files.
#include "script/script_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "script/script_file_format.h"
#include "script/script_file_io.h"
#include "scripted_prompter.h"
#include "store/table.h"
#include "store_sql.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Records what a pass reports and stops it after a chosen number of records.
class RecordingProgress final : public ProgressReport {
  public:
    void begin(std::string_view text, std::int64_t total) override {
        // The parameters hide the members of the same name, hence this->. Assigning to a
        // std::string copies the characters, so the text stays valid after the caller's view is
        // gone.
        this->text = text;
        this->total = total;
    }
    void advance(std::int64_t done) override { steps.push_back(done); }
    // Counts before comparing, so with cancelAfter at 30 the 30th question is the first answered
    // with true.
    bool cancelRequested() override { return ++asked >= cancelAfter; }
    void finish(bool wasCancelled) override {
        finished = true;
        cancelled = wasCancelled;
    }

    std::string text;
    // Starts at -1 so that a pass which never calls begin differs from one that announces 0
    // records.
    std::int64_t total = -1;
    std::vector<std::int64_t> steps;
    std::int64_t asked = 0;
    // Far above the number of records in these tests, so a pass runs to its end unless a test
    // lowers it.
    std::int64_t cancelAfter = 1'000'000;
    bool finished = false;
    bool cancelled = false;
};

ScriptingRecord item(std::string action) {
    ScriptingRecord r;
    r.Action = std::move(action);
    return r;
}

// One item of every action, filled the way the item form fills it.
std::vector<ScriptingRecord> itemOfEveryAction() {
    std::vector<ScriptingRecord> items;
    // Takes its argument by value, so add(r) stores a copy and r can be reused. Each r = item(...)
    // below resets the fields, so nothing leaks from one action into the next.
    auto add = [&items](ScriptingRecord r) { items.push_back(std::move(r)); };
    ScriptingRecord r = item("Start Program");
    // Contains blanks, quotes and a comma, so the round trip also exercises the quoting.
    r.Command = "/usr/bin/editor --new \"notes, today.txt\"";
    r.Path = "/home/me";
    r.DDEApplicationName = "NNN";
    r.DDEApplicationTopic = "open";  // the start operation: not part of the line
    r.TimeElapsed = 30;
    add(r);
    r = item("Wait");
    r.SecondsToWait = 5;
    r.WaitForWindow = "~Editor";
    r.DDEApplicationName = "Or";
    r.FocusOnWindow = "Connect";
    add(r);
    r = item("Set Focus");
    r.FocusOnWindow = "Untitled - Editor";
    r.WaitForWindow = "Connect";
    add(r);
    r = item("Send Keystrokes");
    // The text before the x characters is 22 long, so the whole is 122 and a script line keeps
    // only its first 80.
    r.Keystrokes = "Hello, \"World\"![Enter]" + std::string(100, 'x');  // beyond 80
    add(r);
    r = item("Display Message");
    r.DDEApplicationName = "He said \"yes, now\"";
    r.DDEApplicationTopic = "Note, please";
    add(r);
    r = item("If Window...");
    r.WindowExistance = "Window Exists";
    r.WindowTitleToCheckFor = "Editor*";
    r.FocusOnWindow = "OK";
    add(r);
    r = item("If Time Elapsed...");
    r.IfTimeElapsed = "Greater Than";
    r.TimeElapsed = 90;
    add(r);
    r = item("If Value...");
    r.Command = "FILESIZE";
    r.WindowTitleToCheckFor = "<>";
    // A text field, so this "0" is a value to keep and not the same as empty.
    r.WaitForWindow = "0";
    add(r);
    add(item("...End If"));
    r = item("File Actions");
    r.DDEType = "Copy";
    r.Command = "[DIR]/a.txt";
    r.Path = "[DIR]/out";
    add(r);
    r = item("Set Value");
    r.Path = "count";
    r.Command = "=[count]+1";
    add(r);
    r = item("Send Email");
    r.EmailID = 14;
    add(r);
    // The long name is written to the file as "DDE", so an import does not bring it back.
    r = item("DDE (Dynamic Data Exchange)");
    r.DDEType = "Execute";
    r.DDEApplicationName = "org.example.App";
    r.DDEApplicationTopic = "/org/example/App";
    r.DDELinkItem = "item";
    r.DDECommand = "Quit";
    add(r);
    r = item("Close Program");
    r.Command = "editor";
    add(r);
    r = item("Start Script");
    r.Command = "/home/me/next.qvs";
    r.Path = "Insert (Execute and continue)";
    add(r);
    add(item("Exit Script"));
    return items;
}

class ScriptFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store has to be open before the table in it can be opened. A failed ASSERT in SetUp
        // keeps the test body from running.
        ASSERT_EQ(store.open(mainStorePath(dir.path()), StoreFileKind::Main), StoreCode::Ok)
            << store.lastError().describe();
        ASSERT_EQ(table.open(), StoreCode::Ok);
    }

    // Numbers the items from 0 in list order, overwriting ID and Sequence. The list is taken by
    // value, so the caller's items keep their own. Calling it twice for one task would start at 0
    // again and collide.
    void addItems(std::int32_t task, std::vector<ScriptingRecord> items) {
        std::int32_t sequence = 0;
        for (ScriptingRecord& r : items) {
            r.ID = task;
            r.Sequence = sequence++;
            ASSERT_EQ(table.add(r), StoreCode::Ok) << table.lastError().describe();
        }
    }

    std::vector<ScriptingRecord> itemsOf(std::int32_t task) {
        std::vector<ScriptingRecord> items;
        EXPECT_EQ(table.set(ScriptingKey::KeyID), qv::StoreCode::Ok);
        while (table.next() == StoreCode::Ok) {
            if (table.record().ID == task) items.push_back(table.record());
        }
        return items;
    }

    std::string read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }

    test::TempFolder dir;
    Store store;
    // Has to be declared after store, which it is constructed with. Members are destroyed in
    // reverse order, so the table goes first, then the store, and the folder holding the store
    // file last.
    Table<ScriptingRecord> table{store};
    test::ScriptedPrompter prompter;
    NoProgress noProgress;
};

TEST_F(ScriptFilesTest, ExportThenImportGivesTheSameItems) {
    const std::vector<ScriptingRecord> original = itemOfEveryAction();
    addItems(5, original);
    addItems(9, {item("Exit Script")});  // another task's items stay out of the file
    const std::string path = dir.file("task5.qvs");

    const ScriptPassResult exported = ExportScript(store, 5, path, prompter, noProgress);
    EXPECT_TRUE(exported.ok);
    // The count matches the full list, so each of these actions has a mapping and none was left
    // out.
    EXPECT_EQ(exported.written, static_cast<std::int64_t>(original.size()));
    const ScriptPassResult imported = ImportScript(store, 6, path, prompter, noProgress);
    EXPECT_TRUE(imported.ok);
    EXPECT_EQ(imported.written, static_cast<std::int64_t>(original.size()));

    const std::vector<ScriptingRecord> back = itemsOf(6);
    ASSERT_EQ(back.size(), original.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        // Starts from the original and applies just the differences a script file causes: the new
        // task and numbering, the missing start operation, keystrokes cut to 80 characters, and
        // the short DDE name.
        ScriptingRecord expected = original[i];
        expected.ID = 6;
        expected.Sequence = static_cast<std::int32_t>(i);
        if (expected.Action == "Start Program") expected.DDEApplicationTopic.clear();
        if (expected.Action == "Send Keystrokes") expected.Keystrokes.resize(80);
        if (expected.Action == "DDE (Dynamic Data Exchange)") expected.Action = "DDE";
        EXPECT_TRUE(sameRecord(scriptingTable(), &back[i], &expected))
            << "item " << i << " (" << expected.Action << ")";
    }
    // Neither pass may report anything for a file the export itself wrote.
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(ScriptFilesTest, ExportWritesTheExactLinesAndTwiceDoublesThem) {
    ScriptingRecord wait = item("Wait");
    wait.SecondsToWait = 10;
    ScriptingRecord keys = item("Send Keystrokes");
    keys.Keystrokes = "a \"b\", c";
    // "**End**" has no mapping, so it is neither written nor counted: three items give two lines.
    addItems(3, {wait, keys, item("**End**")});
    const std::string path = dir.file("out.qvs");
    const std::string once =
        "\"Wait\",\"10\",\"\",\"\",\"\",\"\"\r\n"
        "\"Send Keystrokes\",\"a \"\"b\"\", c\",\"\",\"\",\"\",\"\"\r\n";

    EXPECT_EQ(ExportScript(store, 3, path, prompter, noProgress).written, 2);
    EXPECT_EQ(read(path), once);
    EXPECT_EQ(ExportScript(store, 3, path, prompter, noProgress).written, 2);
    // An export appends to an existing file, so the second one repeats both lines rather than
    // replacing them.
    EXPECT_EQ(read(path), once + once);
}

TEST_F(ScriptFilesTest, ImportReportsUnknownTypesWithoutUsingANumber) {
    const std::string path = dir.file("in.qvs");
    write(path,
          "\"Wait\",\"1\",\"\",\"\",\"\",\"\"\r\n"
          "\"Other\",\"x\",\"\",\"\",\"\",\"\"\r\n"
          "\"Wait\",\"2\",\"\",\"\",\"\",\"\"\r\n");
    prompter.expect(kButtonOk, "Import Error");
    const ScriptPassResult result = ImportScript(store, 4, path, prompter, noProgress);
    EXPECT_EQ(result.written, 2);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Unrecognized script action: Other");
    const auto items = itemsOf(4);
    ASSERT_EQ(items.size(), 2u);
    // The numbering runs over the stored items, not over the lines: the unknown second line leaves
    // no gap, and the third line gets sequence 1.
    EXPECT_EQ(items[0].Sequence, 0);
    EXPECT_EQ(items[0].SecondsToWait, 1);
    EXPECT_EQ(items[1].Sequence, 1);
    EXPECT_EQ(items[1].SecondsToWait, 2);
}

TEST_F(ScriptFilesTest, ImportIntoATaskWithItemsRefusesTheCollisions) {
    addItems(4, {item("Exit Script"), item("...End If")});  // sequences 0 and 1
    const std::string path = dir.file("in.qvs");
    write(path, "Wait,1\r\nWait,2\r\nWait,3\r\n");
    prompter.expect(kButtonOk, "Error!");
    prompter.expect(kButtonOk, "Error!");
    const ScriptPassResult result = ImportScript(store, 4, path, prompter, noProgress);
    EXPECT_EQ(result.written, 1);
    EXPECT_FALSE(result.ok) << "not every line became an item";
    ASSERT_EQ(prompter.boxes().size(), 2u);
    EXPECT_EQ(prompter.boxes()[0].text.rfind("Error adding script item ", 0), 0u)
        << prompter.boxes()[0].text;
    const auto items = itemsOf(4);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Action, "Exit Script");
    EXPECT_EQ(items[2].Action, "Wait");
    EXPECT_EQ(items[2].SecondsToWait, 3);
}

TEST_F(ScriptFilesTest, FilesThatCannotBeOpenedAreReported) {
    // The task needs an item to export, and the same item shows at the end that the failed import
    // changed nothing.
    addItems(1, {item("Exit Script")});
    prompter.expect(kButtonOk, "File Access Error");
    EXPECT_FALSE(ExportScript(store, 1, dir.file("no/folder/x.qvs"), prompter, noProgress).ok);
    prompter.expect(kButtonOk, "File Access Error");
    EXPECT_FALSE(ImportScript(store, 1, dir.file("missing.qvs"), prompter, noProgress).ok);
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(itemsOf(1).size(), 1u);
}

TEST_F(ScriptFilesTest, DeleteScriptRemovesOnlyTheTasksItems) {
    // Forty items are more than one progress step of 25 and not a multiple of it, so a last,
    // shorter step has to appear too.
    addItems(2, std::vector<ScriptingRecord>(40, item("Exit Script")));
    addItems(3, {item("Exit Script")});
    RecordingProgress progress;
    const ScriptPassResult result = DeleteScript(store, 2, prompter, progress);
    EXPECT_EQ(result.written, 40);
    EXPECT_TRUE(itemsOf(2).empty());
    EXPECT_EQ(itemsOf(3).size(), 1u);
    EXPECT_EQ(progress.text, "Deleting Script");
    EXPECT_EQ(progress.total, 40);
    // Progress is reported after every 25 records and once more at the end: 25, then 40.
    EXPECT_EQ(progress.steps, (std::vector<std::int64_t>{25, 40}));
    EXPECT_TRUE(progress.finished);
    EXPECT_FALSE(progress.cancelled);
}

TEST_F(ScriptFilesTest, ClearAllDeletesOnlyOnYes) {
    addItems(2, {item("Exit Script"), item("Exit Script")});
    prompter.expect(kButtonNo, "Clear All");
    // Answering No counts as not ok, and the items stay.
    EXPECT_FALSE(ClearAllScript(store, 2, prompter, noProgress).ok);
    EXPECT_EQ(itemsOf(2).size(), 2u);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Delete all script items for the current task?");
    EXPECT_EQ(prompter.boxes()[0].buttons, kButtonYes | kButtonNo);
    // No is the default button, so confirming the box without choosing deletes nothing.
    EXPECT_EQ(prompter.boxes()[0].defaultButton, kButtonNo);

    prompter.expect(kButtonYes, "Clear All");
    // The earlier refusal left both items in place, so this pass has two to delete.
    EXPECT_EQ(ClearAllScript(store, 2, prompter, noProgress).written, 2);
    EXPECT_TRUE(itemsOf(2).empty());
}

TEST_F(ScriptFilesTest, CopyScriptKeepsSequencesAndSkipsDuplicatesSilently) {
    std::vector<ScriptingRecord> items = itemOfEveryAction();
    // The stamps are set on the first item, so that a copy which clears them can be told from one
    // that keeps them.
    items[0].NetworkUser = "someone";
    items[0].LastChangeDate = 80000;
    items[0].OriginalID = 2;
    addItems(2, items);
    addItems(8, {item("Exit Script"), item("Exit Script")});  // holds sequences 0 and 1
    const ScriptPassResult result = CopyScript(store, 2, 8, prompter, noProgress);
    // The list has 16 items and sequences 0 and 1 are taken in task 8, so 14 are written. Unlike
    // an import, the copy shows no box for a collision.
    EXPECT_EQ(result.written, static_cast<std::int64_t>(items.size()) - 2);
    EXPECT_TRUE(prompter.boxes().empty());
    const auto copied = itemsOf(8);
    ASSERT_EQ(copied.size(), items.size());
    // The item already in the target wins; the source's "Start Program" at sequence 0 does not
    // replace it.
    EXPECT_EQ(copied[0].Action, "Exit Script");
    for (std::size_t i = 2; i < copied.size(); ++i) {
        // Only ID and Sequence are adjusted here. The copy does not pass through script lines, so
        // the 122-character keystrokes and the long DDE name have to arrive unchanged.
        ScriptingRecord expected = items[i];
        expected.ID = 8;
        expected.Sequence = static_cast<std::int32_t>(i);
        EXPECT_TRUE(sameRecord(scriptingTable(), &copied[i], &expected)) << i;
    }
    EXPECT_EQ(itemsOf(2).size(), items.size());

    // The stamps travel with the copy.
    const auto again = CopyScript(store, 2, 11, prompter, noProgress);
    // Task 11 is empty, so all items go in. That includes the stamped first one, which collided in
    // task 8 and could not be checked there.
    EXPECT_EQ(again.written, static_cast<std::int64_t>(items.size()));
    EXPECT_EQ(itemsOf(11)[0].NetworkUser, "someone");
    EXPECT_EQ(itemsOf(11)[0].OriginalID, 2);
}

TEST_F(ScriptFilesTest, ACopyWithAnItemTheStoreRefusesIsNotDone) {
    addItems(2, {item("Exit Script"), item("Wait")});
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE INSERT ON \"Script\" WHEN NEW.Action = 'Wait' "
                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
              StoreCode::Ok);
    prompter.expect(kButtonOk, "Error");
    const ScriptPassResult result = CopyScript(store, 2, 8, prompter, noProgress);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.written, 1);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_NE(prompter.boxes()[0].text.find("disk full"), std::string::npos);
}

TEST_F(ScriptFilesTest, ProgressStepsAndCancelAfterTheCurrentRecord) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += formatScriptLine({"Wait", std::to_string(i), "", "", "", ""});
    const std::string path = dir.file("long.qvs");
    write(path, text);

    RecordingProgress full;
    EXPECT_EQ(ImportScript(store, 20, path, prompter, full).written, 60);
    EXPECT_EQ(full.text, "Importing Script Items");
    EXPECT_EQ(full.total, 60);
    // Sixty records give two full steps of 25 and a closing one at 60.
    EXPECT_EQ(full.steps, (std::vector<std::int64_t>{25, 50, 60}));
    EXPECT_FALSE(full.cancelled);

    RecordingProgress stopped;
    stopped.cancelAfter = 30;
    const ScriptPassResult result = ImportScript(store, 21, path, prompter, stopped);
    EXPECT_TRUE(result.cancelled);
    // Cancellation is asked for after a record is stored: the 30th question stops the pass with 30
    // items already in the table, and they stay there.
    EXPECT_EQ(result.written, 30);
    EXPECT_EQ(itemsOf(21).size(), 30u);
    EXPECT_TRUE(stopped.cancelled);
    // finish is called for a cancelled pass too, with the flag telling the two endings apart.
    EXPECT_TRUE(stopped.finished);

    RecordingProgress exporting;
    exporting.cancelAfter = 10;
    const ScriptPassResult partial =
        ExportScript(store, 20, dir.file("part.qvs"), prompter, exporting);
    EXPECT_TRUE(partial.cancelled);
    EXPECT_EQ(partial.written, 10);
    EXPECT_EQ(exporting.text, "Exporting Script Items");
    // The file is complete when ExportScript returns: ten whole lines that the reader accepts.
    // Cancelling does not remove them.
    EXPECT_EQ(parseScriptLines(read(dir.file("part.qvs"))).size(), 10u);
}

}  // namespace
}  // namespace qv
