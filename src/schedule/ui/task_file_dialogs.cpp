// File dialogs of the task forms. The executables filter cannot be a name pattern on Linux,
// so it is a proxy over the dialog's files that keeps folders and executable files.
#include "schedule/ui/task_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

#include "platform/qt/file_dialogs.h"

namespace qv {

namespace {

// Asks the user for one existing file and returns its path, or a blank string when none is chosen.
// A caller passes one of the filter lists to openFileDialog(), which installs the proxy only when
// the list holds the executables entry. Picking a filter then switches the proxy on or off by
// comparing the filter's text, so the list and the comparison must share one constant.
const QString kAllFiles = QStringLiteral("All Files (*)");
const QString kExecutables = QStringLiteral("Executables (*)");

class ExecutableFilter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setActive(bool active) {
        active_ = active;
        // Rows already judged must be tested again, or the list would go on showing the former
        // filter's files.
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!active_) return true;
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        // Folders pass too, so that the user can still walk down to a program.
        return info.isDir() || info.isExecutable();
    }

  private:
    bool active_ = false;
};

}  // namespace

QStringList programFileFilters() {
    return {kAllFiles, kExecutables};
}

QStringList soundFileFilters() {
    return {QStringLiteral("WAV Files (*.wav *.WAV)")};
}

QString openFileDialog(QWidget* parent, const QString& title, const QString& folder,
                       const QStringList& filters) {
    QFileDialog dialog(parent, title, folder.isEmpty() ? QDir::homePath() : folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    listFilesByNameOnly(dialog);
    if (filters.contains(kExecutables)) {
        auto* proxy = new ExecutableFilter(&dialog);
        dialog.setProxyModel(proxy);
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [proxy](const QString& filter) { proxy->setActive(filter == kExecutables); });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace qv
