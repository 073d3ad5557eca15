// A store file with pages overwritten in the middle: the quick check finds it, the salvage
// copies it untouched and reads what it can into a new file, and the check at open says so in
// one box.
#include "store/store_check.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "scripted_prompter.h"
#include "store_fixture.h"

namespace qv::test {
namespace {

// Must be large enough to fill more than ten leaf pages, which damage() insists on, so that losing
// three leaves most tasks readable.
constexpr int kTasks = 3000;

// Reads the whole file unchanged, for comparing it before and after. A file that cannot be opened
// gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a sound store of 3000 tasks and closes it, so the tests work on the file through its
// path. Each test calls damage() itself, which lets it look at the sound file first.
class DamagedStore : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Table<ScheduleRecord> tasks(store);
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        // One transaction for all tasks, so that they share a single commit instead of paying for
        // 3000.
        ASSERT_EQ(store.beginTransaction({&scheduleTable()}), StoreCode::Ok);
        for (int i = 1; i <= kTasks; ++i) {
            // Ten tasks fall on each of 300 dates: tasks 300 and 600 are both on 82000, at times
            // 400 and 700.
            ASSERT_EQ(tasks.add(task(i, 82000 + i % 300, 100 + i, "Task " + std::to_string(i))),
                      StoreCode::Ok);
        }
        ASSERT_EQ(store.commit(), StoreCode::Ok);
        tasks.close();
        store.close();
        path = mainStorePath(folder.path());
        checkpoint();
    }
    // Everything into the main file, so the damage below is all there is.
    void checkpoint() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The checkpoint moves the log's pages into the main file, and leaving WAL mode then
        // removes the log. Otherwise SQLite could read a good copy of an overwritten page from it.
        // Changing the mode needs the file to itself, which is why SetUp closes the store first.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }
    // Overwrites three leaf pages of the task table, from the middle of the file.
    void damage() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* pages = nullptr;
        // dbstat is SQLite's table of pages and exists only where the library was built with it.
        // Leaf pages hold the rows themselves; an overwritten inner page would cut off all the
        // leaves below it.
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT pageno FROM dbstat WHERE name = 's' AND pagetype = "
                                     "'leaf' ORDER BY pageno",
                                     -1, &pages, nullptr),
                  SQLITE_OK);
        std::vector<std::int64_t> leaves;
        while (sqlite3_step(pages) == SQLITE_ROW) leaves.push_back(sqlite3_column_int64(pages, 0));
        sqlite3_finalize(pages);
        sqlite3_close(db);
        ASSERT_GT(leaves.size(), 10u);
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const std::string garbage(4096, '\xA5');
        // With more than ten leaves the three indexes are in range: 11 leaves give 5, 6 and 7.
        for (std::size_t i = leaves.size() / 2; i < leaves.size() / 2 + 3; ++i) {
            // Pages are numbered from 1, so page 5 begins at byte 16384. The 4096 must match the
            // store's page size, or the writes would straddle pages.
            file.seekp((leaves[i] - 1) * 4096);
            file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        }
    }

    std::string path;
};

TEST_F(DamagedStore, TheQuickCheckTellsASoundStoreFromADamagedOne) {
    EXPECT_EQ(quickCheckStore(path).result, StoreCheck::Result::Sound);
    EXPECT_EQ(quickCheckStore(folder.file("none")).result, StoreCheck::Result::Sound)
        << "a store not made yet is nothing to complain about";
    damage();
    const StoreCheck check = quickCheckStore(path);
    EXPECT_EQ(check.result, StoreCheck::Result::Damaged);
    EXPECT_FALSE(check.problem.empty());
}

TEST_F(DamagedStore, TheSalvageKeepsTheFileAndRecoversTheReadableRecords) {
    damage();
    // Taken after the damage: the salvage must preserve the file as it found it, garbage included.
    const std::string before = bytesOf(path);
    const StoreSalvage salvage = salvageStore(path, "20261214-090000");
    ASSERT_TRUE(salvage.ok) << salvage.error;
    EXPECT_EQ(bytesOf(path), before) << "the damaged file is only read";
    EXPECT_EQ(bytesOf(salvage.copyPath), before);
    EXPECT_EQ(salvage.copyPath, path + ".damaged-20261214-090000");
    EXPECT_EQ(salvage.recoveredPath, path + ".recovered-20261214-090000");
    // Only pages of the task table were overwritten, so it alone counts as incomplete.
    EXPECT_EQ(salvage.tablesIncomplete, 1);
    EXPECT_EQ(quickCheckStore(salvage.recoveredPath).result, StoreCheck::Result::Sound);

    // The recovered file is a store the program can open, with most tasks still there.
    Store recovered;
    ASSERT_EQ(recovered.open(salvage.recoveredPath, StoreFileKind::Main), StoreCode::Ok)
        << recovered.lastError().describe();
    Table<ScheduleRecord> tasks(recovered);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    // Without values the cursor is placed at the start of the key, so the loop below reads each
    // recovered task.
    ASSERT_EQ(tasks.set(ScheduleKey::KeyID), StoreCode::Ok);
    int count = 0;
    while (tasks.next() == StoreCode::Ok) ++count;
    // The overwritten pages must cost some tasks, but more than 2250 of the 3000 have to come
    // back.
    EXPECT_LT(count, kTasks);
    EXPECT_GT(count, kTasks * 3 / 4);
    EXPECT_LE(count, salvage.rowsRecovered);
}

TEST_F(DamagedStore, TheCheckAtOpenSaysSoOnceAndSalvagesOnlyWhenAsked) {
    // Nothing is scripted for this prompter, as a sound store must pass without a box.
    EXPECT_TRUE(CheckStoreAtOpen(path, *std::make_unique<ScriptedPrompter>(), "x"));
    damage();
    ScriptedPrompter declined;
    declined.expect(kButtonNo, "Damaged File");
    EXPECT_FALSE(CheckStoreAtOpen(path, declined, "1"));
    EXPECT_EQ(declined.boxes().size(), 1u);
    // Declining means that not even the copy of the damaged file is made.
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged-1"));

    ScriptedPrompter accepted;
    accepted.expect(kButtonYes, "Damaged File");
    accepted.expect(kButtonOk, "Damaged File");
    // False even after a successful salvage: the recovered records are in a file of their own, and
    // the one at `path` is still damaged.
    EXPECT_FALSE(CheckStoreAtOpen(path, accepted, "2"));
    ASSERT_EQ(accepted.boxes().size(), 2u);
    EXPECT_EQ(accepted.boxes()[0].defaultButton, kButtonNo);
    EXPECT_NE(accepted.boxes()[1].text.find(path + ".recovered-2"), std::string::npos)
        << accepted.boxes()[1].text;
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-2"));
}

}  // namespace
}  // namespace qv::test
