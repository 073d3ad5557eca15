// The schedule search without its window: a pass over the tasks (every task in identity order,
// or only the selected ones) that stops at each task matching a query, and the marking of every
// match as selected (tagged with its identity) or unselected.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/progress.h"
#include "schedule/record_query.h"
#include "schedule/tag_file.h"
#include "schedule/task_tables.h"
#include "store/store_scopes.h"

namespace qv {

inline constexpr std::string_view kSearchingForMatches = "Searching for Matching Records";

class ScheduleSearchPass {
  public:
    // `tasks` and `tags` must be open and outlive the pass. With `withinSelection` only the
    // tasks tagged in table 1 are read.
    ScheduleSearchPass(ScheduleTable& tasks, TagFile& tags, const RecordQuery& query,
                       bool withinSelection);
    ~ScheduleSearchPass();
    // The tasks' store connection is this pass's alone: each begin() to end() reads it in one
    // read transaction, which saves taking the file's lock for every record.
    void useOwnConnection() { ownConnection_ = true; }

    // How many records the pass reads in all (drives the progress display).
    std::int64_t total() const { return total_; }
    // The progress display of the records read so far ("Searching for Matching Records"):
    // shown by begin() and ended by end(), around one or more calls of next().
    void begin(ProgressReport& progress);
    void end(ProgressReport& progress);
    // Reads on to the next matching task, reporting every 25 records to `progress`. False at
    // the end, when cancelled or on a store error.
    bool next(ProgressReport& progress);
    // begin(), next() and end(): one step of stepping through the matches.
    bool findNext(ProgressReport& progress);
    // The matching task the last next() stopped at, and where it is stored.
    const ScheduleRecord& task() const { return tasks_.record(); }
    RecordPosition position() const { return tasks_.position(); }
    bool cancelled() const { return cancelled_; }
    // The store error that ended the pass (Ok when it ran to the end or was cancelled).
    StoreCode error() const { return error_; }

  private:
    bool readNext();

    ScheduleTable& tasks_;
    TagFile& tags_;
    const RecordQuery& query_;
    bool within_;
    bool ownConnection_ = false;
    std::unique_ptr<ReadSnapshot> reading_;          // from begin() to end() on its own connection
    std::unique_ptr<Table<TagFileRecord>> listing_;  // the selection, in value order
    bool started_ = false;
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    bool cancelled_ = false;
    StoreCode error_ = StoreCode::Ok;
};

struct [[nodiscard]] MarkOutcome {
    std::int64_t matched = 0;
    bool cancelled = false;
    StoreCode code = StoreCode::Ok;  // a store error (the tag file's has ended the program)
};

// Select (`select` true): tags every matching task with its identity. Unselect: clears the tag
// of every matching task. The writes to the tag file are batched into one stream.
MarkOutcome markMatches(ScheduleSearchPass& pass, TagFile& tags, bool select,
                        ProgressReport& progress);

}  // namespace qv
