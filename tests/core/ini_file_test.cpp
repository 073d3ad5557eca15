/*
 * Checks reading and writing of settings files against their exact bytes. Most tests put a file
 * down or let the first write create it, change it through IniFile and compare the whole result.
 * So they show that a change touches just its own lines and keeps the file's line endings,
 * comments and byte order mark.
 */
#include "core/ini_file.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

#include "temp_folder.h"

namespace qv {
namespace {

// Binary mode keeps carriage returns as they are. A missing file reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(IniFile, MissingFileGivesDefaultsAndWritingCreatesIt) {
    test::TempFolder dir;
    IniFile ini(dir.file("qv98.INI"));
    EXPECT_EQ(ini.readString("Settings", "DateFormat", "d3"), "d3");
    EXPECT_EQ(ini.readInt("Settings", "BurstSize", 7), 7);
    ASSERT_TRUE(ini.writeString("Settings", "DateFormat", "d6"));
    EXPECT_EQ(slurp(ini.path()), "[Settings]\nDateFormat=d6\n");
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndOtherLinesStay) {
    test::TempFolder dir;
    const std::string path = dir.file("POSITION.INI");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // IniFile reads it.
    std::ofstream(path, std::ios::binary) << "; kept comment\r\n[Main]\r\nXPosit=10\r\n"
                                             "YPosit = 20 \r\n\r\n[Other]\r\nA=1\r\n";
    IniFile ini(path);
    EXPECT_EQ(ini.readString("MAIN", "yposit"), "20");
    EXPECT_EQ(ini.readInt("main", "XPOSIT", 0), 10);
    // The line is found whatever its case but written anew with the caller's spelling, so "XPosit"
    // becomes "xposit".
    ASSERT_TRUE(ini.writeString("main", "xposit", "15"));
    // A new key goes behind the section's last entry and before the blank line that follows it. A
    // new section goes to the end of the file.
    ASSERT_TRUE(ini.writeString("Main", "Width", "300"));
    ASSERT_TRUE(ini.writeString("New", "K", "v"));
    EXPECT_EQ(slurp(path),
              "; kept comment\r\n[Main]\r\nxposit=15\r\nYPosit = 20 \r\nWidth=300\r\n\r\n"
              "[Other]\r\nA=1\r\n[New]\r\nK=v\r\n");
    EXPECT_EQ(ini.keys("MAIN"), (std::vector<std::string>{"xposit", "YPosit", "Width"}));
    ASSERT_TRUE(ini.removeKey("Main", "YPOSIT"));
    // The blank line above "[Other]" belongs to the section before it and stays.
    ASSERT_TRUE(ini.removeSection("other"));
    EXPECT_EQ(slurp(path),
              "; kept comment\r\n[Main]\r\nxposit=15\r\nWidth=300\r\n\r\n[New]\r\nK=v\r\n");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Main", "New"}));
}

TEST(IniFile, ValuesMayHoldEqualsSigns) {
    test::TempFolder dir;
    IniFile ini(dir.file("a.ini"));
    ini.writeString("S", "Expr", "a=b=c");
    EXPECT_EQ(ini.readString("S", "Expr"), "a=b=c");
    // "a=b=c" is not a number, so the given default comes back.
    EXPECT_EQ(ini.readInt("S", "Expr", -3), -3);
}

TEST(IniFile, ByteOrderMarkIsSkippedAndKeptOnce) {
    test::TempFolder dir;
    const std::string path = dir.file("qv98.INI");
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[Settings]\r\nDateFormat=d6\r\n";
    IniFile ini(path);
    // Were the mark taken as text, the first line would not begin with "[" and its section would
    // not be found.
    EXPECT_EQ(ini.readString("Settings", "DateFormat"), "d6");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Settings"}));
    ASSERT_TRUE(ini.writeString("Settings", "BurstSize", "5"));
    EXPECT_EQ(slurp(path), "\xEF\xBB\xBF[Settings]\r\nDateFormat=d6\r\nBurstSize=5\r\n");
}

TEST(IniFile, LoneCarriageReturnsEndLines) {
    test::TempFolder dir;
    const std::string path = dir.file("a.ini");
    std::ofstream(path, std::ios::binary) << "[A]\rX=1\r[B]\rY=2\r";
    IniFile ini(path);
    EXPECT_EQ(ini.readInt("A", "X", 0), 1);
    EXPECT_EQ(ini.readInt("B", "Y", 0), 2);
    ASSERT_TRUE(ini.writeString("A", "X", "3"));
    // The new line takes over the file's own ending, here a single carriage return.
    EXPECT_EQ(slurp(path), "[A]\rX=3\r[B]\rY=2\r");
}

// A line break in a value (or a key or section that would not read back as itself) would
// write lines of its own: such a write is refused and leaves the file as it was.
TEST(IniFile, WritesThatWouldAddLinesAreRefused) {
    test::TempFolder dir;
    const std::string path = dir.file("a.ini");
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("S", "K", "v"));
    const std::string before = slurp(path);
    EXPECT_FALSE(ini.writeString("S", "K", "x\n[Evil]\nDebug=1"));
    EXPECT_FALSE(ini.writeString("S", "K", "x\rY=1"));
    EXPECT_FALSE(ini.writeString("S", "A\nB", "v"));
    // The first equals sign ends the key, so this would read back as key "A" with the value "B=v".
    EXPECT_FALSE(ini.writeString("S", "A=B", "v"));
    // Written as a line, such a key would begin like a section header.
    EXPECT_FALSE(ini.writeString("S", "[X]", "v"));
    EXPECT_FALSE(ini.writeString("S", "  ", "v"));
    EXPECT_FALSE(ini.writeString("S]\n[T", "K", "v"));
    EXPECT_EQ(slurp(path), before);
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"S"}));
}

}  // namespace
}  // namespace qv
