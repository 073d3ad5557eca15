// The script item form's own bound entries.
#include "script/ui/script_item_fields.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "core/fixed_text.h"
#include "script/window_matching.h"

namespace qv {

namespace {

QString textOf(const void* record, const FieldDescriptor& field) {
    return QString::fromStdString(FieldAccess::text(record, field));
}

void setTextOf(void* record, const FieldDescriptor& field, const QString& text) {
    FieldAccess::setText(record, field,
                         fitText(text.toStdString(), static_cast<std::size_t>(field.width)));
}

bool sameValue(const FieldDescriptor& field, const void* a, const void* b) {
    return FieldAccess::value(a, field) == FieldAccess::value(b, field);
}

}  // namespace

WindowTitleCombo::WindowTitleCombo(Desktop* desktop, QWidget* parent)
    : QComboBox(parent), desktop_(desktop) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setMaxLength(255);
}

void WindowTitleCombo::refill() {
    const QString typed = currentText();
    clear();
    if (desktop_ != nullptr)
        for (const WindowListEntry& entry : BuildWindowList(*desktop_))
            addItem(QString::fromStdString(entry.title));
    setEditText(typed);
}

void WindowTitleCombo::showPopup() {
    refill();
    QComboBox::showPopup();
}

TitleListField::TitleListField(const FieldDescriptor& field, Desktop* desktop, QWidget* parent)
    : BoundField(field.name), field_(field), combo_(new WindowTitleCombo(desktop, parent)) {}

QWidget* TitleListField::widget() const {
    return combo_;
}

void TitleListField::load(const void* record) {
    combo_->setEditText(textOf(record, field_));
}

bool TitleListField::save(void* record, StoreWarnings&) {
    setTextOf(record, field_, combo_->currentText());
    return true;
}

bool TitleListField::sameIn(const void* a, const void* b) const {
    return sameValue(field_, a, b);
}

ChoiceListField::ChoiceListField(const FieldDescriptor& field, const QStringList& choices,
                                 bool clearUnknown, QWidget* parent)
    : BoundField(field.name),
      field_(field),
      combo_(new QComboBox(parent)),
      clearUnknown_(clearUnknown) {
    combo_->addItems(choices);
}

QWidget* ChoiceListField::widget() const {
    return combo_;
}

void ChoiceListField::load(const void* record) {
    const int index = combo_->findText(textOf(record, field_));
    if (index >= 0)
        combo_->setCurrentIndex(index);
    else if (clearUnknown_)
        combo_->setCurrentIndex(-1);
}

bool ChoiceListField::save(void* record, StoreWarnings&) {
    setTextOf(record, field_, combo_->currentText());
    return true;
}

bool ChoiceListField::sameIn(const void* a, const void* b) const {
    return sameValue(field_, a, b);
}

RadioPairField::RadioPairField(const FieldDescriptor& field, const QString& first,
                               const QString& second, const QString& secondMarker, QWidget* parent)
    : BoundField(field.name),
      field_(field),
      row_(new QWidget(parent)),
      first_(new QRadioButton(first, row_)),
      second_(new QRadioButton(second, row_)),
      secondMarker_(secondMarker) {
    auto* h = new QHBoxLayout(row_);
    h->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(row_);
    group->addButton(first_);
    group->addButton(second_);
    h->addWidget(first_);
    h->addWidget(second_);
    h->addStretch();
    for (QRadioButton* radio : {first_, second_})
        connect(radio, &QRadioButton::clicked, this, [this] { touched_ = true; });
}

QWidget* RadioPairField::widget() const {
    return row_;
}

void RadioPairField::show(const QString& text) {
    const QString bare = text.trimmed();
    const bool secondChosen =
        !bare.isEmpty() && (second_->text().startsWith(bare) ||
                            (!secondMarker_.isEmpty() && bare.contains(secondMarker_)));
    (secondChosen ? second_ : first_)->setChecked(true);
    touched_ = false;
}

std::optional<QString> RadioPairField::chosen() const {
    if (!touched_) return std::nullopt;
    return (second_->isChecked() ? second_ : first_)->text();
}

void RadioPairField::load(const void* record) {
    show(textOf(record, field_));
}

bool RadioPairField::save(void* record, StoreWarnings&) {
    if (const auto text = chosen()) setTextOf(record, field_, *text);
    return true;
}

bool RadioPairField::sameIn(const void* a, const void* b) const {
    return sameValue(field_, a, b);
}

DigitsField::DigitsField(const FieldDescriptor& field, QWidget* parent)
    : BoundField(field.name), field_(field), edit_(new QLineEdit(parent)) {
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), edit_));
    edit_->setMaximumWidth(edit_->fontMetrics().averageCharWidth() * 12);
}

QWidget* DigitsField::widget() const {
    return edit_;
}

void DigitsField::load(const void* record) {
    edit_->setText(QString::number(FieldAccess::number(record, field_)));
}

bool DigitsField::save(void* record, StoreWarnings&) {
    FieldAccess::setNumber(record, field_, edit_->text().toLongLong());
    return true;
}

bool DigitsField::sameIn(const void* a, const void* b) const {
    return sameValue(field_, a, b);
}

}  // namespace qv
