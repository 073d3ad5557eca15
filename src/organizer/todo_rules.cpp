/*
 * Decides how To Do items are titled, filtered, prefilled and marked done, without any window. A
 * blank category is replaced in effectiveCategory, which NewTodoDefaults uses for a new item.
 * ToggleDone changes only the record in memory, while ToggleDoneAndWrite applies it to a table's
 * record buffer and stores the result.
 */
#include "organizer/todo_rules.h"

#include "core/fixed_text.h"

namespace qv {

const std::array<ToDoTabText, 4>& toDoTabs() {
    static const std::array<ToDoTabText, 4> tabs = {{
        {ToDoTab::Done, "Do&ne", TodoKey::KeyDone, "&Toggle Done Status"},
        {ToDoTab::Priority, "P&riority", TodoKey::KeyPriority, "&Toggle Done Status"},
        {ToDoTab::ToDo, "To Do", TodoKey::KeyToDo, "&Toggle Done Status"},
        {ToDoTab::Category, "Cate&gory", TodoKey::KeyCategory, "&Toggle"},
    }};
    return tabs;
}

std::string ViewToDoTitle(const Settings& settings) {
    const std::string_view user = withoutTrailingBlanks(settings.UserID);
    if (settings.MultiUser && !user.empty()) return "To Do List - " + std::string(user);
    return "To Do List";
}

// Compares the category as passed; the replacement of a blank one by effectiveCategory is not
// applied here.
bool TodoInCategory(const TodoRecord& item, std::string_view currentCategory) {
    return sameTextNoCase(item.Category, currentCategory);
}

std::string effectiveCategory(std::string_view currentCategory) {
    const std::string_view category = withoutTrailingBlanks(currentCategory);
    return category.empty() ? std::string(kGeneralCategory) : std::string(category);
}

TodoRecord NewTodoDefaults(std::string_view currentCategory) {
    TodoRecord item;
    item.Priority = kTodoDefaultPriority;
    item.Category = effectiveCategory(currentCategory);
    return item;
}

bool TodoPriorityInRange(int priority) {
    return priority >= kTodoPriorityMin && priority <= kTodoPriorityMax;
}

void ToggleDone(TodoRecord& item, const Clock& clock) {
    // Any value other than 0 counts as done and goes back to 0.
    if (item.Done == 0) {
        item.Done = 1;
        item.CompletionDate = clock.today();
        item.CompletionTime = clock.now();
    } else {
        item.Done = 0;
    }
}

// The item must already be in the table's record buffer. When the write fails, the buffer still
// holds the toggled item.
StoreCode ToggleDoneAndWrite(Table<TodoRecord>& todos, const Clock& clock) {
    ToggleDone(todos.record(), clock);
    return todos.put();
}

}  // namespace qv
