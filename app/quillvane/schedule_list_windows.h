// The schedule's list windows in the program: the menu items, the toolbar button and the
// start-up list that open them, "Run Now" and the monitor's refresh of the open lists.
#pragma once

#include <string>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/store.h"
#include "store/store_change_notifier.h"

namespace qv {

class MainFrame;
class MonitorWiring;
class ScheduleWindows;

// Gives &Browse › &View Schedule (and the toolbar's "View Schedule", and so the start-up list)
// and &Browse › Schedule Cate&gories their windows. `monitor` may be null (no task monitor):
// "Run Now" is then disabled. Every list follows `changes` (may be null). The returned object
// belongs to the frame; the task forms are handed to its forms().
ScheduleWindows* wireScheduleWindows(MainFrame& frame, Store& store, Prompter& prompter,
                                     const Settings& settings, const Clock& clock,
                                     const std::string& dataFolder, MonitorWiring* monitor,
                                     StoreChangeNotifier* changes);

}  // namespace qv
