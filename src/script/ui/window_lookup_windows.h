// BrowseWindowLookup and UpdateWindowLookup: the list and the form of remembered window titles,
// on the record list (paged, locate-by-typing) and the record form.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/entry_form.h"
#include "store/ui/form/record_form.h"
#include "store/ui/list/record_list_window.h"

class QLineEdit;

namespace qv {

class UpdateWindowLookup : public RecordForm {
    Q_OBJECT
  public:
    UpdateWindowLookup(EntryForm<WindowLookupRecord>& form, Prompter& prompter,
                       QWidget* parent = nullptr);
    QLineEdit* titleEntry() const;

  protected:
    void opened() override;

  private:
    TextField* title_;
};

// The list "Browse the Window Lookup File" over `store`; rows added through it get the clock's
// date and time. Not opened yet: ShowListWindow, ExecListDialog or a test opens it.
std::unique_ptr<RecordListWindow> WindowLookupList(Store& store, Prompter& prompter,
                                                   const Clock& clock);
// The list run modally (from the program-information window); returns when it is closed.
void BrowseWindowLookup(Store& store, Prompter& prompter, const Clock& clock, QWidget* parent);

}  // namespace qv
