// The organizer's windows in the program: the Browse menu's "&To Do List", "&Contacts",
// "Clip&board Saver" and "Contact Categories" (the tray's "&View To Do" follows "&To Do List"),
// and the organizer's reports once they exist.
#pragma once

#include <functional>

#include "core/event_log_sink.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/records.h"
#include "store/store.h"
#include "store/store_change_notifier.h"

class QWidget;

namespace qv {

class MainFrame;
class ScheduleWindows;

// Everything outlives the frame's commands; what the windows need besides is owned by the
// frame. `schedules` (may be null) gives the category and task pickers; the lists follow
// `changes` (may be null).
void wireOrganizerWindows(MainFrame& frame, Store& store, Prompter& prompter,
                          const Settings& settings, const Clock& clock, EventLogSink& log,
                          ScheduleWindows* schedules, StoreChangeNotifier* changes,
                          std::function<void(QWidget*, const MessagesRecord&)> emailContact);

}  // namespace qv
