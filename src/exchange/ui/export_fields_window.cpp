// The export window.
#include "exchange/ui/export_fields_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/delimited_export.h"
#include "exchange/ui/picture_question.h"
#include "platform/qt/progress_window.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {

namespace {

// Moves fields between an offered list and an export list, then writes the chosen ones to a file.
// A list item carries its own data, the field name as its text and the picture under kPictureRole,
// so adding, removing and shifting move the item itself and the picture travels with it.
// chosenColumns reads the export list from top to bottom, and accept hands a picked path to
// exportTo, which drives a DelimitedExport in steps. The store, the prompter and the operation are
// held by reference and must outlive the window.
constexpr int kPictureRole = Qt::UserRole + 1;

// The item is created without an owner; the list it is added to takes it over.
QListWidgetItem* fieldItem(const DelimitedColumn& column) {
    auto* item = new QListWidgetItem(QString::fromStdString(column.field));
    item->setData(kPictureRole, QString::fromStdString(column.picture));
    return item;
}

}  // namespace

ExportFieldsWindow::ExportFieldsWindow(Store& store, Prompter& prompter,
                                       const DelimitedOperation& operation, FileChooser chooser,
                                       QWidget* parent)
    : QDialog(parent),
      store_(store),
      prompter_(prompter),
      operation_(operation),
      chooser_(std::move(chooser)),
      all_(new QListWidget(this)),
      chosen_(new QListWidget(this)),
      picture_(new QLineEdit(this)),
      header_(new QCheckBox("Include &header record with field names", this)) {
    setWindowTitle("Choose Fields for Export...");
    for (const DelimitedColumn& column : operation.offered) all_->addItem(fieldItem(column));
    picture_->setReadOnly(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("All Fields", this), 0, 0);
    grid->addWidget(new QLabel("Export Fields", this), 0, 2);
    grid->addWidget(all_, 1, 0);
    grid->addWidget(chosen_, 1, 2);
    auto* middle = new QVBoxLayout;
    auto makeButton = [this, middle](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, slot);
        middle->addWidget(b);
        return b;
    };
    makeButton("&Add ->", [this] { addField(); });
    makeButton("&Remove", [this] { removeField(); });
    makeButton("Shift &Up", [this] { shift(-1); });
    makeButton("Shift &Down", [this] { shift(1); });
    middle->addSpacing(12);
    makeButton("&Picture", [this] { changePicture(); });
    middle->addWidget(new QLabel("Picture", this));
    middle->addWidget(picture_);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(header_, 2, 0, 1, 3);
    auto* ok = new QPushButton("&OK", this);
    auto* cancel = new QPushButton("&Cancel", this);
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    grid->addLayout(row, 3, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, &ExportFieldsWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &ExportFieldsWindow::reject);
    connect(chosen_, &QListWidget::currentRowChanged, this, [this] { showPicture(); });
    connect(all_, &QListWidget::itemDoubleClicked, this, [this] { addField(); });
    connect(chosen_, &QListWidget::itemDoubleClicked, this, [this] { removeField(); });
    resize(560, 420);
    // Comes after resize, which would otherwise override a restored size.
    restorePlacement(this, operation.exportPlacement);
}

// Matches the caption as it was set, ampersand included, so "&Remove" finds a button and "Remove"
// does not. Null when none matches.
QPushButton* ExportFieldsWindow::button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->text() == caption) return b;
    }
    return nullptr;
}

std::vector<DelimitedColumn> ExportFieldsWindow::chosenColumns() const {
    std::vector<DelimitedColumn> columns;
    for (int i = 0; i < chosen_->count(); ++i) {
        columns.push_back({chosen_->item(i)->text().toStdString(),
                           chosen_->item(i)->data(kPictureRole).toString().toStdString()});
    }
    return columns;
}

// takeItem gives up ownership and addItem takes it, so the field leaves the offered list.
// Selecting the new last row lets Picture or Shift act on it at once.
void ExportFieldsWindow::addField() {
    const int row = all_->currentRow();
    if (row < 0) return;
    chosen_->addItem(all_->takeItem(row));
    chosen_->setCurrentRow(chosen_->count() - 1);
}

void ExportFieldsWindow::removeField() {
    const int row = chosen_->currentRow();
    if (row < 0) return;
    // The field goes to the end of the offered list, not back to its former place.
    all_->addItem(chosen_->takeItem(row));
}

void ExportFieldsWindow::shift(int by) {
    const int row = chosen_->currentRow();
    const int target = row + by;
    // The row needs its own test: with nothing selected, row is -1 and shifting down gives target
    // 0, which would pass the range checks.
    if (row < 0 || target < 0 || target >= chosen_->count()) return;
    QListWidgetItem* item = chosen_->takeItem(row);
    // The target still fits after the removal: of three items, moving row 1 down gives target 2,
    // the end of the two left. Reselecting it lets repeated clicks carry the same field on.
    chosen_->insertItem(target, item);
    chosen_->setCurrentRow(target);
}

void ExportFieldsWindow::showPicture() {
    QListWidgetItem* item = chosen_->currentItem();
    picture_->setText(item ? item->data(kPictureRole).toString() : QString());
}

void ExportFieldsWindow::changePicture() {
    QListWidgetItem* item = chosen_->currentItem();
    if (!item) return;
    // An empty answer keeps the old picture. A new one needs the explicit showPicture below,
    // because the current row has not changed and its signal does not fire.
    const QString picture = AskPicture(prompter_, item->data(kPictureRole).toString(), this);
    if (picture.isEmpty()) return;
    item->setData(kPictureRole, picture);
    showPicture();
}

void ExportFieldsWindow::accept() {
    // Returning before QDialog::accept keeps the window open for another choice.
    if (chosen_->count() == 0) {
        prompter_.message("No Fields Selected for Export!",
                          "You must select one or more fields to export.", BoxIcon::Exclamation);
        return;
    }
    const QString path =
        chooser_.save(this, "Export File", QString(), "Export Files (*.CSV *.csv);;All Files (*)");
    if (!path.isEmpty()) exportTo(path);
    QDialog::accept();
}

bool ExportFieldsWindow::exportTo(const QString& path) {
    DelimitedExport pass(store_, operation_, chosenColumns(), header_->isChecked(), prompter_);
    if (!pass.begin(path.toStdString())) return false;
    ProgressWindow progress(this);
    progress.begin("Exporting Records", 100);
    bool cancelled = false;
    // Cancel is looked at between batches, so the batch under way is completed first. The step
    // that returns false skips the loop body, hence the extra advance after the loop.
    while (pass.step(kProgressRecordsPerStep)) {
        progress.advance(pass.percent());
        if (progress.cancelRequested()) {
            cancelled = true;
            break;
        }
    }
    progress.advance(pass.percent());
    progress.finish(cancelled);
    // Runs after a cancel or a failure as well, and before failed() is read for the result.
    pass.finish();
    return !cancelled && !pass.failed();
}

void ExportFieldsWindow::done(int result) {
    // QDialog's accept and reject both end in done, so the placement is saved whichever way the
    // window closes.
    savePlacement(this, operation_.exportPlacement);
    QDialog::done(result);
}

}  // namespace qv
