// The window lookup list (two orders, add, edit, delete) and its form; records go through the
// store's entry-form protocol, which shows the standard warnings.
#include "script/ui/window_lookup_windows.h"

#include <QAction>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/qt/window_placement_qt.h"
#include "store/table_catalog.h"
#include "store/ui/list/record_form_handler.h"

namespace qv {

namespace {

// A title already listed is refused with the duplicate-key warning before anything is written.
FormOptions titleKeyOptions(const WindowLookupRecord* defaults) {
    FormOptions options;
    options.uniqueKey = static_cast<int>(WindowLookupKey::KeyTitle);
    options.insertDefaults = defaults;
    return options;
}

RecordFormHandler lookupForm(FormRequest request, const Clock& clock) {
    const FormRead read = request == FormRequest::Insert ? FormRead::Blank : FormRead::Highlighted;
    return recordFormHandler<WindowLookupRecord>(
        read, [request, &clock](Table<WindowLookupRecord>& table, RecordListWindow& list) {
            WindowLookupRecord defaults;
            const Moment now = clock.moment();
            defaults.Date = now.date;
            defaults.Time = now.time;
            return runTableForm<UpdateWindowLookup>(table, list.prompter(), request,
                                                    titleKeyOptions(&defaults), list.prompter(),
                                                    &list);
        });
}

}  // namespace

UpdateWindowLookup::UpdateWindowLookup(EntryForm<WindowLookupRecord>& form, Prompter& prompter,
                                       QWidget* parent)
    : RecordForm(form, prompter, FieldPictures{"d3", "t3"}, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    title_ = textField("WL:Title", this);
    title_->edit()->setMinimumWidth(title_->edit()->fontMetrics().averageCharWidth() * 50);
    DateField* date = dateField("WL:Date", this);
    TimeField* time = timeField("WL:Time", this);
    for (QLineEdit* shown : {date->edit(), time->edit()}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }
    fields->addRow(QStringLiteral("&Title:"), title_->widget());
    fields->addRow(QStringLiteral("Date:"), date->widget());
    fields->addRow(QStringLiteral("Time:"), time->widget());
    layout->addLayout(fields);
    addOkCancelRow(layout, QStringLiteral("&Ok"));
    setPlacement("UpdateWindowLookup", placementFile());
}

QLineEdit* UpdateWindowLookup::titleEntry() const {
    return title_->edit();
}

void UpdateWindowLookup::opened() {
    setWindowTitle(request() == FormRequest::Change
                       ? QStringLiteral("Changing a WindowLookup Record")
                       : QStringLiteral("Update the WindowLookup File"));
}

std::unique_ptr<RecordListWindow> WindowLookupList(Store& store, Prompter& prompter,
                                                   const Clock& clock) {
    auto list = std::make_unique<RecordListWindow>(
        store, prompter, windowLookupTable(),
        std::vector<ListColumn>{{QStringLiteral("Title"), "WL:Title", {}, {}, 35},
                                {QStringLiteral("Date"), "WL:Date", "d3"},
                                {QStringLiteral("Time"), "WL:Time", "t3"}},
        QStringLiteral("Browse the Window Lookup File"), "BrowseWindowLookup");
    list->addTab(QStringLiteral("Title"), {static_cast<int>(WindowLookupKey::KeyTitle)});
    list->addTab(QStringLiteral("By Date"), {static_cast<int>(WindowLookupKey::KeyDate)});
    list->addRecordCommands(
        {{RecordAction::Add, QStringLiteral("&Add"), QStringLiteral("Add a window title")},
         {RecordAction::Change, QStringLiteral("&Edit"),
          QStringLiteral("Change the highlighted title")},
         {RecordAction::Delete, QStringLiteral("&Delete"),
          QStringLiteral("Delete the highlighted title")}});
    list->addButton(
        list->closeCommand(QStringLiteral("Cl&ose"), QStringLiteral("Close this window")));
    list->setFormHandler(RecordAction::Add, lookupForm(FormRequest::Insert, clock));
    list->setFormHandler(RecordAction::Change, lookupForm(FormRequest::Change, clock));
    list->useStandardDelete();
    list->resize(620, 420);
    return list;
}

void BrowseWindowLookup(Store& store, Prompter& prompter, const Clock& clock, QWidget* parent) {
    const std::unique_ptr<RecordListWindow> list = WindowLookupList(store, prompter, clock);
    if (list->openOrWarn()) ExecListDialog(list.get(), parent);
}

}  // namespace qv
