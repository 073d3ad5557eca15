// The delete and update rules of every table: each runs in one transaction over the table
// and the tables that refer to it, cascading to or restricted by them, and reports failures
// through the standard warnings. A failure anywhere rolls everything back.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/prompter.h"
#include "store/table.h"
#include "store/table_cursor.h"
#include "store/warnings.h"

namespace qv {

// How a change made meanwhile by another station is reported: true for the tables whose
// forms show "Record Was Not Updated", false for Schedule, Categories and Scripting.
bool updateFromForm(const TableDescriptor& table);

class RelationRules {
  public:
    RelationRules(Store& store, Prompter& prompter);

    // Keeps the referenced value of the buffer (task identity, category name...) so that the
    // update rule can tell whether it changed. Called when a change form opens.
    void RememberOldValues(const TableCursor& table);
    // Deletes the current record and applies the table's delete rule: 0 success, 1 failure
    // (a warning has been shown).
    int DeleteRule(TableCursor& table);
    // Writes the changed current record and applies the table's update rule: 0 success,
    // 1 failure (warning shown; a restricted field is set back to its old value), 2 changed by
    // another station (the buffer holds the other station's version and is watched again).
    // `alongside` (when given) runs inside the same transaction just before the record is
    // written and may change the buffer; its failure (a code other than Ok, with the store's
    // error kept) undoes everything and counts as a failed update.
    int UpdateRule(TableCursor& table, bool fromForm,
                   const std::function<StoreCode()>& alongside = {});
    int UpdateRule(TableCursor& table) {
        return UpdateRule(table, updateFromForm(table.descriptor()));
    }

    template <class R>
    void RememberOldValues(Table<R>& table) {
        RememberOldValues(table.cursor());
    }
    template <class R>
    int DeleteRule(Table<R>& table) {
        return DeleteRule(table.cursor());
    }
    template <class R>
    int UpdateRule(Table<R>& table, bool fromForm) {
        return UpdateRule(table.cursor(), fromForm);
    }
    template <class R>
    int UpdateRule(Table<R>& table) {
        return UpdateRule(table.cursor());
    }

    StoreWarnings& warnings() { return warnings_; }

  private:
    Store& store_;
    StoreWarnings warnings_;
    std::map<std::string, KeyValue> oldValues_;  // by table container name
};

}  // namespace qv
