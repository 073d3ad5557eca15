// ReplacingFile: a complete new file replaces the old one, owner-only; a write that fails
// (a full disk) leaves the old file as it was, no temporary behind, and the reason.
#include "core/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "full_disk.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Reads in binary so that line ends arrive unchanged. A missing file gives an empty string, just
// as an empty one does.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is a temporary, so the file is written and closed before the next statement runs.
void writePlain(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Hidden names count too, apart from .filler, so a temporary left behind shows up as a second
// entry.
std::size_t entriesIn(const std::string& folder) {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != ".filler") ++n;
    return n;
}

unsigned modeOf(const std::string& path) {
    // Zeroed first, so a failing stat reads as mode 0 and matches none of the expected modes.
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file type bits and keeps the permissions with the set-id and sticky bits.
    return info.st_mode & 07777;
}

TEST(ReplacingFile, CreatesANewFileOwnerOnly) {
    test::TempFolder folder;
    const std::string path = folder.file("out.txt");
    // With no mask in force, 0600 must come from the function itself; under a mask of 077 a file
    // created with 0666 would end up as 0600 as well.
    const mode_t mask = ::umask(0);
    EXPECT_EQ(writeFileReplacing(path, "new content"), 0);
    ::umask(mask);
    EXPECT_EQ(contentOf(path), "new content");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplacingFile, ReplacesAnOldFileKeepingThePermissionsItsOwnerGaveIt) {
    test::TempFolder folder;
    const std::string path = folder.file("out.txt");
    writePlain(path, "old");
    ::chmod(path.c_str(), 0640);
    EXPECT_EQ(writeFileReplacing(path, "new"), 0);
    EXPECT_EQ(contentOf(path), "new");
    // 0640 differs from the 0600 a new file gets, so the mode must have been taken over from the
    // old file.
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplacingFile, FollowsASymbolicLinkAndKeepsTheLink) {
    test::TempFolder folder;
    writePlain(folder.file("real.txt"), "old");
    std::filesystem::create_symlink(folder.file("real.txt"), folder.file("link.txt"));
    EXPECT_EQ(writeFileReplacing(folder.file("link.txt"), "new"), 0);
    // Renaming a new file onto the link's own name would replace the link and leave real.txt old,
    // so the link has to be resolved first.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.txt")));
    EXPECT_EQ(contentOf(folder.file("real.txt")), "new");
}

TEST(ReplacingFile, AFullDiskKeepsTheOldFileAndSaysWhy) {
    test::FullDisk disk;
    if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
    const std::string path = disk.file("out.txt");
    writePlain(path, "the previous good file");
    disk.fill();
    // Twice the fallback limit, so the write can't fit within it.
    const std::string big(2 * test::FullDisk::kFallbackLimit, 'n');
    const int error = writeFileReplacing(path, big);
    // The result is already saved, so the space can be freed before the old content is checked.
    disk.empty();
    EXPECT_EQ(error, disk.expectedError());
    EXPECT_FALSE(systemErrorText(error).empty());
    EXPECT_EQ(contentOf(path), "the previous good file");
    EXPECT_EQ(entriesIn(disk.path()), 1u);
}

TEST(ReplacingFile, ADiscardedOrUncommittedFileLeavesTheOldOne) {
    test::TempFolder folder;
    const std::string path = folder.file("out.txt");
    writePlain(path, "old");
    {
        // Nothing commits this file: the destructor at the end of the block has to remove the
        // temporary and leave the target alone.
        ReplacingFile file;
        ASSERT_TRUE(file.open(path));
        EXPECT_TRUE(file.write("half"));
    }
    EXPECT_EQ(contentOf(path), "old");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(ReplacingFile, ATemporaryWrittenElsewhereTakesThePlaceOwnerOnly) {
    test::TempFolder folder;
    const std::string path = folder.file("out.syn");
    // Starts at -1 so that the zero checked below must have been set by the call.
    int error = -1;
    const std::string temporary = createTemporaryBeside(path, error);
    ASSERT_EQ(error, 0);
    writePlain(temporary, "new");
    ::chmod(temporary.c_str(), 0644);
    // No file exists at the target yet, so there are no permissions to keep: the 0644 given above
    // must be narrowed to 0600.
    EXPECT_EQ(replaceWithTemporary(temporary, path), 0);
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

}  // namespace
}  // namespace qv
