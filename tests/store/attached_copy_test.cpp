// Copying a main store's tasks and their script items into a synchronisation file (always a
// SQLite file): inside SQLite from a main store file, record by record from a main store on a
// server. Both give the same records in the file.
#include "store/attached_copy.h"

#include <gtest/gtest.h>

#include "store/table_catalog.h"
#include "store_fixture.h"

namespace qv::test {
namespace {

using AttachedCopyTest = BackendStoreFixture;

TEST_P(AttachedCopyTest, CopiesRangesOfTasksWithTheirItemsAndEveryToDo) {
    Table<ScheduleRecord> tasks(store);
    Table<ScriptingRecord> items(store);
    Table<TodoRecord> todos(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ASSERT_EQ(items.open(), StoreCode::Ok);
    ASSERT_EQ(todos.open(), StoreCode::Ok);
    for (int id = 1; id <= 5; ++id) {
        ScheduleRecord t = task(id, 80000 + id, 100, "Task " + std::to_string(id));
        t.Message = "memo of " + std::to_string(id);
        ASSERT_EQ(tasks.add(t), StoreCode::Ok);
        for (int seq = 1; seq <= id % 3; ++seq) {
            ScriptingRecord item;
            item.ID = id;
            item.Sequence = seq;
            item.Action = "Wait";
            ASSERT_EQ(items.add(item), StoreCode::Ok);
        }
    }
    // An item whose task is gone stays behind.
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {3}), StoreCode::Ok);
    ASSERT_EQ(tasks.remove(), StoreCode::Ok);
    ScriptingRecord orphan;
    orphan.ID = 3;
    orphan.Sequence = 1;
    orphan.Action = "Orphan";
    ASSERT_EQ(items.add(orphan), StoreCode::Ok);
    for (const char* text : {"b", "a"}) {
        todos.clearRecord();
        todos.record().ToDo = text;
        ASSERT_EQ(todos.add(), StoreCode::Ok);
    }

    Store file;
    ASSERT_EQ(file.open(folder.file("QV.SYN"), StoreFileKind::Sync), StoreCode::Ok);
    ScheduleRecord sentTask;
    ScriptingRecord sentItem;
    TodoRecord sentTodo;
    TableCursor taskCursor(file, syncScheduleTable(), &sentTask);
    TableCursor itemCursor(file, syncScriptingTable(), &sentItem);
    TableCursor todoCursor(file, syncTodoTable(), &sentTodo);
    ASSERT_EQ(taskCursor.open(), StoreCode::Ok);
    ASSERT_EQ(itemCursor.open(), StoreCode::Ok);
    ASSERT_EQ(todoCursor.open(), StoreCode::Ok);

    AttachedCopy copy(file);
    ASSERT_EQ(copy.attach(store), StoreCode::Ok) << file.lastError().describe();
    const int byId = static_cast<int>(ScheduleKey::KeyID);
    std::int64_t last = 0, copied = 0;
    ASSERT_EQ(copy.lastOfNext(scheduleTable(), byId, 1, 3, last), StoreCode::Ok);
    EXPECT_EQ(last, 5);  // tasks 2, 4 and 5
    ASSERT_EQ(copy.copyRange(scheduleTable(), byId, syncScheduleTable(), 1, last, nullptr, copied),
              StoreCode::Ok)
        << file.lastError().describe();
    EXPECT_EQ(copied, 3);
    ASSERT_EQ(copy.copyRange(scriptingTable(), static_cast<int>(ScriptingKey::KeyID),
                             syncScriptingTable(), 1, last, &scheduleTable(), copied),
              StoreCode::Ok);
    EXPECT_EQ(copied, 2 + 1 + 2);  // tasks 2, 4 and 5 hold 2, 1 and 2 items
    EXPECT_EQ(copy.lastOfNext(scheduleTable(), byId, 5, 3, last), StoreCode::NotFound);
    ASSERT_EQ(
        copy.copyAll(todoTable(), static_cast<int>(TodoKey::KeyToDo), syncTodoTable(), copied),
        StoreCode::Ok);
    EXPECT_EQ(copied, 2);

    std::vector<std::int32_t> ids;
    taskCursor.set(byId);
    while (taskCursor.next() == StoreCode::Ok) ids.push_back(sentTask.ID);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 4, 5}));
    ASSERT_EQ(taskCursor.get(byId, {4}), StoreCode::Ok);
    EXPECT_EQ(sentTask.Description, "Task 4");
    EXPECT_EQ(sentTask.Message, "memo of 4");
    EXPECT_EQ(itemCursor.count(), 5);
    EXPECT_EQ(itemCursor.get(static_cast<int>(ScriptingKey::KeyID), {3, 1}), StoreCode::NotFound);
    EXPECT_EQ(itemCursor.get(static_cast<int>(ScriptingKey::KeyID), {2, 2}), StoreCode::Ok);
    EXPECT_EQ(todoCursor.count(), 2);
}

QV_ON_EVERY_BACKEND(AttachedCopyTest);

}  // namespace
}  // namespace qv::test
