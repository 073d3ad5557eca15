// Export, import, delete and copy of a task's script items, each a pass over records with
// progress reporting and per-record error boxes.
#include "script/script_files.h"

#include <vector>

#include "script/script_file_format.h"
#include "script/script_file_io.h"
#include "store/table.h"

namespace qv {

namespace {

// Groups the writes of a pass into one store transaction per progress step, so a long pass
// does not pay for one commit per record. Writes go through unbatched when the store cannot
// start a batch (for example when the caller already holds a transaction). Before a message
// box the batch is written out, so no lock is held while the user reads it. A batch that
// cannot be written out is undone whole: lost() says so, with the error.
class BatchedWrites {
  public:
    explicit BatchedWrites(Store& store) : store_(store) { start(); }
    // The passes end with pause() and report a loss; nothing is left to write here.
    ~BatchedWrites() { finish(); }
    BatchedWrites(const BatchedWrites&) = delete;
    BatchedWrites& operator=(const BatchedWrites&) = delete;

    void recordDone() {
        if (++pending_ >= kProgressRecordsPerStep) {
            finish();
            start();
        }
    }
    void pause() { finish(); }
    void resume() { start(); }
    bool lost() const { return lost_; }
    const StoreError& error() const { return error_; }

  private:
    void start() {
        if (!active_) active_ = store_.stream() == StoreCode::Ok;
        pending_ = 0;
    }
    void finish() {
        if (active_ && store_.flush() != StoreCode::Ok && !lost_) {
            lost_ = true;
            error_ = store_.lastError();
        }
        active_ = false;
    }

    Store& store_;
    bool lost_ = false;
    StoreError error_;
    bool active_ = false;
    int pending_ = 0;
};

// Writes counted in a batch that was undone did not happen.
void reportLostBatch(const BatchedWrites& batch, Prompter& prompter, ScriptPassResult& result) {
    if (!batch.lost()) return;
    prompter.message("Error!", "Error writing script items " + batch.error().describe(),
                     BoxIcon::Exclamation);
    result.ok = false;
}

std::string tableFileName(const Table<ScriptingRecord>& table) {
    return table.descriptor().fullName(table.store().path());
}

bool openScripting(Table<ScriptingRecord>& table, Prompter& prompter) {
    if (table.open() == StoreCode::Ok) return true;
    prompter.message("File Access Error",
                     "File (" + tableFileName(table) +
                         ") could not be opened.  Error: " + table.lastError().describe() + ".");
    return false;
}

// Every item of a task in sequence order. A read error shows the record-fetch box and ends
// the reading; false then.
bool readTaskItems(Table<ScriptingRecord>& table, std::int32_t taskId,
                   std::vector<ScriptingRecord>& items, Prompter& prompter) {
    // Positions by task only, the first part of the key, and next() then walks on in key order.
    // For task 5 and records 5/0, 5/1, 6/0 the first two are collected and 6/0 ends the loop. A
    // task without items meets another task's record or the end of the table at once, which gives
    // an empty list and true.
    StoreCode code = table.set(ScriptingKey::KeyID, {KeyValue(std::int64_t{taskId})});
    while (code == StoreCode::Ok) {
        code = table.next();
        if (code != StoreCode::Ok) break;
        if (table.record().ID != taskId) return true;
        items.push_back(table.record());
    }
    // Running off the end of the table is the normal finish for the task with the highest ID, not
    // an error.
    if (code == StoreCode::NoRecord) return true;
    prompter.message("Record Retrieval Error",
                     "Error: (" + table.lastError().describe() +
                         ") attempting to access a record from the Scripting file.  Returning "
                         "to previous window.");
    return false;
}

}  // namespace

ScriptPassResult ExportScript(Store& store, std::int32_t taskId, const std::string& path,
                              Prompter& prompter, ProgressReport& progress) {
    ScriptPassResult result;
    Table<ScriptingRecord> table(store);
    std::vector<ScriptingRecord> items;
    if (!openScripting(table, prompter)) return {false, false, 0};
    // After a read error the items collected so far are still exported, but `ok` stays false.
    result.ok = readTaskItems(table, taskId, items, prompter);
    // All items are in memory by now, so the table need not stay open while the file is written.
    table.close();

    ScriptFileAppender file;
    if (const int error = file.open(path); error != 0) {
        reportFileOpenError(prompter, path, error);
        return {false, false, 0};
    }
    ProgressCounter counter(progress, kProgressExporting, static_cast<std::int64_t>(items.size()));
    for (const ScriptingRecord& item : items) {
        // An item without a line form is passed over silently, yet it still counts as progress
        // below because the counter's total is the number of items.
        if (const auto line = scriptLineFromItem(item)) {
            if (const int error = file.write(formatScriptLine(*line)); error != 0) {
                prompter.message("Error!", "Error exporting script item " + fileErrorText(error),
                                 BoxIcon::Exclamation);
            } else {
                // Counts only lines written without error, so `written` can be lower than the
                // number of items even when the pass ran to its end.
                ++result.written;
            }
        }
        if (!counter.recordDone()) break;
    }
    // Some write failures only come to light when the file is closed, so this result is checked
    // too rather than left to the destructor.
    if (const int error = file.close(); error != 0) {
        prompter.message("Error!", "Error exporting script item " + fileErrorText(error),
                         BoxIcon::Exclamation);
        result.ok = false;
    }
    counter.finish();
    result.cancelled = counter.cancelled();
    return result;
}

ScriptPassResult ImportScript(Store& store, std::int32_t taskId, const std::string& path,
                              Prompter& prompter, ProgressReport& progress) {
    ScriptPassResult result;
    const ScriptFileLines file = readScriptFile(path, prompter);
    if (!file.opened) return {false, false, 0};
    result.ok = !file.readError;
    Table<ScriptingRecord> table(store);
    if (!openScripting(table, prompter)) return {false, false, 0};

    ProgressCounter counter(progress, kProgressImporting,
                            static_cast<std::int64_t>(file.lines.size()));
    BatchedWrites batch(store);
    std::int32_t count = 0;
    for (const ScriptLineRecord& line : file.lines) {
        ScriptingRecord item;
        if (!scriptItemFromLine(line, item)) {
            batch.pause();
            reportUnrecognizedAction(prompter, line.Type);
            batch.resume();
        } else {
            item.ID = taskId;
            item.Sequence = count++;
            if (table.add(item) == StoreCode::Ok) {
                ++result.written;
                batch.recordDone();
            } else {
                const std::string error = table.lastError().describe();
                batch.pause();
                prompter.message("Error!", "Error adding script item " + error,
                                 BoxIcon::Exclamation);
                result.ok = false;
                batch.resume();
            }
        }
        if (!counter.recordDone()) break;
    }
    batch.pause();
    reportLostBatch(batch, prompter, result);
    counter.finish();
    result.cancelled = counter.cancelled();
    return result;
}

ScriptPassResult DeleteScript(Store& store, std::int32_t taskId, Prompter& prompter,
                              ProgressReport& progress) {
    ScriptPassResult result;
    Table<ScriptingRecord> table(store);
    std::vector<ScriptingRecord> items;
    if (!openScripting(table, prompter)) return {false, false, 0};
    result.ok = readTaskItems(table, taskId, items, prompter);

    ProgressCounter counter(progress, kProgressDeleting, static_cast<std::int64_t>(items.size()));
    BatchedWrites batch(store);
    for (const ScriptingRecord& item : items) {
        const KeyValues key = {KeyValue(std::int64_t{taskId}),
                               KeyValue(std::int64_t{item.Sequence})};
        StoreCode code = table.get(ScriptingKey::KeyID, key);
        if (code == StoreCode::Ok) code = table.remove();
        if (code == StoreCode::Ok) {
            ++result.written;
            batch.recordDone();
        } else if (code != StoreCode::NotFound) {
            // Gone meanwhile is what was wanted; any other failure ends the pass.
            const std::string error = table.lastError().describe();
            batch.pause();
            prompter.message("Delete Operation Error",
                             "An error (" + error +
                                 ") was experienced when attempting to delete a record from the "
                                 "file Scripting.");
            result.ok = false;
            break;
        }
        if (!counter.recordDone()) break;
    }
    batch.pause();
    reportLostBatch(batch, prompter, result);
    counter.finish();
    result.cancelled = counter.cancelled();
    return result;
}

ScriptPassResult ClearAllScript(Store& store, std::int32_t taskId, Prompter& prompter,
                                ProgressReport& progress) {
    const int answer = prompter.ask({"Clear All", "Delete all script items for the current task?",
                                     BoxIcon::Question, kButtonYes | kButtonNo, kButtonNo});
    // Any answer but Yes leaves the items alone, and the result looks like a pass that could not
    // start: `ok` false, `cancelled` false, nothing written.
    if (answer != kButtonYes) return {false, false, 0};
    return DeleteScript(store, taskId, prompter, progress);
}

ScriptPassResult CopyScript(Store& store, std::int32_t fromTask, std::int32_t toTask,
                            Prompter& prompter, ProgressReport& progress) {
    ScriptPassResult result;
    Table<ScriptingRecord> table(store);
    std::vector<ScriptingRecord> items;
    if (!openScripting(table, prompter)) return {false, false, 0};
    result.ok = readTaskItems(table, fromTask, items, prompter);

    ProgressCounter counter(progress, kProgressCopying, static_cast<std::int64_t>(items.size()));
    BatchedWrites batch(store);
    for (ScriptingRecord item : items) {
        item.ID = toTask;
        const StoreCode code = table.add(item);
        if (code == StoreCode::Ok) {
            ++result.written;
            batch.recordDone();
        } else if (code != StoreCode::DuplicateKey) {
            const std::string error = table.lastError().describe();
            batch.pause();
            prompter.message("Error", "Error adding script record:\n" + error,
                             BoxIcon::Exclamation);
            result.ok = false;
            batch.resume();
        }
        if (!counter.recordDone()) break;
    }
    batch.pause();
    reportLostBatch(batch, prompter, result);
    counter.finish();
    result.cancelled = counter.cancelled();
    return result;
}

bool ScriptFileTaskItems::DeleteScript(Store& store, std::int32_t taskId, Prompter& prompter) {
    NoProgress progress;
    // The qv:: is needed because the member of the same name hides the free function. Only `ok` is
    // passed on; the count is dropped.
    return qv::DeleteScript(store, taskId, prompter, progress).ok;
}

bool ScriptFileTaskItems::CopyScript(Store& store, std::int32_t fromId, std::int32_t toId,
                                     Prompter& prompter) {
    NoProgress progress;
    // Qualified for the same reason as in DeleteScript above. Refused items were shown in boxes
    // but do not make `ok` false; a failed open or a read error does.
    return qv::CopyScript(store, fromId, toId, prompter, progress).ok;
}

}  // namespace qv
