// Wiring of the schedule search into the schedule lists.
#include "search_windows.h"

#include <iostream>

#include "schedule/ui/schedule_windows.h"
#include "schedule/ui/search_schedule.h"

namespace qv {

// Gives the schedule lists their search action, together with the handler for its fatal errors.
// The handler writes to standard error before it shows the message, and ends the program last.
void wireScheduleSearch(ScheduleWindows& lists, Prompter& prompter,
                        std::function<void()> endProgram) {
    TagFailureHandler fatal = [&prompter,
                               endProgram = std::move(endProgram)](const std::string& text) {
        std::cerr << "quillvane: " << text << std::endl;
        prompter.message("Quillvane", text, BoxIcon::Exclamation);
        // Calling an empty std::function would throw, so a missing endProgram is skipped.
        if (endProgram) endProgram();
    };
    lists.forms().searchSchedule = [&lists, fatal](QWidget* parent) {
        SearchSchedule(lists, parent, fatal);
    };
}

}  // namespace qv
