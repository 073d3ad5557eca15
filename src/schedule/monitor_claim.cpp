// The run of a due task. Stations sharing the store all see the same first due task, so the
// task is claimed before it is performed: one transaction re-reads it under watch, stamps its
// run, moves it to its next occurrence and writes its history; only the station whose
// transaction commits performs it. The others find it changed and leave it. A claim that the
// store cannot take (an outage) performs nothing either, so an occurrence is performed at
// most once, and its move and history are written exactly once with it.
#include <string>
#include <vector>

#include "core/fixed_text.h"
#include "core/local_time.h"
#include "schedule/schedule_exceptions.h"
#include "schedule/schedule_rules.h"
#include "schedule/schedule_vocabulary.h"
#include "schedule/task_monitor.h"
#include "store/store_scopes.h"
#include "store/table_catalog.h"

namespace qv {
namespace {

constexpr std::size_t kDescriptionWidth = 40;

bool showsMessage(const ScheduleRecord& task) {
    return taskTypeOf(task) == TaskType::DisplayMessage || taskTypeOf(task) == TaskType::Both;
}

bool runsProgram(const ScheduleRecord& task) {
    return taskTypeOf(task) == TaskType::RunProgram || taskTypeOf(task) == TaskType::Both;
}

// Late counts real time since the wall clock first reached the task's moment: over the night
// daylight-saving time begins, a task in the skipped hour is due at the jump, not late.
bool moreThanTenMinutesLate(const ScheduleRecord& task, Moment now) {
    return realHundredthsBetween({task.Date, task.Time}, now) > kMissedAfter;
}

std::string skippedDescription(const std::string& description) {
    return fitText("(Skipped) " + description, kDescriptionWidth);
}

// Boxes asked for while the claim's transaction is open are kept and shown once it has
// ended, so that no station's write waits on a box. Only OK boxes arise there (the schedule
// rules' "Invalid Units" and the script passes' failures); each takes its default answer.
class KeptBoxes final : public Prompter {
  public:
    int ask(const MessageBoxRequest& request) override {
        kept_.push_back(request);
        return request.defaultButton;
    }
    void showOn(Prompter& prompter) {
        for (const MessageBoxRequest& request : kept_) prompter.ask(request);
        kept_.clear();
    }

  private:
    std::vector<MessageBoxRequest> kept_;
};

}  // namespace

void TaskMonitor::RunDueTask(const ScheduleRecord& task, std::int64_t readVersion) {
    const bool performs = !task.SkipNextTime;
    const Moment claimedAt = clock_.moment();
    const bool skipIfMissed =
        performs && task.SkipIfMissed && moreThanTenMinutesLate(task, claimedAt);
    ScheduleRecord performed = task;
    if (performs) {
        performed.LastRunDate = claimedAt.date;
        performed.LastRunTime = claimedAt.time;
    }
    KeptBoxes boxes;
    Claimed claimed;
    const StoreCode claim = claimAndMoveOn(performed, readVersion, skipIfMissed, boxes, claimed);
    // Another station claimed it first (or a form changed it meanwhile): it is theirs, and
    // the next tick reads the task as it stands now.
    if (claim == StoreCode::ChangedByAnotherStation) return;
    if (claim != StoreCode::Ok) {
        storeFailed(claim, WarningKind::UpdateError);
        return;
    }
    bool declined = false;
    if (performs) {
        RestoreFrameForTask(performed);
        soundAlarm(performed);
        if (!skipIfMissed) declined = !askToRun(performed, true);
        const bool skipDecision = skipIfMissed || declined;
        if (showsMessage(performed) && !skipDecision) showTaskMessage(performed, true);
        if (runsProgram(performed) && !skipDecision) startTaskProgram(performed);
    }
    boxes.showOn(prompter_);
    finishRun(performed, claimed, declined);
}

StoreCode TaskMonitor::claimAndMoveOn(const ScheduleRecord& performed, std::int64_t readVersion,
                                      bool skipDecision, Prompter& boxes, Claimed& claimed) {
    const int wait = std::min(kClaimWaitMs, store_.options().busyWaitMs);
    Transaction claim(store_, {&scheduleTable(), &scriptingTable(), &holidaysTable()}, wait);
    if (claim.code() != StoreCode::Ok) return claim.code();
    tasks_.watch();
    const StoreCode found = tasks_.get(ScheduleKey::KeyID, {std::int64_t{performed.ID}});
    if (found == StoreCode::NotFound) return StoreCode::ChangedByAnotherStation;
    if (found != StoreCode::Ok) return found;
    if (tasks_.cursor().version() != readVersion) return StoreCode::ChangedByAnotherStation;

    claimed.moved = performed;
    const Moment now = clock_.moment();
    moveOnAfterRun(claimed.moved, now.date, now.time, boxes);
    // The claim's own write, under watch: it fails for every station but the first.
    StoreCode code;
    if (claimed.moved.Completed && claimed.moved.NoHistory) {
        code = tasks_.remove();
    } else {
        tasks_.record() = performed;
        code = tasks_.put();
        if (code == StoreCode::Ok)
            code =
                moveOnAndRecord(performed, claimed.moved, skipDecision, boxes, claimed.historyId);
    }
    if (code != StoreCode::Ok) return code;
    return claim.commit();
}

// Moves the task to its next occurrence (or completes a "Once" task) and writes the history.
StoreCode TaskMonitor::moveOnAndRecord(const ScheduleRecord& performed, ScheduleRecord& task,
                                       bool skipDecision, Prompter& boxes,
                                       std::int32_t& historyId) {
    const std::int32_t runTaskId = performed.ID;
    if (task.Completed) {
        ScheduleRecord history = task;
        history.Date = performed.Date;
        history.Time = performed.Time;
        history.AdvanceWarnDate = performed.AdvanceWarnDate;
        history.AdvanceWarnTime = performed.AdvanceWarnTime;
        history.Disabled = 1;
        // The occurrence is over: its warning is no longer pending.
        history.AdvanceWarned = 1;
        return storeTask(tasks_, history);
    }

    task.SkipNextTime = 0;
    ShiftAdvanceWarning(task, performed.Date, performed.Time);
    ExceptionContext context{tasks_, items_, holidays_, clock_, boxes};
    StoreCode failure = StoreCode::Ok;
    if (!ApplyExceptions(task, false, context, &failure)) failure = storeTask(tasks_, task);
    if (failure != StoreCode::Ok) return failure;
    if (task.NoHistory) return StoreCode::Ok;

    ScheduleRecord history = task;
    history.Date = performed.Date;
    history.Time = performed.Time;
    history.AdvanceWarnDate = performed.AdvanceWarnDate;
    history.AdvanceWarnTime = performed.AdvanceWarnTime;
    const StoreCode added = addHistoryRecord(history, runTaskId, skipDecision, boxes);
    if (added == StoreCode::Ok) historyId = history.ID;
    return added;
}

StoreCode TaskMonitor::addHistoryRecord(ScheduleRecord& history, std::int32_t runTaskId,
                                        bool skipDecision, Prompter& boxes) {
    history.Disabled = 1;
    history.Completed = 1;
    // The occurrence is over: its warning is no longer pending.
    history.AdvanceWarned = 1;
    if (skipDecision) history.Description = skippedDescription(history.Description);
    const StoreCode added = AddTaskCopy(tasks_, history);
    if (added != StoreCode::Ok) return added;
    if (settings_.SaveScripts && history.ID != runTaskId)
        copyScriptItems(items_, runTaskId, history.ID, boxes);
    return StoreCode::Ok;
}

void TaskMonitor::finishRun(const ScheduleRecord& performed, const Claimed& claimed,
                            bool declined) {
    // A completed task's items stay until its program has started and queued them.
    if (claimed.moved.Completed && (claimed.moved.NoHistory || !settings_.SaveScripts))
        reportStoreFailure(deleteScriptItems(items_, performed.ID, prompter_),
                           WarningKind::DeleteError, "Scripting");
    if (!declined || claimed.historyId == 0) return;
    StoreCode marked = tasks_.get(ScheduleKey::KeyID, {std::int64_t{claimed.historyId}});
    if (marked == StoreCode::Ok) {
        tasks_.record().Description = skippedDescription(tasks_.record().Description);
        marked = tasks_.put();
    }
    if (marked != StoreCode::Ok && marked != StoreCode::NotFound)
        storeFailed(marked, WarningKind::UpdateError);
}

}  // namespace qv
