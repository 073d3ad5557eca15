// The tag table of the query-by-example search: one row per marked record of a browsed table
// (user, table number, the record's position in its table, a short value). The user is always
// 0; the schedule is table 1 and a task's value its identity (kScheduleTagTable in
// schedule_browsing.h).
//
// A store error in any operation is fatal: the failure handler is called with the text the
// program ends with ("Error #90 - disk I/O error (10) (SetTag_/ADD)") and the operation returns
// the error; callers stop what they were doing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/progress.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table.h"

namespace qv {

inline constexpr std::int32_t kTagUser = 0;

inline constexpr std::string_view kCountingTags = "Counting Tags";
inline constexpr std::string_view kClearingTags = "Clearing Tags";

using TagFailureHandler = std::function<void(const std::string& text)>;

// "Error #<code> - <error> (<operation>)".
std::string tagFailureText(const StoreError& error, std::string_view operation);

class TagFile {
  public:
    // `store` is the tag file, opened with StoreFileKind::Tag; it must outlive this.
    TagFile(Store& store, TagFailureHandler onFailure);
    // Opens the tag table, creating it when missing.
    StoreCode open();
    void close() { tags_.close(); }

    // Adds the tag of (table, position) with the value, or changes the value of the one there.
    StoreCode setTag(std::int16_t table, std::int32_t position, const std::string& value);
    // Deletes the tag of (table, position) when there is one.
    StoreCode clearTag(std::int16_t table, std::int32_t position);
    bool isTagged(std::int16_t table, std::int32_t position);
    // The table's tags in value order: the first, then each next one; nullopt past the last.
    std::optional<TagFileRecord> firstTag(std::int16_t table);
    std::optional<TagFileRecord> nextTag();
    // Counts the table's tags (reporting to `progress` as "Counting Tags" when there are any),
    // and keeps the count; later changes through this object keep it up to date.
    std::int64_t countTags(std::int16_t table, ProgressReport& progress);
    // The kept count of the table, when it was counted last.
    std::optional<std::int64_t> cachedCount(std::int16_t table) const;
    // Removes every tag of the table: the whole tag table is emptied in one step when it holds
    // only this table's tags, else they are deleted one by one as "Clearing Tags" (Cancel
    // stops, leaving the rest). Ok also when cancelled; `cancelled` tells.
    StoreCode clearAllTags(std::int16_t table, ProgressReport& progress, bool* cancelled = nullptr);

    Table<TagFileRecord>& table() { return tags_; }

  private:
    bool belongs(std::int16_t table) const;
    StoreCode failed(StoreCode code, std::string_view operation);
    // The same with the error the failed operation left, taken before later calls.
    StoreCode failed(StoreCode code, StoreError error, std::string_view operation);
    void adjustCount(std::int16_t table, int by);

    Table<TagFileRecord> tags_;
    TagFailureHandler onFailure_;
    std::int16_t countedTable_ = -1;
    std::int64_t count_ = 0;
    std::int16_t listedTable_ = 0;
};

}  // namespace qv
