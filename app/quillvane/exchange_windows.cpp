// Import, export and synchronisation opened from the File menu.
#include "exchange_windows.h"

#include <memory>

#include "exchange/delimited_operations.h"
#include "exchange/sync_file.h"
#include "exchange/ui/export_fields_window.h"
#include "exchange/ui/import_fields_window.h"
#include "exchange/ui/synchronize_window.h"
#include "shell/ui/main_frame.h"

namespace qv {

namespace {

// Gives the frame's import, export and synchronise commands handlers that build a new window each
// time the command is chosen. Every window goes through one helper, which shows it without
// blocking and has it delete itself once it finishes, so no handler keeps a pointer to it. The
// handlers hold references to the store and the prompter and a pointer to the frame, so these must
// outlive any command that can still be given.
void showModeless(QDialog* window) {
    QObject::connect(window, &QDialog::finished, window, &QObject::deleteLater);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void wireExchangeWindows(MainFrame& frame, Store& store, Prompter& prompter,
                         const std::string& dataFolder) {
    // Held by the Synchronize handler, so the string outlives this function. Copies of the handler
    // share it, and every window opened is given the same string, not a fresh default.
    auto remembered = std::make_shared<std::string>(dataFolder + "/" + kDefaultSyncFileName);
    MainFrame* parent = &frame;
    // The outer lambda runs now, once per table, and returns the handler that runs later. `which`
    // is captured by value because the parameter is gone by then.
    auto exportCommand = [&store, &prompter, parent](DelimitedTable which) {
        return [&store, &prompter, parent, which] {
            showModeless(new ExportFieldsWindow(store, prompter, delimitedOperation(which),
                                                dialogFileChooser(), parent));
        };
    };
    auto importCommand = [&store, &prompter, parent](DelimitedTable which) {
        return [&store, &prompter, parent, which] {
            // No window may come back, and then the command ends with nothing shown.
            if (auto* window = OpenImportWindow(store, prompter, delimitedOperation(which),
                                                dialogFileChooser(), parent)) {
                showModeless(window);
            }
        };
    };
    frame.setCommandHandler(FrameCommand::ExportSchedule, exportCommand(DelimitedTable::Schedule));
    frame.setCommandHandler(FrameCommand::ExportContacts, exportCommand(DelimitedTable::Contacts));
    frame.setCommandHandler(FrameCommand::ExportTodo, exportCommand(DelimitedTable::Todo));
    frame.setCommandHandler(FrameCommand::ImportSchedule, importCommand(DelimitedTable::Schedule));
    frame.setCommandHandler(FrameCommand::ImportContacts, importCommand(DelimitedTable::Contacts));
    frame.setCommandHandler(FrameCommand::ImportTodo, importCommand(DelimitedTable::Todo));
    frame.setCommandHandler(FrameCommand::Synchronize, [&store, &prompter, parent, remembered] {
        showModeless(
            new SynchronizeWindow(store, prompter, *remembered, dialogFileChooser(), parent));
    });
}

}  // namespace qv
