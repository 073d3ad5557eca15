// Excepted days and time ranges on a real store: skipped occurrences, one-off copies on the
// next or previous valid day, annual holidays, and the old copy of a re-saved task.
#include "schedule/schedule_exceptions.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "schedule/schedule_rules.h"
#include "schedule_test_support.h"
#include "scripted_prompter.h"

namespace qv::test {
namespace {

// Adds a settable clock and a scripted prompter to the store fixture, so that holiday dates and
// message boxes depend on the test alone.
class ApplyExceptionsTest : public StoreFixture {
  protected:
    // Runs the exception rules on the record in place. The store code must stay Ok, so a false
    // return means there was nothing to store, not that a write failed. The caller's record may
    // come back changed: after a "Next Day" or "Previous Day" shift its ID is that of the new
    // copy.
    bool apply(ScheduleRecord& task, bool replaceOldCopy = false) {
        ExceptionContext context{tasks, items, holidays, clock, prompter};
        StoreCode failure = StoreCode::Ok;
        const bool stored = ApplyExceptions(task, replaceOldCopy, context, &failure);
        EXPECT_EQ(failure, StoreCode::Ok);
        return stored;
    }
    // A weekly task on the given day, excepting weekends, stored under a new identity.
    ScheduleRecord storedWeekly(Date date, const char* shift) {
        ScheduleRecord task = makeTask("Backup", "Run Program", "Custom", date, hm(9, 30));
        task.Every = 1;
        task.EveryType = "week(s)";
        task.ShiftType = shift;
        task.ExceptWeekends = 1;
        task.Message = "Back up the accounts";
        task.ID = addTask(task);
        return task;
    }

    // A Monday morning. The day matters for annual holidays, which are carried to a date that has
    // not passed yet on this clock.
    ManualClock clock{ymd(2026, 12, 14), hm(8, 0)};
    ScriptedPrompter prompter;
};

// The date is a Saturday with weekends excepted, yet it stays: a "Once" task has its exception
// settings cleared instead of being moved, and apply reports nothing stored.
TEST_F(ApplyExceptionsTest, OnceTaskLosesItsExceptionSettings) {
    ScheduleRecord task = makeTask("Dentist", "Display Message", "Once", ymd(2026, 12, 19), 1);
    task.ExceptWeekends = task.ExceptWeekdays = task.ExceptHolidays = task.ExceptTime = 1;
    task.ExceptTimeBegin = hm(12, 0);
    task.ExceptTimeEnd = hm(13, 0);
    task.ExceptOther = "x";
    EXPECT_FALSE(apply(task));
    EXPECT_EQ(task.ExceptWeekends + task.ExceptWeekdays + task.ExceptHolidays + task.ExceptTime, 0);
    EXPECT_EQ(task.ExceptTimeBegin, 0);
    EXPECT_EQ(task.ExceptTimeEnd, 0);
    EXPECT_EQ(task.ExceptOther, "");
    EXPECT_EQ(task.Date, ymd(2026, 12, 19));
}

TEST_F(ApplyExceptionsTest, WeekendsWinOverWeekdays) {
    ScheduleRecord task = storedWeekly(ymd(2026, 12, 14), "Skip (to Next Valid Day)");
    task.ExceptWeekdays = 1;
    // A Monday: only weekends stay excepted, so it is a valid day and nothing is stored.
    EXPECT_FALSE(apply(task));
    // The flag is cleared in the caller's record even though nothing was written to the store.
    EXPECT_EQ(task.ExceptWeekdays, 0);
    EXPECT_EQ(task.SkipNextTime, 0);
}

// Despite the wording of the shift type, the Saturday date is not moved. The occurrence only gets
// its skip mark, and no second record appears.
TEST_F(ApplyExceptionsTest, SkipShiftMarksTheOccurrenceOnly) {
    ScheduleRecord task = storedWeekly(ymd(2026, 12, 19), "Skip (to Next Valid Day)");
    EXPECT_TRUE(apply(task));
    const ScheduleRecord stored = readTask(task.ID);
    EXPECT_EQ(stored.SkipNextTime, 1);
    EXPECT_EQ(stored.Date, ymd(2026, 12, 19));
    EXPECT_EQ(stored.ExceptionLink, 0);
    EXPECT_EQ(allTasks().size(), 1u);
}

// One excepted occurrence and the day its copy must land on. Weekends are excepted in each case
// through storedWeekly; holidays only where the list is not empty.
struct ShiftCase {
    const char* name;
    Date occurrence;
    const char* shift;
    std::vector<Date> holidays;
    Date copyDate;
};

class ShiftCopyTest : public ApplyExceptionsTest,
                      public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftCopyTest, MakesAOneOffCopyOnTheMovedDay) {
    const ShiftCase& c = GetParam();
    for (Date holiday : c.holidays) addHoliday(holiday);
    ScheduleRecord task = storedWeekly(c.occurrence, c.shift);
    task.ExceptHolidays = c.holidays.empty() ? 0 : 1;
    // storedWeekly has already written the record, so the changed holiday flag needs a second
    // write to make the stored row agree with the one in hand.
    ASSERT_EQ(storeTask(tasks, task), StoreCode::Ok);
    addScriptItems(task.ID, 2);
    // Kept because apply turns the record in hand into the copy, and the recurring task can then
    // be reached only by its old identity.
    const std::int32_t taskId = task.ID;

    EXPECT_TRUE(apply(task));
    EXPECT_NE(task.ID, taskId);
    const ScheduleRecord recurring = readTask(taskId);
    EXPECT_EQ(recurring.Date, c.occurrence);
    // The recurring task keeps its excepted date and is marked to skip it, while the linked copy
    // stands in on the moved day. Without the mark both would be due.
    EXPECT_EQ(recurring.SkipNextTime, 1);
    EXPECT_EQ(recurring.ScheduleType, "Custom");
    EXPECT_EQ(recurring.ExceptionLink, task.ID);

    const ScheduleRecord copy = readTask(task.ID);
    EXPECT_EQ(copy.ScheduleType, "Once");
    EXPECT_EQ(copy.Date, c.copyDate);
    EXPECT_EQ(copy.Time, hm(9, 30));
    EXPECT_EQ(copy.SkipNextTime, 0);
    EXPECT_EQ(copy.ExceptionLink, 0);
    EXPECT_EQ(copy.Message, "Back up the accounts");
    // The script items are duplicated, not moved: each of the two records ends up with its own
    // two.
    EXPECT_EQ(scriptItemCount(copy.ID), 2);
    EXPECT_EQ(scriptItemCount(taskId), 2);
}

// Going back from Sunday 20 December, Saturday is excepted too, so Friday the 18th is taken, or
// Thursday the 17th when that Friday is a holiday. Going forward from the Friday holiday on the
// 25th, the weekend and the Monday holiday on the 28th are passed, which leaves Tuesday the 29th.
const ShiftCase kShiftCases[] = {
    {"PreviousDayFromSunday", ymd(2026, 12, 20), "Previous Day", {}, ymd(2026, 12, 18)},
    {"PreviousDaySkipsAHolidayFriday",
     ymd(2026, 12, 20),
     "Previous Day",
     {ymd(2026, 12, 18)},
     ymd(2026, 12, 17)},
    {"NextDayFromSaturday", ymd(2026, 12, 19), "Next Day", {}, ymd(2026, 12, 21)},
    {"NextDayPastHolidays",
     ymd(2026, 12, 25),
     "Next Day",
     {ymd(2026, 12, 25), ymd(2026, 12, 28)},
     ymd(2026, 12, 29)},
};

// The case name becomes part of the test name, so GoogleTest needs it unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shifts, ShiftCopyTest, ::testing::ValuesIn(kShiftCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no valid day to find, the search must still end. It gives up 366 days on, at 15 December
// 2027, and the copy is stored there although that Wednesday is excepted as well.
TEST_F(ApplyExceptionsTest, SearchStopsAfter366Days) {
    // Every weekend day of the coming year and a half is a holiday; weekdays are excepted.
    for (Date d = ymd(2026, 12, 14); d < ymd(2028, 6, 1); ++d)
        if (weekdayOf(d) == 0 || weekdayOf(d) == 6) addHoliday(d);
    ScheduleRecord task = storedWeekly(ymd(2026, 12, 14), "Next Day");
    // Weekends must be off here, because they win over weekdays and would clear the weekday flag
    // the test relies on.
    task.ExceptWeekends = 0;
    task.ExceptWeekdays = 1;
    task.ExceptHolidays = 1;
    ASSERT_EQ(storeTask(tasks, task), StoreCode::Ok);
    EXPECT_TRUE(apply(task));
    EXPECT_EQ(readTask(task.ID).Date, ymd(2026, 12, 14) + 366);
}

TEST_F(ApplyExceptionsTest, AnnualHolidaysAreCarriedToTheirNextDate) {
    addHoliday(ymd(2019, 12, 25), true, "Christmas");
    addHoliday(ymd(2020, 2, 29), true, "Leap day");
    addHoliday(ymd(2021, 7, 4), false, "Once only");
    ScheduleRecord task = storedWeekly(ymd(2026, 12, 25), "Skip (to Next Valid Day)");
    // 25 December 2026 is a Friday; with weekends off, the holiday is the only reason for the
    // skip.
    task.ExceptWeekends = 0;
    task.ExceptHolidays = 1;
    EXPECT_TRUE(apply(task));
    EXPECT_EQ(task.SkipNextTime, 1);
    EXPECT_TRUE(isHoliday(holidays, ymd(2026, 12, 25)));
    // The clock stands in December 2026, so the leap day's next date falls in 2027. That year has
    // no 29 February, and the holiday carries over to 1 March.
    EXPECT_TRUE(isHoliday(holidays, ymd(2027, 3, 1)));
    EXPECT_TRUE(isHoliday(holidays, ymd(2021, 7, 4)));
    // Carrying moves the holiday rather than adding one, so its old date is free again.
    EXPECT_FALSE(isHoliday(holidays, ymd(2019, 12, 25)));

    // Once this year's date has passed, the holiday stands on next year's.
    clock.set(ymd(2026, 12, 26), hm(8, 0));
    ScheduleRecord later = storedWeekly(ymd(2027, 12, 25), "Skip (to Next Valid Day)");
    // 25 December 2027 is a Saturday, so leaving weekends excepted would hide a holiday that was
    // not carried.
    later.ExceptWeekends = 0;
    later.ExceptHolidays = 1;
    EXPECT_TRUE(apply(later));
    EXPECT_TRUE(isHoliday(holidays, ymd(2027, 12, 25)));
}

TEST_F(ApplyExceptionsTest, ResavingReplacesTheOldCopy) {
    ScheduleRecord task = storedWeekly(ymd(2026, 12, 19), "Next Day");
    task.OriginalID = task.ID;
    ASSERT_EQ(storeTask(tasks, task), StoreCode::Ok);
    const std::int32_t taskId = task.ID;
    ASSERT_TRUE(apply(task));
    const std::int32_t firstCopy = task.ID;

    ScheduleRecord again = readTask(taskId);
    again.SkipNextTime = 0;
    ASSERT_TRUE(apply(again, true));
    // The new copy must have a different identity from the old one. A freed identity is handed out
    // again, as the next test shows, so the new copy has to be added before the old one is
    // deleted.
    EXPECT_FALSE(taskExists(firstCopy));
    EXPECT_TRUE(taskExists(again.ID));
    EXPECT_EQ(readTask(taskId).ExceptionLink, again.ID);
}

TEST_F(ApplyExceptionsTest, ResavingAfterTheCopyWasDeletedDeletesNothingElse) {
    ScheduleRecord task = storedWeekly(ymd(2026, 12, 19), "Next Day");
    task.OriginalID = task.ID;
    ASSERT_EQ(storeTask(tasks, task), StoreCode::Ok);
    const std::int32_t taskId = task.ID;
    ASSERT_TRUE(apply(task));
    const std::int32_t copyId = task.ID;
    ASSERT_EQ(deleteTaskAndScripts(tasks, items, copyId, prompter), StoreCode::Ok);
    // The freed identity goes to an unrelated task.
    ScheduleRecord other =
        makeTask("Water plants", "Display Message", "Once", ymd(2026, 12, 22), hm(18, 0));
    other.ID = addTask(other);
    // Guards the setup: unless the unrelated task really holds the copy's old identity, the checks
    // below would prove nothing.
    ASSERT_EQ(other.ID, copyId);
    const std::size_t before = allTasks().size();

    ScheduleRecord again = readTask(taskId);
    ASSERT_TRUE(apply(again, true));
    EXPECT_TRUE(taskExists(other.ID));
    EXPECT_EQ(readTask(other.ID).Description, "Water plants");
    // Exactly one record more: the new copy was added and nothing was removed for it.
    EXPECT_EQ(allTasks().size(), before + 1);
}

// An occurrence inside an excepted time range and where it must end up. An end of 0 leaves the
// range open until the end of the day.
struct RangeCase {
    const char* name;
    ScheduleRecord task;
    Time begin, end;
    Date expectDate;
    Time expectTime;
};

ScheduleRecord hourly(Time time) {
    ScheduleRecord task = makeTask("Poll", "Run Program", "Custom", ymd(2026, 12, 14), time);
    task.Every = 1;
    task.EveryType = "hour(s)";
    return task;
}

class TimeRangeTest : public ApplyExceptionsTest,
                      public ::testing::WithParamInterface<RangeCase> {};

// Unlike an excepted day, an excepted time moves the occurrence itself: the stored record carries
// the new date and time and no skip mark.
TEST_P(TimeRangeTest, MovesTheOccurrenceOutOfTheRange) {
    const RangeCase& c = GetParam();
    ScheduleRecord task = c.task;
    task.ExceptTime = 1;
    task.ExceptTimeBegin = c.begin;
    task.ExceptTimeEnd = c.end;
    task.ID = addTask(task);
    EXPECT_TRUE(apply(task));
    const ScheduleRecord stored = readTask(task.ID);
    EXPECT_EQ(stored.Date, c.expectDate);
    EXPECT_EQ(stored.Time, c.expectTime);
    EXPECT_EQ(stored.SkipNextTime, 0);
}

// Hourly steps from 12:00 pass 13:00 and 14:00, as the end is still inside, and stop at 15:00. In
// the range across midnight the steps stop at 06:00, its end. The daily task comes back to 13:00
// at each step and can never leave the range by stepping, so it is put at the range end, 14:00, on
// the next day.
const RangeCase kRangeCases[] = {
    {"BothEndsIncluded", hourly(hm(12, 0)), hm(12, 0), hm(14, 0), ymd(2026, 12, 14), hm(15, 0)},
    {"AcrossMidnight", hourly(hm(23, 0)), hm(22, 0), hm(6, 0), ymd(2026, 12, 15), hm(6, 0)},
    {"OpenEndRunsToEndOfDay", hourly(hm(20, 0)), hm(19, 0), 0, ymd(2026, 12, 15), hm(0, 0)},
    {"HundredStepsEndAtTheRangeEnd",
     makeTask("Daily", "Run Program", "Day of Week", ymd(2026, 12, 14), hm(13, 0)), hm(12, 0),
     hm(14, 0), ymd(2026, 12, 15), hm(14, 0)},
};

INSTANTIATE_TEST_SUITE_P(Ranges, TimeRangeTest, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplyExceptionsTest, OutsideTheRangeNothingIsStored) {
    ScheduleRecord task = hourly(hm(9, 0));
    task.ExceptTime = 1;
    task.ExceptTimeBegin = hm(12, 0);
    task.ExceptTimeEnd = hm(14, 0);
    EXPECT_FALSE(apply(task));
    EXPECT_EQ(task.Time, hm(9, 0));
}

// The record has no repetition unit, so each step of the range search meets the same problem. The
// user must still see a single box, and the occurrence ends at 14:00, the end of the range.
TEST_F(ApplyExceptionsTest, InvalidUnitsIsShownOnceDuringTheRangeSearch) {
    ScheduleRecord task = makeTask("Broken", "Run Program", "Custom", ymd(2026, 12, 14), hm(13, 0));
    task.ExceptTime = 1;
    task.ExceptTimeBegin = hm(12, 0);
    task.ExceptTimeEnd = hm(14, 0);
    task.ID = addTask(task);
    prompter.expect(kButtonOk, "Invalid Units");
    EXPECT_TRUE(apply(task));
    EXPECT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(readTask(task.ID).Time, hm(14, 0));
}

}  // namespace
}  // namespace qv::test
