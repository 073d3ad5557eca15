// Due messages as desktop notifications.
#include "messaging/message_notifications.h"

#include <memory>

#include "store/open_table.h"
#include "store/warnings.h"

namespace qv {
namespace {

// Keeps an entry in shown_ for each notification still up, under the id the notifier gave it. show
// adds the entry and starts the one-second timer, timerStep repeats the alarms, and a chosen
// action or a closed notification removes the entry. The keys here go out with the buttons and
// come back to chosen, which turns the message into a task or a to-do item.
constexpr const char* kSnooze = "snooze";
constexpr const char* kToDo = "todo";
constexpr const char* kClose = "close";

}  // namespace

MessageNotifications::MessageNotifications(Notifier& notifier, const Settings& settings,
                                           const Clock& clock, Sound& sound, Store& store,
                                           Prompter& prompter)
    : notifier_(notifier),
      settings_(settings),
      clock_(clock),
      sound_(sound),
      store_(store),
      prompter_(prompter) {
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &MessageNotifications::timerStep);
}

MessageNotifications::~MessageNotifications() {
    closeAll();
}

bool MessageNotifications::show(const MessageSlots& copy) {
    // The server answers later, through the event loop, once the id is known.
    auto shownId = std::make_shared<std::uint32_t>(0);
    // Both callbacks are built before the id exists, so they share a cell that is filled in
    // afterwards. Until then it holds 0, which is not a key in shown_ because an id of 0 returns
    // early below.
    const std::uint32_t id = notifier_.notify(
        copy.title, copy.text, {{kSnooze, "Snooze"}, {kToDo, "Add to To Do"}, {kClose, "Close"}},
        [this, shownId](const std::string& key) { chosen(*shownId, key); },
        [this, shownId] { shown_.erase(*shownId); });
    if (id == 0) return false;
    *shownId = id;
    auto [entry, added] =
        shown_.emplace(id, Shown{copy, AlarmRepeat(settings_.RepeatAlarmInterval, copy.soundFile)});
    // Starting only sets the first due moment, one interval from now; nothing sounds at this
    // point. It is done on the entry in the map, since that is the alarm timerStep ticks.
    entry->second.alarm.start(clock_);
    if (!timer_.isActive()) timer_.start();
    return true;
}

void MessageNotifications::chosen(std::uint32_t id, const std::string& key) {
    const auto found = shown_.find(id);
    if (found == shown_.end()) return;
    const MessageSlots copy = found->second.copy;
    // The message was copied out first because erasing destroys the entry. Erasing before the work
    // means a second action for the same id finds nothing, and for the close key this is all that
    // happens.
    shown_.erase(found);
    // A table that cannot be opened has been reported by the open procedure; a failed add is
    // reported as from the window.
    if (key == kSnooze) {
        ScheduleTable tasks(store_);
        if (OpenTable(tasks, prompter_).ok()) {
            const StoreCode added = SnoozeMessage(tasks, clock_, copy);
            // The order is capture, close, warn: the error of the failed add is taken before
            // closing makes another store call, and the table is no longer open while the warning
            // is shown.
            if (added != StoreCode::Ok) store_.captureError();
            tasks.close();
            if (added != StoreCode::Ok) {
                StoreWarnings(prompter_, &store_).Warning(WarningKind::InsertError);
            } else if (tasksAdded_) {
                tasksAdded_();
            }
        }
    } else if (key == kToDo) {
        TodoTable todos(store_);
        if (OpenTable(todos, prompter_).ok()) {
            const StoreCode added = AddMessageToDo(todos, copy);
            if (added != StoreCode::Ok) store_.captureError();
            todos.close();
            if (added != StoreCode::Ok)
                StoreWarnings(prompter_, &store_).Warning(WarningKind::InsertError);
        }
    }
}

void MessageNotifications::timerStep() {
    for (auto& [id, shown] : shown_) shown.alarm.tick(clock_, sound_);
    // The callbacks that erase entries leave the timer running, so it stops at the first step that
    // finds the map empty.
    if (shown_.empty()) timer_.stop();
}

void MessageNotifications::closeAll() {
    for (const auto& [id, shown] : shown_) notifier_.withdraw(id);
    shown_.clear();
    timer_.stop();
}

}  // namespace qv
