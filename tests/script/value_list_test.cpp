// Script values: reserved names, bracket substitution, "Set Value" arithmetic and the
// comparisons of "If Value...".
#include "script/value_list.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/pictures.h"

namespace qv {
namespace {

// Checks the store of named script values on a fixed clock, so that DATE and TIME have known
// texts. Values go in through SetValue, which also evaluates text beginning with "=", and are read
// by GetValue, by bracket substitution in TranslateValues or by a comparison in TestValue. The
// parameterised suites derive from this one fixture, so each table row starts with an empty list
// and sets the names it needs. The last tests call the number reading and writing helpers
// directly, without a list.
class ValueListTest : public ::testing::Test {
  protected:
    ManualClock clock{dateFromYmd(2026, 12, 14), timeFromHms(9, 5, 7)};
    ValueList values{clock};
};

TEST_F(ValueListTest, ReservedNamesGiveTheClockAndFocus) {
    std::string focus = "Untitled - Editor";
    // The source captures focus by reference, so later changes to the local text show up at the
    // next read without setting the source again.
    values.setFocusTitleSource([&focus] { return focus; });
    EXPECT_EQ(values.GetValue("DATE"), "20261214");
    EXPECT_EQ(values.GetValue("date"), "20261214");
    EXPECT_EQ(values.GetValue("TIME"), "090507");
    EXPECT_EQ(values.GetValue("NOW"), formatTimePicture(clock.now(), "T7"));
    // Without this check the comparison above would also pass if both sides were empty.
    EXPECT_FALSE(values.GetValue("NOW").empty());
    EXPECT_EQ(values.GetValue("TODAY"), FormatDate(clock.today(), "d3"));
    EXPECT_EQ(values.GetValue("Focus"), "Untitled - Editor");

    values.setDateFormat("d17");
    EXPECT_EQ(values.GetValue("TODAY"), FormatDate(clock.today(), "d17"));
    // Shows that the two pictures give different texts for this day; otherwise the line above
    // could pass with the format change ignored.
    EXPECT_NE(values.GetValue("TODAY"), FormatDate(clock.today(), "d3"));

    focus = std::string(300, 'w');
    // The focus title is cut to 254 characters, one fewer than the 255 allowed for an ordinary
    // value.
    EXPECT_EQ(values.GetValue("FOCUS"), std::string(254, 'w'));
    focus.clear();
    EXPECT_EQ(values.GetValue("FOCUS"), "");

    clock.set(dateFromYmd(2027, 1, 2), timeFromHms(23, 59, 58));
    // Moving the clock is enough to change the result, so the reserved names are worked out on
    // reading and not remembered.
    EXPECT_EQ(values.GetValue("DATE"), "20270102");
    EXPECT_EQ(values.GetValue("TIME"), "235958");
}

TEST_F(ValueListTest, FocusWithoutASourceIsBlank) {
    EXPECT_EQ(values.GetValue("FOCUS"), "");
}

TEST_F(ValueListTest, ReservedNamesCannotBeOverwritten) {
    values.SetValue("date", "yesterday");
    values.SetValue("FOCUS", "mine");
    EXPECT_EQ(values.GetValue("DATE"), "20261214");
    EXPECT_EQ(values.GetValue("FOCUS"), "");
    // Setting a reserved name is not refused: both entries are stored and counted, but reading the
    // name still gives the clock or focus text.
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(ValueListTest, NamesAreUpperCaseAndCutTo32Characters) {
    values.SetValue("myName", "first");
    EXPECT_EQ(values.GetValue("MYNAME"), "first");
    EXPECT_EQ(values.GetValue("myname"), "first");
    // A different spelling of the same name replaces the entry instead of adding one, so the size
    // stays 1. The trailing blanks do not come back.
    values.SetValue("MyName", "second  ");
    EXPECT_EQ(values.GetValue("myName"), "second");
    EXPECT_EQ(values.size(), 1u);

    const std::string name32(32, 'n');
    // The cut applies when writing and when reading, so two long names that share their first 32
    // characters reach the same entry.
    values.SetValue(name32 + "tail", "long");
    EXPECT_EQ(values.GetValue(name32), "long");
    EXPECT_EQ(values.GetValue(name32 + "other"), "long");
    EXPECT_EQ(values.GetValue("unknown"), "");
}

TEST_F(ValueListTest, ValuesAreCutTo255Characters) {
    // 300 characters go in and the first 255 come back.
    values.SetValue("BIG", std::string(300, 'v'));
    EXPECT_EQ(values.GetValue("BIG"), std::string(255, 'v'));
}

struct TranslateCase {
    const char* text;
    const char* expected;
};

class TranslateValuesTest : public ValueListTest,
                            public ::testing::WithParamInterface<TranslateCase> {};

TEST_P(TranslateValuesTest, ReplacesNamesThatHaveValues) {
    values.SetValue("A", "1");
    values.SetValue("B", "two");
    // A value of blanks counts as no value in a translation, so "[BLANK]" is expected to stay as
    // it is.
    values.SetValue("BLANK", "   ");
    values.SetValue(std::string(32, 'L'), "V");
    EXPECT_EQ(values.TranslateValues(GetParam().text), GetParam().expected);
}

// TranslateCase holds bare pointers, so texts that are built at run time need storage that lives
// as long as the tests. Temporaries inside the table would leave the cases pointing at freed
// memory.
const std::string kLong32(32, 'L');
// The bracket holds 33 characters. The first 32 match the name that has the value V, and "X]" is
// left over as text.
const std::string kLongBracketed = "[" + kLong32 + "X]";
const std::string kUnterminatedLong = "x [" + std::string(40, 'Q');

// A bracket that yields no value stays as text and the scan goes on behind it, so "[[A]]" keeps
// its outer pair and becomes "[1]". The end of the text closes an open name: "unterminated [A"
// becomes "unterminated 1". Trailing blanks of the whole text are dropped, and an upper-case value
// name is found from "[a]".
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateValuesTest,
    ::testing::Values(TranslateCase{"Today is [DATE]", "Today is 20261214"},
                      TranslateCase{"[A][B]", "1two"}, TranslateCase{"[a] and [b]", "1 and two"},
                      TranslateCase{"[NEVERSET] stays", "[NEVERSET] stays"},
                      TranslateCase{"[BLANK] stays", "[BLANK] stays"},
                      TranslateCase{"no brackets at all", "no brackets at all"},
                      TranslateCase{"unterminated [A", "unterminated 1"},
                      TranslateCase{"unterminated [NOPE", "unterminated [NOPE"},
                      TranslateCase{"[[A]]", "[1]"}, TranslateCase{"[]", "[]"},
                      TranslateCase{"x]y[A]z", "x]y1z"},
                      TranslateCase{"trailing blanks [A]   ", "trailing blanks 1"},
                      // A name longer than 32 characters: only the first 32 count and the
                      // rest stays behind.
                      TranslateCase{kLongBracketed.c_str(), "VX]"},
                      TranslateCase{kUnterminatedLong.c_str(), kUnterminatedLong.c_str()}));

TEST_F(ValueListTest, TranslationIsCutTo255Characters) {
    values.SetValue("V", std::string(200, 'v'));
    // Two substitutions of 200 characters make 400, and the result is cut to the first 255.
    const std::string result = values.TranslateValues("[V][V]");
    EXPECT_EQ(result, std::string(255, 'v'));
}

TEST_F(ValueListTest, TranslationCountsCharactersNotBytes) {
    // 31 two-byte characters then "]": still inside the 32-character window.
    std::string wide;
    // The name has 31 characters but 62 bytes. Counting bytes would cut it in the middle and the
    // closing bracket would no longer be found in the window.
    for (int i = 0; i < 31; ++i) wide += "\xC3\xA9";  // é
    values.SetValue(wide, "accent");
    EXPECT_EQ(values.TranslateValues("<[" + wide + "]>"), "<accent>");
}

struct SetValueCase {
    const char* value;
    const char* stored;
};

class SetValueTest : public ValueListTest, public ::testing::WithParamInterface<SetValueCase> {};

TEST_P(SetValueTest, EvaluatesArithmeticOrKeepsTheText) {
    // Gives "=[A]+1" its operand: the brackets are replaced first, and then 41+1 is evaluated to
    // 42.
    values.SetValue("A", "41");
    values.SetValue("target", GetParam().value);
    EXPECT_EQ(values.GetValue("TARGET"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetValueTest,
    ::testing::Values(SetValueCase{"=1+2", "3"}, SetValueCase{"=(2+3)*4", "20"},
                      SetValueCase{"=7/2", "3.5"}, SetValueCase{"=1/3", "0.3333333333"},
                      SetValueCase{"=2^10", "1024"}, SetValueCase{"= -5 - 2", "-7"},
                      SetValueCase{"=0.1+0.2", "0.3"}, SetValueCase{"=[A]+1", "42"},
                      SetValueCase{"=abc", "=abc"}, SetValueCase{"=", "="},
                      SetValueCase{"=1/0", "=1/0"}, SetValueCase{"=(1+2", "=(1+2"},
                      SetValueCase{"=1,2", "=1,2"}, SetValueCase{"=[UNSET]*2", "=[UNSET]*2"},
                      SetValueCase{"plain text", "plain text"}, SetValueCase{"[A]", "41"},
                      SetValueCase{"1+2", "1+2"}, SetValueCase{"=10^300", "=10^300"},
                      SetValueCase{"=2*10^15", "2000000000000000"}));

struct TestValueCase {
    const char* stored;  // value of X
    const char* op;
    const char* compareTo;
    bool expected;
};

class TestValueTest : public ValueListTest, public ::testing::WithParamInterface<TestValueCase> {};

// The value is stored under "X" and tested as "x", so the lookup ignores case here too.
TEST_P(TestValueTest, ComparesNumbersOrTexts) {
    values.SetValue("X", GetParam().stored);
    values.SetValue("OTHER", "1234");
    EXPECT_EQ(values.TestValue("x", GetParam().op, GetParam().compareTo), GetParam().expected)
        << GetParam().stored << " " << GetParam().op << " " << GetParam().compareTo;
}

// Numbers are compared to the hundredth: 1234.004 equals 1234, but 1234.01 does not. Blanks around
// a number are ignored. Greater-or-equal is spelled "=>" in scripts.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TestValueTest,
    ::testing::Values(
        TestValueCase{"1234", "<>", "[OTHER]", false}, TestValueCase{"1234", "=", "[OTHER]", true},
        TestValueCase{"1234", "<>", "0", true}, TestValueCase{"1234", "=", "1234.00", true},
        TestValueCase{"1234", "=", "1234.004", true}, TestValueCase{"1234", "=", "1234.01", false},
        // Numerically greater, although "1234" sorts before "999" as text.
        TestValueCase{"1234", ">", "999", true}, TestValueCase{"1234", "<", "999", false},
        TestValueCase{"-5", "<", "3", true}, TestValueCase{"2.5", "=>", "2.5", true},
        TestValueCase{"2.5", "<=", "2.49", false}, TestValueCase{"7", "<=", "7", true},
        TestValueCase{"7", "=", " 7 ", true}));

// Texts are compared with regard to case, but trailing blanks do not count. "abc" must differ from
// "0" even though valueAsHundredths reads both as 0, so a comparison may use the numbers only
// after telling numbers from text.
INSTANTIATE_TEST_SUITE_P(
    Texts, TestValueTest,
    ::testing::Values(
        TestValueCase{"HELLO", "=", "HELLO", true}, TestValueCase{"HELLO", "=", "Hello", false},
        TestValueCase{"HELLO", "<>", "Hello", true}, TestValueCase{"HELLO", "<", "HELLP", true},
        TestValueCase{"HELLO", ">", "HELLP", false}, TestValueCase{"HELLO", "=>", "HELLO", true},
        TestValueCase{"HELLO", "=", "HELLO   ", true}, TestValueCase{"abc", "=", "0", false},
        TestValueCase{"0", "=", "0", true}, TestValueCase{"", "=", "", true},
        TestValueCase{"abc", "<>", "", true},
        // A compare-to that does not begin with "[" is taken as written.
        TestValueCase{"x1234", "=", "x[OTHER]", false},
        TestValueCase{"x[OTHER]", "=", "x[OTHER]", true}));

// An unknown or empty operator gives false whatever the operands are: 5 is greater than 4, yet
// ">=" fails because the accepted spelling is "=>". Trailing blanks after the operator do no harm.
INSTANTIATE_TEST_SUITE_P(Operators, TestValueTest,
                         ::testing::Values(TestValueCase{"5", "==", "5", false},
                                           TestValueCase{"5", "!=", "4", false},
                                           TestValueCase{"5", ">=", "4", false},
                                           TestValueCase{"5", "", "5", false},
                                           TestValueCase{"5", "=  ", "5", true}));

TEST_F(ValueListTest, ThreadsShareTheList) {
    // Windows on other threads set and read values while the runner does.
    constexpr int kThreads = 4;
    // The names contain the thread number, for example "T2N8", so no two threads write the same
    // entry and the final count is exact.
    constexpr int kNames = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kNames; ++i) {
                const std::string name = "T" + std::to_string(t) + "N" + std::to_string(i);
                values.SetValue(name, std::to_string(i));
                // The result is not used. The call makes each thread read the list and the clock
                // while others are writing.
                values.TranslateValues("[" + name + "] [DATE]");
            }
        });
    }
    // All threads have to finish before the checks below, and a std::thread destroyed while still
    // joinable would end the program.
    for (auto& thread : threads) thread.join();
    // 4 threads with 500 names each make 2000 entries; an insertion lost between threads would
    // leave fewer.
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kThreads * kNames));
    EXPECT_EQ(values.GetValue("t3n499"), "499");
    EXPECT_EQ(values.TranslateValues("[T0N7]/[T2N8]"), "7/8");
}

TEST(ValueAsHundredths, ReadsPlainDecimalsOnly) {
    // Values are rounded to the nearest hundredth, so 12.345 gives 1235 and 0.004 gives 0. Text
    // that is not a plain decimal, such as "1e3", "0x10" or "1 000", also gives 0, so a caller
    // cannot tell it from a real zero by the result.
    const struct {
        const char* text;
        long long hundredths;
    } cases[] = {{"12", 1200}, {"12.345", 1235}, {" 7 ", 700}, {"-1.5", -150}, {"+.5", 50},
                 {"abc", 0},   {"1e3", 0},       {"12abc", 0}, {"", 0},        {".", 0},
                 {"1.2.3", 0}, {"0.004", 0},     {"-0", 0},    {"1 000", 0},   {"0x10", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(valueAsHundredths(c.text), c.hundredths) << c.text;
    }
}

TEST(FormatValueNumber, WritesPlainDecimalText) {
    EXPECT_EQ(formatValueNumber(3), "3");
    // Negative zero is written without its sign.
    EXPECT_EQ(formatValueNumber(-0.0), "0");
    EXPECT_EQ(formatValueNumber(2.25), "2.25");
    EXPECT_EQ(formatValueNumber(1e15), "1000000000000000");
    EXPECT_EQ(formatValueNumber(-12.5), "-12.5");
}

}  // namespace
}  // namespace qv
