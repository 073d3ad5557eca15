// The pass over the tasks behind the schedule search, and Select/Unselect of its matches.
#include "schedule/schedule_search.h"

#include <charconv>

#include "schedule/schedule_browsing.h"

namespace qv {

// Walks the schedule and stops at each task the query matches, and can tag or untag every stop.
// The pass reads either the whole task table in identity order or the tag rows of the selection,
// chosen once at construction; both routes leave the match as the current record of the shared
// task table. next() draws its records from readNext() and runs between begin() and end(), which
// findNext() does for a single step. Progress, cancel flag and error persist between calls, so a
// cancelled or failed pass stays ended.
ScheduleSearchPass::ScheduleSearchPass(ScheduleTable& tasks, TagFile& tags,
                                       const RecordQuery& query, bool withinSelection)
    : tasks_(tasks), tags_(tags), query_(query), within_(withinSelection) {
    if (within_) {
        // A cursor of its own, so that tagging and untagging matches does not lose the place.
        listing_ = std::make_unique<Table<TagFileRecord>>(tags.table().store());
        NoProgress quiet;
        const auto cached = tags.cachedCount(kScheduleTagTable);
        // A cached count saves a walk over the tags; otherwise countTags() makes that walk and
        // leaves its count cached for the next pass.
        total_ = cached ? *cached : tags.countTags(kScheduleTagTable, quiet);
    } else {
        total_ = tasks.count();
    }
}

ScheduleSearchPass::~ScheduleSearchPass() = default;

bool ScheduleSearchPass::readNext() {
    if (!within_) {
        if (!started_) {
            started_ = true;
            error_ = tasks_.set(ScheduleKey::KeyID);
            if (error_ != StoreCode::Ok) return false;
        }
        const StoreCode code = tasks_.next();
        // NoRecord is the normal end and leaves error_ at Ok; another failing code is kept and
        // makes next() refuse to go on.
        if (code != StoreCode::Ok && code != StoreCode::NoRecord) error_ = code;
        return code == StoreCode::Ok;
    }
    if (!started_) {
        started_ = true;
        error_ = listing_->open();
        if (error_ == StoreCode::Ok)
            error_ = listing_->set(TagFileKey::ValKey,
                                   {std::int64_t{kTagUser}, std::int64_t{kScheduleTagTable}});
        if (error_ != StoreCode::Ok) return false;
    }
    for (;;) {
        const StoreCode code = listing_->next();
        if (code != StoreCode::Ok) {
            if (code != StoreCode::NoRecord) error_ = code;
            return false;
        }
        const TagFileRecord& tag = listing_->record();
        // The cursor runs on past this table's tags, so the first foreign row marks the end,
        // without an error.
        if (tag.Usr != kTagUser || tag.Tbl != kScheduleTagTable) return false;
        std::int64_t id = 0;
        const auto [end, ec] = std::from_chars(tag.Val.data(), tag.Val.data() + tag.Val.size(), id);
        // A value that does not parse as a number is treated like a task that is gone: the tag is
        // skipped.
        const StoreCode found =
            ec == std::errc{} ? tasks_.get(ScheduleKey::KeyID, {id}) : StoreCode::NotFound;
        if (found == StoreCode::Ok) return true;
        if (found != StoreCode::NotFound) {
            error_ = found;
            return false;
        }
        // next() counts only the tasks it is handed, so the skipped tag is counted here: with 10
        // tags, 2 of them stale, the progress still reaches 10.
        ++done_;  // the tag of a task deleted since
    }
}

void ScheduleSearchPass::begin(ProgressReport& progress) {
    // The check on reading_ keeps a repeated begin() from opening a second snapshot.
    if (ownConnection_ && !reading_) reading_ = std::make_unique<ReadSnapshot>(tasks_.store());
    progress.begin(kSearchingForMatches, total_);
    progress.advance(done_);
}

void ScheduleSearchPass::end(ProgressReport& progress) {
    // The read transaction ends here, so none stays open between two calls of findNext().
    reading_.reset();
    progress.advance(done_);
    progress.finish(cancelled_);
}

bool ScheduleSearchPass::findNext(ProgressReport& progress) {
    begin(progress);
    const bool found = next(progress);
    end(progress);
    return found;
}

bool ScheduleSearchPass::next(ProgressReport& progress) {
    if (cancelled_ || error_ != StoreCode::Ok) return false;
    bool found = false;
    while (!found && readNext()) {
        ++done_;
        found = query_.matches(&tasks_.record());
        if (done_ % kProgressRecordsPerStep == 0) progress.advance(done_);
        // Cancel is looked at only after a record that does not match; a match just found is
        // returned first, and markMatches() asks about the cancel itself.
        if (!found && progress.cancelRequested()) {
            cancelled_ = true;
            break;
        }
    }
    return found;
}

// Once stream() has succeeded, every way out flushes, so a cancelled run also keeps the tags
// written up to then. A match is counted before its tag is written, so `matched` includes one
// whose write failed.
MarkOutcome markMatches(ScheduleSearchPass& pass, TagFile& tags, bool select,
                        ProgressReport& progress) {
    MarkOutcome outcome;
    Store& tagStore = tags.table().store();
    outcome.code = tagStore.stream();
    if (outcome.code != StoreCode::Ok) return outcome;
    pass.begin(progress);
    while (pass.next(progress)) {
        ++outcome.matched;
        // The tag is keyed by where the task is stored; its identity is only the value, which
        // Unselect does not need.
        const auto position = static_cast<std::int32_t>(pass.position().row);
        outcome.code =
            select ? tags.setTag(kScheduleTagTable, position, std::to_string(pass.task().ID))
                   : tags.clearTag(kScheduleTagTable, position);
        if (outcome.code != StoreCode::Ok) {
            pass.end(progress);
            // The failed tag is the error to report; the tags before it are kept when they can be.
            (void)tagStore.flush();
            return outcome;
        }
        if (progress.cancelRequested()) break;
    }
    pass.end(progress);
    outcome.cancelled = pass.cancelled() || progress.cancelRequested();
    if (pass.error() != StoreCode::Ok) {
        (void)tagStore.flush();  // the failed read is the error to report
        outcome.code = pass.error();
        return outcome;
    }
    outcome.code = tagStore.flush();
    return outcome;
}

}  // namespace qv
