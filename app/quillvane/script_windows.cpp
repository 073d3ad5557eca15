// Wiring of the script list, its report and the window lookup list into the frame.
#include "script_windows.h"

#include <memory>

#include "exchange/ui/report_preview.h"
#include "platform/desktop.h"
#include "platform/qt/window_placement_qt.h"
#include "schedule/ui/schedule_windows.h"
#include "script/ui/browse_script.h"
#include "script/ui/window_lookup_windows.h"
#include "shell/ui/about_box.h"
#include "shell/ui/main_frame.h"
#include "store/table.h"

namespace qv {

namespace {

// Owned by the frame: the desktop that fills the title lists and the windows' services.
class ScriptWindowsState final : public QObject {
  public:
    // The callbacks stored in services_ are built once here and serve the lists opened later. They
    // capture the prompter by reference, so it must outlive the frame, as must the store, settings
    // and clock.
    ScriptWindowsState(QObject* owner, Store& store, Prompter& prompter, const Settings& settings,
                       const Clock& clock)
        : QObject(owner),
          settings_(settings),
          desktop_(openSystemDesktop()),
          services_{store, prompter, clock} {
        // A borrowed pointer, null when no desktop backend was found; windowAccess() tests for the
        // same case.
        services_.desktop = desktop_.get();
        services_.restorePlacement = [](QWidget* window, std::string_view section) {
            restorePlacement(window, section);
        };
        services_.savePlacement = [](QWidget* window, std::string_view section) {
            savePlacement(window, section);
        };
        services_.printScript = [&prompter](QWidget* parent, const ScheduleRecord& task,
                                            const std::vector<ScriptingRecord>& items) {
            PrintCurrentScript(task, items, prompter, parent);
        };
    }

    // BrowseScript on the stored task; a task that cannot be read is opened without identity,
    // which the list refuses with its "Internal Error".
    void openScript(QWidget* parent, std::int32_t taskId) {
        // Taken from the settings at each opening, so a user ID changed while the program runs
        // reaches the next list.
        services_.userId = settings_.UserID;
        ScheduleRecord task;
        // A table of its own, so the lookup does not move the record of a table another window has
        // open. The && keeps get() from running on a table that failed to open.
        Table<ScheduleRecord> tasks(services_.store);
        if (tasks.open() == StoreCode::Ok &&
            tasks.get(ScheduleKey::KeyID, {std::int64_t{taskId}}) == StoreCode::Ok)
            task = tasks.record();
        runBrowseScript(task, services_, parent);
    }

    void openWindowLookup(QWidget* parent) {
        BrowseWindowLookup(services_.store, services_.prompter, services_.clock, parent);
    }

    const Settings& settings() const { return settings_; }
    // What reaches other programs' windows, for the About box.
    std::string windowAccess() const {
        return desktop_ ? desktop_->backendName() : "none (neither Wayland nor X11)";
    }
    // Must be set before a list that needs the picker is opened; wireScriptWindows does so right
    // after construction. An empty function means that no picker is given.
    void setMessagePicker(std::function<std::optional<std::int32_t>(QWidget*)> pick) {
        services_.pickMessage = std::move(pick);
    }

  private:
    const Settings& settings_;
    // Declared before services_, which points into it: members are destroyed in reverse order, so
    // the desktop goes last.
    std::unique_ptr<Desktop> desktop_;
    ScriptWindowServices services_;
};

}  // namespace

std::function<void(QWidget*, std::int32_t)> wireScriptWindows(
    MainFrame& frame, ScheduleWindows* schedule, Store& store, Prompter& prompter,
    const Settings& settings, const Clock& clock,
    std::function<std::optional<std::int32_t>(QWidget*)> pickMessage) {
    // The frame becomes the QObject parent and deletes this object, so the plain pointer captured
    // below is valid exactly as long as the frame.
    auto* state = new ScriptWindowsState(&frame, store, prompter, settings, clock);
    state->setMessagePicker(std::move(pickMessage));
    const auto open = [state](QWidget* parent, std::int32_t taskId) {
        state->openScript(parent, taskId);
    };
    // The forms call with the task identity first and the parent second, the reverse of open; this
    // lambda swaps them.
    if (schedule)
        schedule->forms().scripting = [open](std::int32_t taskId, QWidget* parent) {
            open(parent, taskId);
        };
    frame.setCommandHandler(FrameCommand::About, [state, &frame] {
        const std::string access = state->windowAccess();
        // Read at each click rather than at wiring time, so switching the setting takes effect the
        // next time the About box is opened. Without it an empty function is passed and the box
        // has no lookup list to open.
        if (state->settings().MonitorWindows)
            showAboutBox(
                &frame, [state](QWidget* parent) { state->openWindowLookup(parent); }, access);
        else
            showAboutBox(&frame, {}, access);
    });
    return open;
}

}  // namespace qv
