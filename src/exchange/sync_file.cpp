// Send and Receive of synchronisation files.
#include "exchange/sync_file.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/bounded_file.h"
#include "core/fixed_text.h"
#include "core/replacing_file.h"
#include "exchange/delimited_export.h"
#include "store/identity.h"
#include "store/open_table.h"
#include "store/store_scopes.h"
#include "store/table_catalog.h"
#include "store/warnings.h"

namespace qv {

namespace {

// Copies tasks, their script items and to-dos into a synchronisation file, and merges such a file
// back into a store. Both directions are begun, stepped in small counts so the caller can update
// its window between steps, and then finished; a step that returns false ends the stepping,
// through completion or failure. Send fills a temporary file in one transaction and renames it at
// the end. Receive compares change stamps, writes in short batches and leaves the to-dos for its
// finish. Both work through one set of tables over the two stores, released before the file is
// closed.
constexpr const char* kCaption = "Synchronize";

// True when the stamp (date, time) is earlier than the other; `orEqual` counts equal stamps.
bool stampedEarlier(Date date, Time time, Date otherDate, Time otherTime, bool orEqual) {
    // The date decides alone when it differs. On the same date, times 900 and 900 give true with
    // `orEqual` and false without.
    if (date != otherDate) return date < otherDate;
    return orEqual ? time <= otherTime : time < otherTime;
}

// Opens a synchronisation file that must already exist, without ending the program on a
// wrong owner password the way the main store's check does.
bool openSyncFile(Store& file, const std::string& path, const StoreOptions& options,
                  Prompter& prompter) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        prompter.message("Cannot OPEN " + path, errorNumberText(ENOENT), BoxIcon::Exclamation);
        return false;
    }
    if (const std::string refusal = fileBoundRefusal(path, kSyncFileBound); !refusal.empty()) {
        prompter.message("Cannot OPEN " + path, "The file is not read: " + refusal + ".",
                         BoxIcon::Exclamation);
        return false;
    }
    const StoreCode code = file.open(path, StoreFileKind::Sync, options);
    if (code == StoreCode::Ok) return true;
    if (code == StoreCode::InvalidOwner) {
        prompter.message(kCaption,
                         path +
                             " was written by a Quillvane with another owner password and "
                             "cannot be read.",
                         BoxIcon::Exclamation);
    } else {
        prompter.message(
            kCaption,
            path + " is not a synchronization file.  (" + file.lastError().describe() + ")",
            BoxIcon::Exclamation);
    }
    return false;
}

// A local task the incoming one replaces or yields to: exactly the same description, task type
// and category, and both live or both completed history.
bool isLocalCopy(const ScheduleRecord& local, const ScheduleRecord& incoming) {
    return local.Description == incoming.Description && local.TaskType == incoming.TaskType &&
           local.Category == incoming.Category &&
           (local.Completed != 0) == (incoming.Completed != 0);
}

}  // namespace

int SyncPass::percent() const {
    // An empty pass counts as complete, which also avoids dividing by zero.
    if (total_ <= 0) return 100;
    // Multiplying first keeps the fraction: 1 of 3 gives 100 / 3 = 33, where dividing first would
    // give 0.
    const std::int64_t p = handled_ * 100 / total_;
    // The total is counted once, when the pass begins, so more records than that may be handled;
    // the result is held at 100.
    return static_cast<int>(p > 100 ? 100 : p);
}

// ---------------------------------------------------------------- Send

// The six tables both passes work on, and the links Receive moves.
struct SyncTables {
    // The first four tables belong to the main store, the last three to the file, with the file's
    // own table descriptions. Links have no counterpart in the file.
    SyncTables(Store& main, Store& file)
        : schedule(main),
          scripting(main),
          todo(main),
          link(main),
          syncSchedule(file, syncScheduleTable()),
          syncScripting(file, syncScriptingTable()),
          syncTodo(file, syncTodoTable()) {}

    // Opens the six tables with their warnings (Link too when `withLinks`).
    bool open(Prompter& prompter, bool withLinks) {
        // Tables are grouped by record type because one loop cannot hold pointers to different
        // types. The first table that fails to open ends the opening.
        for (auto* table : {&schedule, &syncSchedule})
            if (!OpenTable(*table, prompter).ok()) return false;
        for (auto* table : {&scripting, &syncScripting})
            if (!OpenTable(*table, prompter).ok()) return false;
        for (auto* table : {&todo, &syncTodo})
            if (!OpenTable(*table, prompter).ok()) return false;
        return !withLinks || OpenTable(link, prompter).ok();
    }

    Table<ScheduleRecord> schedule;
    Table<ScriptingRecord> scripting;
    Table<TodoRecord> todo;
    Table<LinkRecord> link;
    Table<ScheduleRecord> syncSchedule;
    Table<ScriptingRecord> syncScripting;
    Table<TodoRecord> syncTodo;
};

// The copier is bound to the file's connection, not the main store's, so `file_` has to be
// constructed before `copy_`.
SyncSend::SyncSend(Store& main, Prompter& prompter, StoreOptions fileOptions)
    : main_(main), prompter_(prompter), fileOptions_(std::move(fileOptions)), copy_(file_) {}

SyncSend::~SyncSend() {
    // A pass destroyed before it was finished counts as cancelled: the temporary file goes and the
    // target is not touched.
    if (tables_ || file_.isOpen()) finish(true);
}

bool SyncSend::begin(const std::string& path) {
    path_ = path;
    temporary_ = path + ".part";
    Store::removeFile(temporary_);
    if (file_.open(temporary_, StoreFileKind::Sync, fileOptions_) != StoreCode::Ok) {
        prompter_.message("Cannot CREATE " + path, file_.lastError().describe(),
                          BoxIcon::Exclamation);
        Store::removeFile(temporary_);
        return false;
    }
    tables_ = std::make_unique<SyncTables>(main_, file_);
    SyncTables& t = *tables_;
    if (!t.open(prompter_, false)) {
        failed_ = true;
        finish(true);
        return false;
    }
    total_ = t.schedule.count();
    // The records travel inside SQLite: the file's connection reads the main store attached,
    // all in one transaction (one consistent view of the main store, and the new file is ours
    // alone), and the file's loose keys are built once at the end instead of record by record.
    // A main store on a server is read through its own cursors instead.
    const bool ready = copy_.attach(main_) == StoreCode::Ok &&
                       file_.beginTransaction(syncFileTables()) == StoreCode::Ok &&
                       file_.dropLooseKeys(syncScheduleTable()) == StoreCode::Ok &&
                       file_.dropLooseKeys(syncScriptingTable()) == StoreCode::Ok &&
                       file_.dropLooseKeys(syncTodoTable()) == StoreCode::Ok;
    if (!ready) {
        prompter_.message("Cannot CREATE " + path, file_.lastError().describe(),
                          BoxIcon::Exclamation);
        failed_ = true;
        finish(true);
        return false;
    }
    return true;
}

bool SyncSend::step(int count) {
    if (!tables_ || failed_) return false;
    // Every task, those without description and category too: the identity order holds all.
    const int byIdentity = static_cast<int>(ScheduleKey::KeyID);
    std::int64_t upTo = 0;
    // Finds the identity that closes the next group of at most `count` tasks. With identities 3,
    // 7, 8 and 20, `lastSent_` at 0 and a count of 3, `upTo` becomes 8 and the next step goes on
    // after 8. Gaps between identities therefore do not matter.
    const StoreCode found = copy_.lastOfNext(scheduleTable(), byIdentity, lastSent_, count, upTo);
    // No task is left to copy, but the pass is not over: from here on the steps build keys.
    if (found == StoreCode::NotFound) return restoreNextKey();
    if (found != StoreCode::Ok) {
        StoreWarnings(prompter_, &file_).Warning(WarningKind::RecordFetchError, "Schedule");
        return false;
    }
    std::int64_t tasks = 0;
    // Script items are copied over the same identity range as the tasks but are not added to the
    // progress, whose total counts tasks.
    std::int64_t items = 0;
    if (copy_.copyRange(scheduleTable(), byIdentity, syncScheduleTable(), lastSent_, upTo, nullptr,
                        tasks) != StoreCode::Ok ||
        copy_.copyRange(scriptingTable(), static_cast<int>(ScriptingKey::KeyID),
                        syncScriptingTable(), lastSent_, upTo, &scheduleTable(),
                        items) != StoreCode::Ok) {
        prompter_.message("Cannot ADD to " + path_, file_.lastError().describe(),
                          BoxIcon::Exclamation);
        failed_ = true;
        return false;
    }
    // Moved on after both copies have succeeded, so the tasks and script items of a group advance
    // together.
    lastSent_ = upTo;
    handled_ += tasks;
    return true;
}

bool SyncSend::restoreNextKey() {
    // Every task is in: the file's keys are built one a step, so the window keeps answering.
    const auto& tables = syncFileTables();
    // A call builds at most one key; the loop just skips finished tables and unique keys. A table
    // with one unique and two other keys takes two calls. The position is kept in members between
    // calls.
    while (restoringTable_ < tables.size()) {
        const TableDescriptor& table = *tables[restoringTable_];
        if (restoringKey_ >= table.keys.size()) {
            ++restoringTable_;
            restoringKey_ = 0;
            continue;
        }
        if (table.keys[restoringKey_].unique) {
            ++restoringKey_;
            continue;
        }
        // A failure shows again when finish() builds what is left.
        return file_.restoreKey(table, static_cast<int>(restoringKey_++)) == StoreCode::Ok;
    }
    return false;
}

bool SyncSend::finish(bool cancelled) {
    if (!tables_ && !file_.isOpen()) return !failed_;
    bool complete = !cancelled && !failed_;
    if (complete && tables_) {
        std::int64_t todos = 0;
        if (copy_.copyAll(todoTable(), static_cast<int>(TodoKey::KeyDone), syncTodoTable(),
                          todos) != StoreCode::Ok) {
            prompter_.message("Cannot ADD to " + path_, file_.lastError().describe(),
                              BoxIcon::Exclamation);
            complete = false;
        }
    }
    if (complete && file_.inTransaction()) {
        for (const TableDescriptor* table : syncFileTables()) {
            for (std::size_t key = 0; complete && key < table->keys.size(); ++key)
                complete = file_.restoreKey(*table, static_cast<int>(key)) == StoreCode::Ok;
        }
        if (complete) complete = file_.commit() == StoreCode::Ok;
        if (!complete)
            prompter_.message("Cannot ADD to " + path_, file_.lastError().describe(),
                              BoxIcon::Exclamation);
    }
    if (file_.inTransaction()) file_.rollback();
    tables_.reset();
    file_.close();
    if (complete) {
        if (const int error = replaceWithTemporary(temporary_, path_)) {
            prompter_.message("Cannot CREATE " + path_, errorNumberText(error),
                              BoxIcon::Exclamation);
            complete = false;
        }
    }
    Store::removeFile(temporary_);
    if (!complete) failed_ = failed_ || !cancelled;
    return complete;
}

// ---------------------------------------------------------------- Receive

SyncReceive::SyncReceive(Store& main, Prompter& prompter, StoreOptions fileOptions)
    : main_(main), prompter_(prompter), fileOptions_(std::move(fileOptions)) {}

// Destruction finishes the pass instead of discarding it: received tasks stay and the to-dos are
// merged.
SyncReceive::~SyncReceive() {
    finish();
}

bool SyncReceive::begin(const std::string& path) {
    if (!openSyncFile(file_, path, fileOptions_, prompter_)) return false;
    tables_ = std::make_unique<SyncTables>(main_, file_);
    SyncTables& t = *tables_;
    if (!t.open(prompter_, true)) {
        // With `tables_` empty, a later step or finish returns at once.
        tables_.reset();
        file_.close();
        failed_ = true;
        return false;
    }
    total_ = t.syncSchedule.count();
    // Positions the file's tasks in identity order; the steps then simply ask for the next one.
    if (t.syncSchedule.set(ScheduleKey::KeyID) != StoreCode::Ok) {
        StoreWarnings(prompter_, &file_).Warning(WarningKind::ViewOpenError, "SyncSchedule");
        tables_.reset();
        file_.close();
        failed_ = true;
        return false;
    }
    return true;
}

bool SyncReceive::step(int count) {
    if (!tables_ || failed_) return false;
    // Tasks are written in batches of at most a quarter of a second, so other stations never
    // wait long for the store.
    if (!main_.inTransaction()) {
        // The batch stays open across calls until its time is up or the tasks run out.
        if (main_.stream() != StoreCode::Ok) {
            StoreWarnings(prompter_, &main_).Warning(WarningKind::TransactionError);
            failed_ = true;
            return false;
        }
        batchStart_ = std::chrono::steady_clock::now();
    }
    bool more = true;
    for (int i = 0; i < count && more; ++i) {
        const StoreCode code = tables_->syncSchedule.next();
        // NoRecord is the normal end of the tasks; other codes are reported before the reading
        // stops.
        if (code == StoreCode::NoRecord) {
            more = false;
        } else if (code != StoreCode::Ok) {
            StoreWarnings(prompter_, &file_).Warning(WarningKind::RecordFetchError, "SyncSchedule");
            more = false;
        } else if (!receiveTask()) {
            failed_ = true;
            return false;
        } else {
            ++handled_;
        }
    }
    // The clock is read after the loop, so a batch closes with the first step that passes the
    // limit. With steps of 100 ms each, the third one ends at 300 ms and writes the batch out.
    if (!more || std::chrono::steady_clock::now() - batchStart_ > std::chrono::milliseconds(250)) {
        if (main_.flush() != StoreCode::Ok) {
            StoreWarnings(prompter_, &main_).Warning(WarningKind::TransactionError);
            failed_ = true;
            return false;
        }
    }
    return more;
}

bool SyncReceive::receiveTask() {
    SyncTables& t = *tables_;
    const ScheduleRecord incoming = t.syncSchedule.record();
    // Each task is received whole or not at all: a savepoint inside the running batch.
    Savepoint task(main_);
    if (task.code() != StoreCode::Ok) {
        StoreWarnings(prompter_, &main_).Warning(WarningKind::TransactionError);
        return false;
    }
    auto fail = [&] {
        const StoreError error = main_.lastError();
        task.rollback();
        // The tasks received before this one stay.
        main_.flush();
        StoreWarnings warnings(prompter_);
        warnings.setError(error);
        warnings.Warning(WarningKind::TransactionError);
        return false;
    };

    // The local copies of this task: the same description, type and category, and live or
    // history alike (a completed history copy never stands for a live task). A task this
    // pass added is another incoming task, never a local copy.
    std::vector<std::int32_t> older;
    bool newerLocal = false;
    t.schedule.set(ScheduleKey::KeyTaskName, {incoming.Description, incoming.Category});
    while (t.schedule.next() == StoreCode::Ok) {
        const ScheduleRecord& local = t.schedule.record();
        if (!sameTextNoCase(local.Description, incoming.Description) ||
            !sameTextNoCase(local.Category, incoming.Category))
            break;
        if (!isLocalCopy(local, incoming) || addedHere_.count(local.ID) != 0) continue;
        if (stampedEarlier(local.LastChangeDate, local.LastChangeTime, incoming.LastChangeDate,
                           incoming.LastChangeTime, true)) {
            older.push_back(local.ID);
        } else {
            newerLocal = true;
        }
    }
    for (std::int32_t id : older) {
        if (t.schedule.get(ScheduleKey::KeyID, {std::int64_t{id}}) != StoreCode::Ok ||
            t.schedule.remove() != StoreCode::Ok) {
            return fail();
        }
        t.scripting.set(ScriptingKey::KeyID, {std::int64_t{id}});
        while (t.scripting.next() == StoreCode::Ok && t.scripting.record().ID == id) {
            if (t.scripting.remove() != StoreCode::Ok) return fail();
        }
    }
    if (newerLocal && older.empty()) {
        ++keptLocal_;
        return task.release() == StoreCode::Ok || fail();
    }

    t.schedule.record() = incoming;
    if (addWithNextIdentity(t.schedule) != StoreCode::Ok) return fail();
    const std::int32_t newId = t.schedule.record().ID;
    t.scripting.set(ScriptingKey::KeyID, {std::int64_t{newId}});
    while (t.scripting.next() == StoreCode::Ok && t.scripting.record().ID == newId) {
        if (t.scripting.remove() != StoreCode::Ok) return fail();
    }
    t.syncScripting.set(ScriptingKey::KeyID, {std::int64_t{incoming.ID}});
    while (t.syncScripting.next() == StoreCode::Ok && t.syncScripting.record().ID == incoming.ID) {
        t.scripting.record() = t.syncScripting.record();
        t.scripting.record().ID = newId;
        if (t.scripting.add() != StoreCode::Ok) return fail();
    }
    // Contacts linked to a replaced copy follow the task to its new identity.
    for (std::int32_t id : older) {
        t.link.set(LinkKey::KeySchedule, {std::int64_t{id}});
        while (t.link.next() == StoreCode::Ok && t.link.record().ID == id) {
            t.link.record().ID = newId;
            const StoreCode moved = t.link.put();
            // The contact already follows the new identity through another replaced copy.
            if (moved == StoreCode::DuplicateKey) {
                t.link.record().ID = id;
                if (t.link.remove() != StoreCode::Ok) return fail();
            } else if (moved != StoreCode::Ok) {
                return fail();
            }
        }
    }
    if (task.release() != StoreCode::Ok) return fail();
    addedHere_.insert(newId);
    if (older.empty()) {
        ++added_;
    } else {
        ++replaced_;
    }
    return true;
}

bool SyncReceive::mergeTodos() {
    SyncTables& t = *tables_;
    t.syncTodo.set(TodoKey::KeyDone);
    StoreCode read = StoreCode::Ok;
    while ((read = t.syncTodo.next()) == StoreCode::Ok) {
        if (!mergeTodo(t.syncTodo.record())) return false;
    }
    if (read != StoreCode::NoRecord) {
        StoreWarnings(prompter_, &file_).Warning(WarningKind::RecordFetchError, "SyncTodo");
        return false;
    }
    return true;
}

bool SyncReceive::mergeTodo(const TodoRecord& incoming) {
    SyncTables& t = *tables_;
    // Each to-do in a transaction of its own: the local copies go only when the incoming one
    // is in.
    if (main_.beginTransaction({&todoTable()}) != StoreCode::Ok) {
        StoreWarnings(prompter_, &main_).Warning(WarningKind::TransactionError);
        return false;
    }
    std::vector<RecordPosition> older;
    bool sameText = false;
    t.todo.set(TodoKey::KeyToDo, {incoming.ToDo});
    while (t.todo.next() == StoreCode::Ok && t.todo.record().ToDo == incoming.ToDo) {
        sameText = true;
        const TodoRecord& local = t.todo.record();
        if (stampedEarlier(local.LastChangeDate, local.LastChangeTime, incoming.LastChangeDate,
                           incoming.LastChangeTime, false)) {
            older.push_back(t.todo.position());
        }
    }
    StoreCode code = StoreCode::Ok;
    WarningKind failure = WarningKind::DeleteError;
    for (const RecordPosition& position : older) {
        code = t.todo.reget(position);
        if (code == StoreCode::Ok) code = t.todo.remove();
        if (code != StoreCode::Ok) break;
    }
    if (code == StoreCode::Ok && (!older.empty() || !sameText)) {
        failure = WarningKind::InsertError;
        code = t.todo.add(incoming);
    }
    if (code != StoreCode::Ok) {
        main_.rollback();  // keeps the error for the warning
        StoreWarnings(prompter_, &main_).Warning(failure, "Todo");
        return false;
    }
    if (main_.commit() == StoreCode::Ok) return true;  // rolled back when it fails
    StoreWarnings(prompter_, &main_).Warning(WarningKind::TransactionError);
    return false;
}

void SyncReceive::finish() {
    if (!tables_) return;
    // A cancelled pass keeps the tasks received so far.
    if (main_.inTransaction()) main_.flush();
    if (!mergeTodos()) failed_ = true;
    tables_.reset();
    file_.close();
}

}  // namespace qv
