// LoadTaskScript and the timing of a task's items.
#include "script/load_task_script.h"

#include <utility>

#include "script/script_timing.h"
#include "store/table.h"

namespace qv {

void LoadTaskScript(ScriptQueue& queue, Store& store, const Clock& clock, int scriptingDelay,
                    Prompter& prompter, std::int32_t taskId) {
    std::vector<ScriptItem> items;
    Table<ScriptingRecord> table(store);
    StoreCode code = table.open();
    if (code == StoreCode::Ok) {
        code = table.set(ScriptingKey::KeyID, {KeyValue{std::int64_t{taskId}}});
        while (code == StoreCode::Ok) {
            code = table.next();
            if (code != StoreCode::Ok || table.record().ID != taskId) break;
            items.push_back(table.record());
        }
        if (code == StoreCode::Ok) code = StoreCode::NoRecord;  // left the task's items
    }
    if (code != StoreCode::NoRecord) {
        prompter.ask({"", "Error executing script: " + table.lastError().describe(),
                      BoxIcon::Exclamation, kButtonOk, kButtonOk});
    }
    table.close();
    appendTaskScript(queue, clock, scriptingDelay, std::move(items));
}

}  // namespace qv
