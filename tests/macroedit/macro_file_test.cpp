// The .MAC file: byte layout, round trips, cut-off and empty files, and saves that fail.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "bad_inputs.h"
#include "macroedit/macro_editor.h"
#include "macroedit/macro_file.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Checks how macro files are decoded, loaded and saved, down to their exact bytes. Tests compose
// file content with record, put it on disk with writeBytes, run LoadMacro or SaveMacro and read
// the outcome with bytesOf, so the expected bytes do not come from the encoder under test. Where a
// message box may appear, a ScriptedPrompter takes the user's place: the answer is queued with
// expect before the call, and boxes() is examined after it. Tests that touch the disk each work in
// their own TempFolder.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed by the end
// of the statement and the next line can already read the file.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A record written field by field, little-endian, as a journal recorder would.
std::string record(std::uint32_t msg, std::uint32_t l, std::uint32_t h, std::uint32_t time,
                   std::uint32_t hwnd) {
    std::string out;
    // Lowest byte first: 0x01020304 becomes 04 03 02 01. Five fields of four bytes make 20 bytes a
    // record.
    for (std::uint32_t v : {msg, l, h, time, hwnd})
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(v >> shift));
    return out;
}

TEST(MacroFile, RecordsAreFiveLittleEndianFieldsInOrder) {
    const std::string bytes = record(0x100, 0x1E41, 0x8001, 0x01020304, 0xDEADBEEF);
    ASSERT_EQ(bytes.size(), 20u);
    // The time is the fourth field and so starts at byte 12. This checks the helper itself before
    // the decoder is measured against it.
    EXPECT_EQ(bytes.substr(12, 4), std::string("\x04\x03\x02\x01", 4));
    // Starts at a value other than the expected 0, so a decoder that never sets it fails below.
    std::size_t ignored = 99;
    const auto events = decodeMacroRecords(bytes, &ignored);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (MacroEvent{0x100, 0x1E41, 0x8001, 0x01020304, 0xDEADBEEF}));
    EXPECT_EQ(ignored, 0u);
    EXPECT_EQ(encodeMacroRecords(events), bytes);
}

TEST(MacroFile, LoadThenSaveGivesTheSameBytesUnknownMessagesIncluded) {
    test::TempFolder folder;
    // Relative times only, so loading drops nothing; 275 and 0xFFFFFFFF are in no table.
    const std::string bytes = record(256, 65, 1, 0, 0x1234) + record(275, 7, 8, 10, 0) +
                              record(512, 1279, 799, 20, 0) +
                              record(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 30, 0xFFFFFFFF);
    writeBytes(folder.file("in.MAC"), bytes);
    test::ScriptedPrompter prompter;
    MacroList list;
    ASSERT_TRUE(LoadMacro(list, folder.file("in.MAC"), prompter));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(1).messageText, "Msg 275");
    ASSERT_TRUE(SaveMacro(list, folder.file("out.MAC"), prompter));
    EXPECT_EQ(bytesOf(folder.file("out.MAC")), bytes);
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST(MacroFile, LeadingAbsoluteTimesAreDroppedOnLoadAndNotSavedAgain) {
    test::TempFolder folder;
    const std::string rest = record(256, 65, 1, 5, 0) + record(257, 65, 1, 900, 0);
    writeBytes(folder.file("abs.MAC"),
               record(1, 0, 0, 3000000, 0) + record(2, 0, 0, 3000001, 0) + rest);
    test::ScriptedPrompter prompter;
    MacroList list;
    ASSERT_TRUE(LoadMacro(list, folder.file("abs.MAC"), prompter));
    ASSERT_EQ(list.size(), 2u);
    // Saves over the file just loaded: its 80 bytes must shrink to the 40 of the two kept events.
    ASSERT_TRUE(SaveMacro(list, folder.file("abs.MAC"), prompter));
    EXPECT_EQ(bytesOf(folder.file("abs.MAC")), rest);

    // Only one leading absolute time: one event goes; never a third.
    MacroList one;
    // The second time, 1000000, is large but has to stay, so only the first event goes and two
    // remain. In the next list the first two go and the third stays, although its time is just as
    // large.
    one.load({{1, 0, 0, 2000000, 0}, {256, 65, 0, 1000000, 0}, {257, 65, 0, 1000001, 0}});
    EXPECT_EQ(one.size(), 2u);
    MacroList three;
    three.load({{1, 0, 0, 2000000, 0}, {1, 0, 0, 2000001, 0}, {257, 65, 0, 2000002, 0}});
    EXPECT_EQ(three.size(), 1u);
}

TEST(MacroFile, ACutOffFileKeepsItsWholeRecordsAndSaysHowManyBytesWereIgnored) {
    test::TempFolder folder;
    // 47 bytes: two whole records of 20 and 7 left over. Loading still succeeds, with a warning.
    writeBytes(folder.file("cut.MAC"),
               record(256, 65, 1, 5, 0) + record(257, 65, 1, 9, 0) + std::string(7, 'x'));
    test::ScriptedPrompter prompter;
    prompter.expect(kButtonOk, "Warning");
    MacroList list;
    ASSERT_TRUE(LoadMacro(list, folder.file("cut.MAC"), prompter));
    EXPECT_EQ(list.size(), 2u);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, folder.file("cut.MAC") +
                                            " does not end with a whole event: the last 7 "
                                            "bytes were ignored.");
}

TEST(MacroFile, AnEmptyFileOpensAsAnEmptyMacroAndAMissingOneIsAnError) {
    test::TempFolder folder;
    writeBytes(folder.file("empty.MAC"), "");
    test::ScriptedPrompter prompter;
    MacroList list;
    // Gives the list an event beforehand, so that finding it empty shows that loading replaced the
    // content.
    list.load({{256, 65, 0, 1, 0}});
    ASSERT_TRUE(LoadMacro(list, folder.file("empty.MAC"), prompter));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(prompter.boxes().empty());

    prompter.expect(kButtonOk, "Error");
    EXPECT_FALSE(LoadMacro(list, folder.file("missing.MAC"), prompter));
    ASSERT_EQ(prompter.boxes().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this prefix.
    EXPECT_EQ(
        prompter.boxes()[0].text.rfind(
            "Error opening " + folder.file("missing.MAC") + " \nNo such file or directory", 0),
        0u)
        << prompter.boxes()[0].text;
}

TEST(MacroFile, ASaveThatCannotBeWrittenLeavesTheOldFileUnchanged) {
    test::TempFolder folder;
    // A folder of its own, so that the count of entries at the end reveals a leftover temporary
    // file.
    const std::string dir = folder.file("full");
    std::filesystem::create_directory(dir);
    const std::string old = record(256, 65, 1, 5, 0);
    writeBytes(dir + "/m.MAC", old);
    MacroList list;
    list.load({{256, 66, 1, 5, 0}, {257, 66, 1, 6, 0}});
    test::ScriptedPrompter prompter;
    prompter.expect(kButtonOk, "Error");
    // A file size limit below the new content makes the write fail, for root too (a read-only
    // folder would not stop root).
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Room for one record of 20 bytes but not for the 40 bytes being saved. Past the limit the
    // system sends SIGXFSZ, which would end the test program if it were not ignored; ignored, the
    // write fails with an error instead. Only the soft limit is lowered, so it can be raised
    // again.
    small.rlim_cur = 24;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the old limit is back, because the limit holds for
    // the whole process and would hit later tests too.
    const bool saved_ok = SaveMacro(list, dir + "/m.MAC", prompter);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(bytesOf(dir + "/m.MAC"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text.rfind("Error opening " + dir + "/m.MAC \n", 0), 0u);
}

TEST(MacroFile, ASaveOntoAFolderFailsAndLeavesNoTemporaryFileBehind) {
    test::TempFolder folder;
    const std::string target = folder.file("taken.MAC");
    std::filesystem::create_directory(target);
    writeBytes(target + "/inside", "kept");
    MacroList list;
    list.load({{256, 66, 1, 5, 0}});
    test::ScriptedPrompter prompter;
    prompter.expect(kButtonOk, "Error");
    EXPECT_FALSE(SaveMacro(list, target, prompter));
    EXPECT_EQ(bytesOf(target + "/inside"), "kept");
    // The iterator does not descend, so the one entry is the target folder itself; a second would
    // be a leftover temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(MacroFile, SavingReplacesAnOldFileKeepingItsPermissions) {
    test::TempFolder folder;
    const std::string path = folder.file("p.MAC");
    // Longer than the new content, so old bytes left at the end would show in the comparison.
    writeBytes(path, record(256, 65, 1, 5, 0) + record(257, 65, 1, 6, 0));
    ::chmod(path.c_str(), 0640);
    MacroList list;
    list.load({{256, 66, 1, 5, 0}});
    test::ScriptedPrompter prompter;
    ASSERT_TRUE(SaveMacro(list, path, prompter));
    EXPECT_EQ(bytesOf(path), record(256, 66, 1, 5, 0));
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask removes the file type bits, which st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(MacroFile, AFileThatIsNotAMacroFileWithinTheBoundIsRefusedUnread) {
    test::TempFolder folder;
    // Every input is tried twice: readMacroFile has to give the reason in refusal and return no
    // events, and LoadMacro has to show the same reason in exactly one box.
    for (const test::BadInput& input : test::badInputs(folder, kMacroFileBound.maxBytes)) {
        SCOPED_TRACE(input.name);
        const MacroFileRead read = readMacroFile(input.path);
        EXPECT_NE(read.refusal.find(input.reason), std::string::npos) << read.refusal;
        EXPECT_TRUE(read.events.empty());
        test::ScriptedPrompter prompter;
        prompter.expect(kButtonOk, "Error");
        MacroList list;
        EXPECT_FALSE(LoadMacro(list, input.path, prompter));
        ASSERT_EQ(prompter.boxes().size(), 1u);
        EXPECT_NE(prompter.boxes()[0].text.find(input.reason), std::string::npos);
    }
}

}  // namespace
}  // namespace qv
