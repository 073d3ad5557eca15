// The rules of the message windows that need no window: which way a message is shown, the
// window's own copy of the slots, the log entry, the alarm repeat, snoozing, To Do items and
// the external message program's start.
#pragma once

#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "schedule/monitor_handoffs.h"
#include "schedule/task_tables.h"
#include "script/run_program.h"
#include "store/records.h"
#include "store/table.h"

namespace qv {

using TodoTable = Table<TodoRecord>;

enum class MessageKind { PlainBox, External, Modal, Modeless };

// UseWinMessage wins over everything, then UseExternalMessage, then UseModalMessage.
MessageKind chooseMessageKind(const Settings& settings);

// A window's own copy of the slots: title 40, text 1024, sound and reply path without
// trailing blanks (at most 254 and 255 characters).
MessageSlots copyMessageSlots(const MessageSlots& message);

// The data of the "Message" log entry: title without trailing blanks, a blank, the sound.
std::string messageLogData(const MessageSlots& message);

// Repeats a window's alarm every RepeatAlarmInterval seconds while it is open.
class AlarmRepeat {
  public:
    AlarmRepeat(int intervalSeconds, std::string sound);
    // When the window opens: the first repeat is one interval from now.
    void start(const Clock& clock);
    // Called every second: sounds the alarm once the repeat moment has passed and sets the
    // next one. Returns true when it sounded (or tried to: a sound that cannot be played is
    // ignored).
    bool tick(const Clock& clock, Sound& sound);
    bool active() const { return interval_ >= 1; }
    Date nextDate() const { return nextDate_; }
    Time nextTime() const { return nextTime_; }

  private:
    void schedule(const Clock& clock);
    int interval_;
    std::string sound_;
    Date nextDate_ = 0;
    Time nextTime_ = 0;
};

// "&Snooze": a "Once" message task ten minutes from now in category "Snooze", added under
// the next free SCH:ID (which `added`, when given, receives).
StoreCode SnoozeMessage(ScheduleTable& tasks, const Clock& clock, const MessageSlots& copy,
                        std::int32_t* added = nullptr);

// "&Add to To Do List": a To Do item of priority 5 in category "General" holding the title
// and the text.
StoreCode AddMessageToDo(TodoTable& todos, const MessageSlots& copy);

// The start of the external message program with the text as its one argument, untouched
// (quotes and all, trailing blanks removed), in a normal window, without folder or task.
RunProgramRequest externalMessageRequest(const std::string& program, std::string_view text);

}  // namespace qv
