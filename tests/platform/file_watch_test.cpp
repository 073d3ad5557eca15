// The inotify watch on a real store file: commits of another process show, reads and other
// files in the folder do not, and a watch that cannot see answers "changed" every time.
#include "platform/inotify_file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../store/other_station.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

class FileWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(path, StoreFileKind::Main), StoreCode::Ok);
        ASSERT_EQ(holidays.open(), StoreCode::Ok);
    }
    // Another process adds a holiday through its own connection.
    int addHolidayElsewhere(Date date) {
        return runOtherStation([this, date] {
            Store other;
            if (other.open(path, StoreFileKind::Main) != StoreCode::Ok) return 1;
            Table<HolidaysRecord> table(other);
            if (table.open() != StoreCode::Ok) return 2;
            return table.add(HolidaysRecord{date, "Elsewhere", 0}) == StoreCode::Ok ? 0 : 3;
        });
    }

    TempFolder folder;
    std::string path = mainStorePath(folder.path());
    Store store;
    Table<HolidaysRecord> holidays{store};
};

TEST_F(FileWatchTest, SeesEveryCommitOfAnotherProcessAndNothingElse) {
    InotifyFileWatch watch(storeCommitFiles(path));
    ASSERT_TRUE(watch.watching());
    EXPECT_TRUE(watch.takeChanges()) << "the first answer is always yes";
    EXPECT_FALSE(watch.takeChanges());

    for (Date date : {Date{1000}, Date{1001}, Date{1002}}) {
        ASSERT_EQ(addHolidayElsewhere(date), 0);
        EXPECT_TRUE(watch.takeChanges()) << date;
        EXPECT_FALSE(watch.takeChanges()) << "each change is reported once";
    }

    // Reading through this process's connection and through a second one writes nothing.
    ASSERT_EQ(holidays.set(HolidaysKey::KeyHolidayDate), StoreCode::Ok);
    while (holidays.next() == StoreCode::Ok) {
    }
    {
        Store reader;
        ASSERT_EQ(reader.open(path, StoreFileKind::Main), StoreCode::Ok);
        Table<HolidaysRecord> table(reader);
        ASSERT_EQ(table.open(), StoreCode::Ok);
        EXPECT_EQ(table.count(), 3);
    }
    // Other files of the data folder (the event log, the settings) do not count.
    std::ofstream(folder.file("QV98Evnt.LOG")) << "a log line\n";
    std::ofstream(folder.file("QV97-old")) << "x";
    EXPECT_FALSE(watch.takeChanges());

    // Our own commits count as well.
    ASSERT_EQ(holidays.add(HolidaysRecord{2000, "Here", 0}), StoreCode::Ok);
    EXPECT_TRUE(watch.takeChanges());
}

TEST_F(FileWatchTest, ACommitAfterTheLogWasCheckpointedAndResetIsSeen) {
    InotifyFileWatch watch(storeCommitFiles(path));
    ASSERT_EQ(addHolidayElsewhere(1000), 0);
    // Another process moves the log into the file and starts it again from its beginning.
    ASSERT_EQ(runOtherStation([this] {
                  Store other;
                  if (other.open(path, StoreFileKind::Main) != StoreCode::Ok) return 1;
                  return other.checkpoint() == StoreCode::Ok ? 0 : 2;
              }),
              0);
    watch.takeChanges();
    ASSERT_EQ(addHolidayElsewhere(1001), 0);
    EXPECT_TRUE(watch.takeChanges());
}

TEST_F(FileWatchTest, AStoreReachedThroughASymbolicLinkIsWatchedWhereItLies) {
    std::filesystem::create_directory(folder.file("elsewhere"));
    const std::string link = folder.file("elsewhere/QV97");
    std::filesystem::create_symlink(path, link);
    InotifyFileWatch watch(storeCommitFiles(link));
    watch.takeChanges();
    ASSERT_EQ(runOtherStation([&link] {
                  Store other;
                  if (other.open(link, StoreFileKind::Main) != StoreCode::Ok) return 1;
                  Table<HolidaysRecord> table(other);
                  if (table.open() != StoreCode::Ok) return 2;
                  return table.add(HolidaysRecord{1000, "Linked", 0}) == StoreCode::Ok ? 0 : 3;
              }),
              0);
    EXPECT_TRUE(watch.takeChanges());
    EXPECT_FALSE(std::filesystem::exists(link + "-wal")) << "the log lies beside the target";
}

TEST_F(FileWatchTest, AWatchThatCannotSeeAlwaysAnswersChanged) {
    InotifyFileWatch missingFolder({folder.file("missing/QV97")});
    InotifyFileWatch nothing({});
    std::filesystem::create_directory(folder.file("gone"));
    InotifyFileWatch removedLater({folder.file("gone/QV97")});
    ASSERT_TRUE(removedLater.watching());
    removedLater.takeChanges();
    std::filesystem::remove(folder.file("gone"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(missingFolder.takeChanges());
        EXPECT_TRUE(nothing.takeChanges());
        EXPECT_TRUE(removedLater.takeChanges());
    }
    EXPECT_FALSE(missingFolder.watching());
    EXPECT_FALSE(nothing.watching());
    EXPECT_FALSE(removedLater.watching());
    EXPECT_TRUE(storeCommitFiles(":memory:").empty());
}

}  // namespace
}  // namespace qv::test
