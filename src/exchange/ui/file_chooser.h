// The file dialogs of the exchange windows, behind one small seam so tests can name the file
// the user would have picked.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qv {

struct FileChooser {
    // Each returns the chosen path, or an empty string when the user cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& proposal,
                          const QString& filter)>
        save;
    std::function<QString(QWidget* parent, const QString& title, const QString& filter)> open;
};

// The program's save and open dialogs (platform/qt/file_dialogs.h).
FileChooser dialogFileChooser();

}  // namespace qv
