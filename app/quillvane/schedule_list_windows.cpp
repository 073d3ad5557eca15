// Wiring of the schedule lists into the frame.
#include "schedule_list_windows.h"

#include "monitor_wiring.h"
#include "platform/keychain/keychain_secret_store.h"
#include "platform/qt/window_placement_qt.h"
#include "schedule/ui/schedule_windows.h"
#include "shell/ui/main_frame.h"

namespace qv {

ScheduleWindows* wireScheduleWindows(MainFrame& frame, Store& store, Prompter& prompter,
                                     const Settings& settings, const Clock& clock,
                                     const std::string& dataFolder, MonitorWiring* monitor,
                                     StoreChangeNotifier* changes) {
    ScheduleWindowParts parts{store,           prompter,   settings,
                              clock,           dataFolder, frame.childArea(),
                              placementFile(), nullptr,    changes};
    // The search's own connection to a store on a server may need the password kept there.
    static KeychainSecretStore secrets("Quillvane");
    parts.secrets = &secrets;
    if (monitor)
        parts.runTaskNow = [monitor](const ScheduleRecord& task) { monitor->RunTaskNow(task); };
    auto* windows = new ScheduleWindows(std::move(parts), &frame);
    if (monitor) monitor->setScheduleListRefresh([windows] { windows->RefreshScheduleLists(); });
    // The lists close with the frame, each saving its placement.
    QObject::connect(&frame, &MainFrame::releasingTables, windows,
                     [windows] { windows->closeWindows(); });
    frame.setCommandHandler(FrameCommand::ViewSchedule, [windows] { windows->BrowseSchedule(); });
    frame.setCommandHandler(FrameCommand::ScheduleCategories,
                            [windows] { windows->BrowseCategories(); });
    return windows;
}

}  // namespace qv
