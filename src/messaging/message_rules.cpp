// The rules of the message windows that need no window.
#include "messaging/message_rules.h"

#include <cctype>

#include "core/fixed_text.h"
#include "schedule/schedule_vocabulary.h"

namespace qv {
namespace {

// Holds the decisions behind a message: which kind of window shows it, the width-limited copy of
// its texts, when its alarm repeats, and how it becomes a scheduled task, a to-do item or the
// arguments of an external program. AlarmRepeat needs start before tick, because tick only
// compares the clock with the moment stored by schedule. Times are counted in hundredths of a
// second.
constexpr std::size_t kTitleWidth = 40;
constexpr std::size_t kTextWidth = 1024;
constexpr std::size_t kSoundWidth = 255;
constexpr std::size_t kReplyWidth = 255;
constexpr std::size_t kToDoWidth = 80;
// 60000 hundredths are 600 seconds, so a snoozed message comes back after ten minutes.
constexpr Time kSnoozeHundredths = 60000;

}  // namespace

MessageKind chooseMessageKind(const Settings& settings) {
    // The order is the precedence: when several of these settings are on, the first one tested
    // wins.
    if (settings.UseWinMessage) return MessageKind::PlainBox;
    if (settings.UseExternalMessage) return MessageKind::External;
    if (settings.UseModalMessage) return MessageKind::Modal;
    return MessageKind::Modeless;
}

MessageSlots copyMessageSlots(const MessageSlots& message) {
    MessageSlots copy;
    copy.title = fitText(message.title, kTitleWidth);
    copy.text = fitText(message.text, kTextWidth);
    copy.soundFile = fitZeroText(message.soundFile, kSoundWidth);
    copy.replyPath = fitText(message.replyPath, kReplyWidth);
    return copy;
}

std::string messageLogData(const MessageSlots& message) {
    return std::string(withoutTrailingBlanks(message.title)) + " " +
           std::string(withoutTrailingBlanks(message.soundFile));
}

AlarmRepeat::AlarmRepeat(int intervalSeconds, std::string sound)
    : interval_(intervalSeconds), sound_(std::move(sound)) {}

void AlarmRepeat::schedule(const Clock& clock) {
    const Moment now = clock.moment();
    nextDate_ = now.date;
    // The interval is in seconds and the clock in hundredths, so an interval of 30 adds 3000. The
    // sum can run past the end of the day, which is why date and time are normalized together
    // afterwards.
    nextTime_ = now.time + interval_ * 100;
    NormalizeDateTime(nextDate_, nextTime_);
}

void AlarmRepeat::start(const Clock& clock) {
    if (active()) schedule(clock);
}

bool AlarmRepeat::tick(const Clock& clock, Sound& sound) {
    if (!active()) return false;
    const Moment now = clock.moment();
    // The alarm is due only strictly after the stored moment; at exactly that moment it still
    // waits for the next tick.
    if (CompareDateTime(now.date, now.time, nextDate_, nextTime_) <= 0) return false;
    bool sounded = false;
    if (!withoutTrailingBlanks(sound_).empty()) {
        sound.soundAlarm(sound_);
        sounded = true;
    }
    // The next repeat is counted from now, not from the moment that was due, so a long gap between
    // ticks gives one sound instead of a burst. A blank sound is rescheduled as well, but the
    // result is then false.
    schedule(clock);
    return sounded;
}

StoreCode SnoozeMessage(ScheduleTable& tasks, const Clock& clock, const MessageSlots& copy,
                        std::int32_t* added) {
    ScheduleRecord task;
    setTaskType(task, TaskType::DisplayMessage);
    task.Category = "Snooze";
    task.Description = fitText(copy.title, kTitleWidth);
    setScheduleType(task, ScheduleType::Once);
    const Moment now = clock.moment();
    task.Date = now.date;
    task.Time = now.time + kSnoozeHundredths;
    NormalizeDateTime(task.Date, task.Time);
    task.SkipIfMissed = 1;
    task.Message = copy.text;
    StoreCode code = AddTaskCopy(tasks, task);
    // After a failed add the caller gets 0, not whatever ID the task record holds.
    if (added) *added = code == StoreCode::Ok ? task.ID : 0;
    return code;
}

StoreCode AddMessageToDo(TodoTable& todos, const MessageSlots& copy) {
    TodoRecord item;
    item.Done = 0;
    item.Priority = 5;
    item.Category = "General";
    item.ToDo = fitText(copy.title, kToDoWidth);
    item.Notes = copy.text;
    return todos.add(item);
}

RunProgramRequest externalMessageRequest(const std::string& program, std::string_view text) {
    RunProgramRequest request;
    request.command = program;
    // Trailing blanks go first so that a padded option such as "-h  " is recognized too. It is
    // then passed as "--" and "-h", while "-h now" matches none of the three and goes as it is. In
    // both cases the text is one argument, so its spaces do not split it.
    const std::string shown(withoutTrailingBlanks(text));
    // qvmsg reads these alone as its own options; after "--" they are shown as they are.
    if (shown == "--help" || shown == "-h" || shown == "--") {
        request.arguments = std::vector<std::string>{"--", shown};
    } else {
        request.arguments = std::vector<std::string>{shown};
    }
    request.createProcess = true;
    request.forceNormalWindow = true;
    return request;
}

}  // namespace qv
