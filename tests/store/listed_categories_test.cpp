// The Categories list: a new store starts with "General", and every task or to-do added to the
// main store under a category the list lacks adds it there, whoever adds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/table_catalog.h"
#include "store_fixture.h"

namespace qv {
namespace {

class ListedCategories : public test::BackendStoreFixture {
  protected:
    std::vector<std::string> listed() {
        Table<CategoriesRecord> categories(store);
        EXPECT_EQ(categories.open(), StoreCode::Ok);
        std::vector<std::string> out;
        categories.set(CategoriesKey::KeyCategory);
        while (categories.next() == StoreCode::Ok) out.push_back(categories.record().Category);
        return out;
    }
};

TEST_P(ListedCategories, ANewStoreListsGeneral) {
    EXPECT_EQ(listed(), std::vector<std::string>{"General"});
}

TEST_P(ListedCategories, TasksAndToDosRegisterTheCategoriesTheyArriveWith) {
    struct Arrival {
        const char* category;
        bool todo;
    };
    const Arrival arrivals[] = {
        {"Errands", false},  // a new one
        {"errands", true},   // the same in another letter case
        {"Garden  ", true},  // trailing blanks are no part of it
        {"", false},         // none
        {"General", false},  // already listed
        {"Work", true},      // a to-do's own
    };
    Table<ScheduleRecord> tasks(store);
    Table<TodoRecord> todos(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ASSERT_EQ(todos.open(), StoreCode::Ok);
    std::int32_t id = 0;
    for (const Arrival& arrival : arrivals) {
        if (arrival.todo) {
            TodoRecord item;
            item.ToDo = std::string("to do ") + arrival.category;
            item.Category = arrival.category;
            ASSERT_EQ(todos.add(item), StoreCode::Ok) << arrival.category;
        } else {
            ScheduleRecord task = this->task(++id, 80000, 0, "task");
            task.Category = arrival.category;
            ASSERT_EQ(tasks.add(task), StoreCode::Ok) << arrival.category;
        }
    }
    EXPECT_EQ(listed(), (std::vector<std::string>{"Errands", "Garden", "General", "Work"}));
}

TEST_P(ListedCategories, ATaskThatCannotBeAddedLeavesOnlyItsCategoryBehind) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ScheduleRecord task = this->task(1, 80000, 0, "first");
    ASSERT_EQ(tasks.add(task), StoreCode::Ok);
    task.Category = "Later";
    EXPECT_EQ(tasks.add(task), StoreCode::DuplicateKey);  // the same SCH:ID
    EXPECT_EQ(tasks.count(), 1);
    // Listed before the task was refused: a category no task uses yet is harmless.
    EXPECT_EQ(listed(), (std::vector<std::string>{"General", "Later"}));
}

TEST_P(ListedCategories, ASynchronisationFileKeepsNoList) {
    Store sync;
    ASSERT_EQ(sync.open(folder.file("QV.SYN"), StoreFileKind::Sync), StoreCode::Ok);
    ScheduleRecord task = this->task(1, 80000, 0, "sent");
    task.Category = "Errands";
    TableCursor sent(sync, syncScheduleTable(), &task);
    ASSERT_EQ(sent.open(), StoreCode::Ok);
    ASSERT_EQ(sent.add(), StoreCode::Ok);
    EXPECT_FALSE(sync.tableExists(categoriesTable()));
    EXPECT_EQ(listed(), std::vector<std::string>{"General"});
}

QV_ON_EVERY_BACKEND(ListedCategories);

}  // namespace
}  // namespace qv
