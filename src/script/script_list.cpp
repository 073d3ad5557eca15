// Reordering a task's script items. The moving item is parked under a number one above the
// task's highest, the items it passes shift one place each, and it takes its new number last,
// so the unique key (task, sequence) holds at every step. All steps share one transaction:
// the list is never left with an item parked or two items exchanged half way.
#include "script/script_list.h"

#include <algorithm>

#include "script/script_queue_entry.h"
#include "store/warnings.h"

namespace qv {

namespace {

// Reads, numbers and renumbers the script items of one task through a single table object, whose
// current record is the working buffer for reads and writes. move() and placeBehind() turn a
// request into a pair of sequence numbers and hand it to relocate(), which does the writing;
// closeGap() writes by itself. A store error while reordering leaves through fail(), which ends
// the transaction and shows the box. Sequence numbers need not be consecutive: places are found by
// index in the ordered list, and a move only hands the existing numbers round.
constexpr int kNumberingAttempts = 100;

// The full key of one item, task first and sequence second, for exact reads with get(). Scans give
// set() the task alone and so start at its first item.
KeyValues itemKey(std::int32_t taskId, std::int32_t sequence) {
    return {KeyValue(std::int64_t{taskId}), KeyValue(std::int64_t{sequence})};
}

}  // namespace

// The id and sequence name the item the failed step was working on, which need not be the moved
// one: it can be a passed neighbour or the parked number.
MessageBoxRequest recordSwapErrorBox(const StoreError& error, std::int32_t id,
                                     std::int32_t sequence, std::string_view section) {
    std::string text = "Record swap error: " + error.describe() + "\n";
    text += "Scripting, SCR:KeyID\n";
    text += "Key Field SCR:ID = " + std::to_string(id) + "\n";
    text += "Key Field SCR:Sequence = " + std::to_string(sequence) + "\n";
    text += "Section = " + std::string(section) + "\n";
    return {"Error!", text, BoxIcon::Exclamation, kButtonOk, kButtonOk};
}

ScriptingRecord newScriptItemDefaults(std::int32_t taskId) {
    ScriptingRecord item;
    item.ID = taskId;
    item.Action = std::string(kActionSendKeystrokes);
    item.WindowExistance = "Window Exists";
    item.IfTimeElapsed = "Greater Than";
    item.TimeElapsed = 86400;
    return item;
}

ScriptItemList::ScriptItemList(Store& store, Prompter& prompter, std::int32_t taskId)
    : store_(store), prompter_(prompter), taskId_(taskId), table_(store) {}

bool ScriptItemList::open() {
    if (table_.isOpen()) return true;
    if (table_.open() == StoreCode::Ok) return true;
    prompter_.message("File Access Error",
                      "File (" + table_.descriptor().fullName(store_.path()) +
                          ") could not be opened.  Error: " + table_.lastError().describe() + ".");
    return false;
}

std::vector<ScriptingRecord> ScriptItemList::items() {
    std::vector<ScriptingRecord> out;
    if (!open()) return out;
    StoreCode code = table_.set(ScriptingKey::KeyID, {KeyValue(std::int64_t{taskId_})});
    while (code == StoreCode::Ok) {
        code = table_.next();
        // The scan can run on into the next task's records, so the task is checked after each
        // read. Leaving here with Ok is a normal end, just as NoRecord is at the end of the table.
        if (code != StoreCode::Ok || table_.record().ID != taskId_) break;
        out.push_back(table_.record());
    }
    if (code != StoreCode::Ok && code != StoreCode::NoRecord) {
        store_.captureError();
        StoreWarnings(prompter_, &store_).Warning(WarningKind::RecordFetchError, "Scripting");
    }
    return out;
}

std::int32_t ScriptItemList::nextSequence() {
    if (!open()) return 0;
    // The first item of the next task, stepped back from: the task's last item, if any.
    StoreCode code = table_.set(ScriptingKey::KeyID, {KeyValue(std::int64_t{taskId_} + 1)});
    if (code == StoreCode::Ok) code = table_.previous();
    // With items 1, 2 and 5 this gives 6. Landing on another task's record, or on none, means the
    // task has no items and gives 1.
    if (code == StoreCode::Ok)
        return table_.record().ID == taskId_ ? table_.record().Sequence + 1 : 1;
    return code == StoreCode::NoRecord ? 1 : 0;
}

StoreCode ScriptItemList::addNumbered(ScriptingRecord& item) {
    std::int32_t sequence = nextSequence();
    if (sequence == 0) return table_.lastError().code;
    item.ID = taskId_;
    // With a highest number of 7 the tries run from 8 to 107. Only a duplicate key leads to
    // another try; other results go straight back to the caller, and the item keeps the last
    // number tried.
    for (int attempt = 0; attempt < kNumberingAttempts; ++attempt, ++sequence) {
        item.Sequence = sequence;
        const StoreCode code = table_.add(item);
        if (code != StoreCode::DuplicateKey) return code;
    }
    return StoreCode::DuplicateKey;
}

// Appends the numbers in ascending order, so callers pass an empty vector. A task without items
// also gives true; false means the scan broke off and the list may be incomplete.
bool ScriptItemList::readSequences(std::vector<std::int32_t>& sequences) {
    StoreCode code = table_.set(ScriptingKey::KeyID, {KeyValue(std::int64_t{taskId_})});
    while (code == StoreCode::Ok) {
        code = table_.next();
        if (code != StoreCode::Ok || table_.record().ID != taskId_) break;
        sequences.push_back(table_.record().Sequence);
    }
    return code == StoreCode::Ok || code == StoreCode::NoRecord;
}

bool ScriptItemList::fail(std::int32_t sequence, std::string_view section) {
    // Copied before the rollback, so the box describes the failed step whatever the rollback does
    // to the store's last error.
    const StoreError error = store_.lastError();
    // Rolled back before the box appears, so the transaction is not held open while the user reads
    // it. A failure before any transaction began, such as the first read in move(), skips this.
    if (store_.inTransaction()) store_.rollback();
    prompter_.ask(recordSwapErrorBox(error, taskId_, sequence, section));
    return false;
}

bool ScriptItemList::move(std::int32_t sequence, ScriptMove how, std::int32_t* moved) {
    if (!open()) return false;
    std::vector<std::int32_t> sequences;
    if (!readSequences(sequences)) return fail(sequence, kSwapTestRange);
    const auto at = std::find(sequences.begin(), sequences.end(), sequence);
    if (at == sequences.end()) return false;
    const std::size_t from = static_cast<std::size_t>(at - sequences.begin());
    std::size_t to = from;
    switch (how) {
        case ScriptMove::UpOne:
            if (from > 0) to = from - 1;
            break;
        case ScriptMove::ToTop:
            to = 0;
            break;
        case ScriptMove::DownOne:
            if (from + 1 < sequences.size()) to = from + 1;
            break;
        case ScriptMove::ToBottom:
            to = sequences.size() - 1;
            break;
    }
    if (to == from) return false;
    if (moved) *moved = sequences[to];
    return relocate(sequence, sequences[to]);
}

bool ScriptItemList::placeBehind(std::int32_t copySequence, std::int32_t originalSequence,
                                 std::int32_t* moved) {
    if (!open()) return false;
    std::vector<std::int32_t> sequences;
    if (!readSequences(sequences)) return fail(copySequence, kSwapTestRange);
    const auto original = std::find(sequences.begin(), sequences.end(), originalSequence);
    const auto copy = std::find(sequences.begin(), sequences.end(), copySequence);
    if (original == sequences.end() || copy == sequences.end()) return false;
    // The place behind the original, as seen before the copy leaves its own place.
    auto target = original + 1;
    if (copy < original) target = original;
    if (target == copy) return false;
    if (moved) *moved = *target;
    return relocate(copySequence, *target);
}

// Moves the item numbered `fromSequence` to the place now held by `toSequence`.
bool ScriptItemList::relocate(std::int32_t fromSequence, std::int32_t toSequence) {
    if (store_.beginTransaction({&table_.descriptor()}) != StoreCode::Ok)
        return fail(fromSequence, kSwapTestRange);
    // Read again inside the transaction, since the caller's list was read before it began and may
    // be out of date.
    std::vector<std::int32_t> sequences;
    if (!readSequences(sequences) || sequences.empty()) return fail(fromSequence, kSwapTestRange);
    const auto fromAt = std::find(sequences.begin(), sequences.end(), fromSequence);
    const auto toAt = std::find(sequences.begin(), sequences.end(), toSequence);
    if (fromAt == sequences.end() || toAt == sequences.end()) {
        store_.rollback();
        return false;  // changed meanwhile; the list is redisplayed
    }
    const std::int32_t parked = sequences.back() + 1;
    const auto from = fromAt - sequences.begin();
    const auto to = toAt - sequences.begin();

    if (table_.get(ScriptingKey::KeyID, itemKey(taskId_, fromSequence)) != StoreCode::Ok)
        return fail(fromSequence, kSwapGetOrig);
    table_.record().Sequence = parked;
    if (table_.put() != StoreCode::Ok) return fail(fromSequence, kSwapPutSwapOut);

    // Each passed item takes the number of its neighbour towards the moving item's old place,
    // beginning next to that place so the number it takes is always free.
    const auto step = from > to ? -1 : 1;
    // With 1, 2, 3, 4 and item 4 moving to the top, 4 is parked as 5, then 3 becomes 4, 2 becomes
    // 3, 1 becomes 2, and the parked item takes 1. The end test lies one step past the target so
    // that the target's item shifts too; here it is -1, which the signed index allows.
    for (auto k = from + step; k != to + step; k += step) {
        const std::int32_t sequence = sequences[static_cast<std::size_t>(k)];
        if (table_.get(ScriptingKey::KeyID, itemKey(taskId_, sequence)) != StoreCode::Ok)
            return fail(sequence, kSwapPutSwap);
        table_.record().Sequence = sequences[static_cast<std::size_t>(k - step)];
        if (table_.put() != StoreCode::Ok) return fail(sequence, kSwapPutSwap);
    }

    if (table_.get(ScriptingKey::KeyID, itemKey(taskId_, parked)) != StoreCode::Ok)
        return fail(parked, kSwapGetOrigAfter);
    table_.record().Sequence = toSequence;
    if (table_.put() != StoreCode::Ok) return fail(parked, kSwapFinalPut);
    if (store_.commit() != StoreCode::Ok) return fail(toSequence, kSwapFinalPut);
    return true;
}

bool ScriptItemList::closeGap(std::int32_t deletedSequence) {
    if (!open()) return false;
    if (store_.beginTransaction({&table_.descriptor()}) != StoreCode::Ok)
        return fail(deletedSequence, kSwapPutUpdSeq);
    // The numbers are collected before the first write, so the loop does not depend on a key scan
    // whose records are being renumbered.
    std::vector<std::int32_t> sequences;
    if (!readSequences(sequences)) return fail(deletedSequence, kSwapPutUpdSeq);
    std::int32_t freed = deletedSequence;
    // Ascending order matters: each item moves into the number just vacated. With 3 deleted from
    // 1, 2, 3, 5, 6, item 5 becomes 3 and 6 becomes 5. The record must already be gone, or the
    // first write would meet a number still in use.
    for (const std::int32_t sequence : sequences) {
        if (sequence <= deletedSequence) continue;
        if (table_.get(ScriptingKey::KeyID, itemKey(taskId_, sequence)) != StoreCode::Ok)
            return fail(sequence, kSwapPutUpdSeq);
        table_.record().Sequence = freed;
        if (table_.put() != StoreCode::Ok) return fail(sequence, kSwapPutUpdSeq);
        freed = sequence;
    }
    if (store_.commit() != StoreCode::Ok) return fail(deletedSequence, kSwapPutUpdSeq);
    return true;
}

}  // namespace qv
