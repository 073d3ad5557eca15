// The record-form base: the entry-form protocol around widgets bound by field name.
#include "store/ui/form/record_form.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QtGlobal>

#include "platform/qt/window_placement_qt.h"

namespace qv {

// Runs one record's entry dialog over a controller that opens, completes or cancels the request. A
// derived form calls the field factories while it is being built; the bound fields collect in
// fields_, whose order is the order of loading, saving and looking for the first focus. start()
// opens the request and loads the widgets from the buffer, ok() writes them back and completes the
// request, and an outcome of Editing loads them again. editing_ tells whether a request is still
// open, so that the closing paths cancel it once and leave a completed one alone.
RecordForm::RecordForm(EntryFormController& form, Prompter& prompter, FieldPictures pictures,
                       QWidget* parent)
    : QDialog(parent),
      form_(form),
      prompter_(prompter),
      warnings_(prompter, &form.table().store()),
      pictures_(std::move(pictures)),
      ok_(new QPushButton(QStringLiteral("&OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      ditto_(new QPushButton(QStringLiteral("Ditto"), this)) {
    ok_->setDefault(true);
    ditto_->setToolTip(QStringLiteral("Recall your changes (Ctrl+')"));
    // Stays hidden until offerDitto() has put it in a layout; offerDitto() also reads this state
    // to tell that it was placed before.
    ditto_->hide();
    connect(ok_, &QPushButton::clicked, this, &RecordForm::ok);
    connect(cancel_, &QPushButton::clicked, this, &RecordForm::reject);
    connect(ditto_, &QPushButton::clicked, this, &RecordForm::recallChanges);
    auto* recall = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Apostrophe), this);
    connect(recall, &QShortcut::activated, this, &RecordForm::recallChanges);
}

void RecordForm::addOkCancelRow(QBoxLayout* layout, const QString& okCaption) {
    if (!okCaption.isEmpty()) ok_->setText(okCaption);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok_);
    row->addWidget(cancel_);
    layout->addLayout(row);
}

// form_ is a reference and must still be alive here. A form whose controller dies with it calls
// abandon() earlier, which clears editing_ and leaves nothing for this call to cancel.
RecordForm::~RecordForm() {
    abandon();
}

void RecordForm::abandon() {
    if (editing_) form_.cancel();
    editing_ = false;
}

const FieldDescriptor& RecordForm::fieldNamed(std::string_view name) const {
    const TableDescriptor& table = form_.table().descriptor();
    const int index = table.fieldIndex(name);
    // A form naming a field its table lacks is a programming error caught by its first test.
    if (index < 0) qFatal("no field %s in %s", std::string(name).c_str(), table.name.c_str());
    return table.fields[static_cast<std::size_t>(index)];
}

template <class F, class... A>
F* RecordForm::bind(A&&... args) {
    // fields_ takes ownership before the raw pointer is handed out; the field sits on the heap, so
    // the pointer stays good when the vector grows.
    auto field = std::make_unique<F>(std::forward<A>(args)...);
    F* raw = field.get();
    fields_.push_back(std::move(field));
    return raw;
}

TextField* RecordForm::textField(std::string_view name, QWidget* parent) {
    return bind<TextField>(fieldNamed(name), parent);
}

MemoField* RecordForm::memoField(std::string_view name, QWidget* parent) {
    const TableDescriptor& table = form_.table().descriptor();
    const int index = table.memoIndex(name);
    if (index < 0) qFatal("no memo %s in %s", std::string(name).c_str(), table.name.c_str());
    return bind<MemoField>(table.memos[static_cast<std::size_t>(index)], parent);
}

DateField* RecordForm::dateField(std::string_view name, QWidget* parent, bool calendarButton) {
    DateField* field = bind<DateField>(fieldNamed(name), pictures_, parent, calendarButton);
    // warnings_ is declared before fields_, so it is destroyed after the field that was given its
    // address.
    field->warnWhenLeft(&warnings_);
    return field;
}

TimeField* RecordForm::timeField(std::string_view name, QWidget* parent) {
    return bind<TimeField>(fieldNamed(name), pictures_, parent);
}

FlagField* RecordForm::flagField(std::string_view name, const QString& label, QWidget* parent) {
    return bind<FlagField>(fieldNamed(name), label, parent);
}

NumberField* RecordForm::numberField(std::string_view name, std::int64_t minimum,
                                     std::int64_t maximum, QWidget* parent) {
    return bind<NumberField>(fieldNamed(name), minimum, maximum, parent);
}

OptionField* RecordForm::optionField(std::string_view name, const QString& title,
                                     const QStringList& choices, QWidget* parent, int columns) {
    return bind<OptionField>(fieldNamed(name), title, choices, parent, columns);
}

DropListField* RecordForm::dropListField(std::string_view name, QWidget* parent) {
    return bind<DropListField>(fieldNamed(name), parent);
}

BoundField* RecordForm::field(std::string_view name) const {
    for (const auto& f : fields_) {
        if (f->name() == name) return f.get();
    }
    return nullptr;
}

void RecordForm::setPlacement(std::string section, std::string iniPath) {
    placementSection_ = std::move(section);
    placementIni_ = std::move(iniPath);
}

bool RecordForm::start(FormRequest request) {
    editing_ = form_.open(request) == FormStep::Editing;
    if (!editing_) return false;
    // Runs before showRecord(), so defaults that a form writes into the buffer here appear in the
    // widgets.
    opened();
    if (!placementSection_.empty()) restorePlacement(this, placementSection_, placementIni_);
    showRecord();
    focusFirstField();
    return true;
}

void RecordForm::focusFirstField() {
    // The buttons are made before any field, so without this "&OK" would take the focus first.
    if (focusWidget()) return;
    for (const auto& f : fields_) {
        QWidget* outer = f->widget();
        // start() gets here before the window is shown, when isVisible() would still be false;
        // isHidden() reports a widget that was hidden on its own account.
        if (outer->isHidden() || !outer->isEnabled()) continue;
        QList<QWidget*> candidates{outer};
        candidates += outer->findChildren<QWidget*>();
        for (QWidget* w : candidates) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
                w->setFocus();
                return;
            }
        }
    }
}

void RecordForm::showRecord() {
    for (const auto& f : fields_) f->load(buffer());
    recordShown();
}

bool RecordForm::collect(bool warn) {
    for (const auto& f : fields_) {
        // Skipping here keeps the quiet pass from calling save() on a value it would refuse with a
        // warning.
        if (!warn && !f->acceptable()) continue;
        if (!f->save(buffer(), warnings_)) return false;
    }
    return true;
}

void RecordForm::act(const std::function<void()>& action) {
    collect(false);
    const TableDescriptor& table = form_.table().descriptor();
    // Copied after collect(), so that the comparison below finds what the action changed and not
    // what the user typed. A field with a refused entry keeps its text unless the action changed
    // that field.
    std::shared_ptr<void> before = table.newRecord();
    table.copyRecord(before.get(), buffer());
    action();
    for (const auto& f : fields_) {
        if (!f->sameIn(before.get(), buffer())) f->load(buffer());
    }
    recordShown();
}

void RecordForm::ok() {
    if (!editing_) return;
    // beforeComplete() relies on the buffer holding the widgets' values, so it runs after the
    // fields have been saved.
    if (!collect(true) || !beforeComplete()) return;
    const FormStep step = form_.complete();
    completeEnded();
    if (step == FormStep::Editing) {
        showRecord();  // a duplicate key, or the other station's version to look at
        if (form_.canRecallChanges()) offerDitto();
        return;
    }
    // Cleared before the dialog is closed: accept() and reject() both end in done(), which cancels
    // a request that still counts as being edited.
    editing_ = false;
    if (step == FormStep::Closed) {
        QDialog::accept();
    } else {
        QDialog::reject();
    }
}

void RecordForm::recallChanges() {
    if (!editing_ || !form_.recallChanges()) return;
    showRecord();
}

void RecordForm::offerDitto() {
    if (!ditto_->isHidden()) return;
    // Beside "Cancel" in whatever row the form laid it into; a form without such a row has
    // Ctrl+' only.
    bool placed = false;
    for (QLayout* layout : findChildren<QLayout*>()) {
        if (layout->indexOf(cancel_) < 0) continue;
        if (auto* row = qobject_cast<QBoxLayout*>(layout)) {
            row->insertWidget(row->indexOf(cancel_) + 1, ditto_);
            placed = true;
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            form->addRow(ditto_);
            placed = true;
        }
        // The first layout holding Cancel ends the search, whether or not a place was found; in a
        // grid, for example, neither cast matches and Ditto stays hidden.
        break;
    }
    if (placed) ditto_->show();
}

void RecordForm::reject() {
    if (editing_) form_.cancel();
    editing_ = false;
    QDialog::reject();
}

void RecordForm::done(int result) {
    // Closing the window any other way than OK (the title bar's close, Escape) is Cancel.
    if (editing_) {
        form_.cancel();
        editing_ = false;
    }
    // Tested and saved before QDialog::done() hides the window; a form that was not on screen
    // keeps its stored placement.
    if (!placementSection_.empty() && isVisible())
        savePlacement(this, placementSection_, placementIni_);
    QDialog::done(result);
    // A form shown inside the frame's child area takes its sub-window with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

}  // namespace qv
