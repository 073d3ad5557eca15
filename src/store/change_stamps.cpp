// Change stamps of tasks, script items and To Do items saved through their forms.
#include "store/change_stamps.h"

#include <pwd.h>
#include <unistd.h>

#include "core/fixed_text.h"
#include "core/settings.h"
#include "store/table.h"
#include "store/table_catalog.h"

namespace qv {

// Fills the change stamps of a record held in memory; writing the record to the store is left to
// the caller. The stampChange overloads overwrite user, date and time on each call but set
// OriginalID only while it is 0, so the first identity survives later saves. The stampArrival pair
// goes through them only when LastChangeDate is 0, and stationUserId reads a user name from the
// settings. Date and time come from one clock reading, so they cannot fall on two sides of
// midnight.
void stampChange(ScheduleRecord& task, const std::string& userId, const Clock& clock) {
    task.NetworkUser = userId;
    const Moment now = clock.moment();
    task.LastChangeDate = now.date;
    task.LastChangeTime = now.time;
    if (task.OriginalID == 0) task.OriginalID = task.ID;
}

void stampChange(ScriptingRecord& item, const std::string& userId, const Clock& clock) {
    item.NetworkUser = userId;
    const Moment now = clock.moment();
    item.LastChangeDate = now.date;
    item.LastChangeTime = now.time;
    if (item.OriginalID == 0) item.OriginalID = item.ID;
}

void stampChange(TodoRecord& item, const std::string& userId, const Clock& clock,
                 std::int64_t todoCount) {
    item.NetworkUser = userId;
    const Moment now = clock.moment();
    item.LastChangeDate = now.date;
    item.LastChangeTime = now.time;
    if (item.OriginalID == 0) item.OriginalID = static_cast<std::int32_t>(todoCount);
}

void stampArrival(ScheduleRecord& task, const std::string& userId, const Clock& clock) {
    if (task.LastChangeDate == 0) stampChange(task, userId, clock);
}

void stampArrival(TodoRecord& item, const std::string& userId, const Clock& clock,
                  std::int64_t todoCount) {
    if (item.LastChangeDate == 0) stampChange(item, userId, clock, todoCount);
}

std::string stationUserId(Store& store) {
    if (!store.tableExists(configurationTable())) return {};
    Table<ConfigurationRecord> settings(store);
    if (settings.open() != StoreCode::Ok) return {};
    auto stored = [&settings](const std::string& name) -> std::string {
        // A missing row and a failing look-up both come back blank, so the code below treats them
        // alike.
        if (settings.get(ConfigurationKey::KeyDataType, {name}) != StoreCode::Ok) return {};
        return std::string(withoutTrailingBlanks(settings.record().DataValue));
    };
    std::string user = fitText(stored("UserID"), 30);
    if (user.empty() && flagFromStored(stored("MultiUser"))) {
        // getpwuid returns null for a user id without a passwd entry; the user then stays blank.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
            user = fitText(pw->pw_name, 30);
    }
    return user;
}

}  // namespace qv
