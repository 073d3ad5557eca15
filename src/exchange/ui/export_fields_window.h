// "Choose Fields for Export...": the user picks the fields of an export, their order and
// pictures, then the file; the export runs in the progress window.
#pragma once

#include <QDialog>
#include <vector>

#include "exchange/delimited_operations.h"
#include "exchange/ui/file_chooser.h"
#include "platform/prompter.h"
#include "store/store.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

class ExportFieldsWindow final : public QDialog {
    Q_OBJECT
  public:
    ExportFieldsWindow(Store& store, Prompter& prompter, const DelimitedOperation& operation,
                       FileChooser chooser, QWidget* parent = nullptr);

    QListWidget* allFields() const { return all_; }
    QListWidget* exportFields() const { return chosen_; }
    QLineEdit* pictureEntry() const { return picture_; }
    QCheckBox* headerBox() const { return header_; }
    QPushButton* button(const QString& caption) const;
    // The export list as it stands: fields with their pictures.
    std::vector<DelimitedColumn> chosenColumns() const;

    // Writes the chosen fields to `path` in the progress window. False when it failed or
    // was cancelled.
    bool exportTo(const QString& path);

    void accept() override;
    void done(int result) override;

  private:
    void addField();
    void removeField();
    void shift(int by);
    void changePicture();
    void showPicture();

    Store& store_;
    Prompter& prompter_;
    const DelimitedOperation& operation_;
    FileChooser chooser_;
    QListWidget* all_;
    QListWidget* chosen_;
    QLineEdit* picture_;
    QCheckBox* header_;
};

}  // namespace qv
