// The program's file dialogs. SQLite's locks on the store belong to the process: any open()
// and close() of the store file or its journals elsewhere in the process releases them all,
// and the next other process to open the store then deletes the live log under the program.
// A file dialog must therefore never read the files it lists. Qt's own dialog learns a file's
// type by reading its first bytes when the name says nothing (as for "QV97"), and the desktop's
// dialog runs inside the process and does the same: these dialogs are Qt's, with icons and
// types told by the file name alone.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace qv {

// Makes `dialog` one that never opens a file it lists (Qt's own dialog, names only).
void listFilesByNameOnly(QFileDialog& dialog);

// An open-file dialog starting in `folder` (blank: the current folder); blank when cancelled.
QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter);
// A save dialog proposing `proposal` (a folder, a file name or a path); blank when cancelled.
QString chooseFileToSave(QWidget* parent, const QString& title, const QString& proposal,
                         const QString& filter);

}  // namespace qv
