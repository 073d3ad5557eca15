// The Reports menu's schedule and category reports: "&Brief Schedule", "&All in Date Order",
// "All in &Category Order", "&Specific Category" and "Cate&gories".
#pragma once

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/store.h"

namespace qv {

class MainFrame;
class ScheduleWindows;

// Everything outlives the frame's commands. `schedules` (may be null) gives the category picker
// and the date picker; without it "&Specific Category" stays disabled and the criteria window's
// "..." buttons are off.
void wireReportWindows(MainFrame& frame, Store& store, Prompter& prompter, const Settings& settings,
                       const Clock& clock, ScheduleWindows* schedules);

}  // namespace qv
