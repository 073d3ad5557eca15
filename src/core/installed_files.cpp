// Files that come with the programs.
#include "core/installed_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qv {

QString installedDataFile(const QString& name) {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.filePath(name);
    // For a program in /usr/bin, cleanPath folds the ".." and gives /usr/share/quillvane/ plus the
    // name.
    const QString shared =
        QDir::cleanPath(programFolder.filePath(QStringLiteral("../share/quillvane/") + name));
    // The copy beside the program wins when both exist.
    if (!QFileInfo::exists(beside) && QFileInfo::exists(shared)) return shared;
    return beside;
}

}  // namespace qv
