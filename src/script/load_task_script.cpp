// LoadTaskScript and the timing of a task's items.
#include "script/load_task_script.h"

#include <cstdint>
#include <utility>

#include "script/script_timing.h"
#include "store/table.h"

namespace qv {

namespace {

constexpr int kMaxSkipSteps = 100000;

KeyValues itemKey(std::int32_t taskId, std::int64_t sequence) {
    return {KeyValue{std::int64_t{taskId}}, KeyValue{sequence}};
}

}  // namespace

void LoadTaskScript(ScriptQueue& queue, Store& store, const Clock& clock, int scriptingDelay,
                    Prompter& prompter, std::int32_t taskId) {
    std::vector<ScriptItem> items;
    Table<ScriptingRecord> table(store);
    const auto report = [&] {
        prompter.ask({"", "Error executing script: " + table.lastError().describe(),
                      BoxIcon::Exclamation, kButtonOk, kButtonOk});
    };
    if (table.open() != StoreCode::Ok) {
        report();
        appendTaskScript(queue, clock, scriptingDelay, std::move(items));
        return;
    }
    // The task's last sequence bounds the reading past rows that cannot be read; when the
    // last row itself cannot be read, a fixed number of steps does.
    std::int64_t last = -1;
    if (table.set(ScriptingKey::KeyID, {KeyValue{std::int64_t{taskId} + 1}}) == StoreCode::Ok &&
        table.previous() == StoreCode::Ok && table.record().ID == taskId)
        last = table.record().Sequence;
    int steps = 0;

    StoreCode code = table.set(ScriptingKey::KeyID, {KeyValue{std::int64_t{taskId}}});
    std::int64_t readFrom = 0;  // the lowest sequence not yet read
    bool failing = false;
    while (code == StoreCode::Ok) {
        code = table.next();
        if (code == StoreCode::Ok) {
            if (table.record().ID != taskId) break;
            items.push_back(table.record());
            readFrom = table.record().Sequence + 1;
            failing = false;
            continue;
        }
        if (code == StoreCode::NoRecord) break;
        // A row that cannot be read: report it once, then go on behind it. Its number is not
        // known, so the reading restarts one number further each time until a row reads.
        if (!failing) report();
        failing = true;
        ++readFrom;
        if ((last >= 0 && readFrom > last) || ++steps > kMaxSkipSteps || readFrom > INT32_MAX)
            break;
        code = table.set(ScriptingKey::KeyID, itemKey(taskId, readFrom));
    }
    table.close();
    appendTaskScript(queue, clock, scriptingDelay, std::move(items));
}

}  // namespace qv
