// Excepted days and time ranges, and the one-off copy made for a moved occurrence.
#include "schedule/schedule_exceptions.h"

#include "core/fixed_text.h"
#include "schedule/schedule_rules.h"
#include "schedule/schedule_vocabulary.h"

namespace qv {
namespace {

// Passes on the first box only: a custom task without a unit would otherwise show
// "Invalid Units" once for every step of the time-range search.
class FirstBoxOnly final : public Prompter {
  public:
    explicit FirstBoxOnly(Prompter& inner) : inner_(inner) {}
    int ask(const MessageBoxRequest& request) override {
        // Later requests get their default button as the answer, without a box.
        if (shown_) return request.defaultButton;
        shown_ = true;
        return inner_.ask(request);
    }

  private:
    Prompter& inner_;
    bool shown_ = false;
};

void clearExceptions(ScheduleRecord& task) {
    task.ExceptTime = 0;
    task.ExceptWeekends = 0;
    task.ExceptWeekdays = 0;
    task.ExceptHolidays = 0;
    task.ExceptTimeBegin = 0;
    task.ExceptTimeEnd = 0;
    task.ExceptOther.clear();
}

bool timeInsideRange(const ScheduleRecord& task) {
    const Time begin = task.ExceptTimeBegin;
    const Time end = task.ExceptTimeEnd;
    if (begin <= end) return begin <= task.Time && task.Time <= end;
    // The range runs over midnight here. With 22:00 to 06:00, 23:00 and 05:00 are inside, but the
    // two limits are outside, while the test above counts its limits as inside.
    return task.Time < end || task.Time > begin;
}

// Returns whether the occurrence was moved.
bool applyTimeRange(ScheduleRecord& task, Prompter& prompter) {
    // An end of 0 stands for the end of the day; left at 0, a later begin would be read as a range
    // over midnight. The change stays in the task.
    if (task.ExceptTimeEnd == 0) task.ExceptTimeEnd = kLastTimeOfDay;
    const Date savedDate = task.Date;
    const Time savedTime = task.Time;
    FirstBoxOnly boxes(prompter);
    int steps = 0;
    // The reference one hundredth later makes each step reach a later occurrence. Every 30 minutes
    // from 12:00 with 12:00 to 13:00 excepted goes 12:30, 13:00, 13:30: three steps. Rules that
    // step by whole days keep their time of day and can never leave the range, hence the limit.
    while (timeInsideRange(task) && steps < kTimeRangeStepLimit) {
        ++steps;
        ComputeNextRun(task, task.Date, task.Time + 1, boxes);
    }
    // Stepping did not help, so the task goes back to where it began, moves on by one occurrence
    // and takes the end of the range as its time.
    if (steps == kTimeRangeStepLimit) {
        task.Date = savedDate;
        task.Time = savedTime;
        ComputeNextRun(task, task.Date, task.Time + 1, boxes);
        task.Time = task.ExceptTimeEnd;
    }
    return steps > 0;
}

bool dateFails(const ScheduleRecord& task, HolidaysTable& holidays, Date date) {
    const int weekday = weekdayOf(date);
    const bool weekend = weekday == 0 || weekday == 6;
    if (task.ExceptWeekends && weekend) return true;
    if (task.ExceptWeekdays && !weekend) return true;
    return task.ExceptHolidays && isHoliday(holidays, date);
}

// Walks day by day, starting with the task's own date. With weekends excepted, a Saturday gives
// Monday for direction 1 and Friday for -1. The limit ends the walk when every day fails.
Date searchValidDate(const ScheduleRecord& task, HolidaysTable& holidays, int direction) {
    Date date = task.Date;
    for (int examined = 0; examined < kDaySearchLimit; ++examined) {
        if (!dateFails(task, holidays, date)) return date;
        date += direction;
    }
    return date;
}

// Turns a store code into a "stop now" test and keeps the failing code for the caller, if one was
// asked for. A later failure overwrites an earlier one.
struct Failure {
    StoreCode* out;
    bool operator()(StoreCode code) const {
        if (code == StoreCode::Ok) return false;
        if (out) *out = code;
        return true;
    }
};

}  // namespace

// The "Once" type and the zero link are what moveToCopy gives its copies. Description and category
// decide only when `copy` carries no OriginalID.
bool isCopyOf(const ScheduleRecord& candidate, const ScheduleRecord& copy) {
    if (scheduleTypeOf(candidate) != ScheduleType::Once || candidate.ExceptionLink != 0)
        return false;
    if (copy.OriginalID != 0) return candidate.OriginalID == copy.OriginalID;
    return sameText(candidate.Description, copy.Description) &&
           sameText(candidate.Category, copy.Category);
}

namespace {

StoreCode deleteOldCopy(ExceptionContext& context, std::int32_t oldLink,
                        const ScheduleRecord& copy) {
    const StoreCode found = context.tasks.get(ScheduleKey::KeyID, {std::int64_t{oldLink}});
    // A copy that is already gone leaves nothing to remove, so this is no failure.
    if (found == StoreCode::NotFound) return StoreCode::Ok;
    if (found != StoreCode::Ok) return found;
    if (!isCopyOf(context.tasks.record(), copy)) return StoreCode::Ok;
    return deleteTaskAndScripts(context.tasks, context.items, oldLink, context.prompter);
}

// Adds the one-off copy of the task at the moved date with copies of its script items and links
// the task to it; with `storesTask` the recurring task is stored at its excepted date first,
// else `task` is left as that task for the caller to store. The copy runs: the excepted
// occurrence's skip is the recurring task's.
void moveToCopy(ScheduleRecord& task, bool replaceOldCopy, bool storesTask, int direction,
                ExceptionContext& context, Failure failed) {
    if (storesTask && failed(storeTask(context.tasks, task))) return;
    ScheduleRecord copy = task;
    copy.Date = searchValidDate(task, context.holidays, direction);
    const std::int32_t oldLink = task.ExceptionLink;
    const std::int32_t taskId = task.ID;
    copy.ExceptionLink = 0;
    setScheduleType(copy, ScheduleType::Once);
    // applyExceptions has just set the skip on the task, and the copy inherited it; kept, the
    // moved occurrence would be passed over as well.
    copy.SkipNextTime = 0;
    if (failed(AddTaskCopy(context.tasks, copy))) return;
    const std::int32_t newId = copy.ID;
    // The moved occurrence is the task's own: it runs with the task's script.
    if (failed(copyScriptItems(context.items, taskId, newId, context.prompter))) return;
    if (storesTask) {
        // Adding the copy worked on the same table, so the recurring task is fetched again to make
        // sure the link is written to its record.
        if (failed(context.tasks.get(ScheduleKey::KeyID, {std::int64_t{taskId}}))) return;
        context.tasks.record().ExceptionLink = newId;
        if (failed(context.tasks.put())) return;
    }
    task.ExceptionLink = newId;
    // The old copy goes last, so it survives if adding the new one fails. The identity tests keep
    // the task itself and the new copy from being deleted.
    if (replaceOldCopy && oldLink != 0 && oldLink != taskId && oldLink != newId)
        failed(deleteOldCopy(context, oldLink, copy));
    if (storesTask) task = copy;
}

bool applyExceptions(ScheduleRecord& task, bool replaceOldCopy, bool storesTask,
                     ExceptionContext& context, StoreCode* storeFailure) {
    if (scheduleTypeOf(task) == ScheduleType::Once) {
        clearExceptions(task);
        return false;
    }
    if (!task.ExceptTime && !task.ExceptHolidays && !task.ExceptWeekdays && !task.ExceptWeekends)
        return false;
    const Failure failed{storeFailure};
    // The time range comes first because it can change the date, and the day tests below must see
    // the final one.
    bool moved = task.ExceptTime && applyTimeRange(task, context.prompter);

    if (task.ExceptWeekends || task.ExceptWeekdays || task.ExceptHolidays) {
        // With both set every day would fail and no valid date could be found, so weekends win.
        if (task.ExceptWeekends) task.ExceptWeekdays = 0;
        if (task.ExceptHolidays)
            failed(CarryAnnualHolidays(context.holidays, context.clock.today()));
        if (dateFails(task, context.holidays, task.Date)) {
            moved = true;
            // Set for every shift type. Without "N" or "P" no copy is made and the occurrence is
            // simply passed over.
            task.SkipNextTime = 1;
            // The blank test also guards the index, as an empty text has no first character.
            const char shift =
                withoutTrailingBlanks(task.ShiftType).empty() ? ' ' : task.ShiftType[0];
            if (shift == 'N' || shift == 'P') {
                moveToCopy(task, replaceOldCopy, storesTask, shift == 'N' ? 1 : -1, context,
                           failed);
                return storesTask;
            }
        }
    }
    if (!moved || !storesTask) return false;
    failed(storeTask(context.tasks, task));
    return true;
}

}  // namespace

bool ApplyExceptions(ScheduleRecord& task, bool replaceOldCopy, ExceptionContext& context,
                     StoreCode* storeFailure) {
    return applyExceptions(task, replaceOldCopy, true, context, storeFailure);
}

// The result is dropped because it is false on every path when the task is not stored here.
void ApplyExceptionsForSave(ScheduleRecord& task, bool replaceOldCopy, ExceptionContext& context,
                            StoreCode* storeFailure) {
    applyExceptions(task, replaceOldCopy, false, context, storeFailure);
}

}  // namespace qv
