// "File Actions" on a real temporary folder: results, system values and ERRORCODE.
#include "script/file_actions.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_folder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Runs file operations by action name in a temporary folder and checks three things together: the
// returned number, the system value that mirrors it, and the state of the disk. Paths are given as
// [DIR]/name, so each call also goes through value replacement, and SetUp must store DIR before
// any action runs. ERRORCODE is read back through the same value list and holds an errno number as
// text, or 0 after success.
class FileActionsTest : public ::testing::Test {
  protected:
    void SetUp() override { values.SetValue("DIR", dir.path()); }

    std::string path(const std::string& name) const { return dir.file(name); }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Actions that take one path leave p2 empty.
    std::int64_t run(const char* action, const std::string& p1, const std::string& p2 = {}) {
        return DoFileAction(values, action, p1, p2);
    }
    std::string value(const char* name) const { return values.GetValue(name); }

    test::TempFolder dir;
    ManualClock clock{dateFromYmd(2026, 12, 14), timeFromHms(9, 0)};
    // Constructed from the clock, which therefore has to be declared before it.
    ValueList values{clock};
};

// A last part without a dot is taken as a folder, so out becomes out/report.txt. The second copy
// also shows that a file already in that folder is replaced.
TEST_F(FileActionsTest, CopyIntoAFolderWhenTheTargetHasNoDot) {
    write("report.txt", "alpha");
    fs::create_directory(path("out"));
    EXPECT_EQ(run("Copy", "[DIR]/report.txt", "[DIR]/out"), 1);
    EXPECT_EQ(read("out/report.txt"), "alpha");
    EXPECT_EQ(value("FILECOPY"), "1");
    EXPECT_EQ(value("ERRORCODE"), "0");
    // A trailing separator is not doubled.
    write("report.txt", "beta");
    EXPECT_EQ(run("Copy", "[DIR]/report.txt", "[DIR]/out/"), 1);
    EXPECT_EQ(read("out/report.txt"), "beta");
    // A dot in a folder above the last part does not make the target a file.
    fs::create_directories(path(".hidden/daily"));
    EXPECT_EQ(run("Copy", "[DIR]/report.txt", "[DIR]/.hidden/daily"), 1);
    EXPECT_EQ(read(".hidden/daily/report.txt"), "beta");
}

// The old content is longer on purpose: without truncation, writing "new" over it would leave "new
// and longer".
TEST_F(FileActionsTest, CopyToANamedFileOverwritesIt) {
    write("a.txt", "new");
    write("b.txt", "old and longer");
    EXPECT_EQ(run("Copy", "[DIR]/a.txt", "[DIR]/b.txt"), 1);
    EXPECT_EQ(read("b.txt"), "new");
    EXPECT_EQ(read("a.txt"), "new");
}

TEST_F(FileActionsTest, CopyFailuresLeaveFilesAlone) {
    write("a.txt", "keep");
    EXPECT_EQ(run("Copy", "[DIR]/missing.txt", "[DIR]/x.txt"), 0);
    EXPECT_EQ(value("FILECOPY"), "0");
    EXPECT_EQ(value("ERRORCODE"), std::to_string(ENOENT));
    EXPECT_FALSE(fs::exists(path("x.txt")));

    // Copying a file onto itself has to be refused before the target is opened for writing, as
    // truncating it would empty the source. The test asks for some error, not a particular one.
    EXPECT_EQ(run("Copy", "[DIR]/a.txt", "[DIR]/a.txt"), 0);
    EXPECT_EQ(read("a.txt"), "keep");
    EXPECT_NE(value("ERRORCODE"), "0");

    // An empty or all-blank parameter fails the copy, whichever side it is on.
    EXPECT_EQ(run("Copy", "", "[DIR]/x.txt"), 0);
    EXPECT_EQ(run("Copy", "[DIR]/a.txt", "   "), 0);
    EXPECT_EQ(value("FILECOPY"), "0");
}

// The first check needs a file system that tells letter case apart. Backslashes are legal in Linux
// file names, so they have to be turned into slashes for the copy to find its source.
TEST_F(FileActionsTest, NamesKeepLetterCaseAndBackslashesSeparateFolders) {
    write("Mixed.txt", "m");
    EXPECT_EQ(run("If File Exists", "[DIR]/mixed.txt"), 0);
    EXPECT_EQ(run("If File Exists", "[DIR]/Mixed.txt"), 1);
    fs::create_directory(path("sub"));
    EXPECT_EQ(run("Copy", "[DIR]\\Mixed.txt", "[DIR]\\sub"), 1);
    EXPECT_EQ(read("sub/Mixed.txt"), "m");
}

TEST_F(FileActionsTest, MoveRenamesButNeverReplaces) {
    write("a.txt", "one");
    EXPECT_EQ(run("Move", "[DIR]/a.txt", "[DIR]/b.txt"), 1);
    EXPECT_FALSE(fs::exists(path("a.txt")));
    EXPECT_EQ(read("b.txt"), "one");
    EXPECT_EQ(value("FILEMOVE"), "1");

    // Unlike Copy, Move must fail on an existing target and leave both files as they were.
    write("c.txt", "two");
    EXPECT_EQ(run("Move", "[DIR]/c.txt", "[DIR]/b.txt"), 0);
    EXPECT_EQ(read("b.txt"), "one");
    EXPECT_EQ(read("c.txt"), "two");
    EXPECT_EQ(value("FILEMOVE"), "0");
    EXPECT_EQ(value("ERRORCODE"), std::to_string(EEXIST));

    // The same c.txt that was refused can still be moved, and the target without a dot again means
    // a folder.
    fs::create_directory(path("into"));
    EXPECT_EQ(run("Move", "[DIR]/c.txt", "[DIR]/into"), 1);
    EXPECT_EQ(read("into/c.txt"), "two");
}

TEST_F(FileActionsTest, DeleteRemovesFilesOnly) {
    write("gone.txt", "x");
    EXPECT_EQ(run("Delete", "[DIR]/gone.txt"), 1);
    EXPECT_FALSE(fs::exists(path("gone.txt")));
    EXPECT_EQ(value("FILEDELETE"), "1");
    EXPECT_EQ(run("Delete", "[DIR]/gone.txt"), 0);
    EXPECT_EQ(value("FILEDELETE"), "0");
    EXPECT_EQ(value("ERRORCODE"), std::to_string(ENOENT));
    fs::create_directory(path("folder"));
    EXPECT_EQ(run("Delete", "[DIR]/folder"), 0);
    EXPECT_TRUE(fs::is_directory(path("folder")));
}

TEST_F(FileActionsTest, MakeAndRemoveDirectory) {
    EXPECT_EQ(run("Make Directory", "[DIR]/new"), 1);
    EXPECT_TRUE(fs::is_directory(path("new")));
    EXPECT_EQ(value("DIRCREATE"), "1");
    EXPECT_EQ(value("ERRORCODE"), "0");
    // Already there: the folder exists afterwards, the operation itself failed.
    EXPECT_EQ(run("Make Directory", "[DIR]/new"), 1);
    EXPECT_EQ(value("ERRORCODE"), std::to_string(EEXIST));
    // Only the last folder of a path is created; missing parents make the call fail.
    EXPECT_EQ(run("Make Directory", "[DIR]/no/such/parent"), 0);
    EXPECT_EQ(value("DIRCREATE"), "0");

    // A folder that still holds a file must survive. Once the file is gone, the same call
    // succeeds.
    write("new/inside.txt", "i");
    EXPECT_EQ(run("Remove Directory", "[DIR]/new"), 0);
    EXPECT_EQ(value("DIRREMOVE"), "0");
    EXPECT_TRUE(fs::exists(path("new/inside.txt")));
    fs::remove(path("new/inside.txt"));
    EXPECT_EQ(run("Remove Directory", "[DIR]/new"), 1);
    EXPECT_FALSE(fs::exists(path("new")));
    EXPECT_EQ(value("DIRREMOVE"), "1");
    EXPECT_EQ(run("Remove Directory", ""), 0);
    EXPECT_EQ(value("DIRREMOVE"), "0");
}

// Takes local time with the usual calendar numbers, while struct tm counts years from 1900 and
// months from 0, so March 2025 is stored as 125 and 2. A failed assertion here returns from this
// helper only; the calling test goes on.
void setModified(const std::string& file, int year, int month, int day, int hour, int minute,
                 int second) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    // The first entry is the access time and the second the modification time; both are set alike.
    const struct timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

TEST_F(FileActionsTest, FileDateTimeAndSizeOfTheFirstMatch) {
    // Both files match *.log, and their sizes differ to show which was chosen: 7 is the length of
    // "hidden!", whereas 5 would mean b.log. A leading dot therefore does not hide a file from the
    // pattern.
    write("b.log", "three");
    write(".a.log", "hidden!");
    setModified(path(".a.log"), 2025, 3, 1, 13, 30, 15);
    // The pattern ?.dir fits this folder as well as the file b.dir, so the expected size 2 proves
    // the folder was passed over.
    fs::create_directory(path("a.dir"));
    write("b.dir", "12");

    EXPECT_EQ(run("Get File Date", "[DIR]/*.log"), dateFromYmd(2025, 3, 1));
    EXPECT_EQ(value("FILEDATE"), "20250301");
    EXPECT_EQ(run("Get File Time", "[DIR]/*.log"), timeFromHms(13, 30, 15));
    EXPECT_EQ(value("FILETIME"), "133015");
    EXPECT_EQ(run("Get File Size", "[DIR]/*.log"), 7);
    EXPECT_EQ(value("FILESIZE"), "7");
    EXPECT_EQ(value("ERRORCODE"), "0");

    // Folders never match; ? and [...] follow the shell's rules.
    EXPECT_EQ(run("Get File Size", "[DIR]/?.dir"), 2);
    EXPECT_EQ(run("Get File Size", "[DIR]/[b].log"), 5);
}

TEST_F(FileActionsTest, NoMatchGivesZero) {
    write("real.txt", "data");
    // Sets FILESIZE to 4 first, so the later "0" proves that a failed search overwrites the old
    // result instead of leaving it.
    EXPECT_EQ(run("Get File Size", "[DIR]/real.txt"), 4);
    for (const char* action : {"Get File Date", "Get File Time", "Get File Size"}) {
        EXPECT_EQ(run(action, "[DIR]/*.none"), 0) << action;
        EXPECT_EQ(value("ERRORCODE"), std::to_string(ENOENT)) << action;
    }
    EXPECT_EQ(value("FILEDATE"), "0");
    EXPECT_EQ(value("FILETIME"), "0");
    EXPECT_EQ(value("FILESIZE"), "0");
}

// An empty file counts as existing, and so does a folder. Both action names store their answer in
// FILEEXISTS.
TEST_F(FileActionsTest, FileExistsUnderBothNames) {
    write("here.txt", "");
    fs::create_directory(path("folder"));
    EXPECT_EQ(run("If File Exists", "[DIR]/here.txt"), 1);
    EXPECT_EQ(value("FILEEXISTS"), "1");
    EXPECT_EQ(run("File Exists", "[DIR]/folder"), 1);
    EXPECT_EQ(run("If File Exists", "[DIR]/missing.txt"), 0);
    EXPECT_EQ(value("FILEEXISTS"), "0");
    EXPECT_EQ(run("File Exists", ""), 0);
}

TEST_F(FileActionsTest, UnknownActionDoesNothing) {
    write("a.txt", "a");
    // An unset value reads as an empty text, just like one set to empty, so the count is what
    // shows that no extra value was created.
    const std::size_t before = values.size();
    EXPECT_EQ(run("Rename", "[DIR]/a.txt", "[DIR]/b.txt"), 0);
    EXPECT_EQ(run("copy", "[DIR]/a.txt", "[DIR]/b.txt"), 0);
    EXPECT_FALSE(fs::exists(path("b.txt")));
    EXPECT_EQ(value("FILECOPY"), "");
    EXPECT_EQ(value("FILEMOVE"), "");
    EXPECT_EQ(value("ERRORCODE"), "0");
    EXPECT_EQ(values.size(), before + 1);  // ERRORCODE only
}

// The size is replaced when size is set, and value names ignore letter case. The last check needs
// a numeric comparison: as text, "4321" would sort before "999".
TEST_F(FileActionsTest, SizeFeedsSetValueAndIfValue) {
    write("big.bin", std::string(4321, 'b'));
    EXPECT_EQ(run("Get File Size", "[DIR]/big.bin"), 4321);
    values.SetValue("size", "[FILESIZE]");
    EXPECT_EQ(values.GetValue("SIZE"), "4321");
    EXPECT_FALSE(values.TestValue("size", "<>", "[FILESIZE]"));
    EXPECT_TRUE(values.TestValue("FILESIZE", "<>", "0"));
    EXPECT_TRUE(values.TestValue("FILESIZE", ">", "999"));
}

}  // namespace
}  // namespace qv
