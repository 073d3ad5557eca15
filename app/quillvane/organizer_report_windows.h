// The organizer's reports in the program: Reports › To Do List › Priority and Category, and
// Reports › Contacts, through the organizer's report hooks.
#pragma once

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/store.h"

namespace qv {

class MainFrame;
class ScheduleWindows;

// Fills organizerReports(); call it before wireOrganizerWindows, which hands the hooks to the
// menu. Everything outlives the frame's commands; `schedules` (may be null) gives the
// category picker.
void wireOrganizerReports(MainFrame& frame, Store& store, Prompter& prompter,
                          const Settings& settings, const Clock& clock, ScheduleWindows* schedules);

}  // namespace qv
