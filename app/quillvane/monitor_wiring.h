// The task monitor with everything it hands work to: the frame, the message windows, the
// program starter, the script runner with its queue and values, sound and the desktop.
#pragma once

#include <functional>
#include <memory>

#include "core/event_log_sink.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/prompter.h"
#include "store/records.h"
#include "store/store.h"
#include "store/store_change_notifier.h"

namespace qv {

class MainFrame;
class MessageWindows;
class ScriptQueue;
struct MessageSlots;
struct ScheduleRecord;
class ScriptRunner;
class ValueList;

class MonitorWiring {
  public:
    // Without a display the desktop is a NullDesktop: steps that need windows fail and log.
    // `changes` (may be null, else outliving the monitor) tells the monitor of writes to the
    // store, so that idle ticks keep their reads while nothing was written.
    static std::unique_ptr<MonitorWiring> create(Store& store, const Settings& settings,
                                                 const Clock& clock, Prompter& prompter,
                                                 EventLogSink& log, MainFrame& frame,
                                                 StoreChangeNotifier* changes);
    ~MonitorWiring();

    // Opens the monitor's tables; false when they cannot be opened.
    bool open();
    void tick();
    ScriptQueue& queue();
    ScriptRunner& runner();
    ValueList& values();
    bool scriptRunning() const;
    // Opens a message window as a task's message would.
    void showMessage(const MessageSlots& message);
    // Closes the message windows still open, at shutdown.
    void closeWindows();
    MessageWindows& messageWindows();
    // "Run Now" of the schedule list and of the bus: performs the task once without moving it.
    void RunTaskNow(const ScheduleRecord& task);
    // What the monitor's refresh of the open schedule lists calls.
    void setScheduleListRefresh(std::function<void()> refresh);

  private:
    struct Parts;
    explicit MonitorWiring(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace qv
