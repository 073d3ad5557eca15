// The organizer's windows in the program: the Browse menu's "&To Do List", "&Contacts",
// "Clip&board Saver" and "Contact Categories" (the tray's "&View To Do" follows "&To Do List"),
// and the organizer's reports once they exist.
#pragma once

#include <functional>
#include <optional>
#include <string>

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

// The organizer's pickers other windows use (the message form's contact and category picks).
struct OrganizerPicks {
    std::function<std::optional<ContactRecord>(QWidget* parent)> pickContact;
    std::function<std::optional<std::string>(QWidget* parent)> pickContactCategory;
};

// Everything outlives the frame's commands; what the windows need besides is owned by the
// frame. `schedules` (may be null) gives the category and task pickers; the lists follow
// `changes` (may be null).
OrganizerPicks wireOrganizerWindows(
    MainFrame& frame, Store& store, Prompter& prompter, const Settings& settings,
    const Clock& clock, EventLogSink& log, ScheduleWindows* schedules, StoreChangeNotifier* changes,
    std::function<void(QWidget*, const MessagesRecord&)> emailContact);

}  // namespace qv
