// The schedule search in the program: "Search" of the schedule lists opens SearchSchedule.
#pragma once

#include <functional>

#include "platform/prompter.h"

namespace qv {

class ScheduleWindows;

// A store error in the search's tag file is fatal: its text is shown, written to standard
// error, and `endProgram` is called.
void wireScheduleSearch(ScheduleWindows& lists, Prompter& prompter,
                        std::function<void()> endProgram);

}  // namespace qv
