// BrowseWindowLookup and UpdateWindowLookup: the list and the form of remembered window titles.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/entry_form.h"
#include "store/relation_rules.h"
#include "store/table.h"

class QLabel;
class QLineEdit;
class QTabBar;
class QTreeWidget;

namespace qv {

class UpdateWindowLookup : public QDialog {
    Q_OBJECT
  public:
    // Opens `form` with the request (the table positioned on the row for a change) and shows
    // its buffer. The dialog ends at once when the request is refused.
    UpdateWindowLookup(EntryForm<WindowLookupRecord>& form, FormRequest request,
                       QWidget* parent = nullptr);
    // Whether opening the form left it to be edited (false: nothing to show).
    bool editing() const { return editing_; }
    QLineEdit* titleEntry() const { return title_; }
    // "&Ok": the form completes; a duplicate title keeps it open after the warning.
    void ok();

  protected:
    void reject() override;

  private:
    void showRecord();

    EntryForm<WindowLookupRecord>& form_;
    QLineEdit* title_;
    QLabel* date_;
    QLabel* time_;
    bool editing_ = false;
};

class BrowseWindowLookup : public QDialog {
    Q_OBJECT
  public:
    // `store` holds the WindowLookup table; new rows get the clock's date and time.
    BrowseWindowLookup(Store& store, Prompter& prompter, const Clock& clock,
                       QWidget* parent = nullptr);

    QTreeWidget* list() const { return list_; }
    QTabBar* tabs() const { return tabs_; }
    // The buttons' actions, on the selected row.
    void addRow();
    void editRow();
    void deleteRow();
    void reload();

  private:
    bool positionOnSelection();

    Table<WindowLookupRecord> table_;
    RelationRules rules_;
    const Clock& clock_;
    QTreeWidget* list_;
    QTabBar* tabs_;
    std::vector<RecordPosition> positions_;
};

}  // namespace qv
