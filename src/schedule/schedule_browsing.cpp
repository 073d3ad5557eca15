// The schedule lists' own rules, kept apart from their windows so they are tested headless.
#include "schedule/schedule_browsing.h"
#include "schedule/schedule_vocabulary.h"

#include <filesystem>

namespace qv {

// A finished "Once" task that is both Completed and Disabled still shows Done, because Completed
// is tested first.
TaskIcon taskIcon(const ScheduleRecord& task) {
    if (task.Completed) return TaskIcon::Done;
    if (task.SkipNextTime) return TaskIcon::Skip;
    if (task.Disabled) return TaskIcon::Disabled;
    return TaskIcon::NotDone;
}

// Completed plays no part here, unlike in taskIcon. A task that is both skipped and disabled is
// blue.
TaskDateColour taskDateColour(const ScheduleRecord& task) {
    if (task.SkipNextTime) return TaskDateColour::Blue;
    if (task.Disabled) return TaskDateColour::Grey;
    return TaskDateColour::Normal;
}

bool isActiveTask(const ScheduleRecord& task) {
    return !task.Disabled && !task.Completed;
}

StoreCode QuickStart(ScheduleTable& tasks, ScriptingTable& items, std::int32_t taskId,
                     Time interval, Date today, Time now, std::int32_t& newId, Prompter& prompter) {
    const StoreCode found = tasks.get(ScheduleKey::KeyID, {std::int64_t{taskId}});
    if (found != StoreCode::Ok) return found;
    ScheduleRecord copy = tasks.record();
    copy.Date = today;
    // May run past the end of the day: 8630000 + 30000 + 100 is 8660100, and a day has 8640000
    // hundredths, so the next line carries it to 20100 on the following day.
    copy.Time = now + interval + 100;
    NormalizeDateTime(copy.Date, copy.Time);
    setScheduleType(copy, ScheduleType::Once);
    copy.AdvanceWarnDate = 0;
    copy.AdvanceWarnTime = 0;
    copy.Disabled = 0;
    copy.Completed = 0;
    copy.Skipped = 0;
    copy.SkipNextTime = 0;
    copy.ExceptionLink = 0;
    // The copy gets its own identity here; the script items below are filed under it.
    const StoreCode added = AddTaskCopy(tasks, copy);
    if (added != StoreCode::Ok) return added;
    newId = copy.ID;
    // The new task is already stored by now, so a failure here returns an error code but leaves
    // the task and `newId` in place.
    return copyScriptItems(items, taskId, copy.ID, prompter);
}

std::string scheduleTagFilePath(const std::string& dataFolder) {
    return (std::filesystem::path(dataFolder) / tagFileTable().containerName).string();
}

ScheduleSelection::ScheduleSelection(std::string path) : path_(std::move(path)) {
    reload();
}

ScheduleSelection::~ScheduleSelection() = default;

void ScheduleSelection::reload() {
    // The table works on the store by reference, so it is released before the store.
    tags_.reset();
    store_.reset();
    std::error_code error;
    // With the error code argument a failed lookup does not throw; it counts as no file and leaves
    // nothing selected.
    if (!std::filesystem::exists(path_, error)) return;
    store_ = std::make_unique<Store>();
    if (store_->open(path_, StoreFileKind::Tag) != StoreCode::Ok) {
        store_.reset();
        return;
    }
    tags_ = std::make_unique<Table<TagFileRecord>>(*store_);
    if (tags_->cursor().openExisting() != StoreCode::Ok) {
        tags_.reset();
        store_.reset();
    }
}

bool ScheduleSelection::isSelected(std::int32_t taskId) {
    // reload() leaves `tags_` null unless both the store and the table opened, so this one test
    // covers each failure.
    if (!tags_) return false;
    return tags_->get(TagFileKey::ValKey, {std::int64_t{0}, std::int64_t{kScheduleTagTable},
                                           std::to_string(taskId)}) == StoreCode::Ok;
}

}  // namespace qv
