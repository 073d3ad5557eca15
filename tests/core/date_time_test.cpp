/*
 * Checks the conversions between calendar values and the plain numbers used for dates and times. A
 * date counts days, with 1 January 1801 as 4; a time counts hundredths of a second from midnight
 * plus one, so that 0 stays free for "none". Normalising carries surplus time into the date, and
 * comparing builds on that.
 */
#include "core/date_time.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct DateCase {
    int year, month, day;
    Date number;
    int weekday;
};

class DateNumbers : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateNumbers, ConvertBothWaysWithWeekday) {
    const auto& c = GetParam();
    // In each case below the weekday is the number modulo 7, with Sunday as 0: 72746 is 7 * 10392
    // + 2, a Tuesday.
    EXPECT_EQ(dateFromYmd(c.year, c.month, c.day), c.number);
    EXPECT_EQ(ymdFromDate(c.number), (YearMonthDay{c.year, c.month, c.day}));
    EXPECT_EQ(weekdayOf(c.number), c.weekday);
}

INSTANTIATE_TEST_SUITE_P(Calendar, DateNumbers,
                         ::testing::Values(DateCase{1801, 1, 1, 4, 4},  // Thursday 1 January 1801
                                           DateCase{1801, 1, 4, 7, 0},  // the first Sunday
                                           DateCase{1900, 3, 1, 36222,
                                                    4},  // 1900 is not a leap year
                                           DateCase{1959, 10, 31, 58015, 6},  // a Saturday
                                           DateCase{2000, 2, 29, 72746, 2},   // 2000 is
                                           DateCase{2026, 12, 14, 82531, 1},  // a Monday
                                           DateCase{2099, 12, 31, 109211, 4}));

TEST(DateNumbers, NoDateAndImpossibleDates) {
    EXPECT_EQ(ymdFromDate(0), YearMonthDay{});
    EXPECT_EQ(dateFromYmd(2023, 2, 29), 0);
    EXPECT_EQ(dateFromYmd(2023, 13, 1), 0);
    // Counting back from 4 would give 3, but years before 1801 are refused with the same 0 as an
    // impossible date.
    EXPECT_EQ(dateFromYmd(1800, 12, 31), 0);
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2100, 2), 28);
}

TEST(DateNumbers, TheStoredRangeRunsFrom1801To2099) {
    EXPECT_TRUE(isStoredDateRange(dateFromYmd(1801, 1, 1)));
    EXPECT_TRUE(isStoredDateRange(dateFromYmd(2099, 12, 31)));
    // This date still converts, as the round trip below shows, but lies one day past the range
    // allowed in the store.
    EXPECT_FALSE(isStoredDateRange(dateFromYmd(2100, 1, 1)));
    EXPECT_FALSE(isStoredDateRange(dateFromYmd(9999, 12, 31)));
    EXPECT_FALSE(isStoredDateRange(0));
}

TEST(DateNumbers, EveryDayRoundTripsOverTheWholeRange) {
    // Only the first number comes from the function; after that the counter grows by one a day, so
    // a gap or repeat at any month end shows. The loop runs through 2100, a century year without a
    // leap day.
    Date expected = dateFromYmd(1801, 1, 1);
    for (int y = 1801; y <= 2100; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= daysInMonth(y, m); ++d) {
                ASSERT_EQ(dateFromYmd(y, m, d), expected) << y << "-" << m << "-" << d;
                ASSERT_EQ(ymdFromDate(expected), (YearMonthDay{y, m, d}));
                ++expected;
            }
}

TEST(TimesOfDay, EncodeAsHundredthsPlusOne) {
    EXPECT_EQ(timeFromHms(0, 0, 0, 0), 1);
    // A day has 86400 * 100 = 8640000 hundredths; the last one is number 8639999 from midnight,
    // plus one.
    EXPECT_EQ(timeFromHms(23, 59, 59, 99), 8640000);
    EXPECT_EQ(timeFromHms(9, 30), 9 * 360000 + 30 * 6000 + 1);
    EXPECT_EQ(hmsFromTime(8640000), (HourMinuteSecond{23, 59, 59, 99}));
    EXPECT_EQ(hmsFromTime(0), HourMinuteSecond{});
    // Hour 24 is out of range and gives 0, the value for no time.
    EXPECT_EQ(timeFromHms(24, 0), 0);
}

struct NormalizeCase {
    Date date;
    Time time;
    Date wantDate;
    Time wantTime;
};

TEST(NormalizeDateTime, CarriesOnlyPastTheLastHundredth) {
    const NormalizeCase cases[] = {
        {100, 8640000, 100, 8640000},    // exactly the end of the day stays
        {100, 8640001, 101, 1},          // one more is midnight of the next day
        {100, 8640000 * 2 + 5, 102, 5},  // several days
        {100, -500, 100, -500},          // negative times are left alone
        {100, 1, 100, 1},
    };
    for (const auto& c : cases) {
        Date d = c.date;
        Time t = c.time;
        // Both arguments are changed in place, hence the copies. For 17280005, two whole days of
        // 8640000 are carried, giving date 102 and time 5.
        NormalizeDateTime(d, t);
        EXPECT_EQ(d, c.wantDate) << c.time;
        EXPECT_EQ(t, c.wantTime) << c.time;
    }
}

TEST(CompareDateTime, ComparesNormalisedPairs) {
    EXPECT_EQ(CompareDateTime(10, 100, 10, 100), 0);
    EXPECT_EQ(CompareDateTime(10, 100, 10, 101), -1);
    EXPECT_EQ(CompareDateTime(11, 1, 10, 8640000), 1);
    EXPECT_EQ(CompareDateTime(10, 8640001, 11, 1), 0);  // carried before comparing
    // The date decides first: the last hundredth of day 9 comes before the first of day 10,
    // although its time number is larger.
    EXPECT_EQ(CompareDateTime(9, 8640000, 10, 1), -1);
}

}  // namespace
}  // namespace qv
