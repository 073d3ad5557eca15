// quillvane-cli run as a program against a real store in a temporary data folder.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "schedule_test_support.h"

namespace qv::test {
namespace {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class QuillvaneCliTest : public StoreFixture {
  protected:
    CliResult run(const std::vector<std::string>& args, bool withData = true) {
        QStringList list;
        if (withData) list << "--data" << QString::fromStdString(folder.path());
        for (const std::string& arg : args) list << QString::fromStdString(arg);
        QProcess process;
        process.start(QStringLiteral(QV_CLI_PATH), list);
        EXPECT_TRUE(process.waitForFinished(20000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
};

TEST_F(QuillvaneCliTest, AddThenListThenPreview) {
    const CliResult added =
        run({"add", "SCH:Description=Backup", "SCH:TaskType=Run Program",
             "SCH:ScheduleType=Day of Month", "SCH:Monday=1", "SCH:Every1st=1",
             "SCH:Date=2026-12-07", "SCH:Time=09:30", "SCH:Message=Back up the accounts"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "1\n");
    const ScheduleRecord task = readTask(1);
    EXPECT_EQ(task.Category, "General");
    EXPECT_EQ(task.Monday, 1);
    EXPECT_EQ(task.Tuesday, 0);
    EXPECT_EQ(task.Message, "Back up the accounts");
    EXPECT_EQ(task.Time, hm(9, 30));

    const CliResult listed = run({"tasks"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, "1\t2026-12-07 09:30:00\tRun Program\tDay of Month\tBackup\n");

    const CliResult next = run({"next", "1", "--count", "4", "--from", "2026-12-01", "08:00"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out,
              "2026-12-07 09:30:00 Monday\n"
              "2027-01-04 09:30:00 Monday\n"
              "2027-02-01 09:30:00 Monday\n"
              "2027-03-01 09:30:00 Monday\n");
    // The preview leaves the store as it was.
    EXPECT_EQ(readTask(1).Date, ymd(2026, 12, 7));
    EXPECT_EQ(allTasks().size(), 1u);
}

TEST_F(QuillvaneCliTest, PreviewFollowsExceptionsAndHolidays) {
    addHoliday(ymd(2026, 12, 25));
    ScheduleRecord task = makeTask("Payroll", "Run Program", "Custom", ymd(2026, 12, 18), hm(9, 0));
    task.Every = 1;
    task.EveryType = "week(s)";
    task.ExceptHolidays = 1;
    task.ShiftType = "Previous Day";
    const std::int32_t id = addTask(task);
    const CliResult next =
        run({"next", std::to_string(id), "--count", "3", "--from", "2026-12-18", "08:00"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out,
              "2026-12-18 09:00:00 Friday\n"
              "2026-12-24 09:00:00 Thursday\n"
              "2027-01-01 09:00:00 Friday\n");
    EXPECT_EQ(allTasks().size(), 1u);
}

TEST_F(QuillvaneCliTest, OverdueOccurrenceIsPerformedAtTheStart) {
    ScheduleRecord task = dailyTask("Daily", "None", ymd(2026, 12, 13), hm(9, 0));
    const std::int32_t id = addTask(task);
    const CliResult next =
        run({"next", std::to_string(id), "--count", "2", "--from", "2026-12-14", "08:00"});
    EXPECT_EQ(next.out, "2026-12-14 08:00:00 Monday\n2026-12-15 09:00:00 Tuesday\n");
}

TEST_F(QuillvaneCliTest, OnceTaskHasOneOccurrence) {
    const std::int32_t id =
        addTask(makeTask("Dentist", "Display Message", "Once", ymd(2026, 12, 20), hm(15, 0)));
    const CliResult next = run({"next", std::to_string(id), "--from", "2026-12-14", "08:00"});
    EXPECT_EQ(next.out, "2026-12-20 15:00:00 Sunday\n");
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
};

class QuillvaneCliErrorTest : public QuillvaneCliTest,
                              public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(QuillvaneCliErrorTest, RefusesWithOneClearLine) {
    addTask(dailyTask("Existing", "None", ymd(2026, 12, 14), hm(9, 0)));
    const CliResult result = run(GetParam().args);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quillvane-cli: " + GetParam().message + "\n");
    EXPECT_EQ(allTasks().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, QuillvaneCliErrorTest,
    ::testing::Values(
        ErrorCase{"NoSuchTask", {"next", "99"}, 1, "no task 99"},
        ErrorCase{"BadDate",
                  {"next", "1", "--from", "2026-02-30", "08:00"},
                  2,
                  "bad date or time after --from (want YYYY-MM-DD HH:MM)"},
        ErrorCase{"UnknownField", {"add", "SCH:Colour=red"}, 2, "unknown field SCH:Colour"},
        ErrorCase{"BadFlag",
                  {"add", "SCH:Monday=yes"},
                  2,
                  "bad value for SCH:Monday \"yes\": not a flag (0 or 1)"},
        ErrorCase{"BadTime",
                  {"add", "SCH:Time=25:00"},
                  2,
                  "bad value for SCH:Time \"25:00\": not a time (HH:MM or HH:MM:SS)"},
        ErrorCase{"TooLong",
                  {"add", "SCH:Description=" + std::string(41, 'x')},
                  2,
                  "bad value for SCH:Description \"" + std::string(41, 'x') +
                      "\": longer than 40 characters"},
        ErrorCase{"Identity",
                  {"add", "SCH:ID=5"},
                  2,
                  "SCH:ID is assigned by the store (the next free identity)"},
        ErrorCase{"NotAnAssignment", {"add", "Backup"}, 2, "\"Backup\" is not FIELD=VALUE"},
        ErrorCase{
            "UnknownCommand", {"frobnicate"}, 2, "unknown command \"frobnicate\" (see --help)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuillvaneCliTest, MissingStoreIsAnError) {
    TempFolder empty;
    QProcess process;
    process.start(QStringLiteral(QV_CLI_PATH),
                  {"--data", QString::fromStdString(empty.path()), "tasks"});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "quillvane-cli: no store in " + empty.path() + "\n");
}

TEST_F(QuillvaneCliTest, EveryFieldCanBeSetAndIdentitiesFollow) {
    addTask(dailyTask("Existing", "None", ymd(2026, 12, 14), hm(9, 0)));
    const CliResult added = run({"add", "sch:description=Second", "SCH:Category=Work",
                                 "SCH:Every=3", "SCH:EveryType=day(s)", "SCH:ScheduleType=Custom",
                                 "SCH:AdvanceWarnDate=2026-12-13", "SCH:ExceptTimeBegin=12:00:30",
                                 "SCH:AlarmFile=BEEP", "SCH:Date=2026-12-14", "SCH:Time=10:00"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "2\n");
    const ScheduleRecord task = readTask(2);
    EXPECT_EQ(task.Description, "Second");
    EXPECT_EQ(task.Category, "Work");
    EXPECT_EQ(task.Every, 3);
    EXPECT_EQ(task.AdvanceWarnDate, ymd(2026, 12, 13));
    EXPECT_EQ(task.ExceptTimeBegin, hm(12, 0, 30));
    EXPECT_EQ(task.AlarmFile, "BEEP");
}

TEST_F(QuillvaneCliTest, HelpDocumentsTheCommands) {
    const CliResult help = run({"--help"}, false);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text :
         {"next TASK-ID [--count N] [--from DATE TIME]", "tasks [--all]", "add FIELD=VALUE ..."})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    const CliResult addHelp = run({"add", "--help"});
    EXPECT_NE(addHelp.out.find("SCH:Category is \"General\""), std::string::npos);
}

}  // namespace
}  // namespace qv::test
