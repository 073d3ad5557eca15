// Performed tasks whose next occurrence could not be written. Without this, the store still
// holds the occurrence as due, so the next tick would perform it again (and again), and
// every task due behind it would wait. A held task is passed over until its write succeeds.
#include <string>

#include "core/date_time.h"
#include "core/fixed_text.h"
#include "schedule/task_monitor.h"

namespace qv {

namespace {

std::string description(const ScheduleRecord& task) {
    return std::string(withoutTrailingBlanks(task.Description));
}

// Time may exceed the day before NormalizeDateTime carries it.
void addHundredthsTo(Moment& moment, Time hundredths) {
    moment.time += hundredths;
    NormalizeDateTime(moment.date, moment.time);
}

bool sameOccurrence(const ScheduleRecord& a, const ScheduleRecord& b) {
    return a.ID == b.ID && a.Date == b.Date && a.Time == b.Time;
}

}  // namespace

void TaskMonitor::holdMoveOn(const ScheduleRecord& performed, bool skipDecision,
                             StoreCode failure) {
    pendingMoveOns_[performed.ID] = {performed, skipDecision};
    const Moment now = clock_.moment();
    nextMoveOnRetry_ = now;
    addHundredthsTo(nextMoveOnRetry_, kMoveOnRetryAfter);
    // Log lines hold 50 characters of data: the description, cut.
    handoffs_.log.LogEvent("Task Not Moved On", description(performed));
    if (moveOnFailureShown_) return;
    moveOnFailureShown_ = true;
    reportStoreFailure(failure, WarningKind::UpdateError);
}

bool TaskMonitor::isPendingMoveOn(const ScheduleRecord& task) const {
    const auto found = pendingMoveOns_.find(task.ID);
    return found != pendingMoveOns_.end() && sameOccurrence(found->second.performed, task);
}

void TaskMonitor::retryPendingMoveOns() {
    if (pendingMoveOns_.empty()) return;
    const Moment now = clock_.moment();
    if (CompareDateTime(now.date, now.time, nextMoveOnRetry_.date, nextMoveOnRetry_.time) < 0)
        return;
    nextMoveOnRetry_ = now;
    addHundredthsTo(nextMoveOnRetry_, kMoveOnRetryAfter);
    for (auto it = pendingMoveOns_.begin(); it != pendingMoveOns_.end();) {
        const PendingMoveOn& pending = it->second;
        const StoreCode found = tasks_.get(ScheduleKey::KeyID, {std::int64_t{it->first}});
        // Changed or deleted meanwhile (another station, a form): that change stands.
        if (found == StoreCode::NoRecord ||
            (found == StoreCode::Ok && !sameOccurrence(tasks_.record(), pending.performed))) {
            it = pendingMoveOns_.erase(it);
            continue;
        }
        if (found != StoreCode::Ok ||
            moveOnAndRecord(pending.performed, pending.skipDecision) != StoreCode::Ok) {
            ++it;
            continue;
        }
        handoffs_.log.LogEvent("Task Moved On", description(pending.performed));
        it = pendingMoveOns_.erase(it);
        reads_.forget();
        RefreshScheduleLists();
    }
    if (pendingMoveOns_.empty()) moveOnFailureShown_ = false;
}

void TaskMonitor::readFirstNotHeld() {
    nextTask_.kept = false;
    if (tasks_.set(ScheduleKey::KeyDateEnabled) != StoreCode::Ok) {
        nextTask_.code = tasks_.lastError().code;
        return;
    }
    while ((nextTask_.code = tasks_.next()) == StoreCode::Ok && isPendingMoveOn(tasks_.record())) {
    }
    if (nextTask_.code == StoreCode::Ok) nextTask_.record = tasks_.record();
}

}  // namespace qv
