// The task monitor with everything it hands work to: the frame, the message windows, the
// program starter, the script runner with its queue and values, sound and the desktop.
#pragma once

#include <memory>

#include "core/event_log_sink.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/prompter.h"
#include "store/store.h"

namespace qv {

class MainFrame;
class ScriptQueue;
struct MessageSlots;
struct ScheduleRecord;

class MonitorWiring {
  public:
    // Null when the desktop cannot be reached (no display): the monitor then cannot run.
    static std::unique_ptr<MonitorWiring> create(Store& store, const Settings& settings,
                                                 const Clock& clock, Prompter& prompter,
                                                 EventLogSink& log, MainFrame& frame);
    ~MonitorWiring();

    // Opens the monitor's tables; false when they cannot be opened.
    bool open();
    void tick();
    ScriptQueue& queue();
    bool scriptRunning() const;
    // "Run Now" from outside the windows: performs the task once without moving it.
    void runTaskNow(const ScheduleRecord& task);
    // Opens a message window as a task's message would.
    void showMessage(const MessageSlots& message);
    void refreshScheduleLists();
    // Closes the message windows still open, at shutdown.
    void closeWindows();

  private:
    struct Parts;
    explicit MonitorWiring(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace qv
