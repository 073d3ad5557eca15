// The task forms' file dialogs with their Linux filters: programs (all files, or only the
// executable ones) and alarm sounds ("*.wav *.WAV").
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qv {

// "All Files (*)" and "Executables (*)"; the second shows only files one may run.
QStringList programFileFilters();
QStringList soundFileFilters();

// An open-file dialog starting in `folder` (the user's home when blank); blank when cancelled.
QString openFileDialog(QWidget* parent, const QString& title, const QString& folder,
                       const QStringList& filters);

}  // namespace qv
