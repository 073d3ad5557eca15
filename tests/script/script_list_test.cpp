// The script list's operations on a real store: numbering, the four moves, a copy placed
// behind its original, closing the gap of a deleted item, and a failure injected in the middle
// of a move, which must leave every item where it was.
#include "script/script_list.h"

#include <gtest/gtest.h>

#include "scripted_prompter.h"
#include "store_sql.h"
#include "temp_folder.h"

namespace qv {
namespace {

// The neighbour tasks get 6 and 8 from this number. The expected error text further down spells it
// out as "SCR:ID = 7", so both must change together.
constexpr std::int32_t kTask = 7;

// The member order matters: list is built from store and prompter and so comes after them, and
// folder comes first so that it is destroyed last, after the store that lives in it.
class ScriptListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        ASSERT_TRUE(list.open());
        // A neighbour task on each side, so reading past the task's own items shows.
        addItem(kTask - 1, 1, "before");
        addItem(kTask + 1, 1, "after");
    }
    // Writes straight to the table with the number it is given, past addNumbered(), which lets a
    // test create gaps. A failed ASSERT in a helper leaves just the helper, not the calling test.
    void addItem(std::int32_t task, std::int32_t sequence, const std::string& keys) {
        ScriptingRecord item = newScriptItemDefaults(task);
        item.Sequence = sequence;
        item.Keystrokes = keys;
        ASSERT_EQ(list.table().add(item), StoreCode::Ok);
    }
    void addItems(std::initializer_list<const char*> keys) {
        std::int32_t sequence = 1;
        // Numbers run from 1 in list order, so {"a", "b"} becomes 1:a and 2:b.
        for (const char* k : keys) addItem(kTask, sequence++, k);
    }
    // "sequence:keys" of the task's items in order.
    std::vector<std::string> order() {
        std::vector<std::string> out;
        for (const ScriptingRecord& item : list.items())
            out.push_back(std::to_string(item.Sequence) + ":" + item.Keystrokes);
        return out;
    }

    test::TempFolder folder;
    Store store;
    test::ScriptedPrompter prompter;
    ScriptItemList list{store, prompter, kTask};
};

using Order = std::vector<std::string>;

TEST_F(ScriptListTest, NewItemsTakeTheNextSequenceWithTheFormDefaults) {
    ScriptingRecord first = newScriptItemDefaults(kTask);
    // addNumbered() writes the number it picked into the caller's record. The first one is 1
    // although both neighbour tasks already have an item 1, so the count is per task.
    ASSERT_EQ(list.addNumbered(first), StoreCode::Ok);
    EXPECT_EQ(first.Sequence, 1);
    ScriptingRecord second = newScriptItemDefaults(kTask);
    ASSERT_EQ(list.addNumbered(second), StoreCode::Ok);
    EXPECT_EQ(second.Sequence, 2);
    const auto items = list.items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Action, "Send Keystrokes");
    EXPECT_EQ(items[0].WindowExistance, "Window Exists");
    EXPECT_EQ(items[0].IfTimeElapsed, "Greater Than");
    EXPECT_EQ(items[0].TimeElapsed, 86400);
}

struct MoveCase {
    const char* name;
    std::int32_t sequence;
    ScriptMove how;
    // False for a move that has nowhere to go. It is not an error: no box appears and the order
    // stays.
    bool moved;
    Order after;
};

class ScriptMoves : public ScriptListTest, public ::testing::WithParamInterface<MoveCase> {};

// The keys identify the items, so order() shows which item received which number. No box may
// appear and no transaction may stay open, also in the two cases where nothing moves.
TEST_P(ScriptMoves, ChangeOnlyTheSequenceNumbers) {
    addItems({"a", "b", "c", "d"});
    EXPECT_EQ(list.move(GetParam().sequence, GetParam().how), GetParam().moved);
    EXPECT_EQ(order(), GetParam().after);
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_FALSE(store.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ScriptMoves,
    ::testing::Values(
        MoveCase{"LastToTop", 4, ScriptMove::ToTop, true, {"1:d", "2:a", "3:b", "4:c"}},
        MoveCase{"FirstToBottom", 1, ScriptMove::ToBottom, true, {"1:b", "2:c", "3:d", "4:a"}},
        MoveCase{"UpOne", 3, ScriptMove::UpOne, true, {"1:a", "2:c", "3:b", "4:d"}},
        MoveCase{"DownOne", 2, ScriptMove::DownOne, true, {"1:a", "2:c", "3:b", "4:d"}},
        MoveCase{"UpAtTheTop", 1, ScriptMove::UpOne, false, {"1:a", "2:b", "3:c", "4:d"}},
        MoveCase{"DownAtTheBottom", 4, ScriptMove::DownOne, false, {"1:a", "2:b", "3:c", "4:d"}},
        MoveCase{"MiddleToTop", 3, ScriptMove::ToTop, true, {"1:c", "2:a", "3:b", "4:d"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A move hands the existing numbers round and creates no new ones: c takes 2, a goes from 2 to 5
// and b from 5 to 9.
TEST_F(ScriptListTest, MovesKeepGapsInTheNumbering) {
    addItem(kTask, 2, "a");
    addItem(kTask, 5, "b");
    addItem(kTask, 9, "c");
    EXPECT_TRUE(list.move(9, ScriptMove::ToTop));
    EXPECT_EQ(order(), (Order{"2:c", "5:a", "9:b"}));
}

TEST_F(ScriptListTest, ACopyOfTheFirstItemIsPlacedDirectlyBehindIt) {
    addItems({"a", "b", "c"});
    // The copy still carries Sequence 1. addNumbered() replaces it with 4, the next free number,
    // and placeBehind(4, 1) then brings it to 2 while b and c go to 3 and 4.
    ScriptingRecord copy = list.items()[0];
    ASSERT_EQ(list.addNumbered(copy), StoreCode::Ok);
    EXPECT_EQ(copy.Sequence, 4);
    EXPECT_TRUE(list.placeBehind(copy.Sequence, 1));
    EXPECT_EQ(order(), (Order{"1:a", "2:a", "3:b", "4:c"}));
    // A copy of the last item is already behind it.
    ScriptingRecord last = list.items()[3];
    ASSERT_EQ(list.addNumbered(last), StoreCode::Ok);
    // False means that nothing had to move: the new item 5 already follows item 4.
    EXPECT_FALSE(list.placeBehind(last.Sequence, 4));
    EXPECT_EQ(order(), (Order{"1:a", "2:a", "3:b", "4:c", "5:c"}));
}

TEST_F(ScriptListTest, ClosingTheGapOfADeletedItemRenumbersTheItemsBehindIt) {
    addItems({"a", "b", "c", "d"});
    // get() makes the item with this task and sequence the current record, and remove() deletes
    // that one. closeGap(2) then takes 3 to 2 and 4 to 3.
    ASSERT_EQ(list.table().get(ScriptingKey::KeyID, {std::int64_t{kTask}, std::int64_t{2}}),
              StoreCode::Ok);
    ASSERT_EQ(list.table().remove(), StoreCode::Ok);
    EXPECT_TRUE(list.closeGap(2));
    EXPECT_EQ(order(), (Order{"1:a", "2:c", "3:d"}));
}

TEST_F(ScriptListTest, AFailureInTheMiddleOfAMoveLeavesEveryItemInPlace) {
    addItems({"a", "b", "c", "d"});
    // The second of the three shifts fails.
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE UPDATE ON \"Script\" WHEN old.\"Sequence\" = 2 "
                      "AND new.\"Sequence\" = 3 BEGIN SELECT RAISE(ABORT, 'injected'); END"),
              StoreCode::Ok);
    prompter.expect(kButtonOk, "Error!");
    EXPECT_FALSE(list.move(4, ScriptMove::ToTop));
    EXPECT_EQ(order(), (Order{"1:a", "2:b", "3:c", "4:d"}));
    EXPECT_FALSE(store.inTransaction());
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text,
              "Record swap error: injected (1811)\nScripting, SCR:KeyID\nKey Field SCR:ID = 7\n"
              "Key Field SCR:Sequence = 2\nSection = Put Swap\n");
}

TEST_F(ScriptListTest, AFailedFinalPutNamesItsStep) {
    addItems({"a", "b"});
    // The list has just items 1 and 2, yet the trigger waits for an update from 3. It fires
    // because the moving item is parked on 3 while its neighbour changes places; the final put
    // takes it from there to 2.
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE UPDATE ON \"Script\" WHEN old.\"Sequence\" = 3 "
                      "BEGIN SELECT RAISE(ABORT, 'injected'); END"),
              StoreCode::Ok);
    prompter.expect(kButtonOk, "Error!");
    EXPECT_FALSE(list.move(1, ScriptMove::DownOne));
    EXPECT_EQ(order(), (Order{"1:a", "2:b"}));
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_NE(prompter.boxes()[0].text.find("Key Field SCR:Sequence = 3\nSection = Final Put\n"),
              std::string::npos);
}

TEST_F(ScriptListTest, AFailedRenumberingIsUndoneAndNamed) {
    addItems({"a", "c", "d"});
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE UPDATE ON \"Script\" WHEN old.\"Sequence\" = 3 "
                      "BEGIN SELECT RAISE(ABORT, 'injected'); END"),
              StoreCode::Ok);
    ASSERT_EQ(list.table().get(ScriptingKey::KeyID, {std::int64_t{kTask}, std::int64_t{1}}),
              StoreCode::Ok);
    ASSERT_EQ(list.table().remove(), StoreCode::Ok);
    prompter.expect(kButtonOk, "Error!");
    EXPECT_FALSE(list.closeGap(1));
    // Item c keeps its 2 although the trigger does not block its own shift to 1, so the
    // renumbering is undone as a whole. The deletion of item 1 came before it and stays.
    EXPECT_EQ(order(), (Order{"2:c", "3:d"}));
    EXPECT_NE(prompter.boxes()[0].text.find("Section = Put Upd Seq\n"), std::string::npos);
}

}  // namespace
}  // namespace qv
