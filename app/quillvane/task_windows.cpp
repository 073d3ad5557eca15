// Wiring of the task forms into the frame, the tray and the message windows.
#include "task_windows.h"

#include <QMdiArea>

#include "messaging/ui/message_windows.h"
#include "monitor_wiring.h"
#include "platform/keychain/keychain_secret_store.h"
#include "platform/qt/window_placement_qt.h"
#include "platform/sound/qt_sound.h"
#include "schedule/ui/schedule_windows.h"
#include "schedule/ui/task_form.h"
#include "schedule/ui/task_forms.h"
#include "schedule/ui/task_forms_for_lists.h"
#include "shell/ui/main_frame.h"

namespace qv {

// Everything the task forms share, kept on the heap behind TaskWindows, so that references into it
// stay good when the owning pointer is moved. The order of the members matters: form refers to
// sound and secrets, so it comes last, is built after them and is destroyed before them.
struct TaskWindows::Parts {
    Parts(Store& store, Prompter& prompter, const Clock& clock, const Settings& settings,
          const std::string& settingsIni, const std::string& dataFolder, MainFrame& frame)
        : form{store,       prompter,        clock,      settings,         sound,
               settingsIni, placementFile(), dataFolder, frame.childArea()} {
        form.secrets = &secrets;
    }
    QtSound sound;
    KeychainSecretStore secrets{"Quillvane"};
    TaskFormParts form;
};

TaskWindows::TaskWindows(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// Defined here, where Parts is complete, because the unique_ptr needs the full type to delete it.
TaskWindows::~TaskWindows() = default;

TaskFormParts& TaskWindows::parts() {
    return parts_->form;
}

std::unique_ptr<TaskWindows> wireTaskWindows(Store& store, Prompter& prompter, const Clock& clock,
                                             const Settings& settings,
                                             const std::string& settingsIni,
                                             const std::string& dataFolder, MainFrame& frame,
                                             MonitorWiring* monitor, ScheduleWindows* lists) {
    // Plain new, because the constructor is private and open to this friend function but not to
    // std::make_unique.
    std::unique_ptr<TaskWindows> windows(new TaskWindows(std::make_unique<TaskWindows::Parts>(
        store, prompter, clock, settings, settingsIni, dataFolder, frame)));
    // The handlers below keep this reference after the function returns. It leads to the heap
    // object, not to the local pointer, so returning windows leaves it valid; destroying the
    // result before the frame would leave the handlers dangling.
    TaskFormParts& parts = windows->parts();
    frame.setCommandHandler(FrameCommand::AddMessage, [&parts] { AddMessageWizard(parts); });
    frame.setCommandHandler(FrameCommand::AddProgram, [&parts] { AddProgramWizard(parts); });
    frame.setCommandHandler(FrameCommand::GenericAdd, [&parts] { AddTaskWizard(parts); });
    // Forms still open when the program ends are cancelled while their tables are open.
    QObject::connect(&frame, &MainFrame::releasingTables, &frame, [&frame] {
        // findChildren searches the whole tree below the child area, so forms nested in MDI
        // subwindows are found too. It returns a list made before the first reject(), so forms
        // that leave the tree do not disturb the loop.
        for (TaskForm* form : frame.childArea()->findChildren<TaskForm*>()) form->reject();
    });
    if (lists) connectScheduleLists(parts, *lists);
    if (monitor) {
        // Without a monitor there are no message windows to answer from, and no reply handler is
        // set.
        monitor->messageWindows().setReplyHandler(
            [&parts](QWidget* window, const std::string& folder) {
                ReplyWithFastAdd(parts, window, folder);
            });
    }
    return windows;
}

}  // namespace qv
