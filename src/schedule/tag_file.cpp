// Tag operations over the TagFile table, keeping the count of the last counted table.
#include "schedule/tag_file.h"

#include <algorithm>

namespace qv {

namespace {
// Keeps one tag row per user, table number and position, looked up, counted and cleared through
// the position key and listed through the value key. The operations share the cursor and record of
// tags_, so another call between firstTag() and nextTag() disturbs the listing. One count is kept,
// for the table counted last, and each successful add or removal of a tag adjusts it. Errors in
// setting and clearing tags pass through failed(), which tells the handler and hands the code
// back.
constexpr auto kPtrKey = TagFileKey::PtrKey;
constexpr auto kValKey = TagFileKey::ValKey;

// Two parts place the cursor ahead of a table's first tag in either key; the three-part form names
// a single row of kPtrKey.
KeyValues tagKey(std::int16_t table) {
    return {std::int64_t{kTagUser}, std::int64_t{table}};
}
KeyValues tagKey(std::int16_t table, std::int32_t position) {
    return {std::int64_t{kTagUser}, std::int64_t{table}, std::int64_t{position}};
}
}  // namespace

std::string tagFailureText(const StoreError& error, std::string_view operation) {
    return "Error #" + std::to_string(static_cast<int>(error.code)) + " - " + error.describe() +
           " (" + std::string(operation) + ")";
}

TagFile::TagFile(Store& store, TagFailureHandler onFailure)
    : tags_(store), onFailure_(std::move(onFailure)) {}

StoreCode TagFile::open() {
    return tags_.open();
}

// Judges the current record, so it means something only right after a successful read.
bool TagFile::belongs(std::int16_t table) const {
    return tags_.record().Usr == kTagUser && tags_.record().Tbl == table;
}

StoreCode TagFile::failed(StoreCode code, std::string_view operation) {
    return failed(code, tags_.lastError(), operation);
}

StoreCode TagFile::failed(StoreCode code, StoreError error, std::string_view operation) {
    // An error object that records no failure is rebuilt from the code, so the handler's text
    // names what the caller saw.
    if (error.ok()) error = {code, storeCodeText(code), 0, {}};
    if (onFailure_) onFailure_(tagFailureText(error, operation));
    return code;
}

void TagFile::adjustCount(std::int16_t table, int by) {
    // Changes to a table other than the counted one leave the count alone. It does not go below
    // zero: 0 with `by` -1 stays 0.
    if (countedTable_ == table) count_ = std::max<std::int64_t>(0, count_ + by);
}

StoreCode TagFile::setTag(std::int16_t table, std::int32_t position, const std::string& value) {
    const StoreCode found = tags_.get(kPtrKey, tagKey(table, position));
    if (found == StoreCode::Ok) {
        // The same value again needs no write. A different one rewrites the row in place, so the
        // count is unchanged in both cases.
        if (tags_.record().Val == value) return StoreCode::Ok;
        tags_.record().Val = value;
        const StoreCode put = tags_.put();
        return put == StoreCode::Ok ? put : failed(put, "SetTag_/PUT");
    }
    if (found != StoreCode::NotFound) return failed(found, "SetTag_/ADD");
    const StoreCode added = tags_.add(TagFileRecord{kTagUser, table, position, value});
    if (added != StoreCode::Ok) return failed(added, "SetTag_/ADD");
    adjustCount(table, 1);
    return StoreCode::Ok;
}

StoreCode TagFile::clearTag(std::int16_t table, std::int32_t position) {
    const StoreCode found = tags_.get(kPtrKey, tagKey(table, position));
    // A tag that is not there counts as cleared, so clearing twice succeeds and lowers the count
    // once.
    if (found == StoreCode::NotFound) return StoreCode::Ok;
    if (found != StoreCode::Ok) return failed(found, "ClrTag_/DELETE");
    const StoreCode removed = tags_.remove();
    if (removed != StoreCode::Ok) return failed(removed, "ClrTag_/DELETE");
    adjustCount(table, -1);
    return StoreCode::Ok;
}

bool TagFile::isTagged(std::int16_t table, std::int32_t position) {
    return tags_.get(kPtrKey, tagKey(table, position)) == StoreCode::Ok;
}

std::optional<TagFileRecord> TagFile::firstTag(std::int16_t table) {
    // Remembered for nextTag(), which takes no table and ends the listing at the first row of
    // another one.
    listedTable_ = table;
    if (tags_.set(kValKey, tagKey(table)) != StoreCode::Ok) return std::nullopt;
    return nextTag();
}

std::optional<TagFileRecord> TagFile::nextTag() {
    if (tags_.next() != StoreCode::Ok || !belongs(listedTable_)) return std::nullopt;
    return tags_.record();
}

std::int64_t TagFile::countTags(std::int16_t table, ProgressReport& progress) {
    std::int64_t count = 0;
    // The first tag is read ahead of the loop, so a table without tags shows no progress display
    // and counts as 0.
    if (tags_.set(kPtrKey, tagKey(table)) == StoreCode::Ok && tags_.next() == StoreCode::Ok &&
        belongs(table)) {
        progress.begin(kCountingTags, 0);
        do {
            ++count;
            if (count % 100 == 0) progress.advance(count);
        } while (tags_.next() == StoreCode::Ok && belongs(table));
        progress.advance(count);
        progress.finish(false);
    }
    // Replaces the count of the table counted before, for which cachedCount() now returns nullopt.
    countedTable_ = table;
    count_ = count;
    return count;
}

std::optional<std::int64_t> TagFile::cachedCount(std::int16_t table) const {
    if (countedTable_ != table) return std::nullopt;
    return count_;
}

StoreCode TagFile::clearAllTags(std::int16_t table, ProgressReport& progress, bool* cancelled) {
    if (cancelled) *cancelled = false;
    // Quick way: the first and the last tag in position order both being this table's, the
    // whole tag table is this table's tags.
    bool quick = false;
    if (tags_.set(kPtrKey) == StoreCode::Ok && tags_.next() == StoreCode::Ok) {
        // set() is repeated so that previous() starts afresh and delivers the last row. Rows are
        // ordered by user and table first, so nothing foreign can lie between two ends that belong
        // to the same table.
        quick = belongs(table) && tags_.set(kPtrKey) == StoreCode::Ok &&
                tags_.previous() == StoreCode::Ok && belongs(table);
    } else {
        countedTable_ = table;  // no tags at all
        count_ = 0;
        return StoreCode::Ok;
    }
    if (quick) {
        const StoreCode locked = tags_.lock();
        if (locked != StoreCode::Ok) return failed(locked, "NewTag_/TryQuick/EMPTY");
        const StoreCode emptied = tags_.emptyTable();
        // Copied before unlock() runs, as that call may replace the last error with its own.
        const StoreError emptyError = tags_.lastError();
        // Unlocked either way: a table left locked keeps every other station out.
        const StoreCode unlocked = tags_.unlock();
        if (emptied != StoreCode::Ok) return failed(emptied, emptyError, "NewTag_/TryQuick/EMPTY");
        if (unlocked != StoreCode::Ok) return failed(unlocked, "NewTag_/TryQuick/UNLOCK");
    } else {
        NoProgress quiet;
        // Without a kept count, countTags() makes this the counted table, which adjustCount()
        // below relies on. It also moves the cursor, so the cursor is placed only afterwards.
        const std::int64_t total = countedTable_ == table ? count_ : countTags(table, quiet);
        ProgressCounter counter(progress, kClearingTags, total);
        StoreCode code = tags_.set(kPtrKey, tagKey(table));
        while (code == StoreCode::Ok) {
            code = tags_.next();
            if (code == StoreCode::NoRecord || (code == StoreCode::Ok && !belongs(table))) break;
            if (code == StoreCode::Ok) code = tags_.remove();
            if (code != StoreCode::Ok) {
                counter.finish();
                return failed(code, "NewTag_/SlowButSure/DELETE");
            }
            // Lowered row by row so that a cancel leaves a true count: of 10 tags with 4 removed,
            // 6 remain.
            adjustCount(table, -1);
            if (!counter.recordDone()) break;
        }
        counter.finish();
        // A cancelled run returns before the count is set to 0 and keeps the one adjusted in the
        // loop.
        if (counter.cancelled()) {
            if (cancelled) *cancelled = true;
            return StoreCode::Ok;
        }
    }
    countedTable_ = table;
    count_ = 0;
    return StoreCode::Ok;
}

}  // namespace qv
