// The task monitor's side duties: advance warnings, removal of expired history and the
// sampling of window titles for the script editor's pickers.
#include <string_view>
#include <vector>

#include "core/fixed_text.h"
#include "core/pictures.h"
#include "schedule/schedule_vocabulary.h"
#include "schedule/task_monitor.h"

namespace qv {
namespace {

constexpr std::size_t kWindowTitleWidth = 70;

std::string withoutLeadingBlanks(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

bool removableHistory(const ScheduleRecord& task, Date today, const Settings& settings) {
    return static_cast<long long>(today) >=
               static_cast<long long>(task.Date) + settings.HistoryExpires &&
           (task.Completed || settings.RemoveUncompleted);
}

}  // namespace

// The body of an advance warning. Lines are separated by a line feed, the line break of
// this platform's message boxes.
std::string TaskMonitor::warningText(const ScheduleRecord& task) const {
    const std::string message(withoutTrailingBlanks(task.Message));
    const std::string command(withoutTrailingBlanks(task.Command));
    std::string body;
    const TaskType type = taskTypeOf(task);
    const bool both = type == TaskType::Both || (type != TaskType::DisplayMessage &&
                                                 type != TaskType::RunProgram && !command.empty());
    if (type == TaskType::RunProgram)
        body = "Command:  " + command;
    else if (both)
        body = withoutLeadingBlanks(message + "\nCommand: " + command);
    else
        body = withoutLeadingBlanks(message);
    return formatDatePicture(task.Date, "d3") + " " + formatTimePicture(task.Time, "T3") + "\n" +
           body;
}

void TaskMonitor::CheckAdvanceWarning() {
    bool reused = false;
    if (!readFirst(ScheduleKey::KeyAdvanced, nextWarning_, reused)) return;
    const StoreCode read = nextWarning_.code;
    if (read != StoreCode::Ok) {
        if (read != StoreCode::NoRecord) storeFailed(read, WarningKind::RecordFetchError);
        return;
    }
    const ScheduleRecord& task = nextWarning_.record;
    if (task.AdvanceWarned || withoutTrailingBlanks(task.ScheduleType).empty()) return;
    const Moment now = clock_.moment();
    const bool due = now.date > task.AdvanceWarnDate ||
                     (now.date == task.AdvanceWarnDate && now.time > task.AdvanceWarnTime);
    if (!due) return;
    // A warning is given only as read on the tick that gives it.
    if (reused) {
        nextWarning_.kept = false;
        CheckAdvanceWarning();
        return;
    }
    // The box below runs a nested event loop: what is given and stored is this copy.
    const ScheduleRecord warned = task;
    reads_.forget();
    if (!warned.SkipNextTime) {
        const std::string description(withoutTrailingBlanks(warned.Description));
        handoffs_.log.LogEvent("Advanced Warning", description);
        prompter_.ask(
            {"Advanced Warning", warningText(warned), BoxIcon::Information, kButtonOk, kButtonOk});
    }
    // The box may have waited a long time: write the flag onto the task as it stands now.
    if (tasks_.get(ScheduleKey::KeyID, {std::int64_t{warned.ID}}) != StoreCode::Ok) return;
    tasks_.record().AdvanceWarned = 1;
    if (const StoreCode stored = tasks_.put(); stored != StoreCode::Ok)
        storeFailed(stored, WarningKind::UpdateError);
}

bool TaskMonitor::RemoveExpiredHistory() {
    const Date today = clock_.today();
    if (settings_.HistoryExpires == 0 || lastHistoryCheck_ >= today) return false;
    lastHistoryCheck_ = today;

    std::vector<std::int32_t> expired;
    StoreCode code = tasks_.set(ScheduleKey::KeyDateEnabled, {std::int64_t{1}});
    if (code == StoreCode::Ok) {
        while ((code = tasks_.next()) == StoreCode::Ok && tasks_.record().Disabled)
            if (removableHistory(tasks_.record(), today, settings_))
                expired.push_back(tasks_.record().ID);
    }
    const auto showFailure = [&](const StoreError& error) {
        prompter_.ask({"Cannot Remove History", error.text + " error while removing history",
                       BoxIcon::Exclamation, kButtonOk, kButtonOk});
    };
    if (code != StoreCode::Ok && code != StoreCode::NoRecord) showFailure(store_.lastError());

    const bool batched = store_.stream() == StoreCode::Ok;
    for (std::int32_t id : expired) {
        StoreCode removed = tasks_.get(ScheduleKey::KeyID, {std::int64_t{id}});
        if (removed == StoreCode::Ok && settings_.SaveScripts)
            removed = deleteScriptItems(items_, id, prompter_);
        if (removed == StoreCode::Ok) removed = tasks_.remove();
        if (removed != StoreCode::Ok && removed != StoreCode::NotFound)
            showFailure(store_.lastError());
    }
    handoffs_.log.LogEvent("History", "Checked for tasks needing removal");
    if (batched) store_.flush();
    return true;
}

void TaskMonitor::SampleWindowTitles() {
    if (pendingTitles_.empty()) {
        if (handoffs_.desktop == nullptr) return;
        for (const TopLevelWindow& window : handoffs_.desktop->topLevelWindows())
            if (!window.title.empty()) pendingTitles_.push_back(window.title);
        return;
    }
    const std::string title = std::move(pendingTitles_.front());
    pendingTitles_.pop_front();
    const std::string key = fitText(title, kWindowTitleWidth);
    if (key.empty()) return;
    if (windows_.get(WindowLookupKey::KeyTitle, {key}) == StoreCode::Ok) return;
    const Moment now = clock_.moment();
    windows_.record() = WindowLookupRecord{key, now.date, now.time};
    if (windows_.add() != StoreCode::Ok) return;
    if (windows_.count() > settings_.MaxWindows &&
        windows_.set(WindowLookupKey::KeyDate) == StoreCode::Ok && windows_.next() == StoreCode::Ok)
        windows_.remove();
}

// A failed write shows the store's standard warning for it.
void TaskMonitor::reportStoreFailure(StoreCode code, WarningKind kind, const char* table) {
    if (code == StoreCode::Ok) return;
    StoreWarnings(prompter_, &store_).Warning(kind, table);
}

void TaskMonitor::storeFailed(StoreCode code, WarningKind kind) {
    if (!StoreOutage::isOutage(code)) {
        reportStoreFailure(code, kind);
        return;
    }
    if (tickFailed_) return;
    tickFailed_ = true;
    tickFailure_ = store_.lastError();
    if (tickFailure_.code == StoreCode::Ok) tickFailure_ = {code, storeCodeText(code)};
}

// An outage is told once, when it begins, and once more when the store answers again.
void TaskMonitor::settleOutage() {
    if (tickFailed_) {
        if (outage_.failed(clock_.moment()))
            handoffs_.log.LogEvent("Store Unavailable", tickFailure_.describe());
    } else if (outage_.answered()) {
        handoffs_.log.LogEvent("Store Available", "");
    }
}

}  // namespace qv
