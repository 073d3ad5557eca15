// The enabled tasks as an iCalendar calendar, one VEVENT each, in floating local times. A
// schedule a recurrence rule states exactly is an RRULE (with the known exception dates as
// EXDATE and RDATE); any other is marked X-QUILLVANE-APPROXIMATE with its next occurrences as
// RDATE. Each event's UID is the one its task was imported under, else this store's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/clock.h"
#include "store/store.h"

namespace qv::ical {

struct LeftOutTask {
    std::int32_t id = 0;
    Date date = 0;  // outside the stored range, so no DTSTART holds it
};

struct ExportedCalendar {
    std::string text;                       // the calendar, as the file holds it
    std::vector<LeftOutTask> leftOut;       // not in the calendar
    std::vector<std::int32_t> approximate;  // the tasks whose occurrences are only listed
    std::string failure;                    // the tasks could not be read: no calendar
};

// `clock` says from when an approximate task's occurrences are listed.
ExportedCalendar exportCalendar(Store& store, const Clock& clock);

}  // namespace qv::ical
