// The key-name table: its size, the sample codes, the names that must not exist, lookups.
#include <gtest/gtest.h>

#include <set>

#include "script/key_names.h"

namespace qv {
namespace {

// Checks the key-name table from three sides: its contents as a whole, single lookups against
// known codes, and the text listing made from it. The set catches duplicates, since inserting a
// name twice reports failure. The names listed as absent matter as much as the size, because a
// bare HOME must not be a key although CTRLHOME is one.
TEST(KeyNameTable, HasExactlyTheNamesOfItsRulesOnce) {
    const auto& table = KeyNameTable();
    EXPECT_EQ(table.size(), 623u);
    std::set<std::string> names;
    for (const auto& key : table) EXPECT_TRUE(names.insert(key.name).second) << key.name;
    for (const char* absent : {"HOME", "END", "INSERT", "DELETE", "PGUP", "PGDN", "BS", "PAUSE",
                               "PRINT", "A", "0", "PAD0", "CTRLALTSHIFTA", "CAPSLOCK", "SHIFT"}) {
        EXPECT_EQ(names.count(absent), 0u) << absent;
    }
}

struct NamedCode {
    const char* name;
    int code;
};

class KeyNameLookup : public ::testing::TestWithParam<NamedCode> {};

TEST_P(KeyNameLookup, GivesTheCodeOfItsRule) {
    EXPECT_EQ(LookupKeyName(GetParam().name), GetParam().code) << GetParam().name;
}

// Modifiers add fixed amounts to the plain key's code: 256 for SHIFT, 512 for CTRL and 1024 for
// ALT. ALTSHIFTTAB is thus 1024 + 256 + 9 = 1289. Lookup ignores letter case and trailing blanks,
// as aLtB and "Enter  " show.
INSTANTIATE_TEST_SUITE_P(
    SampleCodes, KeyNameLookup,
    ::testing::Values(NamedCode{"SHIFTTAB", 265}, NamedCode{"CTRLC", 579}, NamedCode{"ALTB", 1090},
                      NamedCode{"ALTF4", 1139}, NamedCode{"CTRLALTDELETE", 1582},
                      NamedCode{"CTRLSHIFTESC", 795}, NamedCode{"ALTSHIFTTAB", 1289},
                      NamedCode{"CTRLALTF1", 1648}, NamedCode{"SHIFTF1", 368},
                      NamedCode{"CTRLHOME", 548}, NamedCode{"ALTTAB", 1033},
                      NamedCode{"aLtB", 1090}, NamedCode{"Enter  ", 13}, NamedCode{"KEY7", 55},
                      NamedCode{"KeyPad3", 99}, NamedCode{"CAPSLOCKKEY", 20}, NamedCode{"ZKEY", 90},
                      NamedCode{"F12", 123}, NamedCode{"F12KEY", 123}, NamedCode{"MOUSELEFT2", 5},
                      NamedCode{"CTRLMOUSELEFT", 0x201}, NamedCode{"SLASHKEY", 111},
                      NamedCode{"CTRLPAD9", 0x200 + 105}));

// Blanks inside a name are not skipped, so "ALT F4" fails where ALTF4 works, and a modifier alone
// is no key.
TEST(KeyNameLookup, NamesThatAreNoKey) {
    for (const char* name : {"PAUSE", "X", "HOME", "TODAY", "", "CTRL", "KEY10", "ALT F4"}) {
        EXPECT_FALSE(LookupKeyName(name)) << name;
    }
}

TEST(KeyCodesText, ListsEveryNameWithItsCode) {
    const std::string text = KeyCodesText();
    for (const auto& key : KeyNameTable()) {
        // The newline and the blank pin down the whole name; without them F1 would also be found
        // inside SHIFTF1 or F12.
        const auto at = text.find("\n" + key.name + " ");
        ASSERT_NE(at, std::string::npos) << key.name;
        // Starts past the newline and stops before the next one; the code is whatever follows the
        // line's last blank.
        const auto line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        EXPECT_EQ(line.substr(line.find_last_of(' ') + 1), std::to_string(key.code));
    }
}

}  // namespace
}  // namespace qv
