// Due moments of loaded scripts.
#include "script/script_timing.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/fixed_text.h"

namespace qv {
// A sum of exactly one whole day stays at the end of that day instead of becoming 0 of the next,
// because the division uses total - 1. With 8,640,000 hundredths to a day, 8,630,000 plus 20,000
// gives the next date at 10,000.
void addHundredths(Date& date, Time& time, std::int64_t hundredths) {
    std::int64_t total = static_cast<std::int64_t>(time) + hundredths;
    if (total > kLastTimeOfDay) {
        const std::int64_t days = (total - 1) / kHundredthsPerDay;
        total -= days * kHundredthsPerDay;
        date += static_cast<Date>(days);
    }
    time = static_cast<Time>(total);
}

// With a delay of 50 and now at 1000, the start is 1100; a last entry due today at 1200 moves it
// to 1250. The time is not carried past midnight here; timedEntry normalizes it.
DueMoment scriptStartMoment(Date today, Time now, int scriptingDelay,
                            const ScriptQueueEntry* lastEntry) {
    DueMoment moment{today, now + 2 * scriptingDelay};
    if (lastEntry != nullptr) {
        if (moment.time < lastEntry->DueTime && moment.date == lastEntry->DueDate) {
            moment.time = lastEntry->DueTime + scriptingDelay;
        } else if (moment.date < lastEntry->DueDate) {
            moment.date = lastEntry->DueDate;
            moment.time = lastEntry->DueTime + scriptingDelay;
        }
    }
    return moment;
}

bool isOrWait(const ScriptItem& item) {
    // Letter case is ignored both here and when the wait runs, so that a hand-written "or"
    // in a script file is timed the way it then behaves.
    return sameTextNoCase(item.DDEApplicationName, "Or");
}

bool waitSecondsInRange(const ScriptItem& item) {
    return item.SecondsToWait >= 0 && item.SecondsToWait <= kLongestWaitSeconds;
}

// `moment` runs on from item to item and moves before the stamp, so a wait falls due when its
// seconds are over. From 1100 with a delay of 50, "Set Focus" is due at 1150, a 3-second "Wait" at
// 1450, and a following "If Value..." also at 1450.
ScriptQueueEntry timedEntry(const ScriptItem& item, DueMoment& moment, const DueMoment& base,
                            int scriptingDelay) {
    ScriptQueueEntry entry;
    entry.item = item;
    const std::string_view action = item.Action;
    if (action.starts_with("Wait")) {
        if (isOrWait(item)) {
            entry.item.TimeElapsed = 0;
        } else if (waitSecondsInRange(item)) {
            addHundredths(moment.date, moment.time, std::int64_t{item.SecondsToWait} * 100);
        }
    } else if (action.find("...") == std::string_view::npos) {
        moment.time += scriptingDelay;
    }
    NormalizeDateTime(moment.date, moment.time);
    entry.DueDate = moment.date;
    entry.DueTime = moment.time;
    if (action.starts_with("If T")) {
        entry.elapsedSeconds = item.TimeElapsed;
        // The deadline's date goes into SecondsToWait, its time into TimeElapsed. The seconds are
        // read from `item`, since the copy's field is already overwritten.
        entry.item.SecondsToWait = base.date;
        entry.item.TimeElapsed = base.time;
        addHundredths(entry.item.SecondsToWait, entry.item.TimeElapsed,
                      std::int64_t{item.TimeElapsed} * 100);
    }
    return entry;
}

void appendTaskScript(ScriptQueue& queue, const Clock& clock, int scriptingDelay,
                      std::vector<ScriptItem> items) {
    const Moment started = clock.moment();
    const Date today = started.date;
    const Time now = started.time;
    // Captured by value, so the callback doesn't depend on this call's locals.
    queue.appendTimed([=, items = std::move(items)](const ScriptQueueEntry* last) {
        DueMoment moment = scriptStartMoment(today, now, scriptingDelay, last);
        // Fixed for the whole script: each "If Time Elapsed..." counts from the script's start,
        // not from the preceding item.
        const DueMoment base = moment;
        std::vector<ScriptQueueEntry> entries;
        entries.reserve(items.size() + 1);
        for (const ScriptItem& item : items) {
            entries.push_back(timedEntry(item, moment, base, scriptingDelay));
        }
        entries.push_back(endMarkerEntry(moment.date, moment.time));
        return entries;
    });
}

}  // namespace qv
