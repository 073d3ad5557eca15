// LoadTaskScript on a real store: a task's own items, in sequence order, closed by an end
// marker, behind whatever is queued.
#include "script/load_task_script.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "scripted_prompter.h"
#include "store/table.h"
#include "store_sql.h"
#include "temp_folder.h"

namespace qv {
namespace {

constexpr Date kDay = 82000;

// ID holds the task's number and repeats across its items; Sequence tells them apart. Command
// spells out both, so comparing commands alone checks which rows were queued and in what order.
ScriptingRecord row(std::int32_t task, std::int32_t sequence, std::string action) {
    ScriptingRecord result;
    result.ID = task;
    result.Sequence = sequence;
    result.Action = std::move(action);
    result.Command = "task " + std::to_string(task) + " item " + std::to_string(sequence);
    return result;
}

class LoadTaskScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        Table<ScriptingRecord> items(store);
        ASSERT_EQ(items.open(), StoreCode::Ok);
        // Added out of order, with neighbours on both sides of task 5.
        for (const ScriptingRecord& r :
             {row(5, 3, "Set Value"), row(4, 1, "Set Value"), row(5, 1, "Start Script"),
              row(6, 1, "Set Value"), row(5, 2, "Close Program")}) {
            ASSERT_EQ(items.add(r), StoreCode::Ok);
        }
    }

    // Declared before the store so that it is destroyed after it: the store's file lies in this
    // folder.
    test::TempFolder folder;
    Store store;
    ManualClock clock{kDay, timeFromHms(8, 0)};
    test::ScriptedPrompter prompter;
    ScriptQueue queue;
};

TEST_F(LoadTaskScriptTest, QueuesTheTasksOwnItemsInSequenceOrderWithAnEndMarker) {
    LoadTaskScript(queue, store, clock, 50, prompter, 5);
    std::vector<std::string> commands;
    for (const auto& entry : queue.snapshot()) commands.push_back(entry.item.Command);
    // The last, empty command belongs to the end marker, which carries only an action.
    EXPECT_EQ(commands,
              (std::vector<std::string>{"task 5 item 1", "task 5 item 2", "task 5 item 3", ""}));
    EXPECT_EQ(queue.snapshot().back().item.Action, "**End**");
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(LoadTaskScriptTest, ATaskWithoutItemsQueuesALoneEndMarkerBehindTheQueue) {
    LoadTaskScript(queue, store, clock, 50, prompter, 4);
    LoadTaskScript(queue, store, clock, 50, prompter, 9);
    const std::vector<ScriptQueueEntry> all = queue.snapshot();
    // Task 4 has one item, which gives two entries with its marker; task 9 has none and adds just
    // a marker, making three.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].item.Action, "**End**");
    // The second load continues from the due time of the last queued entry, one delay of 50 later,
    // instead of starting again from the clock.
    EXPECT_EQ(all[2].DueTime, all[1].DueTime + 50);
}

TEST_F(LoadTaskScriptTest, GoesOnBehindARowThatCannotBeRead) {
    Table<ScriptingRecord> items(store);
    ASSERT_EQ(items.open(), StoreCode::Ok);
    ScriptingRecord unreadable = row(5, 4, "Send Keystrokes");
    // With 250 characters this value exceeds the limit of 200 set below, while the other rows stay
    // well under it. The row must be added before the limit is lowered, as SQLite applies it to
    // writes as well.
    unreadable.Keystrokes = std::string(250, 'k');
    ASSERT_EQ(items.add(unreadable), StoreCode::Ok);
    // Sequence 5 is left out, so reaching item 6 shows that neither the failed row nor a gap in
    // the numbering ends the load.
    ASSERT_EQ(items.add(row(5, 6, "Set Value")), StoreCode::Ok);
    // Values longer than the connection's limit fail to read: item 4 is a read error.
    sqlite3_limit(StoreTestAccess::handle(store), SQLITE_LIMIT_LENGTH, 200);

    prompter.expect(kButtonOk);
    LoadTaskScript(queue, store, clock, 50, prompter, 5);
    std::vector<std::string> commands;
    for (const auto& entry : queue.snapshot()) commands.push_back(entry.item.Command);
    EXPECT_EQ(commands, (std::vector<std::string>{"task 5 item 1", "task 5 item 2", "task 5 item 3",
                                                  "task 5 item 6", ""}));
    // One box for one bad row: the error is reported once, and the readable items and the end
    // marker are still queued.
    ASSERT_EQ(prompter.boxes().size(), 1u);
    // Finding the text at position 0 makes this a prefix check, which leaves the error detail
    // after it open.
    EXPECT_EQ(prompter.boxes()[0].text.rfind("Error executing script: ", 0), 0u);
}

}  // namespace
}  // namespace qv
