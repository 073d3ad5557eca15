// quillvane-cli import --ics with files it must not take as they stand: every event it cannot
// perform is named with its reason and the exit status is 1; what holds no task is said; a
// failed import keeps nothing and a repeated one updates what the first made; the reader
// refuses what it cannot read within its limits before libical sees it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/ical/ical_file_reader.h"
#include "store/store.h"
#include "store/table.h"
#include "store_sql.h"
#include "temp_folder.h"

namespace {

// Filled by cli() in the order of its members.
struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

std::string calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// The additional lines go in after SUMMARY, each with its own CRLF; an empty string gives an event
// without a start.
std::string event(const std::string& uid, const std::string& summary, const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\n" + lines +
           "END:VEVENT\r\n";
}

// An event that can be taken, set beside the faulty ones to show whether they affect it. It is
// five lines long.
const std::string kGood = event("good", "Good", "DTSTART:20300101T090000\r\n");

// Runs the CLI on a data folder that does not exist at first; there is no set-up because the
// import is expected to create it.
class IcalImport : public ::testing::Test {
  protected:
    std::string data() const { return dir.path() + "/data"; }
    CliResult cli(const QStringList& args) {
        QProcess p;
        p.start(QString::fromStdString(QV_CLI_PATH),
                QStringList{"--data", QString::fromStdString(data())} + args);
        // A run that takes longer than 60 seconds or does not start fails the test here.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), p.readAllStandardOutput().toStdString(),
                p.readAllStandardError().toStdString()};
    }
    CliResult import(const std::string& text) {
        const std::string file = dir.file("in.ics");
        // Binary mode keeps the CRLFs and odd bytes as given, and trunc replaces the text of the
        // import before. The unnamed stream is closed before the CLI starts.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return cli({"import", "--ics", QString::fromStdString(file)});
    }
    std::string tasks() { return cli({"tasks", "--all"}).out; }

    qv::test::TempFolder dir;
};

// One row of the table below; name only labels a failure.
struct BadEvent {
    const char* name;
    std::string lines;   // after UID and SUMMARY:Bad
    std::string reason;  // after "not imported "Bad": "
};

// Each row is imported into an empty folder together with the good event, and the whole of
// standard error is compared, so an additional or reworded message fails as well.
TEST_F(IcalImport, AnEventThatCannotBePerformedAsWrittenIsNamedWithItsReason) {
    const std::string start = "DTSTART:20300101T083000\r\n";
    const auto rule = [&](const std::string& value) { return start + "RRULE:" + value + "\r\n"; };
    // The reason quotes the rule's text unchanged, so the expected message is built from the same
    // value.
    const auto unreadableRule = [](const std::string& value) {
        return "the RRULE cannot be read: \"" + value + "\"";
    };
    // An event with the export's own X-QUILLVANE properties. Their values are refused with the
    // property's name and the schedule field they would fill.
    const auto ours = [&](const std::string& lines) {
        return start + "X-QUILLVANE-TASKTYPE:Run Program\r\n" + lines;
    };
    const std::string every = "a Custom schedule repeats every 1 to 999999 units";
    // 4294967297 is 2^32 + 1 and would turn into a valid 1 if it were cut to 32 bits. In
    // 20271345T256161 both day and time are impossible, and the day is the one named. The alarm
    // lies 99999 weeks, over 1900 years, before 2030. A long value is quoted by its first 60
    // characters and its size in bytes.
    const std::vector<BadEvent> cases = {
        {"BYSETPOS", rule("FREQ=MONTHLY;BYSETPOS=0,-999999,400,abc"),
         unreadableRule("FREQ=MONTHLY;BYSETPOS=0,-999999,400,abc")},
        {"negative COUNT", rule("FREQ=DAILY;COUNT=-5"), unreadableRule("FREQ=DAILY;COUNT=-5")},
        {"INTERVAL 0", rule("FREQ=DAILY;INTERVAL=0"), unreadableRule("FREQ=DAILY;INTERVAL=0")},
        {"INTERVAL -1", rule("FREQ=DAILY;INTERVAL=-1"), unreadableRule("FREQ=DAILY;INTERVAL=-1")},
        {"huge INTERVAL", rule("FREQ=DAILY;INTERVAL=99999999999"),
         unreadableRule("FREQ=DAILY;INTERVAL=99999999999")},
        {"BYMONTH 13", rule("FREQ=YEARLY;BYMONTH=13"),
         "the RRULE names a month that does not exist (BYMONTH=13)"},
        {"BYMONTHDAY 0 and 32", rule("FREQ=MONTHLY;BYMONTHDAY=0,32"),
         unreadableRule("FREQ=MONTHLY;BYMONTHDAY=0,32")},
        {"BYDAY", rule("FREQ=WEEKLY;BYDAY=999MO,XX"), unreadableRule("FREQ=WEEKLY;BYDAY=999MO,XX")},
        {"WKST", rule("FREQ=WEEKLY;WKST=ZZ"), unreadableRule("FREQ=WEEKLY;WKST=ZZ")},
        {"FREQ twice", rule("FREQ=DAILY;FREQ=WEEKLY"), unreadableRule("FREQ=DAILY;FREQ=WEEKLY")},
        {"empty RRULE", rule(""), "the RRULE has no value"},
        {"month 13", "DTSTART:20271345T256161\r\n",
         "a start (DTSTART) on a day that does not exist: \"20271345T256161\""},
        {"year 0", "DTSTART:00000101T000000\r\n",
         "a start (DTSTART) outside the years 1801 to 2099: \"00000101T000000\""},
        {"year 2100", "DTSTART:21000101T000000\r\n",
         "a start (DTSTART) outside the years 1801 to 2099: \"21000101T000000\""},
        {"hour 25", "DTSTART:20300101T250000\r\n",
         "a start (DTSTART) at a time that does not exist: \"20300101T250000\""},
        {"no start", "", "no start (DTSTART)"},
        {"EXDATE on no day", rule("FREQ=DAILY") + "EXDATE:20300230T083000\r\n",
         "an excluded date (EXDATE) on a day that does not exist: \"20300230T083000\""},
        {"alarm before 1801",
         start + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P99999W\r\nEND:VALARM\r\n",
         "an alarm (VALARM) that falls before the year 1801"},
        {"schedule type", ours("X-QUILLVANE-SCHEDULETYPE:Nonsense\r\n"),
         "X-QUILLVANE-SCHEDULETYPE: bad value for SCH:ScheduleType \"Nonsense\": not one of "
         "\"Once\", \"Day of Week\", \"Day of Month\", \"Monthly\", \"Yearly\" or \"Custom\""},
        {"unit", ours("X-QUILLVANE-SCHEDULETYPE:Custom\r\nX-QUILLVANE-EVERY:2 fortnight(s)\r\n"),
         "X-QUILLVANE-EVERY: bad value for SCH:EveryType \"fortnight(s)\": not one of "
         "\"minute(s)\", \"hour(s)\", \"day(s)\", \"week(s)\", \"month(s)\" or \"year(s)\""},
        {"every 0", ours("X-QUILLVANE-SCHEDULETYPE:Custom\r\nX-QUILLVANE-EVERY:0 day(s)\r\n"),
         "X-QUILLVANE-EVERY: bad value for SCH:Every \"0\": " + every},
        {"every -5", ours("X-QUILLVANE-SCHEDULETYPE:Custom\r\nX-QUILLVANE-EVERY:-5 day(s)\r\n"),
         "X-QUILLVANE-EVERY: bad value for SCH:Every \"-5\": " + every},
        {"every wraps",
         ours("X-QUILLVANE-SCHEDULETYPE:Custom\r\nX-QUILLVANE-EVERY:4294967297 day(s)\r\n"),
         "X-QUILLVANE-EVERY: bad value for SCH:Every \"4294967297\": not a whole number in range"},
        {"every without unit", ours("X-QUILLVANE-SCHEDULETYPE:Custom\r\nX-QUILLVANE-EVERY:5\r\n"),
         "X-QUILLVANE-EVERY: \"5\" is not a number and a unit (\"90 minute(s)\")"},
        {"long command",
         ours("X-QUILLVANE-SCHEDULETYPE:Once\r\nX-QUILLVANE-COMMAND:" + std::string(300, 'c') +
              "\r\n"),
         "X-QUILLVANE-COMMAND: bad value for SCH:Command \"" + std::string(60, 'c') +
             "...\" (300 bytes): longer than 255 characters"},
        {"exceptions", ours("X-QUILLVANE-SCHEDULETYPE:Once\r\nX-QUILLVANE-EXCEPT:Sundays\r\n"),
         "X-QUILLVANE-EXCEPT: \"Sundays\" is not one of weekends, weekdays, holidays or time "
         "range"},
        {"base rule", ours("X-QUILLVANE-SCHEDULETYPE:Monthly\r\nX-QUILLVANE-RRULE:FREQ=OFTEN\r\n"),
         "X-QUILLVANE-RRULE: a rule that cannot be read: \"FREQ=OFTEN\""},
        {"escape in the description", start + "DESCRIPTION:\x1b]0;owned\x07\r\n",
         "DESCRIPTION: bad value for SCH:Message \"\\x1b]0;owned\\x07\": a control character "
         "(\\x1b) at byte 1"},
        {"bytes that are not UTF-8", start + "CATEGORIES:Caf\xe9\r\n",
         "CATEGORIES: bad value for SCH:Category \"Caf\\xe9\": a byte that is not UTF-8 at byte "
         "4"},
        {"unreadable line", start + "no property here\r\n",
         "a line that is no property: \"no property here\""},
    };
    // Byte positions in the reasons count from 1: in "Caf" and the byte e9 the bad one is byte 4.
    // Bytes that cannot be printed are shown as \x and two digits, so they do not reach the
    // terminal raw.
    for (const BadEvent& bad : cases) {
        SCOPED_TRACE(bad.name);
        // Without a fresh folder the good event would be known from the row before, and the count
        // would read "1 imported (1 updated)".
        std::filesystem::remove_all(data());
        const CliResult result = import(calendar(kGood + event("bad", "Bad", bad.lines)));
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.out, "1 imported, 1 not imported\n");
        // Nothing but the reason: libical's own messages stay out.
        EXPECT_EQ(result.err, "quillvane-cli: not imported \"Bad\": " + bad.reason + "\n");
        // The good event got in and the bad one left no half-made task behind.
        EXPECT_EQ(tasks(), "1\t2030-01-01 09:00:00\tDisplay Message\tOnce\tGeneral\tGood\n");
    }
}

TEST_F(IcalImport, WhatHoldsNoTaskOrToDoIsNamed) {
    const std::string file =
        "stray words\r\n" +
        calendar(kGood + "BEGIN:VCALENDAR\r\n" +
                 event("n", "Nested", "DTSTART:20300101T090000\r\n") +
                 "END:VCALENDAR\r\nBEGIN:VJOURNAL\r\nUID:j\r\nSUMMARY:Diary\r\nEND:VJOURNAL\r\n") +
        // Outside any calendar, after it.
        event("o", "Outside", "DTSTART:20300101T090000\r\n");
    const CliResult result = import(file);
    EXPECT_EQ(result.code, 1);
    // The four are the stray line, Nested, Diary and Outside: a line that belongs to nothing
    // counts like a component.
    EXPECT_EQ(result.out, "1 imported, 4 not imported\n");
    EXPECT_EQ(result.err,
              // libical drops such a line without a word.
              "quillvane-cli: not imported \"line 1\": a line outside any component (BEGIN: ... "
              "END:)\n"
              "quillvane-cli: not imported \"Nested\": in a VCALENDAR inside another VCALENDAR\n"
              "quillvane-cli: not imported \"Diary\": a VJOURNAL, which no task or To Do item "
              "holds\n"
              "quillvane-cli: not imported \"Outside\": outside any VCALENDAR\n");
    // A file of nothing but an event.
    const CliResult alone = import(event("o", "Alone", "DTSTART:20300101T090000\r\n"));
    // With nothing imported the status is still 1 and the reason is the same as for an event after
    // a calendar.
    EXPECT_EQ(alone.code, 1);
    EXPECT_EQ(alone.out, "0 imported, 1 not imported\n");
    EXPECT_EQ(alone.err, "quillvane-cli: not imported \"Alone\": outside any VCALENDAR\n");
    // A second calendar after the first is read as well.
    const CliResult two = import(
        calendar(kGood) + calendar(event("second", "Second", "DTSTART:20300102T090000\r\n")));
    EXPECT_EQ(two.code, 0) << two.err;
    // Good is already in this folder from the first import of this test, so it counts as updated;
    // the 2 includes it.
    EXPECT_EQ(two.out, "2 imported (1 updated), 0 not imported\n");
}

// The steps build on each other in one data folder: an empty import creates the store, a forced
// failure must leave it empty, and the later imports meet what the earlier ones stored.
TEST_F(IcalImport, AFailedImportKeepsNothingAndARepeatedOneUpdatesByUid) {
    // Three events and then a To Do item. Its place at the end matters: when its insert fails,
    // three tasks have already been written.
    const auto file = [](const std::string& thirdSummary) {
        return calendar(
            kGood + event("weekly", "Weekly", "DTSTART:20300107T100000\r\nRRULE:FREQ=WEEKLY\r\n") +
            event("third", thirdSummary, "DTSTART:20300110T100000\r\n") +
            "BEGIN:VTODO\r\nUID:todo\r\nSUMMARY:Buy stamps\r\nEND:VTODO\r\n");
    };
    // The data folder does not exist yet: the import makes it, as add does.
    ASSERT_FALSE(std::filesystem::exists(data()));
    // A calendar without events is a success with nothing to count, and it leaves the store that
    // the trigger below is put into.
    const CliResult first = import(calendar(""));
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "0 imported, 0 not imported\n");
    ASSERT_TRUE(std::filesystem::exists(qv::mainStorePath(data())));
    {
        // The last write fails: the tasks written before it go as well.
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
        qv::Table<qv::TodoRecord> todos(store);
        ASSERT_EQ(todos.open(), qv::StoreCode::Ok);
        // RAISE(ABORT) takes back only the statement that failed. That the earlier tasks vanish
        // too therefore has to come from the import undoing its whole run.
        ASSERT_EQ(qv::execSql(store,
                              "CREATE TRIGGER refuse BEFORE INSERT ON Todo BEGIN "
                              "SELECT RAISE(ABORT, 'the disk is full'); END"),
                  qv::StoreCode::Ok);
    }
    const CliResult failed = import(file("Third"));
    EXPECT_EQ(failed.code, 1);
    // No count is printed, since none of the items was kept.
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("quillvane-cli: nothing imported: \"Buy stamps\": cannot add the "
                              "To Do item"),
              std::string::npos)
        << failed.err;
    // Good, Weekly and Third were written before the failure and must be gone.
    EXPECT_EQ(tasks(), "");
    {
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
        // Removes the obstacle, so the next import runs the same file in full.
        ASSERT_EQ(qv::execSql(store, "DROP TRIGGER refuse"), qv::StoreCode::Ok);
    }
    const CliResult imported = import(file("Third"));
    EXPECT_EQ(imported.code, 0) << imported.err;
    // Three events and the To Do item, none of them marked as updated: the failed run left no
    // memory of their UIDs.
    EXPECT_EQ(imported.out, "4 imported, 0 not imported\n");
    const std::string listed = tasks();
    // The identities begin at 1, so the failed run used none up. A weekly rule without BYDAY
    // becomes a Custom schedule.
    EXPECT_EQ(listed,
              "1\t2030-01-01 09:00:00\tDisplay Message\tOnce\tGeneral\tGood\n"
              "2\t2030-01-07 10:00:00\tDisplay Message\tCustom\tGeneral\tWeekly\n"
              "3\t2030-01-10 10:00:00\tDisplay Message\tOnce\tGeneral\tThird\n");
    // Again, with one event changed: the same tasks, that one updated.
    const CliResult again = import(file("Third, moved"));
    EXPECT_EQ(again.code, 0) << again.err;
    // All four are recognised by UID and count as updated, though only one has changed.
    EXPECT_EQ(again.out, "4 imported (4 updated), 0 not imported\n");
    EXPECT_EQ(tasks(),
              "1\t2030-01-01 09:00:00\tDisplay Message\tOnce\tGeneral\tGood\n"
              "2\t2030-01-07 10:00:00\tDisplay Message\tCustom\tGeneral\tWeekly\n"
              "3\t2030-01-10 10:00:00\tDisplay Message\tOnce\tGeneral\tThird, moved\n");
    qv::Store store;
    ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main), qv::StoreCode::Ok);
    qv::Table<qv::TodoRecord> todos(store);
    ASSERT_EQ(todos.open(), qv::StoreCode::Ok);
    // The listing shows tasks only; this proves that the To Do item was updated and not added a
    // second time.
    EXPECT_EQ(todos.count(), 1);
    // Closed by hand because the variable lives to the end of the test and more CLI runs follow.
    store.close();

    // The folder's own export names its tasks: read back, it updates them.
    const std::string exported = dir.file("own.ics");
    ASSERT_EQ(cli({"export", "--ics", QString::fromStdString(exported)}).code, 0);
    const CliResult own = cli({"import", "--ics", QString::fromStdString(exported)});
    EXPECT_EQ(own.code, 0) << own.err;
    // Three, not four: the export holds the tasks but not the To Do item.
    EXPECT_EQ(own.out, "3 imported (3 updated), 0 not imported\n");
    // Compared with the listing before the change, the only growth is ", moved"; a doubled task
    // would add a whole line.
    EXPECT_EQ(cli({"tasks", "--all"}).out.size(), listed.size() + std::string(", moved").size());
}

// The import remembers which task a UID became. This checks the case where that identity has since
// passed to a task that has nothing to do with the file.
TEST_F(IcalImport, AnImportedTaskDeletedSinceComesBackWithoutTakingAnothersIdentity) {
    const std::string file =
        calendar(kGood + event("later", "Later", "DTSTART:20300102T090000\r\n"));
    ASSERT_EQ(import(file).code, 0);
    {
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
        qv::Table<qv::ScheduleRecord> tasks(store);
        ASSERT_EQ(tasks.open(), qv::StoreCode::Ok);
        // Later was the second event of the file and has identity 2. get() makes it the current
        // record, which remove() then deletes.
        ASSERT_EQ(tasks.get(qv::ScheduleKey::KeyID, {std::int64_t{2}}), qv::StoreCode::Ok);
        ASSERT_EQ(tasks.remove(), qv::StoreCode::Ok);
    }
    // The freed identity goes to a task of the user's own.
    const CliResult mine = cli({"add", "SCH:Description=Mine", "SCH:ScheduleType=Once",
                                "SCH:Date=2030-01-03", "SCH:Time=09:00"});
    // Proves the precondition: the new task really has taken the freed identity 2.
    ASSERT_EQ(mine.out, "2\n") << mine.err;
    const CliResult again = import(file);
    EXPECT_EQ(again.code, 0) << again.err;
    // Good is updated; Later is made anew, so it is not among the updated ones.
    EXPECT_EQ(again.out, "2 imported (1 updated), 0 not imported\n");
    // Mine is untouched and Later has the next free identity. This listing runs by identity: 3
    // stands after 2 although it is due a day earlier.
    EXPECT_EQ(tasks(),
              "1\t2030-01-01 09:00:00\tDisplay Message\tOnce\tGeneral\tGood\n"
              "2\t2030-01-03 09:00:00\tNone\tOnce\tGeneral\tMine\n"
              "3\t2030-01-02 09:00:00\tDisplay Message\tOnce\tGeneral\tLater\n");
}

// The reader's limits, in this process.
TEST(IcalFileReader, RefusesWhatItCannotReadWithinItsLimitsAndSaysWhere) {
    qv::test::TempFolder dir;
    // Writes a file and returns its path, so the table below can create its files in place. The
    // stream closes before the path is used.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name), std::ios::binary) << text;
        return dir.file(name);
    };
    // problem is the complete message, path included, and is compared as a whole.
    struct Case {
        const char* name;
        std::string path;
        std::string problem;
    };
    const std::string fifo = dir.file("fifo.ics");
    // Opening a FIFO for reading normally waits for a writer, and there is none here. The reader
    // has to see what kind of file it is without waiting, or the test would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = dir.file("large.ics");
    // One byte over the limit. The file is created empty and then stretched, which avoids writing
    // 16 MB.
    std::filesystem::resize_file(write("large.ics", ""), qv::ical::kMostCalendarBytes + 1);
    // With "DESCRIPTION:" in front, 12 characters, the property has 100012 bytes. The message
    // quotes 60 of them: those 12 and 48 of the x.
    const std::string longValue(100000, 'x');
    std::string folded = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDESCRIPTION:start\r\n";
    for (int i = 0; i < 1000; ++i) folded += " " + std::string(70, 'y') + "\r\n";
    // The NUL row gives the length 9 explicitly, since a string built from the literal alone would
    // end at the NUL. In the rows about BEGIN and END the message names the line found and, where
    // one is open, the component that should have been closed.
    const std::vector<Case> cases = {
        {"FIFO", fifo, fifo + " is not a regular file (a folder, FIFO or device is not read)"},
        {"folder", dir.path(),
         dir.path() + " is not a regular file (a folder, FIFO or device is not read)"},
        {"missing", dir.file("none.ics"),
         "cannot read " + dir.file("none.ics") + ": No such file or directory"},
        {"too large", large,
         large + " is larger than 16777216 bytes, the most an iCalendar file may hold here"},
        {"long line",
         write("long.ics", calendar("BEGIN:VEVENT\r\nDESCRIPTION:" + longValue + "\r\n")),
         dir.file("long.ics") + " line 5: a property longer than 65536 bytes: \"DESCRIPTION:" +
             std::string(48, 'x') + "...\" (100012 bytes)"},
        {"long folded property", write("folded.ics", folded),
         dir.file("folded.ics") + " line 3: a property longer than 65536 bytes: "
                                  "\"DESCRIPTION:start\""},
        {"NUL byte", write("nul.ics", calendar(std::string("X-A:a\0b\r\n", 9))),
         dir.file("nul.ics") + " line 4: a NUL byte"},
        {"no calendar", write("text.ics", "hello\r\n"), dir.file("text.ics") + " is not iCalendar"},
        {"no end", write("open.ics", "BEGIN:VCALENDAR\r\n" + kGood),
         dir.file("open.ics") + " line 1: \"BEGIN:VCALENDAR\" has no END"},
        {"ends the wrong component",
         write("crossed.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VCALENDAR\r\n"),
         dir.file("crossed.ics") +
             " line 3: \"END:VCALENDAR\" where \"END:VEVENT\" is due (begun on line 2)"},
        {"ends nothing", write("ends.ics", calendar("") + "END:VEVENT\r\n"),
         dir.file("ends.ics") + " line 5: \"END:VEVENT\" ends no component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called directly, without the CLI. Either root is null and problem says why, or root
        // holds the parsed calendar.
        const qv::ical::ReadCalendar read = qv::ical::readCalendarFile(c.path);
        EXPECT_EQ(read.root, nullptr);
        EXPECT_EQ(read.problem, c.problem);
    }
    // The counterpart to the table: an ordinary file gets through the same checks.
    const qv::ical::ReadCalendar good =
        qv::ical::readCalendarFile(write("good.ics", calendar(kGood)));
    ASSERT_NE(good.root, nullptr) << good.problem;
    // The caller owns the tree and has to free it.
    icalcomponent_free(good.root);
}

// While the object lives, what is written to standard error is collected instead of shown, and
// finish() returns it line by line.
TEST(IcalFileReader, LibicalsOwnMessagesAreKeptForTheProgramToTell) {
    std::vector<std::string> told;
    {
        qv::ical::LibraryDiagnostics library;
        // Imitates a message in libical's form: function, source position, then the text. Only the
        // text is kept; the next line has no such prefix and comes back whole.
        std::fprintf(stderr, "icalparser_add_line(), icalparser.c:1042: Strange timezone offset\n");
        std::fprintf(stderr, "plain words\n");
        told = library.finish();
    }
    // Checked outside the block, after the object is gone and standard error is no longer being
    // collected.
    EXPECT_EQ(told, (std::vector<std::string>{"Strange timezone offset", "plain words"}));
}

TEST_F(IcalImport, ARefusedFileIsNamedByLineWithoutEchoingItsValue) {
    // Ten million bytes stay below the 16777216 allowed for a file, so it is the limit for a
    // single property that stops it.
    const CliResult result =
        import(calendar(kGood + event("big", "Big",
                                      "DESCRIPTION:" + std::string(10000000, 'x') +
                                          "\r\nDTSTART:20300101T090000\r\n")));
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    // The bound shows that the value is not quoted at length; on a failure the test prints no more
    // than 300 characters of it either.
    EXPECT_LT(result.err.size(), 300u) << result.err.substr(0, 300);
    EXPECT_NE(result.err.find("line 12: a property longer than 65536 bytes"), std::string::npos)
        << result.err.substr(0, 300);
    // The good event stands before the long property and is still not imported: a file the reader
    // refuses is refused as a whole.
    EXPECT_EQ(tasks(), "");
}

}  // namespace
