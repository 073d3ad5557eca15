// The entry-form protocol without a window: what happens when a form opens with an insert,
// change or delete request, when it completes and when it is closed without completing.
// The Qt forms drive an EntryFormController and show its buffer.
#pragma once

#include <functional>
#include <memory>

#include "platform/prompter.h"
#include "store/identity.h"
#include "store/relation_rules.h"
#include "store/table.h"

namespace qv {

enum class FormRequest { Insert, Change, Delete };

enum class FormStep {
    Editing,    // the form stays open (showing the buffer, which may have been re-read)
    Closed,     // the form closes; the request was carried out
    Cancelled,  // the form closes without change (refused request, Cancel, No)
};

struct FormOptions {
    bool insertAllowed = true;
    bool changeAllowed = true;
    bool deleteAllowed = true;
    // The form's unique key: a duplicate of it keeps the form open with the duplicate-key
    // warning; -1 takes the table's primary key.
    int uniqueKey = -1;
    // What an insert form starts with (a record of the table's type); null for empty.
    const void* insertDefaults = nullptr;
};

class EntryFormController {
  public:
    // `table` is open; for change and delete its current record is the one the form shows.
    EntryFormController(TableCursor& table, RelationRules& rules, FormOptions options = {});

    // Opens the form with a request. Insert reserves the identity (tables with one);
    // Change keeps copies of the record and its memos and watches it; Delete asks
    // "Confirm Delete" and runs the delete rule, retrying on request, and never stays open.
    FormStep open(FormRequest request);
    // The user completed the form (OK).
    FormStep complete();
    // The user closed the form without completing it.
    FormStep cancel();

    // Writes that belong with the record's own (records of other rows the save derives from
    // this one): run inside the transaction that writes the record, just before it is
    // written, so a failure, another station's change or a cancelled retry undoes them with
    // it. They may change the buffer; a failure returns the failing code with the store's
    // error kept.
    using WritesAlongside = std::function<StoreCode()>;
    void setWritesAlongside(WritesAlongside writes) { alongside_ = std::move(writes); }

    // After complete() stayed open on another station's version: whether the user's changes
    // can be recalled, and recallChanges(), which puts every field and memo the user had
    // changed back over that version (fields the user left alone keep the other station's
    // values; later saves still compare with the other station's version).
    bool canRecallChanges() const { return entered_ != nullptr; }
    bool recallChanges();

    FormRequest request() const { return request_; }
    // The record the form edits (the table's buffer).
    void* buffer() const { return table_.buffer(); }
    TableCursor& table() const { return table_; }

  private:
    StoreCode writeInsert();
    FormStep completeInsert();
    FormStep completeChange();
    FormStep runDelete();
    bool changed() const;

    TableCursor& table_;
    RelationRules& rules_;
    FormOptions options_;
    FormRequest request_ = FormRequest::Change;
    std::shared_ptr<void> saved_;  // the record as the form opened it
    // What the user had entered when another station's version replaced it, and the version
    // those changes were made to.
    std::shared_ptr<void> entered_;
    std::shared_ptr<void> enteredOver_;
    WritesAlongside alongside_;
    bool reserved_ = false;  // an insert whose record was added when the form opened
    bool open_ = false;
};

// The typed form: EntryForm<ContactRecord> form(contacts, rules).
template <class R>
class EntryForm : public EntryFormController {
  public:
    EntryForm(Table<R>& table, RelationRules& rules, FormOptions options = {})
        : EntryFormController(table.cursor(), rules, options), typed_(table) {}
    R& record() { return typed_.record(); }

  private:
    Table<R>& typed_;
};

}  // namespace qv
