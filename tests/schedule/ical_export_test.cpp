// quillvane-cli export --ics and import --ics: each schedule type a recurrence rule states exactly
// is written as RRULE, and the first 50 occurrences libical expands from the file equal
// quillvane-cli next's; the others are marked approximate with the occurrences next lists as
// DTSTART and RDATE; an advance warning becomes a VALARM. Every task comes back through import with
// the same schedule; other programs' events are taken when a schedule type performs them exactly.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/fixed_text.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace {

// The outcome of one CLI run, filled by cli() in this order: exit status, standard output,
// standard error. The -1 is only the value before that.
struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

// The fields are printed as they stand, without zone conversion, so a floating 08:15 stays 08:15.
// The result is 19 characters, "2030-01-07 08:15:00", the same shape next() cuts from the CLI's
// lines; the two are compared as text and sort in time order.
std::string format(const icaltimetype& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

// The first 50 occurrences of an event as libical expands it, RDATE and EXDATE included.
std::vector<std::string> expanded(icalcomponent* event) {
    // DTSTART anchors everything below: the rule iterator counts from it and the window opens just
    // before it.
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // A window that holds 50 of them: the rule's own, as many more as are excluded, and every
    // added date.
    std::size_t wanted = 50;
    // Each excluded date can take one occurrence away from the rule, so the walk has to go that
    // much further to leave 50. "Not on holidays" has nine EXDATEs: 59 occurrences are walked, up
    // to 25 January 20:00, six of them are excluded inside that span, and the remaining 53 are cut
    // to 50 at the end.
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        ++wanted;
    // Without an RRULE the window stays at the start until an RDATE widens it.
    icaltimetype end = start;
    if (icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecur_iterator* iterator = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
        // The exported rules have no COUNT or UNTIL, so the countdown is what ends the walk. A
        // null time ends it earlier when the iterator has nothing more to give. The last time seen
        // becomes the provisional end of the window.
        for (icaltimetype t = icalrecur_iterator_next(iterator);
             !icaltime_is_null_time(t) && wanted > 0;
             t = icalrecur_iterator_next(iterator), --wanted)
            end = t;
        icalrecur_iterator_free(iterator);
    }
    // An added date may lie after the last rule occurrence walked; the end moves out to the latest
    // one so that none is cut off.
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY))
        if (icaltime_compare(icalproperty_get_rdate(p).time, end) > 0)
            end = icalproperty_get_rdate(p).time;
    // One second more, so that an occurrence exactly at the end still falls inside the window.
    icaltime_adjust(&end, 0, 0, 0, 1);
    // A span without a length is taken only when it starts after the window does.
    icaltimetype from = start;
    icaltime_adjust(&from, 0, 0, 0, -1);
    std::vector<std::string> out;
    // libical applies RRULE, RDATE and EXDATE here and calls back once for each occurrence left.
    // The callback is a plain C function pointer, so the lambda captures nothing and reaches the
    // result through the data pointer.
    icalcomponent_foreach_recurrence(
        event, from, end,
        [](icalcomponent*, icaltime_span* span, void* data) {
            // Floating times come as if they were UTC.
            const icaltimetype t =
                icaltime_from_timet_with_zone(span->start, 0, icaltimezone_get_utc_timezone());
            static_cast<std::vector<std::string>*>(data)->push_back(format(t));
        },
        &out);
    // Added dates need not be reported in their place among the rule's own, so the list is sorted
    // before it is cut. Cutting first could drop an early moved date and keep a later regular one.
    std::sort(out.begin(), out.end());
    if (out.size() > 50) out.resize(50);
    return out;
}

// Writes the holidays straight into the main store of a data folder. It returns void because the
// ASSERT macros leave the function with a bare return; a failure therefore ends this helper, not
// the test that called it. The store goes out of scope on return, before the next CLI process
// opens the same folder.
void addHolidays(const std::string& data, const std::vector<qv::Date>& dates) {
    qv::Store store;
    ASSERT_EQ(store.open(qv::mainStorePath(data), qv::StoreFileKind::Main), qv::StoreCode::Ok);
    qv::Table<qv::HolidaysRecord> holidays(store);
    ASSERT_EQ(holidays.open(), qv::StoreCode::Ok);
    for (qv::Date date : dates) {
        qv::HolidaysRecord holiday;
        holiday.HolidayDate = date;
        holiday.Holiday = "Closed";
        ASSERT_EQ(holidays.add(holiday), qv::StoreCode::Ok);
    }
}

// Runs the real CLI as a child process against a data folder inside a temporary folder. The folder
// member says which data folder is meant, and data(), cli() and the helpers built on them follow
// it, so one test can export from one folder and import into another.
class IcalExport : public ::testing::Test {
  protected:
    // Opens the store once before the test body, so a folder whose store cannot be opened fails
    // here and not as an odd CLI message later.
    void SetUp() override {
        std::filesystem::create_directories(data());
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
    }
    // Built anew on each call, so a change of folder takes effect with the next command.
    std::string data() const { return dir.path() + "/" + folder; }
    // Switches later commands to another data folder. The former one stays on disk, and so does an
    // exported file, which lies beside the data folders and not in them.
    void useFolder(const std::string& name) {
        folder = name;
        std::filesystem::create_directories(data());
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
    }
    // Description -> "next\ttask type\tschedule type" and the next 20 occurrences from
    // 2030-01-01, of every enabled task.
    std::map<std::string, std::string> schedules() {
        // Keyed by description because identities may differ after an import. Two tasks with the
        // same description would collapse into one entry, so the descriptions in a test must be
        // distinct.
        std::map<std::string, std::string> out;
        std::istringstream lines(cli({"tasks"}).out);
        for (std::string line; std::getline(lines, line);) {
            // Column 0 is the identity, used only to ask for the occurrences; 1 to 3 are the next
            // time and the two types; 5 is the description. Column 4 is not compared.
            const QStringList fields = QString::fromStdString(line).split('\t');
            std::string occurrences;
            // A fixed starting point keeps the lists of both folders comparable whatever the day
            // of the run.
            for (const std::string& o : next(fields[0].toStdString(), {"2030-01-01", "00:00"}))
                occurrences += o + ";";
            // One occurrence takes 19 characters and a semicolon, 20 in all, so 20 * 20 characters
            // are the first 20 of the 50 listed. A Once task has a shorter string, which substr
            // returns whole.
            out[fields[5].toStdString()] =
                (fields[1] + "\t" + fields[2] + "\t" + fields[3]).toStdString() + "\t" +
                occurrences.substr(0, 20 * 20);
        }
        return out;
    }
    // The data folder goes before the command's own arguments. QProcess buffers both output
    // channels while it waits, so a long listing does not block the child; the wait ends after 60
    // seconds at the latest.
    CliResult cli(const QStringList& args) {
        QProcess p;
        p.start(QString::fromStdString(QV_CLI_PATH),
                QStringList{"--data", QString::fromStdString(data())} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }
    // Adds a task; its identity.
    std::string add(const QStringList& fields) {
        // The task type comes first and is the same for every task added here, so the callers
        // state only the schedule. EXPECT is used because ASSERT cannot leave a function that
        // returns a value.
        const CliResult added = cli(QStringList{"add", "SCH:TaskType=Run Program"} + fields);
        EXPECT_EQ(added.code, 0) << added.err;
        std::string id = added.out;
        // Cuts the newline after the printed identity. For empty output find_last_not_of gives
        // npos, npos + 1 wraps to 0, and the erase leaves an empty string.
        id.erase(id.find_last_not_of("\n") + 1);
        return id;
    }
    // "YYYY-MM-DD HH:MM:SS" of each of next's lines.
    std::vector<std::string> next(const std::string& id, const std::vector<std::string>& from) {
        // The 50 matches the length expanded() cuts to, so both lists can be compared whole.
        QStringList args{"next", QString::fromStdString(id), "--count", "50"};
        // from is either empty, which leaves the starting point to the CLI, or a date and a time
        // in that order.
        if (!from.empty())
            args << "--from" << QString::fromStdString(from[0]) << QString::fromStdString(from[1]);
        const CliResult listed = cli(args);
        EXPECT_EQ(listed.code, 0) << listed.err;
        std::vector<std::string> out;
        std::istringstream lines(listed.out);
        // Date, blank and time are 10 + 1 + 8 = 19 characters; whatever follows them on the line
        // is dropped.
        for (std::string line; std::getline(lines, line);) out.push_back(line.substr(0, 19));
        return out;
    }

    // Holds the data folders and the calendar files of one test; gtest builds a new fixture, and
    // so a new folder, for each test.
    qv::test::TempFolder dir;
    std::string folder = "data";
};

// Adds all tasks first, exports them once, then checks each event by the identity in its UID
// against either the expected rule or the approximate list. The same file is then imported twice,
// into a folder without the holidays and into one that has them.
TEST_F(IcalExport, ExactSchedulesExpandAsNextSaysAndTheRestAreMarkedApproximate) {
    std::map<std::string, std::string> rules;  // id -> expected RRULE ("" for once)
    // Adds a task and files the expected rule under the identity the CLI gave it, which is how the
    // loop over the events finds it again.
    const auto exact = [&](const std::string& rule, const QStringList& fields) {
        rules[add(fields)] = rule;
    };
    exact("", {"SCH:Description=Once", "SCH:ScheduleType=Once", "SCH:Date=2030-05-05",
               "SCH:Time=05:05"});
    // No BYMONTHDAY is needed: the day comes from DTSTART, and each month has a 15th.
    exact("FREQ=MONTHLY", {"SCH:Description=Fifteenth", "SCH:ScheduleType=Monthly",
                           "SCH:Date=2030-01-15", "SCH:Time=12:00"});
    exact("FREQ=YEARLY", {"SCH:Description=Independence", "SCH:ScheduleType=Yearly",
                          "SCH:Date=2030-07-04", "SCH:Time=11:11"});
    // 7 January 2030 is a Monday, so the start is itself an occurrence and needs no exclusion.
    exact("FREQ=WEEKLY;BYDAY=MO,WE,FR",
          {"SCH:Description=Mon Wed Fri", "SCH:ScheduleType=Day of Week", "SCH:Monday=1",
           "SCH:Wednesday=1", "SCH:Friday=1", "SCH:Date=2030-01-07", "SCH:Time=08:15"});
    // All seven days together are written as a daily rule, not as a weekly one with seven days.
    exact("FREQ=DAILY",
          {"SCH:Description=Every day", "SCH:ScheduleType=Day of Week", "SCH:Sunday=1",
           "SCH:Monday=1", "SCH:Tuesday=1", "SCH:Wednesday=1", "SCH:Thursday=1", "SCH:Friday=1",
           "SCH:Saturday=1", "SCH:Date=2030-01-01", "SCH:Time=07:00"});
    exact("FREQ=MONTHLY;BYDAY=1MO",
          {"SCH:Description=First Monday", "SCH:ScheduleType=Day of Month", "SCH:Monday=1",
           "SCH:Every1st=1", "SCH:Date=2030-01-07", "SCH:Time=09:05"});
    // Rules are compared as text, so the order of the days counts: both Tuesdays, then both
    // Thursdays.
    exact("FREQ=MONTHLY;BYDAY=2TU,4TU,2TH,4TH",
          {"SCH:Description=2nd 4th Tue Thu", "SCH:ScheduleType=Day of Month", "SCH:Tuesday=1",
           "SCH:Thursday=1", "SCH:Every2nd=1", "SCH:Every4th=1", "SCH:Date=2030-01-08",
           "SCH:Time=10:10"});
    // Counted from the end, because a month has four or five Fridays; 25 January is the last one
    // of its month.
    exact("FREQ=MONTHLY;BYDAY=-1FR",
          {"SCH:Description=Last Friday", "SCH:ScheduleType=Day of Month", "SCH:Friday=1",
           "SCH:EveryLast=1", "SCH:Date=2030-01-25", "SCH:Time=16:30"});
    // Counting from the end makes this exact. A plain FREQ=MONTHLY from 31 January would pass over
    // the months without a 31st.
    exact("FREQ=MONTHLY;BYMONTHDAY=-1",
          {"SCH:Description=Month end", "SCH:ScheduleType=Day of Month", "SCH:LastDayofMonth=1",
           "SCH:Date=2030-01-31", "SCH:Time=17:00"});
    // Minutes stay minutes (90, not an hour and a half), and an interval of 1 is left out because
    // it is what a rule means without INTERVAL.
    const std::pair<const char*, const char*> custom[] = {
        {"FREQ=MINUTELY;INTERVAL=90", "90 minute(s)"}, {"FREQ=HOURLY;INTERVAL=7", "7 hour(s)"},
        {"FREQ=DAILY;INTERVAL=3", "3 day(s)"},         {"FREQ=WEEKLY;INTERVAL=2", "2 week(s)"},
        {"FREQ=MONTHLY;INTERVAL=2", "2 month(s)"},     {"FREQ=YEARLY", "1 year(s)"}};
    for (const auto& [rule, every] : custom) {
        const QString text = every;
        // Splits "90 minute(s)" at the blank: section 0 to 0 gives "90" for SCH:Every, section 1
        // onwards gives "minute(s)" for SCH:EveryType.
        exact(rule,
              {"SCH:Description=Every " + text, "SCH:ScheduleType=Custom",
               "SCH:Every=" + text.section(' ', 0, 0), "SCH:EveryType=" + text.section(' ', 1),
               "SCH:Date=2030-01-10", "SCH:Time=13:13"});
    }
    // Known exception dates: EXDATE for an occurrence passed over, RDATE for one moved (its
    // one-off copy is no event of its own).
    const std::vector<qv::Date> holidays = {
        qv::dateFromYmd(2030, 1, 9), qv::dateFromYmd(2030, 1, 21), qv::dateFromYmd(2030, 2, 18)};
    // A Wednesday and two Mondays. The tasks added above do not set ExceptHolidays, so their rules
    // need no exceptions for these days.
    addHolidays(data(), holidays);
    exact("FREQ=WEEKLY;BYDAY=MO,WE,FR",
          {"SCH:Description=Skipped once", "SCH:ScheduleType=Day of Week", "SCH:Monday=1",
           "SCH:Wednesday=1", "SCH:Friday=1", "SCH:SkipNextTime=1", "SCH:Date=2030-01-07",
           "SCH:Time=08:15"});
    // Seven-hour steps from 8 January 22:00 meet each holiday three times: 05:00, 12:00 and 19:00
    // on 9 January, then 04:00, 11:00 and 18:00 on both 21 January and 18 February. That makes the
    // nine EXDATEs expected below.
    exact("FREQ=HOURLY;INTERVAL=7",
          {"SCH:Description=Not on holidays", "SCH:ScheduleType=Custom", "SCH:Every=7",
           "SCH:EveryType=hour(s)", "SCH:ExceptHolidays=1",
           "SCH:ShiftType=Skip (to Next Valid Day)", "SCH:Date=2030-01-08", "SCH:Time=22:00"});
    // The start itself is the holiday. No later 9th is in the list, so a single EXDATE is enough.
    exact("FREQ=MONTHLY",
          {"SCH:Description=Ninth but holiday", "SCH:ScheduleType=Monthly", "SCH:ExceptHolidays=1",
           "SCH:ShiftType=Skip (to Next Valid Day)", "SCH:Date=2030-01-09", "SCH:Time=12:00"});
    // Starts on the second holiday, so 9 January plays no part. 21 January moves to the 22nd and
    // 18 February to the 19th, both Tuesdays outside the rule: two EXDATEs and two RDATEs.
    const std::string moved =
        add({"SCH:Description=Moved off holidays", "SCH:ScheduleType=Day of Week", "SCH:Monday=1",
             "SCH:Wednesday=1", "SCH:Friday=1", "SCH:ExceptHolidays=1", "SCH:ShiftType=Next Day",
             "SCH:Date=2030-01-21", "SCH:Time=09:00"});
    rules[moved] = "FREQ=WEEKLY;BYDAY=MO,WE,FR";
    // Excepted weekends or weekdays skipped: the rule keeps the other days.
    const QStringList weekdaysOnly = {"SCH:ExceptWeekends=1",
                                      "SCH:ShiftType=Skip (to Next Valid Day)"};
    exact(
        "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR",
        QStringList{"SCH:Description=Weekdays only", "SCH:ScheduleType=Day of Week", "SCH:Sunday=1",
                    "SCH:Monday=1", "SCH:Tuesday=1", "SCH:Wednesday=1", "SCH:Thursday=1",
                    "SCH:Friday=1", "SCH:Saturday=1", "SCH:Date=2030-01-02", "SCH:Time=06:00"} +
            weekdaysOnly);
    // The 90 minutes go on counting through the weekend. Friday 4 January has 20:00, 21:30 and
    // 23:00; the next weekday time is Monday 00:30, 35 steps after the start, not Monday 00:00.
    exact(
        "FREQ=MINUTELY;INTERVAL=90;BYDAY=MO,TU,WE,TH,FR",
        QStringList{"SCH:Description=Weekday 90 minutes", "SCH:ScheduleType=Custom", "SCH:Every=90",
                    "SCH:EveryType=minute(s)", "SCH:Date=2030-01-04", "SCH:Time=20:00"} +
            weekdaysOnly);
    // BYMONTHDAY has to be written out here: with BYDAY alone a monthly rule would mean every
    // weekday of the month. DTSTART counts as an occurrence even where the rule does not match it,
    // so the Saturday start is excluded by an EXDATE.
    exact("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYMONTHDAY=5",
          QStringList{"SCH:Description=Fifth on weekdays", "SCH:ScheduleType=Monthly",
                      "SCH:Date=2030-01-05", "SCH:Time=10:00"} +
              weekdaysOnly);
    // Monday is ticked but excepted as a weekday, which leaves only Saturday for the rule.
    exact("FREQ=WEEKLY;BYDAY=SA",
          {"SCH:Description=Saturdays only", "SCH:ScheduleType=Day of Week", "SCH:Monday=1",
           "SCH:Saturday=1", "SCH:ExceptWeekdays=1", "SCH:ShiftType=Skip (to Next Valid Day)",
           "SCH:Date=2030-01-05", "SCH:Time=10:00"});
    // Month and day are both named, since a yearly rule with BYDAY alone would take every weekend
    // of the year. 1 June 2030 is a Saturday, so the start fits the rule and needs no EXDATE.
    exact(
        "FREQ=YEARLY;BYDAY=SA,SU;BYMONTHDAY=1;BYMONTH=6",
        {"SCH:Description=June 1st at weekends", "SCH:ScheduleType=Yearly", "SCH:ExceptWeekdays=1",
         "SCH:ShiftType=Skip (to Next Valid Day)", "SCH:Date=2030-06-01", "SCH:Time=10:00"});
    // Dates each task passes over or moves to.
    const std::map<std::string, std::pair<int, int>> knownDates = {
        {"Skipped once", {1, 0}},
        {"Not on holidays", {3 + 3 + 3, 0}},
        {"Ninth but holiday", {1, 0}},
        {"Moved off holidays", {2, 2}},
        {"Fifth on weekdays", {1, 0}}};  // 5 January 2030 is a Saturday
    // A monthly rule from the 31st skips shorter months, so it does not count as an exact
    // statement of the first task. The order of the two matters: the check of the export's message
    // refers to them by index.
    std::vector<std::string> approximate = {
        add({"SCH:Description=Thirty-first", "SCH:ScheduleType=Monthly", "SCH:Date=2030-01-31",
             "SCH:Time=18:00"}),
        // A weekend occurrence moved to Monday needs a copy every week.
        add({"SCH:Description=Moved off weekends", "SCH:ScheduleType=Day of Week", "SCH:Sunday=1",
             "SCH:Monday=1", "SCH:Tuesday=1", "SCH:Wednesday=1", "SCH:Thursday=1", "SCH:Friday=1",
             "SCH:Saturday=1", "SCH:ExceptWeekends=1", "SCH:ShiftType=Next Day",
             "SCH:Date=2030-01-02", "SCH:Time=06:00"})};
    const std::string warned = add({"SCH:Description=Warned", "SCH:ScheduleType=Yearly",
                                    "SCH:Date=2030-03-03", "SCH:Time=09:00", "SCH:Warn=1",
                                    "SCH:AdvanceWarnDate=2030-03-02", "SCH:AdvanceWarnTime=08:30"});
    rules[warned] = "FREQ=YEARLY";

    const std::string file = dir.path() + "/tasks.ics";
    const CliResult exported = cli({"export", "--ics", QString::fromStdString(file)});
    // Approximate tasks do not make the export fail; the status stays 0 and standard error names
    // them. The second is due on 2 January and the first on the 31st, so they appear in reverse
    // order of adding.
    ASSERT_EQ(exported.code, 0) << exported.err;
    // Listed in the order of their next occurrence.
    EXPECT_NE(exported.err.find("tasks " + approximate[1] + "," + approximate[0] + "\n"),
              std::string::npos)
        << exported.err;

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The parsed tree belongs to this test until icalcomponent_free below; the events and
    // properties taken from it are borrowed.
    icalcomponent* calendar = icalparser_parse_string(text.str().c_str());
    ASSERT_NE(calendar, nullptr);
    int events = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        ++events;
        std::string id = icalcomponent_get_uid(event);
        // Takes the identity out of the UID: five characters stand before it and an @ after it.
        // With the @ at position 7 the length is 7 - 5 = 2, a two-digit identity.
        id = id.substr(5, id.find('@') - 5);
        const icaltimetype start = icalcomponent_get_dtstart(event);
        // Begins as the DTSTART alone, which is already the full list for a Once task. The
        // approximate branch appends the RDATEs to it; the rule branch replaces it with the
        // expansion.
        std::vector<std::string> fromFile{format(start)};
        icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        const bool isApproximate =
            std::find(approximate.begin(), approximate.end(), id) != approximate.end();
        // DTSTART and the RDATEs must be the very list next gives without a starting point.
        // Nothing is sorted here, so the added dates must also stand in time order.
        if (isApproximate) {
            EXPECT_EQ(rrule, nullptr) << id;
            for (icalproperty* rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
                 rdate; rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY))
                fromFile.push_back(format(icalproperty_get_rdate(rdate).time));
            EXPECT_NE(text.str().find("X-QUILLVANE-APPROXIMATE:TRUE"), std::string::npos);
            EXPECT_EQ(fromFile, next(id, {})) << id;
            // The checks below do not apply: this identity is not in rules, and its RDATEs are the
            // schedule itself, not exceptions to one.
            continue;
        }
        // Must come before rules[id], which would insert an empty rule for an unknown identity;
        // that would read as a Once task and raise the count compared after the loop.
        ASSERT_TRUE(rules.count(id)) << id;
        if (rules[id].empty()) {
            EXPECT_EQ(rrule, nullptr) << id;
        } else {
            ASSERT_NE(rrule, nullptr) << id;
            // libical writes the parsed rule out again, so the comparison is with what a reader
            // understands. The string it returns is libical's own buffer and is not freed here.
            const icalrecurrencetype recurrence = icalproperty_get_rrule(rrule);
            EXPECT_EQ(icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&recurrence)),
                      rules[id]);
            fromFile = expanded(event);
            // Without this, an expansion and a listing that both stopped early would still count
            // as equal.
            EXPECT_EQ(fromFile.size(), 50u) << id;
        }
        const std::string summary = icalcomponent_get_summary(event);
        // A task missing from the table must have neither excluded nor added dates.
        const auto dates = knownDates.count(summary) ? knownDates.at(summary) : std::pair{0, 0};
        EXPECT_EQ(icalcomponent_count_properties(event, ICAL_EXDATE_PROPERTY), dates.first)
            << summary;
        EXPECT_EQ(icalcomponent_count_properties(event, ICAL_RDATE_PROPERTY), dates.second)
            << summary;
        // next starts at the event's own DTSTART, so both lists begin at the same occurrence
        // whatever today is. "2030-01-07 08:15:00" splits into its first 10 characters and those
        // from position 11.
        const std::string first = format(start);
        EXPECT_EQ(fromFile, next(id, {first.substr(0, 10), first.substr(11)})) << rules[id];

        icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
        // Checks both directions: the warned task has an alarm and no other event with a rule or a
        // single date has one.
        EXPECT_EQ(alarm != nullptr, id == warned) << id;
        if (alarm) {
            const icaltriggertype trigger = icalproperty_get_trigger(
                icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
            // From 2 March 08:30 to 3 March 09:00 is a day and half an hour, 88200 seconds; the
            // minus sign puts the alarm before the start.
            EXPECT_EQ(icaldurationtype_as_int(trigger.duration), -(24 * 3600 + 30 * 60));
        }
    }
    // 25 exact tasks and 2 approximate ones. The copies of moved occurrences must not add events.
    EXPECT_EQ(events, static_cast<int>(rules.size() + approximate.size()));
    icalcomponent_free(calendar);

    // Back through import into a fresh folder: the same schedules, the same occurrences.
    const auto original = schedules();
    // Read while the exporting folder is still the current one. An equal count also proves that no
    // two descriptions collapsed in the map.
    EXPECT_EQ(original.size(), static_cast<std::size_t>(events));
    // Without those holidays the dates they pass over or move cannot be held.
    useFolder("no holidays");
    const CliResult withoutHolidays = cli({"import", "--ics", QString::fromStdString(file)});
    // A partly refused file gives status 1, though the other events are kept. "Ninth but holiday"
    // still comes in: its only exclusion can be held as a skipped next occurrence, while nine
    // exclusions or two moves cannot.
    EXPECT_EQ(withoutHolidays.code, 1);
    for (const char* refused : {"Not on holidays", "Moved off holidays"})
        EXPECT_NE(withoutHolidays.err.find("not imported \"" + std::string(refused) +
                                           "\": added or excluded dates"),
                  std::string::npos)
            << withoutHolidays.err;
    EXPECT_EQ(withoutHolidays.out, std::to_string(events - 2) + " imported, 2 not imported\n");
    useFolder("imported");
    // After the switch, because data() must already name the new folder, and before the import,
    // which compares the dates with the holidays stored there.
    addHolidays(data(), holidays);
    const CliResult imported = cli({"import", "--ics", QString::fromStdString(file)});
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(imported.out, std::to_string(events) + " imported, 0 not imported\n");
    const auto back = schedules();
    // Together with the lookups below this rules out additional tasks, not only missing ones.
    EXPECT_EQ(back.size(), original.size());
    for (const auto& [description, schedule] : original) {
        // Stops before at(), which would throw for a description that is not there.
        ASSERT_TRUE(back.count(description)) << description;
        EXPECT_EQ(back.at(description), schedule) << description;
    }
}

// One task that cannot be written must not cost the others their place in the file.
TEST_F(IcalExport, ATaskDatedPastTheStoredRangeIsNamedAndLeftOut) {
    add({"SCH:Description=Kept", "SCH:ScheduleType=Once", "SCH:Date=2030-05-05", "SCH:Time=05:05"});
    {
        // Stored before dates were checked.
        qv::Store store;
        // Writes through the table, past the CLI's own date checks. The block ends the store's
        // life before the export runs.
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
        qv::Table<qv::ScheduleRecord> tasks(store);
        ASSERT_EQ(tasks.open(), qv::StoreCode::Ok);
        qv::ScheduleRecord far;
        // A direct insert brings its own identity; the expected message names the task by it.
        far.ID = 2;
        far.Description = "Far";
        far.TaskType = "None";
        far.ScheduleType = "Once";
        far.Date = qv::dateFromYmd(9999, 12, 31);
        far.Time = qv::timeFromHms(9, 0);
        ASSERT_EQ(tasks.add(far), qv::StoreCode::Ok);
    }
    const std::string file = dir.path() + "/tasks.ics";
    const CliResult exported = cli({"export", "--ics", QString::fromStdString(file)});
    // Status 1 tells that something was left out; the file is written all the same, with the task
    // that could be exported.
    EXPECT_EQ(exported.code, 1);
    EXPECT_EQ(exported.err,
              "quillvane-cli: not exported task 2: its date 9999-12-31 lies outside 1801-01-01 "
              "to 2099-12-31\n");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("SUMMARY:Kept"), std::string::npos);
    EXPECT_EQ(text.str().find("SUMMARY:Far"), std::string::npos);
    // The task left out must not appear with a zeroed start date either.
    EXPECT_EQ(text.str().find("DTSTART:0000"), std::string::npos);
}

TEST_F(IcalExport, ImportTakesWhatASchedulePerformsExactlyAndNamesTheRest) {
    // Times in a named zone arrive in the local time of the desktop; here UTC.
    ::setenv("TZ", "UTC", 1);
    const std::string file = dir.path() + "/other.ics";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // CLI reads it. It holds ten events and one To Do item.
    std::ofstream(file) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
                           "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Gym\r\nDTSTART:20300101T083000\r\n"
                           "RRULE:FREQ=WEEKLY;BYDAY=TU,TH\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:b\r\nSUMMARY:Five times\r\n"
                           "DTSTART:20300101T090000\r\nRRULE:FREQ=DAILY;COUNT=5\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:c\r\nSUMMARY:Rent\r\nDTSTART:20300131T090000\r\n"
                           "RRULE:FREQ=MONTHLY\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:d\r\nSUMMARY:Dentist\r\nDESCRIPTION:Bring the "
                           "card\r\nDTSTART:20300204T150000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                           "DESCRIPTION:x\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:f\r\nSUMMARY:Call Berlin\r\n"
                           "DTSTART;TZID=Europe/Berlin:20300107T090000\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:g\r\nSUMMARY:Call Mars\r\n"
                           "DTSTART;TZID=Mars/Olympus:20300107T090000\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:h\r\nSUMMARY:Not the first\r\n"
                           "DTSTART:20300107T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
                           "EXDATE:20300107T100000\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:i\r\nSUMMARY:Review moved\r\n"
                           "DTSTART:20300108T140000\r\nRRULE:FREQ=WEEKLY;BYDAY=TU\r\n"
                           "EXDATE:20300108T140000\r\nRDATE:20300109T140000\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:j\r\nSUMMARY:Not on the 3rd\r\n"
                           "DTSTART:20300101T070000\r\nRRULE:FREQ=DAILY\r\n"
                           "EXDATE:20300103T070000\r\nEND:VEVENT\r\n"
                           "BEGIN:VEVENT\r\nUID:k\r\nSUMMARY:Weekday stand-up\r\n"
                           "DTSTART:20300102T090000\r\n"
                           "RRULE:FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR\r\nEND:VEVENT\r\n"
                           "BEGIN:VTODO\r\nUID:e\r\nSUMMARY:Buy stamps\r\nPRIORITY:3\r\n"
                           "END:VTODO\r\nEND:VCALENDAR\r\n";
    const CliResult imported = cli({"import", "--ics", QString::fromStdString(file)});
    EXPECT_EQ(imported.code, 1);
    // Seven are Gym, Dentist, Call Berlin, Not the first, Review moved, Weekday stand-up and the
    // To Do item. Review moved counts once although it becomes two tasks.
    EXPECT_EQ(imported.out, "7 imported, 4 not imported\n");
    EXPECT_EQ(imported.err,
              "quillvane-cli: not imported \"Five times\": a recurrence that ends (COUNT or "
              "UNTIL)\n"
              "quillvane-cli: not imported \"Rent\": a monthly rule from the 29th, 30th or 31st\n"
              "quillvane-cli: not imported \"Call Mars\": a start in an unknown time zone\n"
              "quillvane-cli: not imported \"Not on the 3rd\": added or excluded dates (RDATE, "
              "EXDATE) other than a skipped next occurrence, one moved occurrence and this data "
              "folder's holidays\n");
    // Identities follow the order in the file and refused events use none up, while the lines are
    // sorted by time. 09:00 in Berlin in January is 08:00 UTC. Tasks 4 and 5 still show their
    // excluded first date here; only next tells that it is not performed.
    const CliResult listed = cli({"tasks"});
    EXPECT_EQ(listed.out,
              "1\t2030-01-01 08:30:00\tDisplay Message\tDay of Week\tGeneral\tGym\n"
              "7\t2030-01-02 09:00:00\tDisplay Message\tDay of Week\tGeneral\tWeekday stand-up\n"
              "3\t2030-01-07 08:00:00\tDisplay Message\tOnce\tGeneral\tCall Berlin\n"
              "4\t2030-01-07 10:00:00\tDisplay Message\tDay of Week\tGeneral\tNot the first\n"
              "5\t2030-01-08 14:00:00\tDisplay Message\tDay of Week\tGeneral\tReview moved\n"
              "6\t2030-01-09 14:00:00\tDisplay Message\tOnce\tGeneral\tReview moved\n"
              "2\t2030-02-04 15:00:00\tDisplay Message\tOnce\tGeneral\tDentist\n");
    EXPECT_EQ(next("1", {"2030-01-01", "00:00"}).size(), 50u);
    // Tuesday 1, Thursday 3 and Tuesday 8 January: the third occurrence has index 2.
    EXPECT_EQ(next("1", {"2030-01-01", "00:00"})[2], "2030-01-08 08:30:00");
    // The excluded first occurrence is passed over; the added date is the moved occurrence's
    // one-off copy.
    EXPECT_EQ(next("4", {"2030-01-01", "00:00"})[0], "2030-01-14 10:00:00");
    // The occurrence of 8 January appears at its moved time on the 9th, then the rule goes on with
    // Tuesday the 15th.
    const std::vector<std::string> review = next("5", {"2030-01-01", "00:00"});
    EXPECT_EQ(std::vector<std::string>(review.begin(), review.begin() + 3),
              (std::vector<std::string>{"2030-01-09 14:00:00", "2030-01-15 14:00:00",
                                        "2030-01-22 14:00:00"}));

    qv::Store store;
    ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main), qv::StoreCode::Ok);
    qv::Table<qv::ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), qv::StoreCode::Ok);
    // Task 2 is Dentist. Its message and warning do not show in the task listing, so they are read
    // from the store.
    ASSERT_EQ(tasks.get(qv::ScheduleKey::KeyID, {std::int64_t{2}}), qv::StoreCode::Ok);
    EXPECT_EQ(tasks.record().Message, "Bring the card");
    EXPECT_EQ(tasks.record().Warn, 1);
    // One hour before 15:00, from TRIGGER:-PT1H.
    EXPECT_EQ(tasks.record().AdvanceWarnTime, qv::timeFromHms(14, 0, 0));
    qv::Table<qv::TodoRecord> todos(store);
    ASSERT_EQ(todos.open(), qv::StoreCode::Ok);
    ASSERT_EQ(todos.set(qv::TodoKey::KeyPriority), qv::StoreCode::Ok);
    // After set() chooses the key order, next() steps to its first record, here the only To Do
    // item.
    ASSERT_EQ(todos.next(), qv::StoreCode::Ok);
    EXPECT_EQ(std::string(qv::withoutTrailingBlanks(todos.record().ToDo)), "Buy stamps");
    EXPECT_EQ(todos.record().Priority, 3);
}

}  // namespace
