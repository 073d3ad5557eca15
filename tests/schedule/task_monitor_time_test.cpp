// The task monitor against the clock's hard cases: a clock that moves between two readings
// (midnight), the exact ten-minute limit of "skip if missed", and the nights daylight-saving
// time begins and ends, in a time zone set by the test.
#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/local_time.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "schedule/task_monitor.h"
#include "schedule_test_support.h"
#include "scripted_prompter.h"

namespace qv::test {
namespace {

// A clock that moves on by `step` hundredths after every reading, as a real one does.
class SteppingClock final : public Clock {
  public:
    Moment moment() const override {
        const Moment read = current;
        current.time += step;
        NormalizeDateTime(current.date, current.time);
        return read;
    }
    void set(Date date, Time time) { current = {date, time}; }

    mutable Moment current;
    Time step = 0;
};

// Sets TZ for the test and restores the one before it.
class TimeZoneScope {
  public:
    explicit TimeZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZoneScope() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

  private:
    std::optional<std::string> previous_;
};

class MonitorTimeTest : public MonitorFixture<SteppingClock> {
  protected:
    // A daily task that is skipped when missed and asks when late by a day.
    std::int32_t addCarefulTask(const char* description, Date date, Time time) {
        ScheduleRecord task = dailyTask(description, "Run Program", date, time);
        task.SkipIfMissed = 1;
        task.Warn = 1;
        return addTask(task);
    }
};

// The due test reads the date and the time together: reading the date at 23:59:59.99 and the
// time a moment later would put the task a whole day off.
TEST_F(MonitorTimeTest, ATaskDueAtTheLastMomentOfTheDayRunsWhenTheClockCrossesMidnight) {
    const std::int32_t id =
        addTask(dailyTask("Last moment", "Run Program", ymd(2026, 12, 14), kLastTimeOfDay));
    clock.step = 1;
    tickAt(ymd(2026, 12, 14), kLastTimeOfDay);
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].taskId, id);
    ASSERT_EQ(history().size(), 1u);
    const ScheduleRecord ran = history()[0];
    // One reading: the next day's date with the next day's time.
    EXPECT_EQ(ran.LastRunDate, ymd(2026, 12, 15));
    EXPECT_LT(ran.LastRunTime, hm(0, 0, 1));
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(MonitorTimeTest, ExactlyTenMinutesLateStillRunsOneHundredthMoreIsSkipped) {
    const std::int32_t onTime = addCarefulTask("On the limit", ymd(2026, 12, 14), hm(9, 0));
    tickAt(ymd(2026, 12, 14), hm(9, 10));
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].taskId, onTime);

    addCarefulTask("Past the limit", ymd(2026, 12, 14), hm(9, 5));
    tickAt(ymd(2026, 12, 14), hm(9, 15) + 1);
    EXPECT_EQ(programs.calls.size(), 1u);
    ASSERT_EQ(history().size(), 2u);
    EXPECT_EQ(history()[1].Description, "(Skipped) Past the limit");
}

// 29 March 2026 in Berlin: the clock goes from 01:59:59 to 03:00:00. A daily 02:30 task is due
// at the jump: it runs once at 03:00, is not late, and nobody is asked about it.
TEST_F(MonitorTimeTest, SpringForwardRunsTheSkippedHourTaskOnceAtThree) {
    const TimeZoneScope zone("Europe/Berlin");
    const std::int32_t id = addCarefulTask("Nightly", ymd(2026, 3, 29), hm(2, 30));
    tickAt(ymd(2026, 3, 29), hm(1, 59, 59));
    EXPECT_TRUE(programs.calls.empty());
    tickAt(ymd(2026, 3, 29), hm(3, 0));
    tickAt(ymd(2026, 3, 29), hm(3, 0, 5));
    tickAt(ymd(2026, 3, 29), hm(3, 30));
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].taskId, id);
    EXPECT_TRUE(prompter.boxes().empty());
    EXPECT_TRUE(log.lines.empty());
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].Description, "Nightly");
    EXPECT_EQ(history()[0].LastRunTime, hm(3, 0));
    EXPECT_EQ(readTask(id).Date, ymd(2026, 3, 30));
    EXPECT_EQ(readTask(id).Time, hm(2, 30));

    // The next night has no jump: half an hour late is missed and skipped.
    tickAt(ymd(2026, 3, 30), hm(3, 0));
    EXPECT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(history().back().Description, "(Skipped) Nightly");
}

// 25 October 2026 in Berlin: the clock goes from 02:59:59 back to 02:00:00 and shows 02:30 twice.
TEST_F(MonitorTimeTest, FallBackRunsTheRepeatedHourTaskOnce) {
    const TimeZoneScope zone("Europe/Berlin");
    const std::int32_t id = addCarefulTask("Nightly", ymd(2026, 10, 25), hm(2, 30));
    for (const Time time : {hm(2, 0), hm(2, 30), hm(2, 45), hm(2, 59, 59),  // summer time
                            hm(2, 0), hm(2, 30), hm(2, 45), hm(3, 0)})      // winter time
        tickAt(ymd(2026, 10, 25), time);
    ASSERT_EQ(programs.calls.size(), 1u);
    EXPECT_EQ(programs.calls[0].taskId, id);
    EXPECT_TRUE(prompter.boxes().empty());
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0].Description, "Nightly");
    EXPECT_EQ(readTask(id).Date, ymd(2026, 10, 26));
}

TEST(LocalTime, RealTimeAcrossTheDaylightSavingChanges) {
    const TimeZoneScope zone("Europe/Berlin");
    // The skipped hour: 02:30 is the moment of the jump, the same instant as 03:00.
    EXPECT_EQ(realHundredthsBetween({ymd(2026, 3, 29), hm(2, 30)}, {ymd(2026, 3, 29), hm(3, 0)}),
              0);
    EXPECT_EQ(realHundredthsBetween({ymd(2026, 3, 29), hm(1, 0)}, {ymd(2026, 3, 29), hm(4, 0)}),
              2 * kHundredthsPerHour);
    // The repeated hour: 01:00 to 04:00 is four hours of real time.
    EXPECT_EQ(realHundredthsBetween({ymd(2026, 10, 25), hm(1, 0)}, {ymd(2026, 10, 25), hm(4, 0)}),
              4 * kHundredthsPerHour);
    EXPECT_EQ(realHundredthsBetween({ymd(2026, 12, 14), timeFromHms(23, 59, 59, 99)},
                                    {ymd(2026, 12, 15), hm(0, 0)}),
              1);
}

TEST(SystemClock, ReadsTheLocalDateAndTime) {
    const QDateTime before = QDateTime::currentDateTime();
    const Moment read = SystemClock().moment();
    const QDateTime after = QDateTime::currentDateTime();
    const auto asQt = [](Moment m) {
        const YearMonthDay d = ymdFromDate(m.date);
        const HourMinuteSecond t = hmsFromTime(m.time);
        return QDateTime(QDate(d.year, d.month, d.day),
                         QTime(t.hour, t.minute, t.second, t.hundredths * 10));
    };
    EXPECT_GE(asQt(read), before.addMSecs(-10));
    EXPECT_LE(asQt(read), after.addMSecs(10));
}

}  // namespace
}  // namespace qv::test
