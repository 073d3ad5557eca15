// Walking the Schedule and Todo tables for housekeeping.
#include "shell/housekeeping_tables.h"

#include "platform/prompter.h"
#include "store/records.h"
#include "store/relation_rules.h"
#include "store/table.h"

namespace qv {

namespace {

void showError(Prompter& prompter, const char* caption, const StoreError& error, const char* tail) {
    prompter.message(caption, error.describe() + tail, BoxIcon::Exclamation);
}

// The error of a failed rule: the one kept for its warning, else the store's last one.
StoreError ruleError(Store& store) {
    return store.capturedError().ok() ? store.lastError() : store.capturedError();
}

}  // namespace

void removeScheduleRows(Store& store, Prompter& prompter, TaskSelection selection) {
    constexpr const char* kCaption = "Cannot Remove History";
    constexpr const char* kTail = " error while removing history";
    RelationRules rules(store, prompter);
    Table<ScheduleRecord> tasks(store);
    if (tasks.open() != StoreCode::Ok) {
        showError(prompter, kCaption, tasks.lastError(), kTail);
        return;
    }
    // Deleting the current row does not disturb a keyset walk: the next read continues after
    // the key values of the row just read.
    StoreCode start = tasks.set(ScheduleKey::KeyDateEnabled);
    for (;;) {
        const StoreCode read = start == StoreCode::Ok ? tasks.next() : start;
        if (read == StoreCode::NoRecord) break;
        if (read != StoreCode::Ok) {
            showError(prompter, kCaption, tasks.lastError(), kTail);
            break;
        }
        const ScheduleRecord& t = tasks.record();
        const bool doomed =
            selection == TaskSelection::Disabled ? t.Disabled == 1 : t.Completed != 0;
        if (!doomed) continue;
        if (rules.DeleteRule(tasks) != 0) showError(prompter, kCaption, ruleError(store), kTail);
    }
    tasks.close();
}

void removeTodoRows(Store& store, Prompter& prompter) {
    constexpr const char* kCaption = "Cannot Remove To Do List";
    constexpr const char* kTail = " error while removing To Do entry";
    RelationRules rules(store, prompter);
    Table<TodoRecord> todos(store);
    if (todos.open() != StoreCode::Ok) {
        showError(prompter, kCaption, todos.lastError(), kTail);
        return;
    }
    StoreCode start = todos.set(TodoKey::KeyPriority);
    for (;;) {
        const StoreCode read = start == StoreCode::Ok ? todos.next() : start;
        if (read == StoreCode::NoRecord) break;
        if (read != StoreCode::Ok) {
            showError(prompter, kCaption, todos.lastError(), kTail);
            break;
        }
        if (rules.DeleteRule(todos) != 0) showError(prompter, kCaption, ruleError(store), kTail);
    }
    todos.close();
}

}  // namespace qv
