// The script windows in the program: the script list behind "&Scripting" of the schedule list
// and of the task form, its "&Print" report, and the window lookup list behind the About box
// while "Monitor Windows" is set.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/store.h"

namespace qv {

class MainFrame;
class ScheduleWindows;

// Wires the windows: the schedule lists' "&Scripting" (which the task forms' "&Scripting" goes
// through too), "&Print" and the About box. Returns the opener (parent, task identity) for
// any other caller. The state lives as long as the frame.
std::function<void(QWidget*, std::int32_t)> wireScriptWindows(
    MainFrame& frame, ScheduleWindows* schedule, Store& store, Prompter& prompter,
    const Settings& settings, const Clock& clock,
    std::function<std::optional<std::int32_t>(QWidget*)> pickMessage = {});

}  // namespace qv
