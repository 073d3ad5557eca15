// The iCalendar mapping in this process, on a real store file: the recurrences of other
// programs' events map to the schedule type that performs them or are refused with the reason,
// To Do items come from VTODOs, a repeated import updates by UID, and each exactly stated
// schedule type is exported as its RRULE and comes back through import unchanged.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/fixed_text.h"
#include "exchange/ical/ical_export.h"
#include "exchange/ical/ical_file_reader.h"
#include "exchange/ical/ical_import.h"
#include "platform/clock.h"
#include "schedule/task_requests.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv::ical {
namespace {

// The body goes in as it stands, directly before END:VCALENDAR, so it has to consist of whole
// components whose last line ends in CRLF.
std::string calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// The extra lines follow SUMMARY unchanged and need their own CRLF. With an empty string the event
// has a UID and a summary but no start.
std::string event(const std::string& uid, const std::string& summary, const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\n" + lines +
           "END:VEVENT\r\n";
}

// Fields of a record may be padded with blanks, so they are compared with their trailing blanks
// removed. The result is a copy and does not depend on the argument's lifetime.
std::string text(const std::string& value) {
    return std::string(withoutTrailingBlanks(value));
}

class IcalCalendar : public ::testing::Test {
  protected:
    void SetUp() override { open(store, "main"); }

    // Also used for the second store of the round trip, hence the name parameter. A failed ASSERT
    // leaves this function only; googletest skips the test body when that happens during SetUp.
    void open(Store& into, const std::string& name) {
        ASSERT_EQ(into.open(dir.file(name + ".db"), StoreFileKind::Main), StoreCode::Ok);
        Table<ScheduleRecord> schedule(into);
        Table<ScriptingRecord> scripting(into);
        Table<HolidaysRecord> holidays(into);
        for (StoreCode code : {schedule.open(), scripting.open(), holidays.open()})
            ASSERT_EQ(code, StoreCode::Ok) << into.lastError().describe();
    }

    // Goes through a real file because the reader takes a path. An unreadable calendar is recorded
    // as a test failure and gives an empty outcome, so callers still get something to look at.
    ImportOutcome import(Store& into, const std::string& calendarText) {
        const std::string path = dir.file("in.ics");
        // Binary mode keeps the CRLF line ends from being translated, and truncation replaces the
        // calendar of the previous import, which used the same name. The temporary stream is
        // closed at the end of this statement, before the file is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << calendarText;
        const ReadCalendar read = readCalendarFile(path);
        EXPECT_NE(read.root, nullptr) << read.problem;
        if (!read.root) return {};
        ImportOutcome outcome = importCalendar(into, read, clock);
        // The parsed tree belongs to this function and is freed only after the import has read it.
        // Callers look at the outcome later, so it must not refer to the tree.
        icalcomponent_free(read.root);
        return outcome;
    }

    // Copies the records in the order forEachTask visits them. The tests lean on that order: one
    // takes the last record as the newest, another compares two stores index by index.
    std::vector<ScheduleRecord> tasks(Store& of) {
        std::vector<ScheduleRecord> all;
        const auto failed =
            forEachTask(of, true, [&](const ScheduleRecord& t) { all.push_back(t); });
        EXPECT_FALSE(failed) << *failed;
        return all;
    }

    // Members are destroyed in reverse order, so the store goes before the folder that holds its
    // file. Keep the folder declared first.
    test::TempFolder dir;
    // The clock stands still at noon on 2029-12-01, earlier than the January 2030 starts used
    // below, so no task in these tests begins in the past.
    ManualClock clock{dateFromYmd(2029, 12, 1), timeFromHms(12, 0)};
    Store store;
};

// One recurrence and the task expected from it. The rule is the bare RRULE value without its
// property name; an empty one stands for an event with no RRULE line at all.
struct MappedRule {
    const char* rule;
    const char* scheduleType;
    std::int32_t every;     // Custom only
    const char* everyType;  // Custom only
    const char* weekdays;   // Sunday first: "0100100" Monday and Thursday
    const char* ordinals;   // 1st, 2nd, 3rd, 4th, last
    bool lastDayOfMonth;
};

// The cases share one store and their tasks pile up, so each case has to add a task of its own and
// then find it at the end of the list.
TEST_F(IcalCalendar, AnotherProgramsRecurrenceBecomesTheScheduleTypeThatPerformsIt) {
    // 2030-01-03 is a Thursday.
    const std::vector<MappedRule> cases = {
        {"", "Once", 0, "", "0000000", "00000", false},
        {"FREQ=MINUTELY;INTERVAL=90", "Custom", 90, "minute(s)", "0000000", "00000", false},
        {"FREQ=HOURLY;INTERVAL=2", "Custom", 2, "hour(s)", "0000000", "00000", false},
        {"FREQ=DAILY", "Custom", 1, "day(s)", "0000000", "00000", false},
        {"FREQ=WEEKLY;INTERVAL=3", "Custom", 3, "week(s)", "0000000", "00000", false},
        {"FREQ=MONTHLY", "Monthly", 0, "", "0000000", "00000", false},
        {"FREQ=MONTHLY;INTERVAL=2", "Custom", 2, "month(s)", "0000000", "00000", false},
        {"FREQ=YEARLY", "Yearly", 0, "", "0000000", "00000", false},
        {"FREQ=WEEKLY;BYDAY=MO,TH", "Day of Week", 0, "", "0100100", "00000", false},
        {"FREQ=DAILY;BYDAY=TH,FR", "Day of Week", 0, "", "0000110", "00000", false},
        {"FREQ=MONTHLY;BYDAY=1TH", "Day of Month", 0, "", "0000100", "10000", false},
        {"FREQ=MONTHLY;BYDAY=-1TH", "Day of Month", 0, "", "0000100", "00001", false},
        {"FREQ=MONTHLY;BYMONTHDAY=-1", "Day of Month", 0, "", "0000000", "00000", true},
    };
    for (const MappedRule& c : cases) {
        SCOPED_TRACE(c.rule);
        // The rule is part of the UID, which makes it differ from case to case; a repeated UID
        // would update the earlier task instead of adding one. It doubles as the summary, which
        // shows that the right task was found.
        const std::string uid = std::string("rule-") + c.rule;
        const std::string rule = *c.rule ? std::string("RRULE:") + c.rule + "\r\n" : "";
        const ImportOutcome outcome =
            import(store, calendar(event(uid, uid, "DTSTART:20300103T083000\r\n" + rule)));
        ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
        ASSERT_TRUE(outcome.refused.empty()) << outcome.refused.front().second;
        EXPECT_EQ(outcome.added, 1);
        const std::vector<ScheduleRecord> all = tasks(store);
        ASSERT_FALSE(all.empty());
        const ScheduleRecord& task = all.back();
        EXPECT_EQ(text(task.Description), uid);
        EXPECT_EQ(text(task.TaskType), "Display Message");
        EXPECT_EQ(text(task.ScheduleType), c.scheduleType);
        EXPECT_EQ(task.Date, dateFromYmd(2030, 1, 3));
        EXPECT_EQ(task.Time, timeFromHms(8, 30));
        // Every and EveryType are compared for Custom alone; in the other rows the 0 and the empty
        // string are just fillers.
        if (std::string(c.scheduleType) == "Custom") {
            EXPECT_EQ(task.Every, c.every);
            EXPECT_EQ(text(task.EveryType), c.everyType);
        }
        // The flags are turned into strings in the layout of the table. For BYDAY=-1TH, Thursday
        // is the fifth day counted from Sunday, giving "0000100", and the last ordinal gives
        // "00001".
        std::string weekdays, ordinals;
        for (std::uint8_t f : {task.Sunday, task.Monday, task.Tuesday, task.Wednesday,
                               task.Thursday, task.Friday, task.Saturday})
            weekdays += f ? '1' : '0';
        for (std::uint8_t f :
             {task.Every1st, task.Every2nd, task.Every3rd, task.Every4th, task.EveryLast})
            ordinals += f ? '1' : '0';
        // Weekday flags are compared only for the two schedule types that use them. The
        // BYMONTHDAY=-1 row is one of these and expects no weekday, just the last-day flag.
        if (std::string(c.scheduleType) == "Day of Week" ||
            std::string(c.scheduleType) == "Day of Month") {
            EXPECT_EQ(weekdays, c.weekdays);
        }
        // Unlike the weekdays, the ordinals and the last-day flag are compared in every case, so a
        // Custom or Yearly task must leave them clear.
        EXPECT_EQ(ordinals, c.ordinals);
        EXPECT_EQ(task.LastDayofMonth != 0, c.lastDayOfMonth);
    }
}

// One calendar holds a good event followed by six that must be refused. The start is Thursday
// 2030-01-03, which is why BYDAY=MO fails for its start while BYDAY=TH fails for its interval.
TEST_F(IcalCalendar, ARecurrenceNoScheduleTypePerformsIsRefusedWithItsReasonAndNothingElseStops) {
    const std::string start = "DTSTART:20300103T083000\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"RRULE:FREQ=DAILY;COUNT=3\r\n", "a recurrence that ends (COUNT or UNTIL)"},
        {"RRULE:FREQ=MONTHLY;BYSETPOS=1;BYDAY=MO\r\n",
         "a recurrence rule with BYMONTH, BYSETPOS or the like"},
        {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TH\r\n",
         "a rule on given days every few days or weeks"},
        {"RRULE:FREQ=WEEKLY;BYDAY=MO\r\n", "a start on a day the rule skips"},
        {"RRULE:FREQ=MONTHLY;BYDAY=5TH\r\n", "a monthly rule on a 5th or every weekday"},
        {"", "no start (DTSTART)"},
    };
    std::string body = event("good", "Good", start);
    // The expected reason also steers the input: the row whose reason is "no start (DTSTART)" gets
    // no DTSTART line. Changing that text in the table means changing it here as well.
    for (std::size_t i = 0; i < cases.size(); ++i)
        body += event("bad-" + std::to_string(i), "Bad " + std::to_string(i),
                      (cases[i].second == "no start (DTSTART)" ? "" : start) + cases[i].first);
    const ImportOutcome outcome = import(store, calendar(body));
    ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
    EXPECT_EQ(outcome.added, 1);
    ASSERT_EQ(outcome.refused.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Refusals are pairs of summary and reason, in the order of the events in the file, so
        // "Bad 3" must carry the reason of the fourth row.
        EXPECT_EQ(outcome.refused[i].first, "Bad " + std::to_string(i));
        EXPECT_EQ(outcome.refused[i].second, cases[i].second);
    }
    ASSERT_EQ(tasks(store).size(), 1u);
}

TEST_F(IcalCalendar, AToDoComesFromAVTodoAndARepeatedImportUpdatesByUid) {
    // Builds the same two items, with fixed UIDs "meeting" and "call", so that a second import
    // meets the UIDs of the first.
    const auto file = [](const std::string& summary, const std::string& todo) {
        return calendar(event("meeting", summary, "DTSTART:20300103T083000\r\n") +
                        "BEGIN:VTODO\r\nUID:call\r\nSUMMARY:" + todo +
                        "\r\nPRIORITY:2\r\nSTATUS:COMPLETED\r\nEND:VTODO\r\n");
    };
    ImportOutcome first = import(store, file("Meeting", "Call back"));
    ASSERT_TRUE(first.failure.empty()) << first.failure;
    EXPECT_EQ(first.added, 2);
    EXPECT_EQ(first.updated, 0);
    ImportOutcome again = import(store, file("Meeting", "Call back"));
    // An updated item counts as added too: the second import reports 2 and 2, while the store
    // still holds one task and one To Do.
    EXPECT_EQ(again.added, 2);
    EXPECT_EQ(again.updated, 2);
    ASSERT_EQ(tasks(store).size(), 1u);
    Table<TodoRecord> todos(store);
    ASSERT_EQ(todos.open(), StoreCode::Ok);
    EXPECT_EQ(todos.count(), 1);
    // Choosing a key and then calling next reads the first record in that key's order, here the
    // only one.
    ASSERT_EQ(todos.set(TodoKey::KeyToDo), StoreCode::Ok);
    ASSERT_EQ(todos.next(), StoreCode::Ok);
    EXPECT_EQ(text(todos.record().ToDo), "Call back");
    EXPECT_EQ(todos.record().Priority, 2);
    EXPECT_EQ(todos.record().Done, 1);
}

// A row serves twice: its fields build the task, and its rule is what the export must contain. The
// name becomes the summary by which the event is found again, so names must be unique.
struct ExportedRule {
    const char* name;
    std::string scheduleType;
    std::int32_t every;
    std::string everyType;
    const char* weekdays;  // Sunday first
    const char* ordinals;  // 1st, 2nd, 3rd, 4th, last
    const char* rrule;     // "" when the task happens once
};

// Tasks are added, exported together, checked through libical and imported into a second, empty
// store. The start is the first Monday of its month, so it satisfies the weekday, every-day and
// first-Monday rows alike.
TEST_F(IcalCalendar, EachExactScheduleIsExportedAsItsRuleAndComesBackUnchanged) {
    // 2030-01-07 is a Monday.
    const std::vector<ExportedRule> cases = {
        {"once", "Once", 0, "", "0000000", "00000", ""},
        {"monthly", "Monthly", 0, "", "0000000", "00000", "FREQ=MONTHLY"},
        {"yearly", "Yearly", 0, "", "0000000", "00000", "FREQ=YEARLY"},
        {"hours", "Custom", 3, "hour(s)", "0000000", "00000", "FREQ=HOURLY;INTERVAL=3"},
        {"weeks", "Custom", 2, "week(s)", "0000000", "00000", "FREQ=WEEKLY;INTERVAL=2"},
        {"weekdays", "Day of Week", 0, "", "0111110", "00000", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
        {"every day", "Day of Week", 0, "", "1111111", "00000", "FREQ=DAILY"},
        {"first monday", "Day of Month", 0, "", "0100000", "10000", "FREQ=MONTHLY;BYDAY=1MO"},
    };
    for (const ExportedRule& c : cases) {
        ScheduleRecord task;
        task.Description = c.name;
        task.TaskType = "Display Message";
        task.Category = "General";
        task.ScheduleType = c.scheduleType;
        task.Every = c.every;
        task.EveryType = c.everyType;
        task.Date = dateFromYmd(2030, 1, 7);
        task.Time = timeFromHms(9, 15);
        std::uint8_t* days[] = {&task.Sunday,   &task.Monday, &task.Tuesday, &task.Wednesday,
                                &task.Thursday, &task.Friday, &task.Saturday};
        // The pointers are in the table's order, Sunday first, so position d of the string sets
        // day d: "0111110" sets Monday to Friday.
        for (int d = 0; d < 7; ++d) *days[d] = c.weekdays[d] == '1';
        std::uint8_t* ordinals[] = {&task.Every1st, &task.Every2nd, &task.Every3rd, &task.Every4th,
                                    &task.EveryLast};
        for (int o = 0; o < 5; ++o) *ordinals[o] = c.ordinals[o] == '1';
        const AddedTask added = addRequestedTask(store, task, clock, clock.moment());
        ASSERT_TRUE(added.error.empty()) << c.name << ": " << added.error;
    }
    const ExportedCalendar exported = exportCalendar(store, clock);
    ASSERT_TRUE(exported.failure.empty()) << exported.failure;
    EXPECT_TRUE(exported.leftOut.empty());
    EXPECT_TRUE(exported.approximate.empty());
    icalcomponent* root = icalparser_parse_string(exported.text.c_str());
    ASSERT_NE(root, nullptr);
    std::size_t events = 0;
    // The loop can only judge events that are present; a missing one shows up in the count
    // compared after it.
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT), ++events) {
        const std::string summary = icalcomponent_get_summary(e);
        const auto c = std::find_if(cases.begin(), cases.end(),
                                    [&](const ExportedRule& r) { return summary == r.name; });
        ASSERT_NE(c, cases.end()) << summary;
        icalproperty* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
        std::string written;
        if (rrule) {
            // The rule is written out again by libical from its parsed form. The returned text
            // lies in memory that libical manages, so it is copied and not freed.
            icalrecurrencetype recurrence = icalproperty_get_rrule(rrule);
            written = icalrecurrencetype_as_string(&recurrence);
        }
        EXPECT_EQ(written, c->rrule) << summary;
    }
    icalcomponent_free(root);
    EXPECT_EQ(events, cases.size());

    Store other;
    open(other, "other");
    const ImportOutcome back = import(other, exported.text);
    ASSERT_TRUE(back.failure.empty()) << back.failure;
    EXPECT_TRUE(back.refused.empty());
    const std::vector<ScheduleRecord> before = tasks(store), after = tasks(other);
    // Must stop the test when the sizes differ, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(text(before[i].Description));
        EXPECT_EQ(text(after[i].Description), text(before[i].Description));
        // The rule alone does not settle this for "every day": it is exported as FREQ=DAILY, which
        // the first test imports as Custom, yet here it must return as Day of Week.
        EXPECT_EQ(text(after[i].ScheduleType), text(before[i].ScheduleType));
        EXPECT_EQ(after[i].Every, before[i].Every);
        EXPECT_EQ(text(after[i].EveryType), text(before[i].EveryType));
        EXPECT_EQ(after[i].Date, before[i].Date);
        EXPECT_EQ(after[i].Time, before[i].Time);
        // Three flags are sampled, and the rows set each of them at least once: Sunday in "every
        // day", Every1st in "first monday". The first element names std::pair so that the others
        // can be plain braces.
        for (auto [a, b] : {std::pair{after[i].Monday, before[i].Monday},
                            {after[i].Sunday, before[i].Sunday},
                            {after[i].Every1st, before[i].Every1st}})
            EXPECT_EQ(a, b);
    }
}

}  // namespace
}  // namespace qv::ical
