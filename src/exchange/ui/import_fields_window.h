// "Assign fields for Import...": the file's columns with their pictures and the previewed
// record's values beside the target fields; the user assigns columns to fields, then the
// import runs in the progress window.
#pragma once

#include <QDialog>
#include <memory>

#include "exchange/delimited_import.h"
#include "exchange/ui/file_chooser.h"
#include "platform/prompter.h"
#include "store/store.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qv {

class ImportFieldsWindow final : public QDialog {
    Q_OBJECT
  public:
    // `file` has been opened and checked.
    ImportFieldsWindow(Store& store, Prompter& prompter, const DelimitedOperation& operation,
                       std::unique_ptr<DelimitedImportFile> file, QWidget* parent = nullptr);

    QTreeWidget* columnList() const { return columns_; }
    QTreeWidget* targetList() const { return targets_; }
    QLabel* recordNumber() const { return record_; }
    QCheckBox* stripBox() const { return strip_; }
    QPushButton* button(const QString& caption) const;
    ImportAssignment& assignment() { return assignment_; }
    std::size_t imported() const { return imported_; }

    void accept() override;
    void done(int result) override;

  private:
    void fillColumns();
    void fillTargets();
    void assignSelected();
    void unassignSelected();
    void changePicture();
    bool runImport();

    Store& store_;
    Prompter& prompter_;
    const DelimitedOperation& operation_;
    std::unique_ptr<DelimitedImportFile> file_;
    ImportAssignment assignment_;
    QTreeWidget* columns_;
    QTreeWidget* targets_;
    QLabel* record_;
    QCheckBox* strip_;
    QPushButton* next_;
    std::size_t imported_ = 0;
};

// Asks for the file of an import (again while the chosen one is empty) and opens the
// assignment window for it. Null when the user cancelled or the file cannot be read (the user
// has been told).
ImportFieldsWindow* OpenImportWindow(Store& store, Prompter& prompter,
                                     const DelimitedOperation& operation,
                                     const FileChooser& chooser, QWidget* parent);

}  // namespace qv
