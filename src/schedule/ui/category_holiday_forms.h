// The two small forms of the schedule's look-up tables: UpdateCategories ("Update Category")
// and UpdateHolidays ("Update the Holidays File").
#pragma once

#include "store/ui/form/record_form.h"

namespace qv {

class UpdateCategoriesForm : public RecordForm {
    Q_OBJECT
  public:
    UpdateCategoriesForm(EntryFormController& form, Prompter& prompter, QWidget* parent = nullptr);

  protected:
    void opened() override;

  private:
    QWidget* first_;
};

class UpdateHolidaysForm : public RecordForm {
    Q_OBJECT
  public:
    UpdateHolidaysForm(EntryFormController& form, Prompter& prompter, FieldPictures pictures,
                       QWidget* parent = nullptr);

  protected:
    void opened() override;

  private:
    QWidget* first_;
};

}  // namespace qv
