// Export and import through real files and real store files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bad_inputs.h"
#include "exchange/delimited_export.h"
#include "exchange/delimited_import.h"
#include "scripted_prompter.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "store_fixture.h"

namespace qv {
namespace {

using test::ScriptedPrompter;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class DelimitedRoundTrip : public test::StoreFixture {
  protected:
    // Exports every offered field with the header record.
    void exportAll(DelimitedTable which, const std::string& path) {
        const DelimitedOperation& op = delimitedOperation(which);
        DelimitedExport exporter(store, op, op.offered, true, prompter);
        ASSERT_TRUE(exporter.begin(path));
        while (exporter.step()) {
        }
        EXPECT_FALSE(exporter.failed());
        EXPECT_EQ(exporter.percent(), 100);
        exporter.finish();
    }

    // Imports a file with A&uto on its header record into `target`.
    std::size_t importAll(Store& target, DelimitedTable which, const std::string& path) {
        DelimitedImportFile file;
        std::string problem;
        EXPECT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok) << problem;
        ImportAssignment assignment(file, delimitedOperation(which));
        // Pictures of the date and time columns follow the export's.
        for (std::size_t c = 0; c < assignment.columns().size(); ++c) {
            const auto& offered = delimitedOperation(which).offered;
            for (const auto& column : offered) {
                if (assignment.previewValue(c) == column.field &&
                    (column.picture[1] == 'd' || column.picture[1] == 't')) {
                    assignment.columns()[c].picture = column.picture;
                }
            }
        }
        assignment.autoAssign();
        EXPECT_TRUE(assignment.anyAssigned());
        EXPECT_EQ(assignment.checkValues(true), "");
        DelimitedImport importer(target, assignment, true, prompter);
        EXPECT_TRUE(importer.begin());
        while (importer.step()) {
        }
        EXPECT_FALSE(importer.failed());
        importer.finish();
        return importer.imported();
    }

    ScriptedPrompter prompter;
};

TEST_F(DelimitedRoundTrip, TodoListComesBackWhole) {
    Table<TodoRecord> todo(store);
    ASSERT_TRUE(OpenTable(todo, prompter).ok());
    for (int i = 0; i < 60; ++i) {
        TodoRecord r;
        r.Done = i % 2;
        r.Priority = static_cast<std::uint8_t>(i % 10 + 1);
        r.Category = i % 3 ? "Work" : "Home";
        r.ToDo = "Item \"" + std::to_string(i) + "\", with comma";
        r.CompletionDate = i % 4 ? dateFromYmd(2026, 12, 1 + i % 28) : 0;
        r.CompletionTime = i % 4 ? timeFromHms(9 + i % 8, i % 60) : 0;
        r.Notes = "Notes é " + std::to_string(i);
        r.Resolution = i % 5 ? "" : "Fixed";
        ASSERT_EQ(todo.add(r), StoreCode::Ok);
    }
    todo.close();
    const std::string path = folder.file("todo.csv");
    exportAll(DelimitedTable::Todo, path);
    const std::string content = readFile(path);
    EXPECT_EQ(content.substr(0, content.find('\n')),
              R"("TDO:Done","TDO:Priority","TDO:Category","TDO:ToDo","TDO:CompletionDate",)"
              R"("TDO:CompletionTime","TDO:Notes","TDO:Resolution")");
    EXPECT_NE(content.find(R"("Item ""3"", with comma")"), std::string::npos);

    test::TempFolder other;
    Store second;
    ASSERT_EQ(second.open(mainStorePath(other.path()), StoreFileKind::Main), StoreCode::Ok);
    EXPECT_EQ(importAll(second, DelimitedTable::Todo, path), 60U);

    Table<TodoRecord> a(store);
    Table<TodoRecord> b(second);
    ASSERT_EQ(a.open(), StoreCode::Ok);
    ASSERT_EQ(b.open(), StoreCode::Ok);
    ASSERT_EQ(a.set(TodoKey::KeyCategory), StoreCode::Ok);
    ASSERT_EQ(b.set(TodoKey::KeyCategory), StoreCode::Ok);
    int compared = 0;
    while (a.next() == StoreCode::Ok) {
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
    EXPECT_EQ(compared, 60);
    EXPECT_EQ(b.next(), StoreCode::NoRecord);
}

TEST_F(DelimitedRoundTrip, TasksAndContactsGetNewIdentities) {
    Table<ScheduleRecord> schedule(store);
    ASSERT_TRUE(OpenTable(schedule, prompter).ok());
    ScheduleRecord t = task(7, dateFromYmd(2027, 1, 4), timeFromHms(8, 30), "Standup");
    t.Category = "Work";
    t.TaskType = "Message";
    t.ScheduleType = "Day of Week";
    t.Monday = 1;
    t.ExceptionLink = 0;
    ASSERT_EQ(schedule.add(t), StoreCode::Ok);
    schedule.close();
    Table<ContactRecord> contacts(store);
    ASSERT_TRUE(OpenTable(contacts, prompter).ok());
    ContactRecord c;
    c.ClientID = 40;
    c.LastName = "O'Neil";
    c.Email = "on@example.org";
    c.Notes = "likes \"tea\"";
    ASSERT_EQ(contacts.add(c), StoreCode::Ok);
    contacts.close();

    exportAll(DelimitedTable::Schedule, folder.file("s.csv"));
    exportAll(DelimitedTable::Contacts, folder.file("c.csv"));
    const std::string tasks = readFile(folder.file("s.csv"));
    // Numbers unquoted, a zero date as an empty quoted field.
    EXPECT_NE(tasks.find(R"("Standup",)"), std::string::npos);
    EXPECT_NE(tasks.find(R"(,"",)"), std::string::npos);  // LastRunDate 0
    EXPECT_EQ(tasks.back(), '\n');
    EXPECT_EQ(tasks[tasks.size() - 2], '0');  // ExceptionLink 0 as 0

    // Importing into the same store adds copies under the next identities.
    EXPECT_EQ(importAll(store, DelimitedTable::Schedule, folder.file("s.csv")), 1U);
    EXPECT_EQ(importAll(store, DelimitedTable::Contacts, folder.file("c.csv")), 1U);
    Table<ScheduleRecord> s(store);
    ASSERT_EQ(s.open(), StoreCode::Ok);
    ASSERT_EQ(s.get(ScheduleKey::KeyID, {std::int64_t{8}}), StoreCode::Ok);
    EXPECT_EQ(s.record().Description, "Standup");
    EXPECT_EQ(s.record().Date, t.Date);
    EXPECT_EQ(s.record().Time, t.Time);
    EXPECT_EQ(s.record().Monday, 1);
    EXPECT_EQ(s.record().ScheduleType, "Day of Week");
    Table<ContactRecord> k(store);
    ASSERT_EQ(k.open(), StoreCode::Ok);
    ASSERT_EQ(k.get(ContactKey::KeyClientID, {std::int64_t{41}}), StoreCode::Ok);
    EXPECT_EQ(k.record().LastName, "O'Neil");
    EXPECT_EQ(k.record().Notes, "likes \"tea\"");
}

TEST_F(DelimitedRoundTrip, GuessesPicturesFromTheSecondRecord) {
    const std::string path = folder.file("g.csv");
    writeFile(path, "\"a\",\"1\",\"x\"\n\"b\",2,\"y\"\n");
    DelimitedImportFile file;
    std::string problem;
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok);
    ASSERT_EQ(file.guessedColumns().size(), 3U);
    EXPECT_EQ(file.guessedColumns()[0].picture, "@S1000");
    EXPECT_EQ(file.guessedColumns()[1].picture, "@N30.9");  // quoted first, unquoted second
    EXPECT_EQ(file.guessedColumns()[1].name, "Field_2");

    writeFile(path, "1,2,3\n");  // a single record: everything starts as text
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok);
    EXPECT_EQ(file.guessedColumns()[0].picture, "@S1000");

    // Auto on values that name no target assigns nothing.
    ImportAssignment assignment(file, delimitedOperation(DelimitedTable::Todo));
    assignment.autoAssign();
    EXPECT_FALSE(assignment.anyAssigned());
}

TEST_F(DelimitedRoundTrip, TextPictureIntoADateStoresTheNumber) {
    const std::string path = folder.file("d.csv");
    writeFile(path, "\"Pay rent\",\"12345\"\n");
    DelimitedImportFile file;
    std::string problem;
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok);
    ImportAssignment assignment(file, delimitedOperation(DelimitedTable::Todo));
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
    EXPECT_EQ(todo.record().CompletionDate, 12345);
}

TEST_F(DelimitedRoundTrip, RefusesBadFilesWholeNamingTheLine) {
    struct Bad {
        std::string content;
        DelimitedImportFile::Status status;
        std::string problem;
    };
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
    };
    const std::string path = folder.file("bad.csv");
    for (const Bad& bad : cases) {
        writeFile(path, bad.content);
        DelimitedImportFile file;
        std::string problem;
        EXPECT_EQ(file.open(path, problem), bad.status) << bad.content.substr(0, 40);
        EXPECT_EQ(problem, bad.problem);
    }
    DelimitedImportFile missing;
    std::string problem;
    EXPECT_EQ(missing.open(folder.file("none.csv"), problem),
              DelimitedImportFile::Status::CannotOpen);
    EXPECT_EQ(problem.rfind("Error #2 - ", 0), 0U) << problem;
}

TEST_F(DelimitedRoundTrip, DateInTheWrongPictureRefusesBeforeAnythingIsStored) {
    const std::string path = folder.file("w.csv");
    // A byte-order mark, Windows line ends and a Latin-1 line.
    writeFile(path, "\xEF\xBB\xBF\"Caf\xE9\",\"31/10/1959\"\r\n\"Tea\",\"1959-10-31\"\r\n");
    DelimitedImportFile file;
    std::string problem;
    ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok);
    EXPECT_EQ(file.record(0)[0].text, "Café");
    ImportAssignment assignment(file, delimitedOperation(DelimitedTable::Todo));
    assignment.assign(3, 0);
    assignment.assign(4, 1);
    assignment.columns()[1].picture = "@d6";
    EXPECT_EQ(assignment.checkValues(false),
              "Record 2, Field_2: \"1959-10-31\" does not fit the picture @d6.");
    EXPECT_EQ(assignment.checkValues(true),
              "Record 2, Field_2: \"1959-10-31\" does not fit the picture @d6.");
}

TEST_F(DelimitedRoundTrip, ExportToAFolderThatCannotHoldItSaysSo) {
    const DelimitedOperation& op = delimitedOperation(DelimitedTable::Todo);
    DelimitedExport exporter(store, op, op.offered, false, prompter);
    prompter.expect(kButtonOk, "Cannot CREATE " + folder.file("missing/x.csv"));
    EXPECT_FALSE(exporter.begin(folder.file("missing/x.csv")));
    EXPECT_EQ(prompter.boxes().back().text.rfind("Error #2 - ", 0), 0U);
}

TEST_F(DelimitedRoundTrip, ImportRefusesAFileThatIsNotADelimitedFileWithinTheBound) {
    for (const test::BadInput& input : test::badInputs(folder, kDelimitedFileBound.maxBytes)) {
        SCOPED_TRACE(input.name);
        DelimitedImportFile file;
        std::string problem;
        EXPECT_EQ(file.open(input.path, problem), DelimitedImportFile::Status::Refused);
        EXPECT_NE(problem.find(input.reason), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace qv
