// An iCalendar event as a task and a VTODO as a To Do item, each field with the checks of
// "add"; the reason, in words a user reads, when a part cannot be one. Used by the import.
#pragma once

#include <libical/ical.h>

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "store/records.h"

namespace qv::ical {

// A libical text, empty for none.
std::string text(const char* value);
// libical's note on a part it could not read (an X-LIC-ERROR property), in our words.
std::string unreadable(const std::string& note);
// The first part of the component or its own components (alarms) that libical could not read
// and left out; nothing when it read all of it.
std::optional<std::string> unreadablePart(icalcomponent* component);

// The excluded (EXDATE) and added (RDATE) occurrences of an event, in local time.
struct StatedDates {
    std::vector<Moment> excluded;
    std::vector<Moment> added;
    bool any() const { return !excluded.empty() || !added.empty(); }
};

// A task from an event; the reason when it cannot be one. `dates` receives the event's
// EXDATEs and RDATEs when the task has to perform them.
std::optional<std::string> taskFromEvent(icalcomponent* event, ScheduleRecord& task,
                                         StatedDates& dates);

// Gives the task the state that performs the event's excluded and added dates with this data
// folder's `holidays` (Skip Next Time, its holiday exceptions, one moved occurrence as the
// one-off `copy`); the reason when no state does.
std::optional<std::string> matchStatedDates(icalcomponent* event, const StatedDates& dates,
                                            const std::vector<HolidaysRecord>& holidays,
                                            ScheduleRecord& task,
                                            std::optional<ScheduleRecord>& copy);

// A To Do item from a VTODO; the reason when it cannot be one.
std::optional<std::string> toDoFromComponent(icalcomponent* todo, TodoRecord& item);

}  // namespace qv::ical
