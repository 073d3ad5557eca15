// The real file dialogs.
#include "exchange/ui/file_chooser.h"

#include <QFileDialog>

namespace qv {

// Fills both slots with QFileDialog's static dialogs, which return an empty string on cancel; the
// windows test for that before using a path. The lambdas capture nothing.
FileChooser dialogFileChooser() {
    FileChooser chooser;
    chooser.save = [](QWidget* parent, const QString& title, const QString& proposal,
                      const QString& filter) {
        return QFileDialog::getSaveFileName(parent, title, proposal, filter);
    };
    chooser.open = [](QWidget* parent, const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    };
    return chooser;
}

}  // namespace qv
