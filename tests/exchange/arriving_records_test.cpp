// Tasks and to-dos that arrive by a delimited import or by Receive register their categories
// in the Categories list of the store they arrive in; imported ones are stamped as a form's
// save stamps them, received ones keep the stamps they come with.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "exchange/delimited_import.h"
#include "exchange/sync_file.h"
#include "platform/clock.h"
#include "scripted_prompter.h"
#include "store/identity.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "store_fixture.h"

namespace qv {
namespace {

// The store that receives the records comes from the base fixture; the helpers fill it by an
// import and read its tables back in key order.
class ArrivingRecords : public test::StoreFixture {
  protected:
    std::vector<std::string> listed() {
        Table<CategoriesRecord> categories(store);
        EXPECT_EQ(categories.open(), StoreCode::Ok);
        std::vector<std::string> out;
        // Setting a key without a value places the position before its first record, so the first
        // next() returns that record.
        EXPECT_EQ(categories.set(CategoriesKey::KeyCategory), qv::StoreCode::Ok);
        while (categories.next() == StoreCode::Ok) out.push_back(categories.record().Category);
        return out;
    }

    // Runs the import in the order it needs: open, assign, check, begin, step until done, finish.
    // An ASSERT that fails in here leaves just this helper, and the calling test goes on.
    void importFile(DelimitedTable which, const std::string& content) {
        const std::string path = folder.file("import.csv");
        std::ofstream(path, std::ios::binary) << content;
        DelimitedImportFile file;
        std::string problem;
        ASSERT_EQ(file.open(path, problem), DelimitedImportFile::Status::Ok) << problem;
        ImportAssignment assignment(file, delimitedOperation(which));
        // Matches the columns to fields by the names in the header record, which is why the test
        // files start with one.
        assignment.autoAssign();
        // The true says that the first record is a header, so its names are not checked as values;
        // the importer below is told the same.
        ASSERT_EQ(assignment.checkValues(true), "");
        DelimitedImport importer(store, assignment, true, prompter);
        ASSERT_TRUE(importer.begin());
        while (importer.step()) {
        }
        EXPECT_FALSE(importer.failed());
        importer.finish();
    }

    // The record type has to be named by the caller, while the key type follows from the argument.
    template <class R, class Key>
    std::vector<R> all(Key key) {
        Table<R> table(store);
        EXPECT_EQ(table.open(), StoreCode::Ok);
        std::vector<R> out;
        EXPECT_EQ(table.set(key), qv::StoreCode::Ok);
        while (table.next() == StoreCode::Ok) out.push_back(table.record());
        return out;
    }

    test::ScriptedPrompter prompter;
};

TEST_F(ArrivingRecords, ADelimitedImportRegistersEachNewCategory) {
    importFile(DelimitedTable::Schedule,
               "\"SCH:Description\",\"SCH:Category\"\n\"Backup\",\"Office\"\n"
               "\"Plants\",\"Home\"\n\"Invoice\",\"office\"\n");
    importFile(DelimitedTable::Todo,
               "\"TDO:ToDo\",\"TDO:Category\"\n\"Plant tulips\",\"Garden\"\n\"Call\",\"Home\"\n");
    // Five records give three new names: office counts as the Office already listed, and Home
    // arrives in both imports. General was not in either file; it is in the list already.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Garden", "General", "Home", "Office"}));
}

TEST_F(ArrivingRecords, ADelimitedImportStampsTasksAndToDosAsAFormSaveDoes) {
    Table<ConfigurationRecord> settings(store);
    ASSERT_EQ(settings.open(), StoreCode::Ok);
    // The user name must be stored before the import runs, because the records are stamped with
    // it.
    ASSERT_EQ(settings.add({"UserID", "alice"}), StoreCode::Ok);
    // The moments taken before and after the imports enclose the stamps, so the test needs no
    // fixed clock.
    const Moment before = SystemClock().moment();
    importFile(DelimitedTable::Schedule,
               "\"SCH:Description\",\"SCH:Category\"\n\"Backup\",\"Office\"\n"
               "\"Plants\",\"Home\"\n");
    importFile(DelimitedTable::Todo, "\"TDO:ToDo\"\n\"Plant tulips\"\n\"Call\"\n");
    const Moment after = SystemClock().moment();
    // Both ends count as inside, since a stamp may fall on the very moment taken before or after.
    auto stampedNow = [&](Date date, Time time) {
        return CompareDateTime(date, time, before.date, before.time) >= 0 &&
               CompareDateTime(date, time, after.date, after.time) <= 0;
    };
    const auto tasks = all<ScheduleRecord>(ScheduleKey::KeyID);
    ASSERT_EQ(tasks.size(), 2u);
    for (const ScheduleRecord& task : tasks) {
        EXPECT_EQ(task.NetworkUser, "alice") << task.Description;
        // A new task is its own original, so the two numbers match.
        EXPECT_EQ(task.OriginalID, task.ID) << task.Description;
        EXPECT_TRUE(stampedNow(task.LastChangeDate, task.LastChangeTime)) << task.Description;
    }
    // This key sorts by text and not by arrival. The counts before the two saves were 0 and 1, so
    // their sum, checked below, holds in either order.
    const auto todos = all<TodoRecord>(TodoKey::KeyToDo);
    ASSERT_EQ(todos.size(), 2u);
    for (const TodoRecord& todo : todos) {
        EXPECT_EQ(todo.NetworkUser, "alice") << todo.ToDo;
        EXPECT_TRUE(stampedNow(todo.LastChangeDate, todo.LastChangeTime)) << todo.ToDo;
    }
    // The records there were before each one was saved, as the form counts them.
    EXPECT_EQ(todos[0].OriginalID + todos[1].OriginalID, 1);
}

TEST_F(ArrivingRecords, ReceiveRegistersTheCategoriesOfTheTasksAndToDosItBrings) {
    // The other station's tasks and to-dos, sent to a file.
    test::TempFolder otherFolder;
    Store other;
    ASSERT_EQ(other.open(mainStorePath(otherFolder.path()), StoreFileKind::Main), StoreCode::Ok);
    Table<ScheduleRecord> otherTasks(other);
    Table<TodoRecord> otherTodos(other);
    ASSERT_TRUE(OpenTable(otherTasks, prompter).ok());
    ASSERT_TRUE(OpenTable(otherTodos, prompter).ok());
    // The local variable hides the fixture's method of the same name within its own initializer,
    // hence this->.
    ScheduleRecord task = this->task(0, dateFromYmd(2027, 3, 1), 0, "Backup");
    task.Category = "Office";
    // A fixed stamp that the import rule of stamping with the current moment would overwrite.
    task.LastChangeDate = dateFromYmd(2027, 1, 2);
    task.LastChangeTime = timeFromHms(8, 0, 0);
    otherTasks.record() = task;
    // The task was made with identity 0; its real one is given here.
    ASSERT_EQ(addWithNextIdentity(otherTasks), StoreCode::Ok);
    TodoRecord todo;
    todo.ToDo = "Plant tulips";
    todo.Category = "Garden";
    ASSERT_EQ(otherTodos.add(todo), StoreCode::Ok);
    const std::string path = folder.file("QV.SYN");
    SyncSend send(other, prompter);
    ASSERT_TRUE(send.begin(path));
    while (send.step(10)) {
    }
    // The file has to be finished before the receiving side opens it under the same path.
    ASSERT_TRUE(send.finish(false));

    SyncReceive receive(store, prompter);
    ASSERT_TRUE(receive.begin(path));
    while (receive.step(10)) {
    }
    receive.finish();
    EXPECT_FALSE(receive.failed());
    // Office comes with the task and Garden with the to-do; General is the entry the list has
    // without them.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Garden", "General", "Office"}));
    const auto tasks = all<ScheduleRecord>(ScheduleKey::KeyID);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].LastChangeDate, dateFromYmd(2027, 1, 2));  // the sender's stamps
}

}  // namespace
}  // namespace qv
