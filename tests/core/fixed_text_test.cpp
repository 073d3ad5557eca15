/*
 * Checks text of fixed width, where width means UTF-8 characters, not bytes, and blanks at the end
 * carry no meaning.
 */
#include "core/fixed_text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(FixedText, WidthCountsCharactersAndNeverSplitsOne) {
    EXPECT_EQ(fitText("abcdef", 4), "abcd");
    EXPECT_EQ(fitText("äöüß€x", 5), "äöüß€");  // 5 characters, 11 bytes
    EXPECT_EQ(characterCount("äöü"), 3u);
    EXPECT_EQ(fitText("ab  cd", 4), "ab");  // the cut leaves trailing blanks, which go
    // One place of the width is kept back, so 4 leaves three characters.
    EXPECT_EQ(fitZeroText("abcdef", 4), "abc");
    EXPECT_EQ(padText("ä", 3), "ä  ");
}

TEST(FixedText, TrailingBlanksNeverCount) {
    EXPECT_TRUE(sameText("Backup   ", "Backup"));
    EXPECT_FALSE(sameText(" Backup", "Backup"));
    EXPECT_TRUE(sameTextNoCase("GENERAL ", "general"));
    EXPECT_FALSE(sameTextNoCase("general", "generals"));
    // Only blanks are cut; the tab before them stays.
    EXPECT_EQ(withoutTrailingBlanks("a\t "), "a\t");
}

}  // namespace
}  // namespace qv
