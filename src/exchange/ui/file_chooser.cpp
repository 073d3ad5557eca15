// The real file dialogs.
#include "exchange/ui/file_chooser.h"

#include "platform/qt/file_dialogs.h"

namespace qv {

// Builds the chooser that asks through the program's real dialogs; the open dialog is given an
// empty proposal, since a chooser's open takes no proposed name.
FileChooser dialogFileChooser() {
    FileChooser chooser;
    chooser.save = [](QWidget* parent, const QString& title, const QString& proposal,
                      const QString& filter) {
        return chooseFileToSave(parent, title, proposal, filter);
    };
    chooser.open = [](QWidget* parent, const QString& title, const QString& filter) {
        return chooseFileToOpen(parent, title, QString(), filter);
    };
    return chooser;
}

}  // namespace qv
