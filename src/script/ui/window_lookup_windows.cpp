// The window lookup list (two orders, add, edit, delete) and its form; records go through the
// store's entry-form protocol, which shows the standard warnings.
#include "script/ui/window_lookup_windows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/pictures.h"

namespace qv {

namespace {

constexpr int kTitleWidth = 70;

QString dateText(Date date) {
    return QString::fromStdString(formatDatePicture(date, "d3"));
}
QString timeText(Time time) {
    return QString::fromStdString(formatTimePicture(time, "t3"));
}

// A title already listed is refused with the duplicate-key warning before anything is written.
FormOptions titleKeyOptions() {
    FormOptions options;
    options.uniqueKey = static_cast<int>(WindowLookupKey::KeyTitle);
    return options;
}

}  // namespace

UpdateWindowLookup::UpdateWindowLookup(EntryForm<WindowLookupRecord>& form, FormRequest request,
                                       QWidget* parent)
    : QDialog(parent), form_(form) {
    setWindowTitle(request == FormRequest::Change ? QStringLiteral("Changing a WindowLookup Record")
                                                  : QStringLiteral("Update the WindowLookup File"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    title_ = new QLineEdit(this);
    title_->setMaxLength(kTitleWidth);
    title_->setMinimumWidth(title_->fontMetrics().averageCharWidth() * 50);
    date_ = new QLabel(this);
    time_ = new QLabel(this);
    fields->addRow(QStringLiteral("&Title:"), title_);
    fields->addRow(QStringLiteral("Date:"), date_);
    fields->addRow(QStringLiteral("Time:"), time_);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(QStringLiteral("&Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    okButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &UpdateWindowLookup::ok);
    connect(cancel, &QPushButton::clicked, this, &UpdateWindowLookup::reject);

    editing_ = form_.open(request) == FormStep::Editing;
    showRecord();
}

void UpdateWindowLookup::showRecord() {
    const WindowLookupRecord& record = form_.record();
    title_->setText(QString::fromStdString(record.Title));
    date_->setText(dateText(record.Date));
    time_->setText(timeText(record.Time));
}

void UpdateWindowLookup::ok() {
    form_.record().Title = title_->text().toStdString();
    const FormStep step = form_.complete();
    if (step == FormStep::Editing) {
        showRecord();  // a duplicate title, or another station's version to look at
        return;
    }
    QDialog::accept();
}

void UpdateWindowLookup::reject() {
    if (editing_) form_.cancel();
    QDialog::reject();
}

BrowseWindowLookup::BrowseWindowLookup(Store& store, Prompter& prompter, const Clock& clock,
                                       QWidget* parent)
    : QDialog(parent), table_(store), rules_(store, prompter), clock_(clock) {
    setWindowTitle(QStringLiteral("Browse the Window Lookup File"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->addTab(QStringLiteral("Title"));
    tabs_->addTab(QStringLiteral("By Date"));
    layout->addWidget(tabs_);
    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels(
        {QStringLiteral("Title"), QStringLiteral("Date"), QStringLiteral("Time")});
    list_->header()->resizeSection(0, list_->fontMetrics().averageCharWidth() * kTitleWidth / 2);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add"), this);
    auto* edit = new QPushButton(QStringLiteral("&Edit"), this);
    auto* remove = new QPushButton(QStringLiteral("&Delete"), this);
    auto* close = new QPushButton(QStringLiteral("Cl&ose"), this);
    for (QPushButton* button : {add, edit, remove, close}) buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &BrowseWindowLookup::addRow);
    connect(edit, &QPushButton::clicked, this, &BrowseWindowLookup::editRow);
    connect(remove, &QPushButton::clicked, this, &BrowseWindowLookup::deleteRow);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &BrowseWindowLookup::editRow);
    connect(tabs_, &QTabBar::currentChanged, this, &BrowseWindowLookup::reload);
    resize(620, 420);
    // A table that cannot be opened leaves the list empty, and says why.
    if (table_.open() != StoreCode::Ok) {
        store.captureError();
        rules_.warnings().Warning(WarningKind::RecordFetchError, "WindowLookup");
    }
    reload();
}

void BrowseWindowLookup::reload() {
    list_->clear();
    positions_.clear();
    if (!table_.isOpen()) return;
    const auto key =
        tabs_->currentIndex() == 0 ? WindowLookupKey::KeyTitle : WindowLookupKey::KeyDate;
    StoreCode read = table_.set(key);
    while (read == StoreCode::Ok && (read = table_.next()) == StoreCode::Ok) {
        const WindowLookupRecord& row = table_.record();
        new QTreeWidgetItem(
            list_, {QString::fromStdString(row.Title), dateText(row.Date), timeText(row.Time)});
        positions_.push_back(table_.position());
    }
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

bool BrowseWindowLookup::positionOnSelection() {
    const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
    if (row < 0 || static_cast<std::size_t>(row) >= positions_.size()) return false;
    return table_.reget(positions_[static_cast<std::size_t>(row)]) == StoreCode::Ok;
}

void BrowseWindowLookup::addRow() {
    WindowLookupRecord defaults;
    const Moment now = clock_.moment();
    defaults.Date = now.date;
    defaults.Time = now.time;
    FormOptions options = titleKeyOptions();
    options.insertDefaults = &defaults;
    EntryForm<WindowLookupRecord> form(table_, rules_, options);
    UpdateWindowLookup dialog(form, FormRequest::Insert, this);
    if (dialog.editing()) dialog.exec();
    reload();
}

void BrowseWindowLookup::editRow() {
    if (!positionOnSelection()) return;
    EntryForm<WindowLookupRecord> form(table_, rules_, titleKeyOptions());
    UpdateWindowLookup dialog(form, FormRequest::Change, this);
    if (dialog.editing()) dialog.exec();
    reload();
}

void BrowseWindowLookup::deleteRow() {
    if (!positionOnSelection()) return;
    EntryForm<WindowLookupRecord> form(table_, rules_);
    form.open(FormRequest::Delete);  // asks first; never stays open
    reload();
}

}  // namespace qv
