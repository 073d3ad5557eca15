/*
 * Both choosers configure a QFileDialog on the stack and pass it to runDialog(), which applies the
 * name-only setup, runs the dialog modally and turns the outcome into one path or an empty string.
 * The setup swaps in a single shared icon provider that serves every dialog.
 */
#include "platform/qt/file_dialogs.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

namespace qv {
namespace {

class NameOnlyIconProvider : public QAbstractFileIconProvider {
  public:
    // Only folder or file is told apart, so the lookup needs the entry's metadata and not its
    // contents.
    QIcon icon(const QFileInfo& info) const override {
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("Folder");
        // MatchExtension keeps the lookup to the name; the default mode may read the contents when
        // the name is inconclusive.
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

// The dialog's file model asks it from its own thread; it holds nothing that changes.
NameOnlyIconProvider* nameOnlyIcons() {
    // The dialog does not take ownership of its provider, so a static one outlives each dialog
    // that uses it.
    static NameOnlyIconProvider provider;
    return &provider;
}

QString runDialog(QFileDialog& dialog) {
    listFilesByNameOnly(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

void listFilesByNameOnly(QFileDialog& dialog) {
    // This comes first because the icon provider acts on Qt's own widgets, which a native dialog
    // does not have.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(nameOnlyIcons());
}

QString chooseFileToOpen(QWidget* parent, const QString& title, const QString& folder,
                         const QString& filter) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runDialog(dialog);
}

QString chooseFileToSave(QWidget* parent, const QString& title, const QString& proposal,
                         const QString& filter) {
    QFileDialog dialog(parent, title, proposal, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    return runDialog(dialog);
}

}  // namespace qv
