// The texts the task's fields are shown with, shared by the task forms and the schedule
// search, whose fields are laid out as the task form's.
#pragma once

#include <QStringList>

#include "schedule/schedule_vocabulary.h"

namespace qv {

inline const QStringList kTaskTypes = shownTexts(kTaskTypeTexts);
inline const QStringList kScheduleTypes = shownTexts(kScheduleTypeTexts);
inline const QStringList kEveryTypes = shownTexts(kEveryUnitTexts);

struct FlagText {
    const char* field;
    const char* label;
};
inline constexpr FlagText kOrdinals[] = {{"SCH:Every1st", "1st"},
                                         {"SCH:Every2nd", "2nd"},
                                         {"SCH:Every3rd", "3rd"},
                                         {"SCH:Every4th", "4th"},
                                         {"SCH:EveryLast", "Last"}};
inline constexpr FlagText kWeekdays[] = {
    {"SCH:Sunday", "Sunday"},       {"SCH:Monday", "Monday"},     {"SCH:Tuesday", "Tuesday"},
    {"SCH:Wednesday", "Wednesday"}, {"SCH:Thursday", "Thursday"}, {"SCH:Friday", "Friday"},
    {"SCH:Saturday", "Saturday"}};
inline constexpr FlagText kOptions[] = {
    {"SCH:Warn", "Warn if &not run on specified date"},
    {"SCH:SkipIfMissed", "&Skip if not run at specified time (+/- 10 minutes)"},
    {"SCH:UserSkip", "Before performing task, gi&ve option to skip"},
    {"SCH:Disabled", "&Disable"},
    {"SCH:NoHistory", "No &History"}};

}  // namespace qv
