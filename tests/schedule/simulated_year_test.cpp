// The task monitor ticked through a simulated year: every occurrence of a varied set of tasks
// is performed exactly once, in order, at its moment. Rules with an RFC 5545 equivalent are
// checked against libical's recurrence expansion.
#include <libical/ical.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/clock.h"
#include "schedule/task_monitor.h"
#include "schedule_test_support.h"
#include "scripted_prompter.h"

namespace qv::test {
namespace {

// Runs the task monitor through all of 2027 on a hand-driven clock and compares each program start
// with an independently computed list of moments. Each test stores its tasks, then run() ticks the
// monitor and moves the clock, while TimedPrograms notes the clock's moment under the task's
// command. Expected moments come from libical, from lists written by hand, or from libical dates
// shifted past holidays, and expectPerformed() matches them one to one by position. The clock is
// the state shared by the fixture, the monitor and the recorder, so a recorded moment is the tick
// at which the monitor acted.
struct Moment {
    Date date;
    Time time;
    bool operator==(const Moment&) const = default;
};

// Text for failure messages. A moment such as "2027-01-31 17:00:00.00" takes 22 characters, so the
// 40-byte buffer leaves room for the terminator.
std::string show(const Moment& m) {
    const YearMonthDay d = ymdFromDate(m.date);
    const HourMinuteSecond t = hmsFromTime(m.time);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%02d", d.year, d.month,
                  d.day, t.hour, t.minute, t.second, t.hundredths);
    return buffer;
}

// Program starts with the moment of the clock. Every simulated task's command is its name,
// which its one-off copies carry too.
class TimedPrograms final : public ProgramStart {
  public:
    explicit TimedPrograms(const Clock& clock) : clock_(clock) {}
    bool RunProgram(std::string_view command, std::string_view, std::string_view,
                    std::int32_t) override {
        const Moment moment{clock_.today(), clock_.now()};
        // The first start has nothing to compare with, because back() on an empty vector is
        // undefined. Equal moments pass, so two tasks may start in the same tick.
        if (!all.empty()) {
            EXPECT_GE(CompareDateTime(moment.date, moment.time, all.back().date, all.back().time),
                      0);
        }
        all.push_back(moment);
        byCommand[std::string(command)].push_back(moment);
        return true;
    }
    std::vector<Moment> all;
    std::map<std::string, std::vector<Moment>> byCommand;

  private:
    const Clock& clock_;
};

// The occurrences of an RFC 5545 rule from a start moment up to (not including) `end`.
std::vector<Moment> libicalOccurrences(const std::string& rule, const Moment& start, Date end) {
    const YearMonthDay d = ymdFromDate(start.date);
    const HourMinuteSecond t = hmsFromTime(start.time);
    icaltimetype dtstart = icaltime_null_time();
    dtstart.year = d.year;
    dtstart.month = d.month;
    dtstart.day = d.day;
    dtstart.hour = t.hour;
    dtstart.minute = t.minute;
    dtstart.second = t.second;
    // The start time is passed on in whole seconds without a time zone, so hours never shift with
    // daylight saving. In RFC 5545 the start counts as the first occurrence, so each task's first
    // date has to fit its rule.
    const icalrecurrencetype recurrence = icalrecurrencetype_from_string(rule.c_str());
    icalrecur_iterator* iterator = icalrecur_iterator_new(recurrence, dtstart);
    EXPECT_NE(iterator, nullptr) << rule;
    std::vector<Moment> out;
    // The failed expectation above doesn't leave the function. The empty list returned here then
    // stops the yearly test at its own emptiness check.
    if (iterator == nullptr) return out;
    for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
         next = icalrecur_iterator_next(iterator)) {
        const Date date = dateFromYmd(next.year, next.month, next.day);
        // The rules carry no COUNT or UNTIL and would go on past the year, so this test ends the
        // expansion. Leaving by break still reaches the call that frees the iterator.
        if (date >= end) break;
        out.push_back({date, timeFromHms(next.hour, next.minute, next.second)});
    }
    icalrecur_iterator_free(iterator);
    return out;
}

struct SimulatedTask {
    ScheduleRecord task;
    std::string rule;              // RFC 5545 equivalent; empty when there is none
    std::vector<Moment> expected;  // given directly when there is no rule
};

// Sets schedule flags on its own copy of the task. Weekdays count from 0 for Sunday to 6 for
// Saturday; ordinals run from 1 to 4, with 5 for the last week of the month. For example, {5}, {5}
// sets Friday and EveryLast. Numbers outside these ranges would index past the arrays.
ScheduleRecord withFlags(ScheduleRecord task, std::initializer_list<int> weekdays,
                         std::initializer_list<int> ordinals) {
    std::uint8_t* days[] = {&task.Sunday,   &task.Monday, &task.Tuesday, &task.Wednesday,
                            &task.Thursday, &task.Friday, &task.Saturday};
    for (int w : weekdays) *days[w] = 1;
    std::uint8_t* weeks[] = {&task.Every1st, &task.Every2nd, &task.Every3rd, &task.Every4th,
                             &task.EveryLast};
    for (int k : ordinals) *weeks[k - 1] = 1;
    return task;
}

// The command equals the description, which lets the test find a task's starts in byCommand. Names
// must therefore differ within a test, or the moments of two tasks would be mixed in one list.
ScheduleRecord runTask(const char* name, const char* scheduleType, Date date, Time time) {
    ScheduleRecord task = makeTask(name, "Run Program", scheduleType, date, time);
    task.Command = name;
    return task;
}

ScheduleRecord customTask(const char* name, int every, const char* unit, Date date, Time time) {
    ScheduleRecord task = runTask(name, "Custom", date, time);
    task.Every = every;
    task.EveryType = unit;
    return task;
}

std::vector<SimulatedTask> varietyOfTasks() {
    const auto t = runTask;
    ScheduleRecord monthEnd = t("Month end", "Day of Month", ymd(2027, 1, 31), hm(17, 0));
    monthEnd.LastDayofMonth = 1;
    // "Daily" sets no weekday flag and is still expected on all 365 days. The minutes of the hour
    // differ between most tasks, which keeps the starts apart: the 90-minute task alone runs 16
    // times a day, at 00:20, 01:50 and so on to 22:50.
    std::vector<SimulatedTask> tasks = {
        {t("Daily", "Day of Week", ymd(2027, 1, 1), hm(7, 0)), "FREQ=DAILY", {}},
        {withFlags(t("Mon Wed Fri", "Day of Week", ymd(2027, 1, 1), hm(8, 15)), {1, 3, 5}, {}),
         "FREQ=WEEKLY;BYDAY=MO,WE,FR",
         {}},
        {withFlags(t("First Monday", "Day of Month", ymd(2027, 1, 4), hm(9, 5)), {1}, {1}),
         "FREQ=MONTHLY;BYDAY=1MO",
         {}},
        {withFlags(t("Last Friday", "Day of Month", ymd(2027, 1, 29), hm(16, 30)), {5}, {5}),
         "FREQ=MONTHLY;BYDAY=-1FR",
         {}},
        {withFlags(t("2nd and 4th Tue Thu", "Day of Month", ymd(2027, 1, 12), hm(10, 10)), {2, 4},
                   {2, 4}),
         "FREQ=MONTHLY;BYDAY=2TU,4TU,2TH,4TH",
         {}},
        {monthEnd, "FREQ=MONTHLY;BYMONTHDAY=-1", {}},
        {t("Fifteenth", "Monthly", ymd(2027, 1, 15), hm(12, 0)), "FREQ=MONTHLY", {}},
        {t("Independence", "Yearly", ymd(2027, 7, 4), hm(11, 11)), "FREQ=YEARLY", {}},
        {customTask("Every 90 minutes", 90, "minute(s)", ymd(2027, 1, 1), hm(0, 20)),
         "FREQ=MINUTELY;INTERVAL=90",
         {}},
        {customTask("Every 7 hours", 7, "hour(s)", ymd(2027, 1, 1), hm(3, 3)),
         "FREQ=HOURLY;INTERVAL=7",
         {}},
        {customTask("Every 3 days", 3, "day(s)", ymd(2027, 1, 2), hm(6, 45)),
         "FREQ=DAILY;INTERVAL=3",
         {}},
        {customTask("Fortnightly", 2, "week(s)", ymd(2027, 1, 6), hm(14, 0)),
         "FREQ=WEEKLY;INTERVAL=2",
         {}},
        {customTask("Every 2 months", 2, "month(s)", ymd(2027, 1, 10), hm(13, 13)),
         "FREQ=MONTHLY;INTERVAL=2",
         {}},
        {t("Once", "Once", ymd(2027, 5, 5), hm(5, 5)), "", {{ymd(2027, 5, 5), hm(5, 5)}}},
    };
    // Monthly from the 31st takes each month's last day once and keeps the day it lands on.
    SimulatedTask lastDay{t("Monthly 31st", "Monthly", ymd(2027, 1, 31), hm(18, 0)), "", {}};
    // RFC 5545 skips months that lack the start day, so FREQ=MONTHLY from the 31st would give just
    // seven dates here. The monitor is expected to fall back to February 28 and then stay on the
    // 28th, giving twelve dates, so the list is written out.
    lastDay.expected.push_back({ymd(2027, 1, 31), hm(18, 0)});
    for (int month = 2; month <= 12; ++month)
        lastDay.expected.push_back({ymd(2027, month, 28), hm(18, 0)});
    tasks.push_back(lastDay);
    return tasks;
}

// The year runs on a store in memory: the same SQLite tables, without a year of disk syncs.
class SimulatedYearTest : public StoreFixture {
  protected:
    void SetUp() override {
        // Has to come before the base SetUp, which picks the store's path from this flag.
        inMemory = true;
        StoreFixture::SetUp();
        settings.HistoryExpires = 30;
        ASSERT_EQ(monitor.open(), StoreCode::Ok);
    }

    // Ticks from `start` to `end`: a tick follows the one before after 1.25 s, or jumps
    // straight to the next due task (or to the next midnight) when nothing happens sooner.
    void run(Date start, Date end) {
        clock.set(start, hm(0, 0));
        int ticks = 0;
        while (clock.today() < end) {
            monitor.MonitorTick();
            ++ticks;
            Date date = clock.today();
            // The smallest step is one idle interval, so the clock moves on even if a task stays
            // due. Normalizing carries a step past midnight into the next date.
            Time time = clock.now() + kIdleInterval;
            NormalizeDateTime(date, time);
            // Counted from the date after the idle step. If that step has already crossed
            // midnight, the fallback is the midnight after it.
            Moment next{date + 1, 1};
            // One read in KeyDateEnabled order stands for the next due task. An empty table or a
            // disabled first record leaves the midnight fallback in place.
            if (tasks.set(ScheduleKey::KeyDateEnabled) == StoreCode::Ok &&
                tasks.next() == StoreCode::Ok && !tasks.record().Disabled) {
                Moment due{tasks.record().Date, tasks.record().Time};
                NormalizeDateTime(due.date, due.time);
                if (CompareDateTime(due.date, due.time, next.date, next.time) < 0) next = due;
            }
            // After a tick at 07:00:00 the idle step gives 07:00:01.25. With the next task due at
            // 07:50 the clock jumps there; with one already due it takes the idle step, so the
            // monitor gets another tick for it.
            if (CompareDateTime(next.date, next.time, date, time) > 0) {
                date = next.date;
                time = next.time;
            }
            clock.set(date, time);
        }
        RecordProperty("ticks", ticks);
    }

    // Declared ahead of the recorder and the monitor, which are built with it. Members are
    // constructed in declaration order, so moving it below them would hand out a reference to an
    // object not yet built.
    ManualClock clock{ymd(2027, 1, 1), hm(0, 0)};
    ScriptedPrompter prompter;
    Settings settings;
    FakeFrame frame;
    FakeMessages messages;
    TimedPrograms programs{clock};
    FakeScripts scripts;
    FakeClipboard clipboard;
    RecordingSound sound;
    RecordingLog log;
    TaskMonitor monitor{store,
                        settings,
                        clock,
                        prompter,
                        {frame, messages, programs, scripts, clipboard, sound, log, nullptr}};
};

// Performed moments may trail the occurrence only by the ticks of tasks due at the same time.
void expectPerformed(const std::string& name, const std::vector<Moment>& expected,
                     const std::vector<Moment>& performed) {
    // Equal counts catch missed and repeated starts, and make the indexing below valid. A failure
    // leaves just this helper, so the caller goes on to the remaining tasks.
    ASSERT_EQ(performed.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Moment& e = expected[i];
        const Moment& p = performed[i];
        EXPECT_GE(CompareDateTime(p.date, p.time, e.date, e.time), 0)
            << name << " #" << i << " expected " << show(e) << " performed " << show(p);
        // Ten idle intervals are 12.5 seconds. No expected moment lies that close to midnight, the
        // latest being in the 23:03 minute, so the sum stays within its day.
        EXPECT_LE(CompareDateTime(p.date, p.time, e.date, e.time + 10 * kIdleInterval), 0)
            << name << " #" << i << " expected " << show(e) << " performed " << show(p);
    }
}

TEST_F(SimulatedYearTest, EveryOccurrenceIsPerformedOnceInOrderAtItsMoment) {
    const Date end = ymd(2028, 1, 1);
    std::vector<SimulatedTask> simulated = varietyOfTasks();
    for (SimulatedTask& entry : simulated) {
        if (!entry.rule.empty())
            entry.expected =
                libicalOccurrences(entry.rule, {entry.task.Date, entry.task.Time}, end);
        // Without this check, an empty expansion would agree with a task that never ran.
        ASSERT_FALSE(entry.expected.empty()) << entry.task.Description;
        addTask(entry.task);
    }
    run(ymd(2027, 1, 1), end);

    for (const SimulatedTask& entry : simulated)
        expectPerformed(entry.task.Description, entry.expected,
                        programs.byCommand[entry.task.Command]);
    EXPECT_TRUE(prompter.boxes().empty());
    // History older than 30 days was removed as the year went on.
    for (const ScheduleRecord& task : allTasks())
        if (task.Disabled) {
            // The last simulated day is December 31, so a disabled record may be dated December 1
            // at the earliest.
            EXPECT_GE(task.Date + 30, end - 1) << task.Description;
        }
}

// Occurrences on holidays run on the next (or previous) valid day instead, through the
// one-off copies the exceptions make; the libical occurrences moved by hand are the oracle.
TEST_F(SimulatedYearTest, HolidayShiftsMoveOccurrencesToTheirCopies) {
    const Date end = ymd(2028, 1, 1);
    // May 31, July 5, September 6 and December 27 are Mondays and December 24 is a Friday, so they
    // hit the two tasks. December 23 is a Thursday, put there to make the Friday shift go back two
    // days.
    const std::vector<Date> holidayDates = {ymd(2027, 5, 31),  ymd(2027, 7, 5),
                                            ymd(2027, 9, 6),   ymd(2027, 12, 23),
                                            ymd(2027, 12, 24), ymd(2027, 12, 27)};
    for (Date d : holidayDates) addHoliday(d);
    ScheduleRecord mondays = customTask("Mondays", 1, "week(s)", ymd(2027, 1, 4), hm(9, 0));
    mondays.ExceptHolidays = 1;
    mondays.ShiftType = "Next Day";
    mondays.NoHistory = 1;
    ScheduleRecord fridays = customTask("Fridays", 1, "week(s)", ymd(2027, 1, 8), hm(15, 0));
    fridays.ExceptHolidays = 1;
    fridays.ExceptWeekends = 1;
    fridays.ShiftType = "Previous Day";
    addTask(mondays);
    addTask(fridays);

    const auto moved = [&](const std::string& rule, Moment first, int direction) {
        std::vector<Moment> out;
        for (Moment m : libicalOccurrences(rule, first, end)) {
            // Repeats until the date is free, as a shifted date can be a holiday too. Weekends
            // need no test: a Monday moved forward lands on Tuesday, and a Friday moved back lands
            // on Wednesday at the furthest.
            while (std::find(holidayDates.begin(), holidayDates.end(), m.date) !=
                   holidayDates.end())
                m.date += direction;
            out.push_back(m);
        }
        return out;
    };
    run(ymd(2027, 1, 1), end);
    const std::vector<Moment> expectedMondays =
        moved("FREQ=WEEKLY", {mondays.Date, mondays.Time}, +1);
    const std::vector<Moment> expectedFridays =
        moved("FREQ=WEEKLY", {fridays.Date, fridays.Time}, -1);
    // Checks the oracle itself before it is used. Monday number 21, counted from 0, is May 31 and
    // moves to June 1; Friday number 50 is December 24 and passes December 23 to reach December
    // 22.
    ASSERT_EQ(expectedMondays[21].date, ymd(2027, 6, 1));
    ASSERT_EQ(expectedFridays[50].date, ymd(2027, 12, 22));
    expectPerformed("Mondays", expectedMondays, programs.byCommand["Mondays"]);
    expectPerformed("Fridays", expectedFridays, programs.byCommand["Fridays"]);
}

}  // namespace
}  // namespace qv::test
