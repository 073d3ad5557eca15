// The import window.
#include "exchange/ui/import_fields_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "exchange/delimited_export.h"
#include "exchange/delimited_picture.h"
#include "exchange/ui/pass_progress.h"
#include "exchange/ui/picture_question.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {

namespace {

// Lets the user pair the columns of an import file with target fields, then checks and runs the
// import. OpenImportWindow gets a readable file and hands it to the window, whose edits all go
// into one ImportAssignment. The two lists are only views of that assignment: each edit changes it
// first and then refills the list that shows the change. Row n of a list stands for column n or
// target n, so neither list may be sorted or filtered on its own. accept checks the assignment
// before runImport passes it to the import.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Members are initialised in the order the header declares them, and assignment_ is built from
// *file_, so file_ must stay declared ahead of it. The widgets belong to this window through their
// Qt parent.
ImportFieldsWindow::ImportFieldsWindow(Store& store, Prompter& prompter,
                                       const DelimitedOperation& operation,
                                       std::unique_ptr<DelimitedImportFile> file, QWidget* parent)
    : QDialog(parent),
      store_(store),
      prompter_(prompter),
      operation_(operation),
      file_(std::move(file)),
      assignment_(*file_, operation),
      columns_(new QTreeWidget(this)),
      targets_(new QTreeWidget(this)),
      record_(new QLabel(this)),
      strip_(new QCheckBox("Strip &header record (field names)", this)),
      next_(new QPushButton("&Next", this)) {
    setWindowTitle("Assign fields for Import...");
    columns_->setHeaderLabels({"Import Field", "Picture", "Value"});
    targets_->setHeaderLabels({"Target Field", "=", "Import Field"});
    for (QTreeWidget* list : {columns_, targets_}) {
        list->setRootIsDecorated(false);
        list->setAllColumnsShowFocus(true);
    }
    targets_->header()->resizeSection(1, 24);

    auto* grid = new QGridLayout(this);
    grid->addWidget(columns_, 0, 0);
    grid->addWidget(targets_, 0, 2);
    auto* middle = new QVBoxLayout;
    auto* recordRow = new QHBoxLayout;
    recordRow->addWidget(new QLabel("Rec#", this));
    recordRow->addWidget(record_);
    middle->addLayout(recordRow);
    middle->addWidget(next_);
    auto makeButton = [this, middle](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, slot);
        middle->addWidget(b);
        return b;
    };
    makeButton("&Picture", [this] { changePicture(); });
    makeButton("&Assign", [this] { assignSelected(); });
    makeButton("A&uto", [this] {
        assignment_.autoAssign();
        fillColumns();  // A&uto may give date and time columns their pictures
        fillTargets();
    });
    makeButton("&Unassign", [this] { unassignSelected(); });
    middle->addStretch();
    grid->addLayout(middle, 0, 1);
    grid->addWidget(strip_, 1, 0, 1, 3);
    auto* ok = new QPushButton("&OK", this);
    auto* cancel = new QPushButton("&Cancel", this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    grid->addLayout(row, 2, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, &ImportFieldsWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &ImportFieldsWindow::reject);
    // Only the previewed values change with the record, so the target list needs no refill here.
    connect(next_, &QPushButton::clicked, this, [this] {
        assignment_.next();
        fillColumns();
    });
    // Selecting one side selects its partner on the other.
    connect(targets_, &QTreeWidget::currentItemChanged, this, [this] {
        // The two selection handlers set each other off. Choosing target 4, assigned to column 2,
        // makes row 2 current in columns_; that handler then asks for the target of column 2 and
        // stops if row 4 is already current. Clearing a list for a refill leaves row -1, which
        // both handlers ignore.
        const int target = targets_->currentIndex().row();
        if (target < 0) return;
        const int column = assignment_.assigned(static_cast<std::size_t>(target));
        if (column >= 0) columns_->setCurrentItem(columns_->topLevelItem(column));
    });
    connect(columns_, &QTreeWidget::currentItemChanged, this, [this] {
        const int column = columns_->currentIndex().row();
        const int target = column >= 0 ? assignment_.targetOf(column) : -1;
        if (target >= 0 && targets_->currentIndex().row() != target)
            targets_->setCurrentItem(targets_->topLevelItem(target));
    });
    fillColumns();
    fillTargets();
    // The default size is set first so that a placement restored afterwards can replace it.
    resize(760, 460);
    restorePlacement(this, operation.importPlacement);
}

// The caption must match exactly, ampersand included: "&Next" finds the button, "Next" gives null.
QPushButton* ImportFieldsWindow::button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->text() == caption) return b;
    }
    return nullptr;
}

void ImportFieldsWindow::fillColumns() {
    // Clearing the list loses the current row, so it is noted first and set again after the
    // refill. Setting it fires the selection handler, which picks the partner in the other list
    // again.
    const int current = columns_->currentIndex().row();
    columns_->clear();
    const auto& columns = assignment_.columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        columns_->addTopLevelItem(
            new QTreeWidgetItem({qs(columns[c].name), qs(pictureKindLabel(columns[c].picture)),
                                 qs(assignment_.previewValue(c))}));
    }
    if (current >= 0 && current < columns_->topLevelItemCount())
        columns_->setCurrentItem(columns_->topLevelItem(current));
    record_->setText(QString::number(assignment_.previewNumber()));
    next_->setEnabled(assignment_.hasNext());
}

void ImportFieldsWindow::fillTargets() {
    const int current = targets_->currentIndex().row();
    targets_->clear();
    const auto& targets = assignment_.targets();
    for (std::size_t t = 0; t < targets.size(); ++t) {
        // A negative column means the target has no import field yet; its row then shows neither
        // "=" nor a name.
        const int column = assignment_.assigned(t);
        targets_->addTopLevelItem(new QTreeWidgetItem(
            {qs(targets[t]), column >= 0 ? "=" : "",
             column >= 0 ? qs(assignment_.columns()[static_cast<std::size_t>(column)].name)
                         : QString()}));
    }
    if (current >= 0 && current < targets_->topLevelItemCount())
        targets_->setCurrentItem(targets_->topLevelItem(current));
}

void ImportFieldsWindow::assignSelected() {
    const int column = columns_->currentIndex().row();
    const int target = targets_->currentIndex().row();
    // Both lists need a current row; with either at -1 there is no pair to make and the assignment
    // stays as it is.
    if (column < 0 || target < 0) return;
    assignment_.assign(static_cast<std::size_t>(target), column);
    fillTargets();
}

void ImportFieldsWindow::unassignSelected() {
    const int target = targets_->currentIndex().row();
    if (target < 0) return;
    assignment_.unassign(static_cast<std::size_t>(target));
    fillTargets();
}

void ImportFieldsWindow::changePicture() {
    const int column = columns_->currentIndex().row();
    if (column < 0) return;
    // This is a reference into assignment_, so the write below changes the assignment itself and
    // the refill shows the new picture. A blank answer leaves before that write.
    auto& picture = assignment_.columns()[static_cast<std::size_t>(column)].picture;
    const QString chosen = AskPicture(prompter_, qs(picture), this);
    if (chosen.isEmpty()) return;
    picture = chosen.toStdString();
    fillColumns();
}

// Both checks come before runImport, and a refusal returns without closing the window, so the user
// can correct the assignment and press OK again.
void ImportFieldsWindow::accept() {
    if (!assignment_.anyAssigned()) {
        prompter_.message("No Fields Selected for Import!",
                          "You must select one or more fields to import.", BoxIcon::Exclamation);
        return;
    }
    // The strip box is passed on because a header record holds field names, not values to check
    // against the pictures.
    const std::string problem = assignment_.checkValues(strip_->isChecked());
    if (!problem.empty()) {
        // Nothing has been stored: the file is refused whole.
        prompter_.message("Cannot Import!", problem, BoxIcon::Exclamation);
        return;
    }
    runImport();
    QDialog::accept();
}

// finish runs after a cancelled pass as well as a complete one, and the count is read only after
// it. When begin fails there is no pass to finish and imported_ keeps its old value, 0 at first.
bool ImportFieldsWindow::runImport() {
    DelimitedImport pass(store_, assignment_, strip_->isChecked(), prompter_);
    if (!pass.begin()) return false;
    const bool cancelled = !runPassWithProgress(pass, this, "Importing Records");
    pass.finish();
    imported_ = pass.imported();
    return !cancelled && !pass.failed();
}

// Accepting, rejecting and closing the dialog all arrive here, so one save covers every way out.
void ImportFieldsWindow::done(int result) {
    savePlacement(this, operation_.importPlacement);
    QDialog::done(result);
}

// The window is returned without being shown. It belongs to `parent`; with a null parent the
// caller has to delete it.
ImportFieldsWindow* OpenImportWindow(Store& store, Prompter& prompter,
                                     const DelimitedOperation& operation,
                                     const FileChooser& chooser, QWidget* parent) {
    for (;;) {
        const QString path =
            chooser.open(parent, "Import File", "Import Files (*.CSV *.csv);;All Files (*)");
        if (path.isEmpty()) return nullptr;
        // Each round starts with a new file object, so nothing of an empty file chosen before
        // carries over to the next.
        auto file = std::make_unique<DelimitedImportFile>();
        std::string problem;
        switch (file->open(path.toStdString(), problem)) {
            case DelimitedImportFile::Status::Ok:
                return new ImportFieldsWindow(store, prompter, operation, std::move(file), parent);
            case DelimitedImportFile::Status::Empty:
                prompter.message("Attention!", "That file is empty!  Please pick another file.",
                                 BoxIcon::Exclamation);
                // Inside the switch, continue acts on the surrounding loop: the file dialog opens
                // again. The two statuses below end the import instead.
                continue;
            case DelimitedImportFile::Status::CannotOpen:
                prompter.message("Cannot OPEN " + path.toStdString(), problem,
                                 BoxIcon::Exclamation);
                return nullptr;
            case DelimitedImportFile::Status::Refused:
                prompter.message("Cannot OPEN " + path.toStdString(), problem,
                                 BoxIcon::Exclamation);
                return nullptr;
        }
    }
}

}  // namespace qv
