// The task forms in the running program: the &Wizards menu items with their toolbar buttons
// and tray items, and "&Reply" of the message windows.
#pragma once

#include <memory>
#include <string>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/store.h"

namespace qv {

class MainFrame;
class MonitorWiring;
class ScheduleWindows;
class TaskWindows;
struct TaskFormParts;

// Gives the frame's wizard commands their forms, the schedule lists (when given) their task
// forms and the message windows (when the monitor runs) their reply form. The result must
// live as long as the frame.
std::unique_ptr<TaskWindows> wireTaskWindows(Store& store, Prompter& prompter, const Clock& clock,
                                             const Settings& settings,
                                             const std::string& settingsIni,
                                             const std::string& dataFolder, MainFrame& frame,
                                             MonitorWiring* monitor, ScheduleWindows* lists);

class TaskWindows {
  public:
    ~TaskWindows();
    // What every task form of the program is opened with (the schedule lists use it too).
    TaskFormParts& parts();

  private:
    friend std::unique_ptr<TaskWindows> wireTaskWindows(Store&, Prompter&, const Clock&,
                                                        const Settings&, const std::string&,
                                                        const std::string&, MainFrame&,
                                                        MonitorWiring*, ScheduleWindows*);
    struct Parts;
    explicit TaskWindows(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace qv
