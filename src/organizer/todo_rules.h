// The rules of the To Do list without a window: the orders of ViewToDo's tabs, the category
// filter, a new item's defaults, the done toggle, the priority range and the title.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "platform/clock.h"
#include "store/records.h"
#include "store/table.h"

namespace qv {

inline constexpr int kTodoPriorityMin = 1;
inline constexpr int kTodoPriorityMax = 10;
inline constexpr int kTodoDefaultPriority = 5;
inline constexpr std::string_view kGeneralCategory = "General";

// ViewToDo's tabs in their order, with the key each reads in.
enum class ToDoTab { Done, Priority, ToDo, Category };
struct ToDoTabText {
    ToDoTab tab;
    std::string_view caption;
    TodoKey key;
    std::string_view toggleCaption;
};
const std::array<ToDoTabText, 4>& toDoTabs();

// "To Do List", or "To Do List - " and the user id when several users share the store.
std::string ViewToDoTitle(const Settings& settings);

// The category tab shows the items of the current category, letter case ignored.
bool TodoInCategory(const TodoRecord& item, std::string_view currentCategory);

// A blank current category is "General".
std::string effectiveCategory(std::string_view currentCategory);

// A new item: priority 5, filed under the current category.
TodoRecord NewTodoDefaults(std::string_view currentCategory);

bool TodoPriorityInRange(int priority);

// Flips the done mark; going from open to done stamps the completion date and time, going
// back leaves them.
void ToggleDone(TodoRecord& item, const Clock& clock);

// Toggles the table's current item and writes it back at once, leaving the change stamps
// alone. Returns the store's code.
StoreCode ToggleDoneAndWrite(Table<TodoRecord>& todos, const Clock& clock);

}  // namespace qv
