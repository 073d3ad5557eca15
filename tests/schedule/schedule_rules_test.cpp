// The schedule types: next occurrences, the match test of the forms, and advance warnings.
#include "schedule/schedule_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "schedule/schedule_calendar.h"
#include "scripted_prompter.h"

namespace qv {
namespace {

Date ymd(int y, int m, int d) {
    return dateFromYmd(y, m, d);
}
Time hm(int h, int m) {
    return timeFromHms(h, m);
}

// Turns a date and time into text, so that a failed comparison reads as a calendar date instead of
// two numbers. The hundredths are included, so a result that is off by one hundredth does not pass
// as equal.
std::string show(Date date, Time time) {
    const YearMonthDay d = ymdFromDate(date);
    const HourMinuteSecond t = hmsFromTime(time);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%02d", d.year, d.month,
                  d.day, t.hour, t.minute, t.second, t.hundredths);
    return buffer;
}

// Builds a record with only type, date and time set; the other fields keep their defaults, so no
// weekday, ordinal or warning is chosen unless a helper adds it.
ScheduleRecord task(const char* type, Date date, Time time) {
    ScheduleRecord r;
    r.ScheduleType = type;
    r.Date = date;
    r.Time = time;
    return r;
}

ScheduleRecord custom(int every, const char* unit, Date date, Time time) {
    ScheduleRecord r = task("Custom", date, time);
    r.Every = every;
    r.EveryType = unit;
    return r;
}

// Builds a "Day of Month" task at 09:00. Weekdays count from 0 for Sunday to 6 for Saturday, and
// weeks from 1 to 4 with kLast for the last. The numbers index the flag arrays directly, so any
// other value would write outside them. Empty lists leave the flags off, which the rules read as
// no restriction.
ScheduleRecord dayOfMonth(std::initializer_list<int> weekdays, std::initializer_list<int> weeks,
                          Date date) {
    ScheduleRecord r = task("Day of Month", date, hm(9, 0));
    std::uint8_t* flags[] = {&r.Sunday,   &r.Monday, &r.Tuesday, &r.Wednesday,
                             &r.Thursday, &r.Friday, &r.Saturday};
    for (int w : weekdays) *flags[w] = 1;
    // The pointers are in the order of the week numbers, one place lower: week 1 is slot 0 and
    // kLast is slot 4.
    std::uint8_t* ordinals[] = {&r.Every1st, &r.Every2nd, &r.Every3rd, &r.Every4th, &r.EveryLast};
    for (int k : weeks) *ordinals[k - 1] = 1;
    return r;
}

// Fifth slot of the ordinals, which means the last such weekday of the month and not the fifth: in
// August 2025 the last Monday is the 25th, the fourth one.
constexpr int kLast = 5;

// A task, the reference moment to compute from, and the occurrence expected. The reference is
// separate from the task's own date because a task may be long overdue or still lie ahead.
struct NextRunCase {
    const char* name;
    ScheduleRecord task;
    Date refDate;
    Time refTime;
    Date expectDate;
    Time expectTime;
};

class ComputeNextRunTest : public ::testing::TestWithParam<NextRunCase> {};

TEST_P(ComputeNextRunTest, MovesToTheNextOccurrence) {
    const NextRunCase& c = GetParam();
    // ComputeNextRun changes the record in place and the parameter is const, so the test works on
    // a copy.
    ScheduleRecord r = c.task;
    test::ScriptedPrompter prompter;
    ComputeNextRun(r, c.refDate, c.refTime, prompter);
    EXPECT_EQ(show(r.Date, r.Time), show(c.expectDate, c.expectTime));
    // No box is scripted, and none may appear: each of these tasks is set up properly. Completed
    // must stay 0 too, since only a "Once" task is finished by its run.
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_EQ(r.Completed, 0);
}

// Takes and returns the record by value, so it can wrap a freshly built task inside the case
// tables. Month end is a flag of its own beside the ordinals, which is why dayOfMonth cannot set
// it.
ScheduleRecord withMonthEnd(ScheduleRecord r) {
    r.LastDayofMonth = 1;
    return r;
}

// Uses the same numbering as dayOfMonth, 0 for Sunday to 6 for Saturday, but works for a task of
// any type and leaves flags that are already set alone.
ScheduleRecord withWeekdays(ScheduleRecord r, std::initializer_list<int> weekdays) {
    std::uint8_t* flags[] = {&r.Sunday,   &r.Monday, &r.Tuesday, &r.Wednesday,
                             &r.Thursday, &r.Friday, &r.Saturday};
    for (int w : weekdays) *flags[w] = 1;
    return r;
}

// Minute and hour intervals stop at the first occurrence not before the reference, so an equal one
// stays; the added hundredth in some references forces a step. Monthly and yearly steps go past an
// equal reference. Fifty hours are two days and two hours, so 10 March 09:00 becomes 12 March
// 11:00. A clamped day is kept: from 30 January the months give 28 February, 28 March, 28 April
// and 28 May. "Day of Month" steps even when its date is already past the reference, while "Day of
// Week" then stays.
const NextRunCase kNextRunCases[] = {
    {"CustomMinutesCrossMidnight", custom(90, "minute(s)", ymd(2026, 3, 10), hm(23, 30)),
     ymd(2026, 3, 10), hm(23, 30) + 1, ymd(2026, 3, 11), hm(1, 0)},
    {"CustomMinutesFirstNotBeforeReference", custom(60, "minute(s)", ymd(2026, 3, 10), hm(9, 0)),
     ymd(2026, 3, 11), 0, ymd(2026, 3, 11), hm(0, 0)},
    {"CustomMinutesEqualReferenceStays", custom(15, "minute(s)", ymd(2026, 3, 10), hm(9, 0)),
     ymd(2026, 3, 10), hm(9, 0), ymd(2026, 3, 10), hm(9, 0)},
    {"CustomHoursIntervalOfDays", custom(50, "Hour(s)", ymd(2026, 3, 10), hm(9, 0)),
     ymd(2026, 3, 10), hm(9, 0) + 1, ymd(2026, 3, 12), hm(11, 0)},
    {"CustomMinutesLongIdle", custom(7, "minutes", ymd(2020, 1, 1), hm(0, 3)), ymd(2026, 3, 10),
     hm(12, 0), ymd(2026, 3, 10), hm(12, 2)},
    {"CustomDays", custom(3, "day(s)", ymd(2026, 3, 1), hm(8, 0)), ymd(2026, 3, 10), hm(12, 0),
     ymd(2026, 3, 13), hm(8, 0)},
    {"CustomWeeks", custom(2, "week(s)", ymd(2026, 3, 1), hm(8, 0)), ymd(2026, 3, 15), hm(12, 0),
     ymd(2026, 3, 29), hm(8, 0)},
    {"CustomMonthsCarryYears", custom(14, "mon", ymd(2025, 11, 10), hm(8, 0)), ymd(2025, 11, 10),
     hm(8, 0), ymd(2027, 1, 10), hm(8, 0)},
    {"CustomMonthsClampToMonthEnd", custom(1, "month(s)", ymd(2026, 1, 31), hm(8, 0)),
     ymd(2026, 1, 31), hm(8, 0), ymd(2026, 2, 28), hm(8, 0)},
    {"CustomYearsLeapDay", custom(1, "year(s)", ymd(2024, 2, 29), hm(8, 0)), ymd(2024, 2, 29),
     hm(8, 0), ymd(2025, 2, 28), hm(8, 0)},
    {"CustomYearsLeapDayFourYears", custom(4, "year(s)", ymd(2024, 2, 29), hm(8, 0)),
     ymd(2024, 2, 29), hm(8, 0), ymd(2028, 2, 29), hm(8, 0)},
    {"CustomAlreadyAfterReferenceUnchanged", custom(1, "day(s)", ymd(2026, 3, 20), hm(8, 0)),
     ymd(2026, 3, 10), hm(8, 0), ymd(2026, 3, 20), hm(8, 0)},
    {"MonthlyClampsToFebruary", task("Monthly", ymd(2026, 1, 31), hm(9, 0)), ymd(2026, 1, 31),
     hm(9, 0), ymd(2026, 2, 28), hm(9, 0)},
    {"MonthlyClampsToLeapFebruary", task("Monthly", ymd(2024, 1, 31), hm(9, 0)), ymd(2024, 1, 31),
     hm(9, 0), ymd(2024, 2, 29), hm(9, 0)},
    {"MonthlyAfterClampKeepsTheClampedDay", task("Monthly", ymd(2026, 2, 28), hm(9, 0)),
     ymd(2026, 2, 28), hm(9, 0), ymd(2026, 3, 28), hm(9, 0)},
    {"MonthlyDecemberToJanuary", task("Monthly", ymd(2026, 12, 15), hm(9, 0)), ymd(2026, 12, 20),
     hm(9, 0), ymd(2027, 1, 15), hm(9, 0)},
    {"MonthlyManyMonthsBehindStaysOnTheClampedDay", task("Monthly", ymd(2026, 1, 30), hm(9, 0)),
     ymd(2026, 4, 29), hm(9, 0), ymd(2026, 5, 28), hm(9, 0)},
    {"YearlyLeapDayToCommonYear", task("Yearly", ymd(2024, 2, 29), hm(9, 0)), ymd(2024, 2, 29),
     hm(9, 0), ymd(2025, 2, 28), hm(9, 0)},
    {"YearlyOrdinaryDay", task("Yearly", ymd(2025, 7, 4), hm(9, 0)), ymd(2026, 7, 4), hm(9, 0),
     ymd(2027, 7, 4), hm(9, 0)},
    {"DayOfWeekWithoutWeekdayRunsDaily", task("Day of Week", ymd(2026, 3, 10), hm(9, 0)),
     ymd(2026, 3, 10), hm(9, 0), ymd(2026, 3, 11), hm(9, 0)},
    {"DayOfWeekNextSelectedDay",
     withWeekdays(task("Day of Week", ymd(2026, 3, 9), hm(9, 0)), {1, 5}), ymd(2026, 3, 9),
     hm(9, 0), ymd(2026, 3, 13), hm(9, 0)},
    {"DayOfWeekAlreadyAfterReferenceUnchanged",
     withWeekdays(task("Day of Week", ymd(2026, 3, 20), hm(9, 0)), {1}), ymd(2026, 3, 9), hm(9, 0),
     ymd(2026, 3, 20), hm(9, 0)},
    {"DayOfMonthFirstMondayOnTheFirst", dayOfMonth({1}, {1}, ymd(2025, 11, 30)), ymd(2025, 11, 30),
     hm(9, 0), ymd(2025, 12, 1), hm(9, 0)},
    {"DayOfMonthFirstMondayNextMonth", dayOfMonth({1}, {1}, ymd(2025, 12, 1)), ymd(2025, 12, 1),
     hm(9, 0), ymd(2026, 1, 5), hm(9, 0)},
    {"DayOfMonthSecondTuesday", dayOfMonth({2}, {2}, ymd(2026, 3, 1)), ymd(2026, 3, 1), hm(9, 0),
     ymd(2026, 3, 10), hm(9, 0)},
    {"DayOfMonthFourthFridayOnThe28th", dayOfMonth({5}, {4}, ymd(2025, 11, 1)), ymd(2025, 11, 1),
     hm(9, 0), ymd(2025, 11, 28), hm(9, 0)},
    {"DayOfMonthLastMondayOnThe31st", dayOfMonth({1}, {kLast}, ymd(2025, 3, 17)), ymd(2025, 3, 17),
     hm(9, 0), ymd(2025, 3, 31), hm(9, 0)},
    {"DayOfMonthLastMondayOnThe25th", dayOfMonth({1}, {kLast}, ymd(2025, 8, 11)), ymd(2025, 8, 11),
     hm(9, 0), ymd(2025, 8, 25), hm(9, 0)},
    {"DayOfMonthNoOrdinalEverySelectedWeekday", dayOfMonth({3}, {}, ymd(2026, 3, 4)),
     ymd(2026, 3, 4), hm(9, 0), ymd(2026, 3, 11), hm(9, 0)},
    {"DayOfMonthStepsEvenWhenAfterReference", dayOfMonth({}, {}, ymd(2026, 3, 20)), ymd(2026, 3, 1),
     hm(9, 0), ymd(2026, 3, 21), hm(9, 0)},
    {"MonthEndFromMidMonth", withMonthEnd(task("Day of Month", ymd(2026, 4, 15), hm(9, 0))),
     ymd(2026, 4, 15), hm(9, 0), ymd(2026, 4, 30), hm(9, 0)},
    {"MonthEndFromMonthEnd", withMonthEnd(task("Day of Month", ymd(2026, 4, 30), hm(9, 0))),
     ymd(2026, 4, 30), hm(9, 0), ymd(2026, 5, 31), hm(9, 0)},
    {"MonthEndLaterDateWins", withMonthEnd(task("Day of Month", ymd(2026, 6, 3), hm(9, 0))),
     ymd(2026, 4, 15), hm(9, 0), ymd(2026, 6, 30), hm(9, 0)},
};

// Each case runs as a test of its own under its name, so one failing rule does not hide the
// others.
INSTANTIATE_TEST_SUITE_P(Rules, ComputeNextRunTest, ::testing::ValuesIn(kNextRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A "Once" task has no next occurrence: it is marked completed and keeps the date and time it was
// set for, even when the reference is later.
TEST(ComputeNextRunSpecial, OnceCompletesWithoutMoving) {
    ScheduleRecord r = task("Once", ymd(2026, 3, 10), hm(9, 0));
    test::ScriptedPrompter prompter;
    ComputeNextRun(r, ymd(2026, 3, 12), hm(9, 0), prompter);
    EXPECT_EQ(r.Completed, 1);
    EXPECT_EQ(r.Date, ymd(2026, 3, 10));
    EXPECT_EQ(r.Time, hm(9, 0));
}

// An interval of 0 would never get past the reference. It counts as 1, and the 1 is written back
// to the record, so the caller's Every changes.
TEST(ComputeNextRunSpecial, EveryZeroBehavesAsOneAndIsKept) {
    ScheduleRecord r = custom(0, "day(s)", ymd(2026, 3, 10), hm(9, 0));
    test::ScriptedPrompter prompter;
    ComputeNextRun(r, ymd(2026, 3, 10), hm(9, 0), prompter);
    EXPECT_EQ(r.Every, 1);
    EXPECT_EQ(r.Date, ymd(2026, 3, 11));
}

// A unit that is not recognised must neither stop the schedule nor leave it in the past. The user
// is told once, however many days lie between, and the task moves on with its time kept: 10 March
// 09:00 is still before the reference at 12:00, so it lands on 11 March.
TEST(ComputeNextRunSpecial, UnknownUnitWarnsAndMovesPastTheReference) {
    for (const char* unit : {"", "fortnights"}) {
        ScheduleRecord r = custom(2, unit, ymd(2026, 3, 1), hm(9, 0));
        test::ScriptedPrompter prompter;
        prompter.expect(kButtonOk, "Invalid Units");
        ComputeNextRun(r, ymd(2026, 3, 10), hm(12, 0), prompter);
        // Must be an ASSERT, because the lines below read the first box and there would be none to
        // read.
        ASSERT_EQ(prompter.boxes().size(), 1u);
        EXPECT_EQ(prompter.boxes()[0].text,
                  "Custom repetition is not set up properly.  Select units.");
        EXPECT_EQ(prompter.boxes()[0].buttons, kButtonOk);
        EXPECT_EQ(r.Date, ymd(2026, 3, 11));
        EXPECT_EQ(r.Time, hm(9, 0));
    }
}

TEST(ComputeNextRunSpecial, MonthlyFromTheLastOfJanuaryStaysOnTheClampedDay) {
    // Each step takes its day from the date in hand: once clamped to the 28th, the task keeps
    // the 28th, because the record holds no other memory of the 31st.
    ScheduleRecord r = task("Monthly", ymd(2026, 1, 31), hm(9, 0));
    test::ScriptedPrompter prompter;
    std::vector<Date> seen;
    for (int i = 0; i < 4; ++i) {
        // Passing the task's own date and time as the reference gives exactly one step, because a
        // monthly task moves past an equal reference.
        ComputeNextRun(r, r.Date, r.Time, prompter);
        seen.push_back(r.Date);
    }
    EXPECT_EQ(seen, (std::vector<Date>{ymd(2026, 2, 28), ymd(2026, 3, 28), ymd(2026, 4, 28),
                                       ymd(2026, 5, 28)}));
}

// The interval arithmetic must agree with stepping one interval at a time.
TEST(ComputeNextRunSpecial, IntervalJumpMatchesStepByStep) {
    // The fixed seed makes a failing case number repeatable from run to run of the same build.
    std::mt19937 random(20261214);
    test::ScriptedPrompter prompter;
    for (int i = 0; i < 3000; ++i) {
        const bool hours = random() % 2;
        // Intervals run from 1 to 2000 units, so from a single minute to more than 83 days. The
        // tasks start within 60 days and the references lie within 90 from the same first day, so
        // some tasks are overdue and others still ahead. Task times start at 1, while the
        // reference may also be 0.
        ScheduleRecord r = custom(1 + static_cast<int>(random() % 2000), hours ? "hour" : "min",
                                  ymd(2026, 1, 1) + static_cast<int>(random() % 60),
                                  1 + static_cast<int>(random() % kHundredthsPerDay));
        const Date refDate = ymd(2026, 1, 1) + static_cast<int>(random() % 90);
        const Time refTime = static_cast<Time>(random() % (kHundredthsPerDay + 1));
        ScheduleRecord slow = r;
        // The longest step, 2000 hours, is 720,000,000 hundredths and still fits in 32 bits.
        const Time step = (hours ? kHundredthsPerHour : kHundredthsPerMinute) * slow.Every;
        // Stops at the first occurrence that is equal to or after the reference, which is the rule
        // for minutes and hours. A task already there takes no step at all.
        while (CompareDateTime(slow.Date, slow.Time, refDate, refTime) < 0) {
            // The whole days go to the date and only the rest to the time, so the time can pass
            // midnight once at most before it is normalized. Fifty hours, for instance, add 2 days
            // and 2 hours.
            slow.Date += step / kHundredthsPerDay;
            slow.Time += step % kHundredthsPerDay;
            NormalizeDateTime(slow.Date, slow.Time);
        }
        ComputeNextRun(r, refDate, refTime, prompter);
        ASSERT_EQ(show(r.Date, r.Time), show(slow.Date, slow.Time)) << "case " << i;
    }
}

// A task, a date and whether the date is a valid occurrence of it. A date of 0 asks about the
// task's own date.
struct MatchCase {
    const char* name;
    ScheduleRecord task;
    Date date;
    bool matches;
};

class DateMatchesScheduleTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(DateMatchesScheduleTest, TellsValidOccurrenceDates) {
    EXPECT_EQ(DateMatchesSchedule(GetParam().task, GetParam().date), GetParam().matches);
}

// "Once", "Monthly" and "Custom" accept any date. The first week is days 1 to 7, so Monday 7 April
// 2025 matches and Monday 8 December 2025 does not. The last week is counted from the month's end:
// 24 March 2025 fails because the 31st is a Monday too. A group with no flag set does not
// restrict: without weekdays each day of the chosen week matches, and without ordinals each chosen
// weekday does.
const MatchCase kMatchCases[] = {
    {"OnceAnyDate", task("Once", ymd(2026, 3, 10), 1), ymd(2026, 3, 14), true},
    {"MonthlyAnyDate", task("Monthly", ymd(2026, 3, 10), 1), ymd(2026, 3, 14), true},
    {"CustomAnyDate", custom(1, "day", ymd(2026, 3, 10), 1), ymd(2026, 3, 14), true},
    {"DayOfWeekSelected", withWeekdays(task("Day of Week", 0, 1), {1}), ymd(2026, 3, 9), true},
    {"DayOfWeekNotSelected", withWeekdays(task("Day of Week", 0, 1), {1}), ymd(2026, 3, 10), false},
    {"ZeroMeansOwnDate", withWeekdays(task("Day of Week", ymd(2026, 3, 9), 1), {1}), 0, true},
    {"MonthEndLastDay", withMonthEnd(task("Day of Month", 0, 1)), ymd(2026, 4, 30), true},
    {"MonthEndOtherDay", withMonthEnd(task("Day of Month", 0, 1)), ymd(2026, 4, 29), false},
    {"FirstMondayOnTheFirst", dayOfMonth({1}, {1}, 0), ymd(2025, 12, 1), true},
    {"FirstMondayOnTheSeventh", dayOfMonth({1}, {1}, 0), ymd(2025, 4, 7), true},
    {"SecondMondayNotSelected", dayOfMonth({1}, {1}, 0), ymd(2025, 12, 8), false},
    {"LastMondayOnThe31st", dayOfMonth({1}, {kLast}, 0), ymd(2025, 3, 31), true},
    {"MondayOnThe24thNotLast", dayOfMonth({1}, {kLast}, 0), ymd(2025, 3, 24), false},
    {"WeekdayNotSelected", dayOfMonth({1}, {1, 2, 3, 4, kLast}, 0), ymd(2025, 12, 2), false},
    {"NoWeekdayFirstWeekEveryDay", dayOfMonth({}, {1}, 0), ymd(2025, 12, 2), true},
    {"NoWeekdayOutsideTheOrdinal", dayOfMonth({}, {1}, 0), ymd(2025, 12, 8), false},
    {"NoOrdinalEverySelectedWeekday", dayOfMonth({1}, {}, 0), ymd(2025, 12, 29), true},
    {"DayOfWeekWithoutWeekdayRunsDaily", task("Day of Week", 0, 1), ymd(2026, 3, 10), true},
};

INSTANTIATE_TEST_SUITE_P(Rules, DateMatchesScheduleTest, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The given day itself counts, unlike in ComputeNextRun, which moves such a task past an equal
// reference. From Tuesday 15 December 2026, Monday and Thursday give the 17th, and Tuesday and
// Thursday give the 15th itself. The first Monday of December has passed, so that task waits for 4
// January 2027.
TEST(FirstScheduledDate, IsTheFirstDayTheScheduleProducesFromTheDayGiven) {
    const Date tuesday = ymd(2026, 12, 15);
    const struct {
        const char* name;
        ScheduleRecord task;
        Date expected;
    } cases[] = {
        {"MondayAndThursday", withWeekdays(task("Day of Week", 0, 1), {1, 4}), ymd(2026, 12, 17)},
        {"TodayIsOneOfTheDays", withWeekdays(task("Day of Week", 0, 1), {2, 4}), tuesday},
        {"EveryDay", task("Day of Week", 0, 1), tuesday},
        {"FirstMonday", dayOfMonth({1}, {1}, 0), ymd(2027, 1, 4)},
        {"MonthEnd", withMonthEnd(task("Day of Month", 0, 1)), ymd(2026, 12, 31)},
        {"MonthlyAnyDay", task("Monthly", 0, 1), tuesday},
        {"OnceAnyDay", task("Once", 0, 1), tuesday},
    };
    // Both sides are shown with the same fixed time, so only the dates are compared.
    for (const auto& c : cases)
        EXPECT_EQ(show(firstScheduledDate(c.task, tuesday), 1), show(c.expected, 1)) << c.name;
}

// The calendar enables a day exactly when ComputeNextRun can land on it: for "Day of Week"
// and "Day of Month", every combination of weekdays and ordinals (month end included), the
// empty ones too, the dates computed one after another are exactly the matching dates.
TEST(DateMatchAgreement, ComputedOccurrencesAreExactlyTheMatchingDates) {
    test::ScriptedPrompter prompter;
    const Date first = ymd(2026, 1, 1);
    const Date last = ymd(2026, 12, 31);
    for (const char* type : {"Day of Week", "Day of Month"}) {
        // Each number is a set of flags, one bit for each weekday and each ordinal: 128 times 64
        // combinations for each of the two types.
        for (int weekdays = 0; weekdays < 128; ++weekdays) {
            for (int ordinals = 0; ordinals < 64; ++ordinals) {
                // Starts on the day before the year, because each call moves past the date in
                // hand; starting on 1 January would lose that day as an occurrence.
                ScheduleRecord r = task(type, first - 1, 1);
                std::uint8_t* days[] = {&r.Sunday,   &r.Monday, &r.Tuesday, &r.Wednesday,
                                        &r.Thursday, &r.Friday, &r.Saturday};
                std::uint8_t* ord[] = {&r.Every1st, &r.Every2nd,  &r.Every3rd,
                                       &r.Every4th, &r.EveryLast, &r.LastDayofMonth};
                // Bit k switches flag k, so weekdays 2 is Monday alone and 0 is no weekday. The
                // numbers in a failure message can be read back the same way.
                for (int k = 0; k < 7; ++k) *days[k] = (weekdays >> k) & 1;
                for (int k = 0; k < 6; ++k) *ord[k] = (ordinals >> k) & 1;
                std::vector<Date> computed;
                // Ends only because each call moves the date forward; a rule that left the date in
                // place would loop here for ever.
                while (true) {
                    ComputeNextRun(r, r.Date, r.Time, prompter);
                    if (r.Date > last) break;
                    computed.push_back(r.Date);
                }
                std::vector<Date> matching;
                for (Date d = first; d <= last; ++d)
                    if (DateMatchesSchedule(r, d)) matching.push_back(d);
                // Comparing the whole lists catches a missed date, a surplus one and a wrong order
                // alike.
                ASSERT_EQ(computed, matching)
                    << type << " weekdays " << weekdays << " ordinals " << ordinals;
            }
        }
    }
}

// The warning stood 2 days and 1 hour before the old occurrence, and must stand as far before the
// new one: 19 March 10:00 gives 17 March 09:00. The warned mark is cleared, since the warning for
// the new occurrence has not been given.
TEST(ShiftAdvanceWarningTest, KeepsItsDistanceBeforeTheOccurrence) {
    ScheduleRecord r = task("Day of Week", ymd(2026, 3, 12), hm(9, 0));
    r.AdvanceWarnDate = ymd(2026, 3, 10);
    r.AdvanceWarnTime = hm(8, 0);
    r.AdvanceWarned = 1;
    r.Date = ymd(2026, 3, 19);
    r.Time = hm(10, 0);
    // The old date and time are passed in because the record already holds the new ones, and the
    // distance cannot be found without them.
    ShiftAdvanceWarning(r, ymd(2026, 3, 12), hm(9, 0));
    EXPECT_EQ(show(r.AdvanceWarnDate, r.AdvanceWarnTime), show(ymd(2026, 3, 17), hm(9, 0)));
    EXPECT_EQ(r.AdvanceWarned, 0);
}

// Only the warning date is set. It moves by the same 7 days as the occurrence, from 10 to 17
// March, while the empty time takes the occurrence's new time.
TEST(ShiftAdvanceWarningTest, APartThatWasZeroBecomesTheNewValue) {
    ScheduleRecord r = task("Day of Week", ymd(2026, 3, 19), hm(10, 0));
    r.AdvanceWarnDate = ymd(2026, 3, 10);
    ShiftAdvanceWarning(r, ymd(2026, 3, 12), hm(9, 0));
    EXPECT_EQ(r.AdvanceWarnDate, ymd(2026, 3, 17));
    EXPECT_EQ(r.AdvanceWarnTime, hm(10, 0));
}

// With date and time both 0 there is no warning to move, and none may be made up from the new
// occurrence. The warned mark is cleared all the same.
TEST(ShiftAdvanceWarningTest, NoWarningStaysNone) {
    ScheduleRecord r = task("Day of Week", ymd(2026, 3, 19), hm(10, 0));
    r.AdvanceWarned = 1;
    ShiftAdvanceWarning(r, ymd(2026, 3, 12), hm(9, 0));
    EXPECT_EQ(r.AdvanceWarnDate, 0);
    EXPECT_EQ(r.AdvanceWarnTime, 0);
    EXPECT_EQ(r.AdvanceWarned, 0);
}

TEST(ShiftAdvanceWarningTest, WarningTimeCarriesAcrossMidnight) {
    // One hour before 00:30 is 23:30 of the day before.
    ScheduleRecord r = task("Custom", ymd(2026, 3, 13), hm(0, 30));
    r.AdvanceWarnDate = ymd(2026, 3, 12);
    r.AdvanceWarnTime = hm(8, 0);
    ShiftAdvanceWarning(r, ymd(2026, 3, 12), hm(9, 0));
    // Date and time are first moved separately: 12 March plus one day is the 13th, and 08:00 less
    // eight and a half hours is half an hour below midnight. The negative time must then take a
    // day back from the date.
    EXPECT_EQ(show(r.AdvanceWarnDate, r.AdvanceWarnTime), show(ymd(2026, 3, 12), hm(23, 30)));
}

// The two ways to handle a day the month does not have: clamping goes back to the month's last
// day, carrying runs on into the next month.
TEST(ScheduleCalendar, MonthStepsClampAndCarry) {
    EXPECT_EQ(addMonthsClamped(ymd(2026, 3, 31), 1), ymd(2026, 4, 30));
    EXPECT_EQ(addMonthsClamped(ymd(2026, 3, 31), -1), ymd(2026, 2, 28));
    // 25 months are two years and one month, so the year has to be carried along with the month.
    EXPECT_EQ(addMonthsClamped(ymd(2026, 1, 15), 25), ymd(2028, 2, 15));
    EXPECT_EQ(addYearsClamped(ymd(2028, 2, 29), 1), ymd(2029, 2, 28));
    EXPECT_EQ(carriedDate(2025, 2, 29), ymd(2025, 3, 1));
    EXPECT_EQ(carriedDate(2026, 13, 1), ymd(2027, 1, 1));
    // Month 0 is December of the year before. Only the day is clamped; a month out of range is
    // carried here as well.
    EXPECT_EQ(clampedDate(2026, 0, 31), ymd(2025, 12, 31));
    EXPECT_EQ(firstOfMonth(ymd(2026, 2, 17)), ymd(2026, 2, 1));
    EXPECT_EQ(lastOfMonth(ymd(2024, 2, 17)), ymd(2024, 2, 29));
}

}  // namespace
}  // namespace qv
