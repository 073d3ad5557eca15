#include "schedule/task_listing.h"

#include "store/table_catalog.h"

namespace qv {

TaskListing::TaskListing(Store& store, bool all) : store_(store), all_(all) {}

bool TaskListing::readPage(std::size_t count,
                           const std::function<void(const ScheduleRecord&)>& line) {
    if (ended_) return false;
    if (!tasks_) {
        if (!store_.tableExists(scheduleTable())) {
            ended_ = true;
            return false;
        }
        tasks_ = std::make_unique<Table<ScheduleRecord>>(store_);
        if (tasks_->open() != StoreCode::Ok ||
            tasks_->set(all_ ? ScheduleKey::KeyID : ScheduleKey::KeyDateEnabled) != StoreCode::Ok) {
            error_ = "cannot read the tasks: " + store_.lastError().describe();
            ended_ = true;
            return false;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const StoreCode code = tasks_->next();
        // The disabled ones follow the enabled ones in the date key.
        if (code == StoreCode::NoRecord ||
            (code == StoreCode::Ok && tasks_->record().Disabled && !all_)) {
            ended_ = true;
            return false;
        }
        if (code != StoreCode::Ok) {
            error_ = "cannot read the tasks: " + store_.lastError().describe();
            ended_ = true;
            return false;
        }
        line(tasks_->record());
    }
    return true;
}

}  // namespace qv
