// Export and import through real files and real store files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bad_inputs.h"
#include "exchange/delimited_export.h"
#include "exchange/delimited_import.h"
#include "file_text.h"
#include "scripted_prompter.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "store_fixture.h"

namespace qv {
namespace {

using test::ScriptedPrompter;

using qv::test::readFile;

// Replaces any earlier content and closes the file at the end of the statement, so a test can
// write the same path again and reopen it.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Sends records through a real file and back. Both helpers run a whole pass, from begin() to
// finish(), and expect it not to fail.
class DelimitedRoundTrip : public test::StoreFixture {
  protected:
    // Exports every offered field with the header record.
    void exportAll(DelimitedTable which, const std::string& path) {
        const DelimitedOperation& op = delimitedOperation(which);
        // The true asks for a header record, by which importAll later finds the fields again.
        DelimitedExport exporter(store, op, op.offered, true, prompter);
        ASSERT_TRUE(exporter.begin(path));
        while (exporter.step()) {
        }
        EXPECT_FALSE(exporter.failed());
        // Checked after the last step and before finish(), so the steps alone must bring the
        // progress to the end.
        EXPECT_EQ(exporter.percent(), 100);
        // Finishes the file before a test reads it.
        exporter.finish();
    }

    // Imports a file with A&uto on its header record into `target`, the pictures as A&uto
    // leaves them.
    std::size_t importAll(Store& target, DelimitedTable which, const std::string& path) {
        // This helper returns a value, and ASSERT macros work only in functions that return void,
        // so it uses EXPECT throughout.
        DelimitedImportFile file;
        std::string problem;
        EXPECT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok) << problem;
        ImportAssignment assignment(file, delimitedOperation(which));
        assignment.autoAssign();
        EXPECT_TRUE(assignment.anyAssigned());
        // Has to follow the assignment, because the values are checked against the pictures A&uto
        // has just set.
        EXPECT_EQ(assignment.checkValues(true), "");
        DelimitedImport importer(target, assignment, true, prompter);
        EXPECT_TRUE(importer.begin());
        while (importer.step()) {
        }
        EXPECT_FALSE(importer.failed());
        importer.finish();
        // The header record is not counted: 60 exported records give 60.
        return importer.imported();
    }

    ScriptedPrompter prompter;
};

// A value with everything a delimited file must carry: commas, quotation marks, line ends of
// both kinds and letters beyond ASCII.
std::string awkward(int i) {
    // The number makes the value differ from record to record, so mixed-up records can't compare
    // equal.
    return "Line \"one\", é " + std::to_string(i) + "\nline two\r\n€ three";
}

TEST_F(DelimitedRoundTrip, TodoListComesBackWhole) {
    Table<TodoRecord> todo(store);
    ASSERT_TRUE(OpenTable(todo, prompter).ok());
    // The different remainders mix the cases: done or not, two categories, priorities 1 to 10, and
    // empty or awkward resolutions.
    for (int i = 0; i < 60; ++i) {
        TodoRecord r;
        r.Done = i % 2;
        r.Priority = static_cast<std::uint8_t>(i % 10 + 1);
        r.Category = i % 3 ? "Work" : "Home";
        r.ToDo = "Item \"" + std::to_string(i) + "\", with comma";
        // Every fourth record has neither date nor time, to carry blanks through the file. The
        // other days stay within 1 to 28 and so always exist.
        r.CompletionDate = i % 4 ? dateFromYmd(2026, 12, 1 + i % 28) : 0;
        // Whole minutes only, because the picture in the file has no seconds and would lose them.
        r.CompletionTime = i % 4 ? timeFromHms(9 + i % 8, i % 60) : 0;
        r.Notes = awkward(i);
        r.Resolution = i % 5 ? "" : "Fixed,\n\"twice\" ü";
        ASSERT_EQ(todo.add(r), StoreCode::Ok);
    }
    todo.close();
    const std::string path = folder.file("todo.csv");
    exportAll(DelimitedTable::Todo, path);
    const std::string content = readFile(path);
    // No field name holds a line end, so the first one in the file ends the header record.
    EXPECT_EQ(content.substr(0, content.find('\n')),
              R"("TDO:Done","TDO:Priority","TDO:Category","TDO:ToDo","TDO:CompletionDate",)"
              R"("TDO:CompletionTime","TDO:Notes","TDO:Resolution")");
    // Inside a quoted value a quotation mark is written twice, while the comma stays as it is.
    EXPECT_NE(content.find(R"("Item ""3"", with comma")"), std::string::npos);

    test::TempFolder other;
    Store second;
    // Importing into a new store means that the records found there can only come from the file.
    ASSERT_EQ(second.open(mainStorePath(other.path()), StoreFileKind::Main), StoreCode::Ok);
    EXPECT_EQ(importAll(second, DelimitedTable::Todo, path), 60U);

    Table<TodoRecord> a(store);
    Table<TodoRecord> b(second);
    ASSERT_EQ(a.open(), StoreCode::Ok);
    ASSERT_EQ(b.open(), StoreCode::Ok);
    // Both tables are walked in step by the same key. Many records share a category, so the pairs
    // match only if those come back in the same order in both.
    ASSERT_EQ(a.set(TodoKey::KeyCategory), StoreCode::Ok);
    ASSERT_EQ(b.set(TodoKey::KeyCategory), StoreCode::Ok);
    int compared = 0;
    while (a.next() == StoreCode::Ok) {
        // Without a partner record the comparisons below would mean nothing, so the test stops
        // here.
        ASSERT_EQ(b.next(), StoreCode::Ok);
        EXPECT_EQ(a.record().ToDo, b.record().ToDo);
        EXPECT_EQ(a.record().Done, b.record().Done);
        EXPECT_EQ(a.record().Priority, b.record().Priority);
        EXPECT_EQ(a.record().CompletionDate, b.record().CompletionDate);
        // t3 keeps hours and minutes.
        EXPECT_EQ(a.record().CompletionTime, b.record().CompletionTime);
        EXPECT_EQ(a.record().Notes, b.record().Notes);
        EXPECT_EQ(a.record().Resolution, b.record().Resolution);
        ++compared;
    }
    // Guards against a loop that ended early or never ran and so compared too little.
    EXPECT_EQ(compared, 60);
    // The second table must end with the first: no record may have been imported twice.
    EXPECT_EQ(b.next(), StoreCode::NoRecord);
}

TEST_F(DelimitedRoundTrip, TasksAndContactsGetNewIdentities) {
    Table<ScheduleRecord> schedule(store);
    ASSERT_TRUE(OpenTable(schedule, prompter).ok());
    // Identity 7 is the highest in the table, so the imported copy should become 8.
    ScheduleRecord t = task(7, dateFromYmd(2027, 1, 4), timeFromHms(8, 30), "Standup");
    t.Category = "Work";
    t.TaskType = "Message";
    t.ScheduleType = "Day of Week";
    t.Monday = 1;
    t.ExceptionLink = 0;
    t.Category = "Wörk, \"main\"";
    t.Command = "printf 'a\nb'";  // a line end inside a text field
    t.LastRunDate = dateFromYmd(2026, 12, 28);
    t.LastRunTime = timeFromHms(17, 45);
    t.AdvanceWarnDate = dateFromYmd(2027, 1, 3);
    // Five past midnight, noon and 23:59 below are the times where a 12-hour text with AM and PM
    // is easiest to get wrong.
    t.AdvanceWarnTime = timeFromHms(0, 5);
    t.ExceptTimeBegin = timeFromHms(12, 0);
    t.ExceptTimeEnd = timeFromHms(23, 59);
    ASSERT_EQ(schedule.add(t), StoreCode::Ok);
    schedule.close();
    Table<ContactRecord> contacts(store);
    ASSERT_TRUE(OpenTable(contacts, prompter).ok());
    ContactRecord c;
    // In the same way the copy of contact 40 should become 41.
    c.ClientID = 40;
    c.LastName = "O'Neil";
    c.Email = "on@example.org";
    c.Notes = "likes \"tea\"" + awkward(1);
    c.AddressLine1 = "Straße 1, Hof";
    ASSERT_EQ(contacts.add(c), StoreCode::Ok);
    contacts.close();

    exportAll(DelimitedTable::Schedule, folder.file("s.csv"));
    exportAll(DelimitedTable::Contacts, folder.file("c.csv"));
    const std::string tasks = readFile(folder.file("s.csv"));
    // Numbers unquoted, a zero date as an empty quoted field.
    EXPECT_NE(tasks.find(R"("Standup",)"), std::string::npos);
    EXPECT_NE(tasks.find(R"(,"",)"), std::string::npos);  // LastRunDate 0
    EXPECT_EQ(tasks.back(), '\n');
    // Zero is written in two ways: a number as 0, a date without a value as an empty quoted field.
    // This is the last field, just before the final line end.
    EXPECT_EQ(tasks[tasks.size() - 2], '0');  // ExceptionLink 0 as 0

    // Importing into the same store adds copies under the next identities.
    EXPECT_EQ(importAll(store, DelimitedTable::Schedule, folder.file("s.csv")), 1U);
    EXPECT_EQ(importAll(store, DelimitedTable::Contacts, folder.file("c.csv")), 1U);
    Table<ScheduleRecord> s(store);
    ASSERT_EQ(s.open(), StoreCode::Ok);
    // The original stays under 7, and the copy is found under its new identity.
    ASSERT_EQ(s.get(ScheduleKey::KeyID, {std::int64_t{8}}), StoreCode::Ok);
    EXPECT_EQ(s.record().Description, "Standup");
    // Every date and time exactly as exported, through the pictures A&uto chose.
    EXPECT_EQ(s.record().Date, t.Date);
    EXPECT_EQ(s.record().Time, t.Time);
    EXPECT_EQ(s.record().LastRunDate, t.LastRunDate);
    EXPECT_EQ(s.record().LastRunTime, t.LastRunTime);
    EXPECT_EQ(s.record().AdvanceWarnDate, t.AdvanceWarnDate);
    EXPECT_EQ(s.record().AdvanceWarnTime, t.AdvanceWarnTime);
    EXPECT_EQ(s.record().ExceptTimeBegin, t.ExceptTimeBegin);
    EXPECT_EQ(s.record().ExceptTimeEnd, t.ExceptTimeEnd);
    EXPECT_EQ(s.record().Monday, 1);
    EXPECT_EQ(s.record().ScheduleType, "Day of Week");
    EXPECT_EQ(s.record().Category, t.Category);
    EXPECT_EQ(s.record().Command, t.Command);
    Table<ContactRecord> k(store);
    ASSERT_EQ(k.open(), StoreCode::Ok);
    ASSERT_EQ(k.get(ContactKey::KeyClientID, {std::int64_t{41}}), StoreCode::Ok);
    EXPECT_EQ(k.record().LastName, "O'Neil");
    EXPECT_EQ(k.record().Notes, c.Notes);
    EXPECT_EQ(k.record().AddressLine1, c.AddressLine1);
}

TEST_F(DelimitedRoundTrip, GuessesPicturesFromTheSecondRecord) {
    const std::string path = folder.file("g.csv");
    // The first record is quoted throughout, as a header would be, and the second leaves its
    // number bare. The guess follows the second, so column 2 becomes a number though its first
    // value is quoted.
    writeFile(path, "\"a\",\"1\",\"x\"\n\"b\",2,\"y\"\n");
    DelimitedImportFile file;
    std::string problem;
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok);
    ASSERT_EQ(file.guessedColumns().size(), 3U);
    EXPECT_EQ(file.guessedColumns()[0].picture, "@S1000");
    EXPECT_EQ(file.guessedColumns()[1].picture, "@N30.9");  // quoted first, unquoted second
    // Columns are named by position counted from 1, while the list is indexed from 0.
    EXPECT_EQ(file.guessedColumns()[1].name, "Field_2");

    writeFile(path, "1,2,3\n");  // a single record: everything starts as text
    // Opening again on the same object replaces the columns guessed before.
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok);
    EXPECT_EQ(file.guessedColumns()[0].picture, "@S1000");

    // Auto on values that name no target assigns nothing.
    ImportAssignment assignment(file, delimitedOperation(DelimitedTable::Todo));
    assignment.autoAssign();
    // The values 1, 2 and 3 match no field name, so nothing is assigned by position instead.
    EXPECT_FALSE(assignment.anyAssigned());
}

TEST_F(DelimitedRoundTrip, TextPictureIntoADateStoresTheNumber) {
    const std::string path = folder.file("d.csv");
    writeFile(path, "\"Pay rent\",\"12345\"\n");
    DelimitedImportFile file;
    std::string problem;
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok);
    ImportAssignment assignment(file, delimitedOperation(DelimitedTable::Todo));
    // Assigned by hand, since this file has no header: field 3 from column 0, then field 4 from
    // column 1.
    assignment.assign(3, 0);  // TDO:ToDo
    assignment.assign(4, 1);  // TDO:CompletionDate, picture still @S1000
    DelimitedImport importer(store, assignment, false, prompter);
    ASSERT_TRUE(importer.begin());
    while (importer.step()) {
    }
    importer.finish();
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    ASSERT_EQ(todo.get(TodoKey::KeyToDo, {std::string("Pay rent")}), StoreCode::Ok);
    // A text picture does not read the value as a date. The digits are taken as a number and
    // stored as the day number itself.
    EXPECT_EQ(todo.record().CompletionDate, 12345);
}

TEST_F(DelimitedRoundTrip, RefusesBadFilesWholeNamingTheLine) {
    // The whole message is compared, so both the wording and the line number have to match.
    struct Bad {
        std::string content;
        DelimitedImportFile::Status status;
        std::string problem;
    };
    // A problem is reported at the line where its record starts. In the long case five values of
    // 3500 characters make 17500, above 16000, although no single line of the file is that long.
    const Bad cases[] = {
        {"", DelimitedImportFile::Status::Empty, ""},
        {"\"a\",\"b\"\n\"c\",\"unfinish", DelimitedImportFile::Status::Refused,
         "Line 2: a quoted value has no closing quotation mark."},
        {"\"a\",\"b\"\n\"c\",\"d\",\"e\"\n", DelimitedImportFile::Status::Refused,
         "Line 2 has 3 fields where the first record has 2."},
        {"\"a\",\"b\"\n\"c\"\n", DelimitedImportFile::Status::Refused,
         "Line 2 has 1 fields where the first record has 2."},
        {"\"a\"\n\"" + std::string(16001, 'x') + "\"\n", DelimitedImportFile::Status::Refused,
         "Line 2 holds more than 16000 characters."},
        // The limit is per record, however many lines it runs over.
        {"\"a\",\"b\",\"c\",\"d\",\"e\"\n\"" + std::string(3500, 'x') + "\n\",\"" +
             std::string(3500, 'x') + "\n\",\"" + std::string(3500, 'x') + "\",\"" +
             std::string(3500, 'x') + "\",\"" + std::string(3500, 'x') + "\"\n",
         DelimitedImportFile::Status::Refused, "Line 2 holds more than 16000 characters."},
        {"\"a\"\n\"b\"\n\"open\nand never closed\n", DelimitedImportFile::Status::Refused,
         "Line 3: a quoted value has no closing quotation mark."},
    };
    const std::string path = folder.file("bad.csv");
    for (const Bad& bad : cases) {
        writeFile(path, bad.content);
        // A new object for each case, so nothing from an earlier file can carry over.
        DelimitedImportFile file;
        std::string problem;
        EXPECT_EQ(file.open(path, problem), bad.status) << bad.content.substr(0, 40);
        EXPECT_EQ(problem, bad.problem);
    }
    DelimitedImportFile missing;
    std::string problem;
    EXPECT_EQ(missing.open(folder.file("none.csv"), problem),
              DelimitedImportFile::Status::CannotOpen);
    // 2 is the system's number for a file that does not exist. Searching backwards from position 0
    // tests just the start, because the text after it comes from the system.
    EXPECT_EQ(problem.rfind("Error #2 - ", 0), 0U) << problem;
}

TEST_F(DelimitedRoundTrip, DateInTheWrongPictureRefusesBeforeAnythingIsStored) {
    const std::string path = folder.file("w.csv");
    // A byte-order mark, Windows line ends and a Latin-1 line.
    writeFile(path, "\xEF\xBB\xBF\"Caf\xE9\",\"31/10/1959\"\r\n\"Tea\",\"10/31/1959\"\r\n");
    DelimitedImportFile file;
    std::string problem;
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok);
    // E9 alone is not valid UTF-8, so it is read as Latin-1. The byte-order mark must be gone as
    // well, or the text would start with it.
    EXPECT_EQ(file.record(0)[0].text, "Café");
    ImportAssignment assignment(file, delimitedOperation(DelimitedTable::Todo));
    assignment.assign(3, 0);
    assignment.assign(4, 1);
    // Day, month and a four-digit year: the first line fits, but 10/31/1959 on the second would
    // need a month 31.
    assignment.columns()[1].picture = "@d6";
    EXPECT_EQ(assignment.checkValues(false),
              "Line 2, Field_2: \"10/31/1959\" does not read as a date in the picture @d6.");
    EXPECT_EQ(assignment.checkValues(true),
              "Line 2, Field_2: \"10/31/1959\" does not read as a date in the picture @d6.");
}

TEST_F(DelimitedRoundTrip, AutoReadsDatesAndTimesAsDatesAndRefusesWhatIsNone) {
    const std::string path = folder.file("auto.csv");
    const std::string header = "\"TDO:ToDo\",\"TDO:CompletionDate\",\"TDO:CompletionTime\"\n";
    // The ISO forms beside the export's pictures; the bad date on line 4, after a record
    // that runs over two lines.
    writeFile(path, header + "\"Two\nlines\",\"2027-01-05\",\"17:30\"\n" +
                        "\"Bad\",\"someday\",\"9:00AM\"\n");
    DelimitedImportFile file;
    std::string problem;
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok) << problem;
    {
        ImportAssignment assignment(file, delimitedOperation(DelimitedTable::Todo));
        assignment.autoAssign();
        EXPECT_EQ(assignment.columns()[0].picture, "@S1000");
        // The picture comes from the field the column was assigned to: a date field gives @d3 and
        // a time field @t3, while the text column keeps @S1000.
        EXPECT_EQ(assignment.columns()[1].picture, "@d3");
        EXPECT_EQ(assignment.columns()[2].picture, "@t3");
        EXPECT_EQ(assignment.checkValues(true),
                  "Line 4, Field_2: \"someday\" does not read as a date in the picture @d3.");
        // A picture the user chose before A&uto stays.
        ImportAssignment chosen(file, delimitedOperation(DelimitedTable::Todo));
        // Set before the assignment, so that A&uto meets a picture that is no longer the default.
        chosen.columns()[1].picture = "@d19";
        chosen.autoAssign();
        EXPECT_EQ(chosen.columns()[1].picture, "@d19");
    }

    writeFile(path, header + "\"Two\nlines\",\"2027-01-05\",\"17:30\"\n" +
                        "\"Good\",\"JAN 06,2027\",\"9:00AM\"\n" + "\"Time\",\"\",\"no time\"\n");
    // The same object takes the new content. The assignments made on the old one ended with the
    // block above.
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok) << problem;
    ImportAssignment bad(file, delimitedOperation(DelimitedTable::Todo));
    bad.autoAssign();
    EXPECT_EQ(bad.checkValues(true),
              "Line 5, Field_3: \"no time\" does not read as a time in the picture @t3.");

    writeFile(path, header + "\"Two\nlines\",\"2027-01-05\",\"17:30\"\n" +
                        "\"Good\",\"JAN 06,2027\",\"9:00AM\"\n");
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok) << problem;
    ImportAssignment assignment(file, delimitedOperation(DelimitedTable::Todo));
    assignment.autoAssign();
    // Must pass before the import starts, since a value that does not read as a date would
    // otherwise reach the store.
    ASSERT_EQ(assignment.checkValues(true), "");
    DelimitedImport importer(store, assignment, true, prompter);
    ASSERT_TRUE(importer.begin());
    while (importer.step()) {
    }
    importer.finish();
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    // The line end is part of the value, so the key has to find the text with it.
    ASSERT_EQ(todo.get(TodoKey::KeyToDo, {std::string("Two\nlines")}), StoreCode::Ok);
    // The ISO date was read although the column's picture is @d3; the next record has its date in
    // the picture itself.
    EXPECT_EQ(todo.record().CompletionDate, dateFromYmd(2027, 1, 5));
    // 17:30 has no PM and is read on the 24-hour clock, while 9:00AM below follows the picture.
    EXPECT_EQ(todo.record().CompletionTime, timeFromHms(17, 30));
    ASSERT_EQ(todo.get(TodoKey::KeyToDo, {std::string("Good")}), StoreCode::Ok);
    EXPECT_EQ(todo.record().CompletionDate, dateFromYmd(2027, 1, 6));
    EXPECT_EQ(todo.record().CompletionTime, timeFromHms(9, 0));
}

TEST_F(DelimitedRoundTrip, ExportToAFolderThatCannotHoldItSaysSo) {
    const DelimitedOperation& op = delimitedOperation(DelimitedTable::Todo);
    DelimitedExport exporter(store, op, op.offered, false, prompter);
    // The folder named missing was never made, so creating the file fails. The box is announced
    // first because begin() shows it.
    prompter.expect(kButtonOk, "Cannot CREATE " + folder.file("missing/x.csv"));
    EXPECT_FALSE(exporter.begin(folder.file("missing/x.csv")));
    // The reason from the system is shown along with the message, starting with the number for a
    // missing file or folder.
    EXPECT_EQ(prompter.boxes().back().text.rfind("Error #2 - ", 0), 0U);
}

TEST_F(DelimitedRoundTrip, ImportRefusesAFileThatIsNotADelimitedFileWithinTheBound) {
    // The inputs are made for the import's own size limit, so they follow it when it changes.
    for (const test::BadInput& input : test::badInputs(folder, kDelimitedFileBound.maxBytes)) {
        // Adds the name of the input to a failure, which would otherwise not tell which one it
        // was.
        SCOPED_TRACE(input.name);
        DelimitedImportFile file;
        std::string problem;
        EXPECT_EQ(file.open(input.path, problem), DelimitedImportFile::Status::Refused);
        // A refusal alone is not enough: the message must hold the reason that belongs to this
        // input.
        EXPECT_NE(problem.find(input.reason), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace qv
