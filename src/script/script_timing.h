// The due moments of loaded scripts: where a new script starts behind the queue, and how each
// item moves the running moment on (shared by LoadTaskScript and StartScript).
#pragma once

#include <cstdint>
#include <vector>

#include "core/date_time.h"
#include "platform/clock.h"
#include "script/script_queue.h"
#include "script/script_queue_entry.h"

namespace qv {

struct DueMoment {
    Date date = 0;
    Time time = 0;
};

// Today, now plus two delays, moved to one delay behind the last queued entry (if any).
DueMoment scriptStartMoment(Date today, Time now, int scriptingDelay,
                            const ScriptQueueEntry* lastEntry);

// Whether a "Wait" item waits for its seconds or its window, whichever comes first.
bool isOrWait(const ScriptItem& item);

// The longest wait a "Wait" item may ask for: the item form's range, 0 to 999,999 seconds
// (about eleven and a half days). A wait outside it (from a script file, say) is refused
// when it runs and moves no later item on.
inline constexpr std::int32_t kLongestWaitSeconds = 999999;
bool waitSecondsInRange(const ScriptItem& item);

// Moves `moment` on by the item's own spacing (its seconds, when in range, for a Wait in "And"
// mode, one delay for actions without "...", nothing for the If actions and "...End If"), then
// stamps the entry with it. An "If Time Elapsed..." entry gets its deadline, `base` plus its
// seconds; an "Or" wait gets a cleared deadline, which is set when it runs.
ScriptQueueEntry timedEntry(const ScriptItem& item, DueMoment& moment, const DueMoment& base,
                            int scriptingDelay);

// Appends the items (in sequence order) and an end marker, timed from now and behind the
// last queued entry as the queue stands when the append lands. A task without items queues a
// lone end marker.
void appendTaskScript(ScriptQueue& queue, const Clock& clock, int scriptingDelay,
                      std::vector<ScriptItem> items);

// Adds hundredths to a moment, carrying whole days, without overflowing on large seconds.
void addHundredths(Date& date, Time& time, std::int64_t hundredths);

}  // namespace qv
