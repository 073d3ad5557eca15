// What the script list and the script item form need from the program: the store and the
// message boxes, the clock and user for change stamps, the desktop for the window-title drop
// lists, the file dialogs (replaceable in tests) and the placement of the windows.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/prompter.h"
#include "store/records.h"
#include "store/store.h"

class QWidget;

namespace qv {

struct FileDialogRequest {
    QString title;   // "Select a Program", "Choose a File", "Export to File"...
    QString folder;  // where it starts; empty: the current folder
    QString filter;  // Qt filter list ("All Files (*);;...")
    bool save = false;
};

struct ScriptWindowServices {
    Store& store;
    Prompter& prompter;
    const Clock& clock;
    Desktop* desktop = nullptr;  // none: the title drop lists stay empty
    std::string userId;          // stamped on every saved item
    QString keysPath;            // KEYCODES.TXT; empty: beside the program
    // A chosen path, or empty when the user cancelled. Unset: the standard Qt dialogs.
    std::function<QString(QWidget*, const FileDialogRequest&)> chooseFile;
    // Restore and save a window's placement under its section name; either may be unset.
    std::function<void(QWidget*, std::string_view)> restorePlacement;
    std::function<void(QWidget*, std::string_view)> savePlacement;
    // "&Print" of the script list: the task's items in their report. Unset: disabled.
    std::function<void(QWidget*, const ScheduleRecord&, const std::vector<ScriptingRecord>&)>
        printScript;
    // "Select &Message" of the Send Email item: the message list in its pick mode, giving the
    // chosen message's identity or nullopt. Unset: a plain list of the stored messages.
    std::function<std::optional<std::int32_t>(QWidget*)> pickMessage;

    QString askFile(QWidget* parent, const FileDialogRequest& request) const;
};

}  // namespace qv
