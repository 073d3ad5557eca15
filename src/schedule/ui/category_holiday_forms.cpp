// Each form is a declaration of its fields; the entry-form protocol does the rest (the unique
// keys give the duplicate warnings, the relation rules guard a renamed category).
#include "schedule/ui/category_holiday_forms.h"
#include "platform/qt/window_placement_qt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

UpdateCategoriesForm::UpdateCategoriesForm(EntryFormController& form, Prompter& prompter,
                                           QWidget* parent)
    : RecordForm(form, prompter, {}, parent) {
    setWindowTitle("Update Category");
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    TextField* category = textField("CAT:Category", this);
    category->edit()->setMinimumWidth(category->edit()->fontMetrics().averageCharWidth() * 24);
    fields->addRow("&Category:", category->widget());
    first_ = category->widget();
    layout->addLayout(fields);
    addOkCancelRow(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setPlacement("UpdateCategories", placementFile());
}

UpdateHolidaysForm::UpdateHolidaysForm(EntryFormController& form, Prompter& prompter,
                                       FieldPictures pictures, QWidget* parent)
    : RecordForm(form, prompter, std::move(pictures), parent) {
    setWindowTitle("Update the Holidays File");
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    first_ = dateField("HOL:HolidayDate", this)->widget();
    fields->addRow("Holiday &Date:", first_);
    TextField* name = textField("HOL:Holiday", this);
    name->edit()->setMinimumWidth(name->edit()->fontMetrics().averageCharWidth() * 24);
    fields->addRow("&Holiday:", name->widget());
    fields->addRow("", flagField("HOL:Annual", "Repeat Annually", this)->widget());
    layout->addLayout(fields);
    addOkCancelRow(layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setPlacement("UpdateHolidays", placementFile());
}

void UpdateCategoriesForm::opened() {
    // The buttons come first in the widget order; the user starts in the field.
    first_->setFocus();
}

// Replaces the constructor's title once the request is known. Only Insert reads as adding; any
// other request is titled as a change.
void UpdateHolidaysForm::opened() {
    setWindowTitle(request() == FormRequest::Insert ? "Adding a Holiday" : "Changing a Holiday");
    first_->setFocus();
}

}  // namespace qv
