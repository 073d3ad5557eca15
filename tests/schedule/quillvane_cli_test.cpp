// quillvane-cli run as a program against a real store in a temporary data folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "schedule_test_support.h"

namespace qv::test {
namespace {

// Starts the command-line program as a child process and checks what a user would see: its exit
// code, standard output and standard error. A test first puts tasks and holidays into a temporary
// store through the fixture, then runs a command. It compares the text exactly where the wording
// is fixed, and reads the store back where the command should or should not have changed it. The
// refusals share one parameterised test fed from a table of arguments and expected messages. Tests
// that need a folder other than the fixture's start the process themselves. An exit code of -1
// stands for a child that did not end by itself.
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Seeding the store before a command and reading it after are safe to mix with the program's own
// access because both run helpers return only after waiting for the child.
class QuillvaneCliTest : public StoreFixture {
  protected:
    // Puts --data and the fixture's folder in front of the arguments, so a test names only the
    // command and its options. withData counts only on the QProcess path, since runBytes adds the
    // folder itself.
    CliResult run(const std::vector<std::string>& args, bool withData = true) {
        QStringList list;
        if (withData) list << "--data" << QString::fromStdString(folder.path());
        for (const std::string& arg : args) list << QString::fromStdString(arg);
        // Decoding to QString replaces bytes that are not UTF-8 with U+FFFD, so such an argument
        // does not survive the round trip. For example "caf\xe9" comes back as "caf" followed by
        // the three bytes of U+FFFD, which differs, and the call goes to runBytes.
        const bool utf8 = std::all_of(args.begin(), args.end(), [](const std::string& arg) {
            return QString::fromStdString(arg).toStdString() == arg;
        });
        if (!utf8) return runBytes(args);
        QProcess process;
        process.start(QStringLiteral(QV_CLI_PATH), list);
        // waitForFinished also gives false when the program could not be started. This is EXPECT
        // because ASSERT expands to a plain return, which a function with a result cannot contain.
        EXPECT_TRUE(process.waitForFinished(20000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
    // With arguments that are not UTF-8, which QProcess cannot pass: exactly these bytes.
    CliResult runBytes(const std::vector<std::string>& args) {
        // The first element becomes the child's argv[0], so the list must begin with the program's
        // path, which is also the path execv runs.
        std::vector<std::string> argv{QV_CLI_PATH, "--data", folder.path()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        // The pointers are taken only once argv is complete: adding a string later could move the
        // others and leave these pointers dangling. execv finds the end of the list by the null
        // pointer.
        for (std::string& arg : argv) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        // Output goes to files instead of pipes, so the parent can simply wait without draining
        // anything while the child writes. O_TRUNC below empties them, so a second call in the
        // same test does not see the first one's text.
        const std::string outPath = folder.path() + "/cli.out",
                          errPath = folder.path() + "/cli.err";
        const pid_t child = fork();
        if (child == 0) {
            // Descriptors 1 and 2 stay open across execv, so the program writes into the files
            // without knowing of them.
            dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            execv(pointers[0], pointers.data());
            // Reached only when execv fails. _exit skips the exit handlers and the flushing of
            // stdio buffers that the child copied from the test process, which would otherwise run
            // or print twice.
            _exit(127);
        }
        int status = 0;
        // The files are read after the child has ended, so their contents are complete.
        waitpid(child, &status, 0);
        const auto read = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            // Streaming an empty file sets the fail bit on text, but str() still gives "", which
            // is what a silent command should yield.
            text << in.rdbuf();
            return text.str();
        };
        // WEXITSTATUS has a meaning only for a normal exit. A child ended by a signal gives -1,
        // which no exit code from 0 to 255 can match.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(outPath), read(errPath)};
    }
};

// Follows one task through add, the list and the preview. 2026-12-07 is the first Monday of
// December, so the stored date is itself an occurrence. January 2027 starts on a Friday, which
// makes its first Monday the 4th, while February and March both start on a Monday.
TEST_F(QuillvaneCliTest, AddThenListThenPreview) {
    const CliResult added =
        run({"add", "SCH:Description=Backup", "SCH:TaskType=Run Program",
             "SCH:ScheduleType=Day of Month", "SCH:Monday=1", "SCH:Every1st=1",
             "SCH:Date=2026-12-07", "SCH:Time=09:30", "SCH:Message=Back up the accounts"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    // add prints just the new identity and a newline, so a script can pass it straight on to next.
    // The store was empty, hence 1.
    EXPECT_EQ(added.out, "1\n");
    const ScheduleRecord task = readTask(1);
    // No category was given, so this is the default. Naming Monday leaves the other days off,
    // whereas a task added without any day gets all seven.
    EXPECT_EQ(task.Category, "General");
    EXPECT_EQ(task.Monday, 1);
    EXPECT_EQ(task.Tuesday, 0);
    EXPECT_EQ(task.Message, "Back up the accounts");
    EXPECT_EQ(task.Time, hm(9, 30));

    const CliResult listed = run({"tasks"});
    EXPECT_EQ(listed.exitCode, 0);
    // The columns are split by tabs: identity, date and time, task type, schedule type, category,
    // description. The time is printed with seconds although it was given without them.
    EXPECT_EQ(listed.out, "1\t2026-12-07 09:30:00\tRun Program\tDay of Month\tGeneral\tBackup\n");

    // --from takes two separate arguments, a date and a time. The start lies before the stored
    // date, so the first line is the stored occurrence.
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

// A weekly task from Friday 18 December falls next on the 25th, a holiday, and is moved back to
// Thursday the 24th. The one after is counted from the unmoved date: 25 December plus 7 days is 1
// January, while counting from the 24th would give 31 December.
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

// The stored occurrence, 13 December at 09:00, has passed when the preview starts on the 14th at
// 08:00. It is shown at the start time itself, and the next one is the 15th at 09:00, so the 14th
// at 09:00 does not appear as well.
TEST_F(QuillvaneCliTest, OverdueOccurrenceIsPerformedAtTheStart) {
    ScheduleRecord task = dailyTask("Daily", "None", ymd(2026, 12, 13), hm(9, 0));
    const std::int32_t id = addTask(task);
    const CliResult next =
        run({"next", std::to_string(id), "--count", "2", "--from", "2026-12-14", "08:00"});
    EXPECT_EQ(next.out, "2026-12-14 08:00:00 Monday\n2026-12-15 09:00:00 Tuesday\n");
}

// No --count is given, and the output still ends after the single date, because a Once schedule
// has nothing to follow it.
TEST_F(QuillvaneCliTest, OnceTaskHasOneOccurrence) {
    const std::int32_t id =
        addTask(makeTask("Dentist", "Display Message", "Once", ymd(2026, 12, 20), hm(15, 0)));
    const CliResult next = run({"next", std::to_string(id), "--from", "2026-12-14", "08:00"});
    EXPECT_EQ(next.out, "2026-12-20 15:00:00 Sunday\n");
}

// One refused command line. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct ErrorCase {
    const char* name;
    // Plain byte strings, since some cases hold bytes that are not UTF-8. These reach the program
    // through runBytes. The --data pair is added by the helpers and must not be listed here.
    std::vector<std::string> args;
    int exitCode;
    // Without the "quillvane-cli: " prefix and the final newline, which the test adds.
    std::string message;
};

class QuillvaneCliErrorTest : public QuillvaneCliTest,
                              public ::testing::WithParamInterface<ErrorCase> {};

// In these cases exit code 1 means that a well-formed command could not be carried out, and 2 that
// its arguments were wrong. The task stored first lets "next 1" name a real task, so BadDate can
// fail only on its date.
TEST_P(QuillvaneCliErrorTest, RefusesWithOneClearLine) {
    addTask(dailyTask("Existing", "None", ymd(2026, 12, 14), hm(9, 0)));
    const CliResult result = run(GetParam().args);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    // A refused add must not print anything a script could take for an identity.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quillvane-cli: " + GetParam().message + "\n");
    // Still only the task stored above, so a refused add has written nothing.
    EXPECT_EQ(allTasks().size(), 1u);
}

// Positions count bytes of the value from 1: in "line one\nline \xff" the bad byte follows 14
// others, hence byte 15, and the newline before it passes in a message though not in a category. A
// quoted text is cut after 60 bytes of the original, counted before escaping: "\x1b[2J" is 4
// bytes, so 56 letters follow. CustomEveryLowest gives Every before ScheduleType, so the range
// check must not depend on the order of the arguments.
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
        ErrorCase{"NoSuchDay",
                  {"add", "SCH:Date=2026-02-30"},
                  2,
                  "bad value for SCH:Date \"2026-02-30\": not a date (YYYY-MM-DD)"},
        ErrorCase{"TaskTypeNotOffered",
                  {"add", "SCH:TaskType=Message"},
                  2,
                  "bad value for SCH:TaskType \"Message\": not one of \"Run Program\", "
                  "\"Display Message\", \"Both\" or \"None\""},
        ErrorCase{"TaskTypeMadeUp",
                  {"add", "SCH:TaskType=Teleport"},
                  2,
                  "bad value for SCH:TaskType \"Teleport\": not one of \"Run Program\", "
                  "\"Display Message\", \"Both\" or \"None\""},
        ErrorCase{"ScheduleTypeNotOffered",
                  {"add", "SCH:ScheduleType=Daily"},
                  2,
                  "bad value for SCH:ScheduleType \"Daily\": not one of \"Once\", \"Day of "
                  "Week\", \"Day of Month\", \"Monthly\", \"Yearly\" or \"Custom\""},
        ErrorCase{"UnitNotOffered",
                  {"add", "SCH:EveryType=weeks"},
                  2,
                  "bad value for SCH:EveryType \"weeks\": not one of \"minute(s)\", "
                  "\"hour(s)\", \"day(s)\", \"week(s)\", \"month(s)\" or \"year(s)\""},
        ErrorCase{"ShiftNotOffered",
                  {"add", "SCH:ShiftType=Sideways"},
                  2,
                  "bad value for SCH:ShiftType \"Sideways\": not one of \"Skip (to Next Valid "
                  "Day)\", \"Previous Day\" or \"Next Day\""},
        ErrorCase{"CustomEveryZero",
                  {"add", "SCH:ScheduleType=Custom", "SCH:Every=0"},
                  2,
                  "bad value for SCH:Every \"0\": a Custom schedule repeats every 1 to 999999 "
                  "units"},
        ErrorCase{"CustomEveryNegative",
                  {"add", "SCH:ScheduleType=Custom", "SCH:Every=-5"},
                  2,
                  "bad value for SCH:Every \"-5\": a Custom schedule repeats every 1 to 999999 "
                  "units"},
        ErrorCase{"CustomEveryLowest",
                  {"add", "SCH:Every=-2147483648", "SCH:ScheduleType=Custom"},
                  2,
                  "bad value for SCH:Every \"-2147483648\": a Custom schedule repeats every 1 "
                  "to 999999 units"},
        ErrorCase{"CustomEveryTooMany",
                  {"add", "SCH:ScheduleType=Custom", "SCH:Every=1000000"},
                  2,
                  "bad value for SCH:Every \"1000000\": a Custom schedule repeats every 1 to "
                  "999999 units"},
        ErrorCase{"EveryOverflows",
                  {"add", "SCH:Every=99999999999"},
                  2,
                  "bad value for SCH:Every \"99999999999\": not a whole number in range"},
        ErrorCase{"DatePastTheStoredRange",
                  {"add", "SCH:Date=9999-12-31"},
                  2,
                  "bad value for SCH:Date \"9999-12-31\": not between 1801-01-01 and "
                  "2099-12-31"},
        ErrorCase{"DateBeforeTheStoredRange",
                  {"add", "SCH:Date=1800-12-31"},
                  2,
                  "bad value for SCH:Date \"1800-12-31\": not between 1801-01-01 and "
                  "2099-12-31"},
        ErrorCase{"LongCommandIsQuotedCut",
                  {"add", "SCH:Command=" + std::string(100000, 'c')},
                  2,
                  "bad value for SCH:Command \"" + std::string(60, 'c') +
                      "...\" (100000 bytes): longer than 255 characters"},
        ErrorCase{"TabInADescription",
                  {"add", "SCH:Description=a\tb"},
                  2,
                  "bad value for SCH:Description \"a\\tb\": a control character (\\t) at byte 2"},
        ErrorCase{"EscapeInADescription",
                  {"add", "SCH:Description=\x1b[2Jx"},
                  2,
                  "bad value for SCH:Description \"\\x1b[2Jx\": a control character (\\x1b) at "
                  "byte 1"},
        ErrorCase{"NewlineInACategory",
                  {"add", "SCH:Category=Home\nWork"},
                  2,
                  "bad value for SCH:Category \"Home\\nWork\": a control character (\\n) at "
                  "byte 5"},
        ErrorCase{"InvalidUtf8InADescription",
                  {"add", "SCH:Description=caf\xe9"},
                  2,
                  "bad value for SCH:Description \"caf\\xe9\": a byte that is not UTF-8 at byte 4"},
        ErrorCase{"InvalidUtf8InAMessage",
                  {"add", "SCH:Message=line one\nline \xff"},
                  2,
                  "bad value for SCH:Message \"line one\\nline \\xff\": a byte that is not UTF-8 "
                  "at byte 15"},
        ErrorCase{"EscapeInAMessage",
                  {"add", "SCH:Message=\x1b]0;title\x07"},
                  2,
                  "bad value for SCH:Message \"\\x1b]0;title\\x07\": a control character "
                  "(\\x1b) at byte 1"},
        ErrorCase{"LongNotAnAssignmentIsQuotedCutAndEscaped",
                  {"add", "\x1b[2J" + std::string(100000, 'a')},
                  2,
                  "\"\\x1b[2J" + std::string(56, 'a') + "...\" (100004 bytes) is not FIELD=VALUE"},
        ErrorCase{
            "UnknownCommand", {"frobnicate"}, 2, "unknown command \"frobnicate\" (see --help)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading commands do not create a store, unlike add. The process is started here directly because
// run points at the fixture's folder, which holds one.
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

// A store that is not a store any more (its first pages overwritten) is named, not used.
TEST_F(QuillvaneCliTest, ADamagedStoreIsRefusedInOneLine) {
    TempFolder damaged;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the program opens it.
    std::ofstream(mainStorePath(damaged.path()), std::ios::binary) << std::string(8192, '\xA5');
    for (const char* command : {"tasks", "add"}) {
        QProcess process;
        QStringList args{"--data", QString::fromStdString(damaged.path()), command};
        // A valid field, so that the refusal comes from the store and not from a missing
        // assignment.
        if (std::string(command) == "add") args << "SCH:Description=x";
        process.start(QStringLiteral(QV_CLI_PATH), args);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 1) << command;
        const std::string err = process.readAllStandardError().toStdString();
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        // The reason in the brackets is left open.
        EXPECT_EQ(
            err.rfind("quillvane-cli: the store " + mainStorePath(damaged.path()) + " is damaged (",
                      0),
            0u)
            << err;
        // Exactly one newline keeps the reason from spreading over several lines.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// The lower-case "sch:description" shows that field names are matched without regard to case. The
// existing task holds identity 1, so the new one gets 2.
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
    // Seconds given in a time are kept, not rounded to the minute.
    EXPECT_EQ(task.ExceptTimeBegin, hm(12, 0, 30));
    EXPECT_EQ(task.AlarmFile, "BEEP");
}

TEST_F(QuillvaneCliTest, HelpDocumentsTheCommands) {
    // Help has to work without a data folder, so --data is left out here.
    const CliResult help = run({"--help"}, false);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text :
         {"next TASK-ID [--count N] [--from DATE TIME]", "tasks [--all]", "add FIELD=VALUE ..."})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    const CliResult addHelp = run({"add", "--help"});
    EXPECT_NE(addHelp.out.find("SCH:Category\n\"General\""), std::string::npos);
}

// A new user's first command: the folder and the store do not exist yet. They are made as the
// program makes them, and the task gets the defaults of a new task in the wizards.
TEST_F(QuillvaneCliTest, AddOnABrandNewFolderCreatesItAndGivesTheWizardDefaults) {
    TempFolder parent;
    // Neither "new" nor "quillvane" exists, so the program has to create both levels.
    const std::string data = parent.path() + "/new/quillvane";
    QProcess process;
    // Started directly because run would pass the fixture's folder.
    process.start(QStringLiteral(QV_CLI_PATH),
                  {"--data", QString::fromStdString(data), "add", "SCH:Description=First"});
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "1\n");
    // The mask drops the set-id and sticky bits, leaving the nine permission bits. The owner must
    // have full access and group and others none, since the folder holds the user's own tasks.
    EXPECT_EQ(std::filesystem::status(data).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    // Opened by the test only after the program has ended, to look at the store it left behind.
    Store created;
    ASSERT_EQ(created.open(mainStorePath(data), StoreFileKind::Main), StoreCode::Ok);
    // add needs only the schedule, yet each of these tables must be there, because a new store is
    // created whole.
    for (const TableDescriptor* table :
         {&scheduleTable(), &scriptingTable(), &holidaysTable(), &configurationTable(),
          &messagesTable(), &clipboardTable(), &windowLookupTable()})
        EXPECT_TRUE(created.tableExists(*table)) << table->name;
    ScheduleTable tasks(created);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    // get places the row in the table's record, so record() is meaningful only after it has
    // returned Ok.
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{1}}), StoreCode::Ok);
    const ScheduleRecord task = tasks.record();
    const SystemClock systemClock;
    EXPECT_EQ(task.Date, systemClock.today());
    // A tolerance is needed because the program read the clock before the test does.
    EXPECT_NEAR(task.Time, systemClock.now(), 6000);
    EXPECT_EQ(task.ScheduleType, "Day of Week");
    // With no day named, all seven are on. Together with EveryLast this is what a new task starts
    // from when add is given only a description.
    for (std::uint8_t day : {task.Sunday, task.Monday, task.Tuesday, task.Wednesday, task.Thursday,
                             task.Friday, task.Saturday})
        EXPECT_EQ(day, 1);
    EXPECT_EQ(task.EveryLast, 1);
    EXPECT_EQ(task.Warn, 1);
    EXPECT_EQ(task.Every, 1);
    EXPECT_EQ(task.EveryType, "hour(s)");
    EXPECT_EQ(task.Category, "General");
    EXPECT_EQ(task.TaskType, "None");
}

// Once tasks have run (history and disabled rows exist) the list still ends cleanly, and
// --all shows every task, one without a date included.
TEST_F(QuillvaneCliTest, TasksEndsCleanlyAndAllListsEveryTaskByIdentity) {
    addTask(dailyTask("Enabled", "None", ymd(2026, 12, 14), hm(9, 0)));
    ScheduleRecord done = makeTask("Done", "None", "Once", ymd(2026, 12, 1), hm(8, 0));
    done.Disabled = 1;
    addTask(done);
    // A zero date and time stand for a task without a date.
    addTask(makeTask("Undated", "None", "Once", 0, 0));
    const CliResult enabled = run({"tasks"});
    EXPECT_EQ(enabled.exitCode, 0) << enabled.err;
    EXPECT_EQ(enabled.err, "");
    // The plain list leaves out both the disabled task and the undated one.
    EXPECT_EQ(enabled.out, "1\t2026-12-14 09:00:00\tNone\tDay of Week\tGeneral\tEnabled\n");
    const CliResult all = run({"tasks", "--all"});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    // Rows come by identity, not by date: task 2 is due earlier than task 1 but follows it. Only a
    // disabled row gets a seventh column. An undated row keeps the space between its empty date
    // and empty time, so the column count holds.
    EXPECT_EQ(all.out,
              "1\t2026-12-14 09:00:00\tNone\tDay of Week\tGeneral\tEnabled\n"
              "2\t2026-12-01 08:00:00\tNone\tOnce\tGeneral\tDone\tdisabled\n"
              "3\t \tNone\tOnce\tGeneral\tUndated\n");
}

TEST_F(QuillvaneCliTest, TasksEscapesControlsAndBytesThatAreNotUtf8InStoredTexts) {
    // Stored before texts were checked, or by another program.
    addTask(dailyTask("a\tb\nc\x1b[2J\\ \xff", "None", ymd(2026, 12, 14), hm(9, 0)));
    const CliResult listed = run({"tasks"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // A raw tab or newline would split a column or a row, so they are written as \t and \n. The
    // backslash is doubled so that a stored one cannot be mistaken for the start of an escape.
    EXPECT_EQ(listed.out,
              "1\t2026-12-14 09:00:00\tNone\tDay of Week\tGeneral\ta\\tb\\nc\\x1b[2J\\\\ \\xff\n");
}

// The JSON of tasks and next is one document that reads back to the stored texts, whatever
// quotes, backslashes or controls they hold.
TEST_F(QuillvaneCliTest, TasksAndNextWriteJsonThatReadsBackToTheStoredValues) {
    // Holds a quote, a tab, a backslash, an escape character and a newline, each of which must be
    // escaped inside a JSON string.
    const std::string awkward = "say \"hi\"\t\\ \x1b[2J\nend";
    ScheduleRecord task = dailyTask(awkward, "Display Message", ymd(2026, 12, 14), hm(9, 0));
    task.Category = "Home \"office\"";
    addTask(task);
    ScheduleRecord done = makeTask("Done", "None", "Once", ymd(2026, 12, 1), hm(8, 0));
    done.Disabled = 1;
    addTask(done);

    const CliResult listed = run({"tasks", "--all", "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    QJsonParseError error;
    const QJsonDocument tasks =
        QJsonDocument::fromJson(QByteArray::fromStdString(listed.out), &error);
    // The parser also reports an error for text after the document, so this shows that the output
    // is one document and nothing else.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << listed.out;
    ASSERT_TRUE(tasks.isArray());
    ASSERT_EQ(tasks.array().size(), 2);
    const QJsonObject first = tasks.array()[0].toObject();
    EXPECT_EQ(first["id"].toInt(), 1);
    EXPECT_EQ(first["next"].toString(), "2026-12-14 09:00:00");
    EXPECT_EQ(first["taskType"].toString(), "Display Message");
    EXPECT_EQ(first["scheduleType"].toString(), "Day of Week");
    EXPECT_EQ(first["category"].toString().toStdString(), "Home \"office\"");
    // Compared with the original text, not an escaped form: the escaping of the plain list must
    // not leak into the JSON.
    EXPECT_EQ(first["description"].toString().toStdString(), awkward);
    EXPECT_FALSE(first["disabled"].toBool());
    EXPECT_TRUE(tasks.array()[1].toObject()["disabled"].toBool());
    // JSON changes the form only. Without --all the disabled task is still left out.
    EXPECT_EQ(run({"tasks", "--json"}).out.find("Done"), std::string::npos);

    const CliResult next =
        run({"next", "1", "--count", "2", "--from", "2026-12-14", "08:00", "--json"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const QJsonDocument occurrences =
        QJsonDocument::fromJson(QByteArray::fromStdString(next.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << next.out;
    // QJsonObject compares by key and value, so the order of the keys in the output does not
    // matter. The extra parentheses keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(
        occurrences.array(),
        (QJsonArray{
            QJsonObject{{"date", "2026-12-14"}, {"time", "09:00:00"}, {"weekday", "Monday"}},
            QJsonObject{{"date", "2026-12-15"}, {"time", "09:00:00"}, {"weekday", "Tuesday"}}}));

    // An empty list is an empty array, still one document.
    EXPECT_EQ(run({"next", "2", "--json", "--from", "2027-01-01", "00:00"}).out, "[\n]\n");
}

// The fixture stores the row directly, so an interval without a unit reaches the preview, which
// must report it instead of printing dates.
TEST_F(QuillvaneCliTest, NextFailsWhenTheScheduleIsFaulty) {
    ScheduleRecord task = makeTask("Broken", "None", "Custom", ymd(2026, 12, 14), hm(9, 0));
    task.Every = 1;
    const std::int32_t id = addTask(task);  // no unit
    const CliResult next = run({"next", std::to_string(id), "--from", "2026-12-14", "08:00"});
    EXPECT_EQ(next.exitCode, 1);
    // Only a fragment is looked for, so the words around it may change.
    EXPECT_NE(next.err.find("Invalid Units"), std::string::npos) << next.err;
}

// A past date is a warning and not a refusal: the exit code stays 0 and the task is stored. The
// warning goes to standard error, so standard output still holds just the identity.
TEST_F(QuillvaneCliTest, AOnceTaskInThePastIsAddedWithAWarning) {
    const CliResult added = run({"add", "SCH:Description=Late", "SCH:ScheduleType=Once",
                                 "SCH:Date=2020-01-06", "SCH:Time=09:00"});
    EXPECT_EQ(added.exitCode, 0);
    EXPECT_EQ(added.out, "1\n");
    EXPECT_EQ(added.err,
              "quillvane-cli: warning: You have selected a date earlier than today. The task "
              "falls due at once.\n");
    // The date is stored as given and not moved to today.
    EXPECT_EQ(readTask(1).Date, ymd(2020, 1, 6));
}

TEST_F(QuillvaneCliTest, ADayOfWeekTaskAddedWithoutADateTakesTheFirstOfItsDays) {
    // The order must match the numbers weekdayOf gives, with Sunday as 0, because the result is
    // used as an index here.
    static const char* const days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
    const Date today = SystemClock().today();
    const int weekday = weekdayOf(today);
    // Two days neither of which is today: the first of them is two days ahead (also when the
    // date changes while the program runs).
    const CliResult added =
        run({"add", "SCH:Description=Gym", "SCH:ScheduleType=Day of Week",
             std::string("SCH:") + days[(weekday + 2) % 7] + "=1",
             std::string("SCH:") + days[(weekday + 4) % 7] + "=1", "SCH:Time=18:00"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.err, "");
    // Date counts days, so adding 2 gives the calendar day even across the end of a month.
    EXPECT_EQ(readTask(1).Date, today + 2);
}

TEST_F(QuillvaneCliTest, AddHelpListsEveryFieldWithItsOptionsAndAnExamplePerScheduleType) {
    const std::string help = run({"add", "--help"}).out;
    // Walks the table's own description, so a field added there without a help entry fails this
    // test.
    for (const FieldDescriptor& field : scheduleTable().fields) {
        // The store assigns the identity and add refuses it, so it is not asked for in the help.
        if (field.name == "SCH:ID") continue;
        // The spaces on both sides keep a name from matching inside a longer one: SCH:Every would
        // otherwise be found in SCH:EveryType.
        EXPECT_NE(help.find("  " + field.name + "  "), std::string::npos) << field.name;
    }
    EXPECT_NE(help.find("SCH:TaskType  \"Run Program\", \"Display Message\", \"Both\" or \"None\""),
              std::string::npos);
    // Examples whose value contains spaces must be shown in quotes, so that they can be pasted
    // into a shell as one argument.
    for (const char* type : {"SCH:ScheduleType=Once", "\"SCH:ScheduleType=Day of Week\"",
                             "\"SCH:ScheduleType=Day of Month\"", "SCH:ScheduleType=Monthly",
                             "SCH:ScheduleType=Yearly", "SCH:ScheduleType=Custom"})
        EXPECT_NE(help.find(type), std::string::npos) << type;
}

}  // namespace
}  // namespace qv::test
