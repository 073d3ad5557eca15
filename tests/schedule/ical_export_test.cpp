// quillvane-cli export --ics: each schedule type a recurrence rule states exactly is written as
// RRULE, and the first 50 occurrences libical expands from the file equal quillvane-cli next's;
// the others are marked approximate with the occurrences next lists as DTSTART and RDATE; an
// advance warning becomes a VALARM.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "store/store.h"
#include "temp_folder.h"

namespace {

struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

std::string format(const icaltimetype& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

class IcalExport : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(data());
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
    }
    std::string data() const { return dir.path() + "/data"; }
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
        const CliResult added = cli(QStringList{"add", "SCH:TaskType=Run Program"} + fields);
        EXPECT_EQ(added.code, 0) << added.err;
        std::string id = added.out;
        id.erase(id.find_last_not_of("\n") + 1);
        return id;
    }
    // "YYYY-MM-DD HH:MM:SS" of each of next's lines.
    std::vector<std::string> next(const std::string& id, const std::vector<std::string>& from) {
        QStringList args{"next", QString::fromStdString(id), "--count", "50"};
        if (!from.empty())
            args << "--from" << QString::fromStdString(from[0]) << QString::fromStdString(from[1]);
        const CliResult listed = cli(args);
        EXPECT_EQ(listed.code, 0) << listed.err;
        std::vector<std::string> out;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) out.push_back(line.substr(0, 19));
        return out;
    }

    qv::test::TempFolder dir;
};

TEST_F(IcalExport, ExactSchedulesExpandAsNextSaysAndTheRestAreMarkedApproximate) {
    std::map<std::string, std::string> rules;  // id -> expected RRULE ("" for once)
    const auto exact = [&](const std::string& rule, const QStringList& fields) {
        rules[add(fields)] = rule;
    };
    exact("", {"SCH:Description=Once", "SCH:ScheduleType=Once", "SCH:Date=2030-05-05",
               "SCH:Time=05:05"});
    exact("FREQ=MONTHLY", {"SCH:Description=Fifteenth", "SCH:ScheduleType=Monthly",
                           "SCH:Date=2030-01-15", "SCH:Time=12:00"});
    exact("FREQ=YEARLY", {"SCH:Description=Independence", "SCH:ScheduleType=Yearly",
                          "SCH:Date=2030-07-04", "SCH:Time=11:11"});
    exact("FREQ=WEEKLY;BYDAY=MO,WE,FR",
          {"SCH:Description=Mon Wed Fri", "SCH:ScheduleType=Day of Week", "SCH:Monday=1",
           "SCH:Wednesday=1", "SCH:Friday=1", "SCH:Date=2030-01-07", "SCH:Time=08:15"});
    exact("FREQ=DAILY",
          {"SCH:Description=Every day", "SCH:ScheduleType=Day of Week", "SCH:Sunday=1",
           "SCH:Monday=1", "SCH:Tuesday=1", "SCH:Wednesday=1", "SCH:Thursday=1", "SCH:Friday=1",
           "SCH:Saturday=1", "SCH:Date=2030-01-01", "SCH:Time=07:00"});
    exact("FREQ=MONTHLY;BYDAY=1MO",
          {"SCH:Description=First Monday", "SCH:ScheduleType=Day of Month", "SCH:Monday=1",
           "SCH:Every1st=1", "SCH:Date=2030-01-07", "SCH:Time=09:05"});
    exact("FREQ=MONTHLY;BYDAY=2TU,4TU,2TH,4TH",
          {"SCH:Description=2nd 4th Tue Thu", "SCH:ScheduleType=Day of Month", "SCH:Tuesday=1",
           "SCH:Thursday=1", "SCH:Every2nd=1", "SCH:Every4th=1", "SCH:Date=2030-01-08",
           "SCH:Time=10:10"});
    exact("FREQ=MONTHLY;BYDAY=-1FR",
          {"SCH:Description=Last Friday", "SCH:ScheduleType=Day of Month", "SCH:Friday=1",
           "SCH:EveryLast=1", "SCH:Date=2030-01-25", "SCH:Time=16:30"});
    exact("FREQ=MONTHLY;BYMONTHDAY=-1",
          {"SCH:Description=Month end", "SCH:ScheduleType=Day of Month", "SCH:LastDayofMonth=1",
           "SCH:Date=2030-01-31", "SCH:Time=17:00"});
    const std::pair<const char*, const char*> custom[] = {
        {"FREQ=MINUTELY;INTERVAL=90", "90 minute(s)"}, {"FREQ=HOURLY;INTERVAL=7", "7 hour(s)"},
        {"FREQ=DAILY;INTERVAL=3", "3 day(s)"},         {"FREQ=WEEKLY;INTERVAL=2", "2 week(s)"},
        {"FREQ=MONTHLY;INTERVAL=2", "2 month(s)"},     {"FREQ=YEARLY", "1 year(s)"}};
    for (const auto& [rule, every] : custom) {
        const QString text = every;
        exact(rule,
              {"SCH:Description=Every " + text, "SCH:ScheduleType=Custom",
               "SCH:Every=" + text.section(' ', 0, 0), "SCH:EveryType=" + text.section(' ', 1),
               "SCH:Date=2030-01-10", "SCH:Time=13:13"});
    }
    std::vector<std::string> approximate = {
        add({"SCH:Description=Thirty-first", "SCH:ScheduleType=Monthly", "SCH:Date=2030-01-31",
             "SCH:Time=18:00"}),
        add({"SCH:Description=Weekdays only", "SCH:ScheduleType=Day of Week", "SCH:Sunday=1",
             "SCH:Monday=1", "SCH:Tuesday=1", "SCH:Wednesday=1", "SCH:Thursday=1", "SCH:Friday=1",
             "SCH:Saturday=1", "SCH:ExceptWeekends=1", "SCH:ShiftType=Skip", "SCH:Date=2030-01-02",
             "SCH:Time=06:00"})};
    const std::string warned = add({"SCH:Description=Warned", "SCH:ScheduleType=Yearly",
                                    "SCH:Date=2030-03-03", "SCH:Time=09:00", "SCH:Warn=1",
                                    "SCH:AdvanceWarnDate=2030-03-02", "SCH:AdvanceWarnTime=08:30"});
    rules[warned] = "FREQ=YEARLY";

    const std::string file = dir.path() + "/tasks.ics";
    const CliResult exported = cli({"export", "--ics", QString::fromStdString(file)});
    ASSERT_EQ(exported.code, 0) << exported.err;
    // Listed in the order of their next occurrence.
    EXPECT_NE(exported.err.find("tasks " + approximate[1] + "," + approximate[0] + "\n"),
              std::string::npos)
        << exported.err;

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    icalcomponent* calendar = icalparser_parse_string(text.str().c_str());
    ASSERT_NE(calendar, nullptr);
    int events = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        ++events;
        std::string id = icalcomponent_get_uid(event);
        id = id.substr(5, id.find('@') - 5);
        const icaltimetype start = icalcomponent_get_dtstart(event);
        std::vector<std::string> fromFile{format(start)};
        icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        const bool isApproximate =
            std::find(approximate.begin(), approximate.end(), id) != approximate.end();
        if (isApproximate) {
            EXPECT_EQ(rrule, nullptr) << id;
            for (icalproperty* rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
                 rdate; rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY))
                fromFile.push_back(format(icalproperty_get_rdate(rdate).time));
            EXPECT_NE(text.str().find("X-QUILLVANE-APPROXIMATE:TRUE"), std::string::npos);
            EXPECT_EQ(fromFile, next(id, {})) << id;
            continue;
        }
        ASSERT_TRUE(rules.count(id)) << id;
        if (rules[id].empty()) {
            EXPECT_EQ(rrule, nullptr) << id;
        } else {
            ASSERT_NE(rrule, nullptr) << id;
            const icalrecurrencetype recurrence = icalproperty_get_rrule(rrule);
            EXPECT_EQ(icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&recurrence)),
                      rules[id]);
            icalrecur_iterator* iterator = icalrecur_iterator_new(recurrence, start);
            fromFile.clear();
            for (icaltimetype t = icalrecur_iterator_next(iterator);
                 !icaltime_is_null_time(t) && fromFile.size() < 50;
                 t = icalrecur_iterator_next(iterator))
                fromFile.push_back(format(t));
            icalrecur_iterator_free(iterator);
            EXPECT_EQ(fromFile.size(), 50u) << id;
        }
        const std::string first = format(start);
        EXPECT_EQ(fromFile, next(id, {first.substr(0, 10), first.substr(11)})) << rules[id];

        icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
        EXPECT_EQ(alarm != nullptr, id == warned) << id;
        if (alarm) {
            const icaltriggertype trigger = icalproperty_get_trigger(
                icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
            EXPECT_EQ(icaldurationtype_as_int(trigger.duration), -(24 * 3600 + 30 * 60));
        }
    }
    EXPECT_EQ(events, static_cast<int>(rules.size() + approximate.size()));
    icalcomponent_free(calendar);
}

}  // namespace
