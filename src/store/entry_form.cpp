// The entry-form protocol: insert with a reserved identity, change with saved copies and the
// retry loop, delete with confirmation and the retry loop.
#include "store/entry_form.h"

#include "core/fixed_text.h"

namespace qv {
namespace {

// Takes one record through an insert, change or delete request, working in the table's own buffer.
// open() checks the options, prepares the buffer and keeps a copy in saved_; complete() writes
// through writeInsert or the update rule, and cancel() removes a reserved row that was not saved.
// A delete runs entirely within open(). When another station's version replaces the buffer during
// a change, entered_ and enteredOver_ keep what recallChanges needs to put the user's edits back.
std::shared_ptr<void> copyOf(const TableDescriptor& table, const void* record) {
    std::shared_ptr<void> copy = table.newRecord();
    table.copyRecord(copy.get(), record);
    return copy;
}

}  // namespace

EntryFormController::EntryFormController(TableCursor& table, RelationRules& rules,
                                         FormOptions options)
    : table_(table), rules_(rules), options_(options) {}

FormStep EntryFormController::open(FormRequest request) {
    request_ = request;
    StoreWarnings& warnings = rules_.warnings();
    const TableDescriptor& d = table_.descriptor();
    if (request == FormRequest::Insert && !options_.insertAllowed) {
        warnings.Warning(WarningKind::InsertNotAllowed);
        return FormStep::Cancelled;
    }
    if (request == FormRequest::Change && !options_.changeAllowed) {
        warnings.Warning(WarningKind::ChangeNotAllowed);
        return FormStep::Cancelled;
    }
    if (request == FormRequest::Delete && !options_.deleteAllowed) {
        warnings.Warning(WarningKind::DeleteNotAllowed);
        return FormStep::Cancelled;
    }
    if (request == FormRequest::Delete) return runDelete();
    if (request == FormRequest::Insert) {
        if (d.identityField >= 0) {
            if (ReserveIdentity(table_, options_.insertDefaults, warnings.prompter()) !=
                ReserveResult::Reserved)
                return FormStep::Cancelled;
            reserved_ = true;
        } else {
            // With no identity to reserve, the store holds no row yet: the whole buffer is
            // replaced by the defaults or an empty record, and completion adds it.
            std::shared_ptr<void> empty = d.newRecord();
            d.copyRecord(table_.buffer(),
                         options_.insertDefaults ? options_.insertDefaults : empty.get());
            table_.clearCurrent();
        }
    } else {
        // The form shows the record as it is now, read under watch.
        table_.watch();
        if (table_.reget(table_.position()) != StoreCode::Ok) {
            table_.store().captureError();
            warnings.Warning(WarningKind::RecordFetchError, d.name);
            return FormStep::Cancelled;
        }
        rules_.RememberOldValues(table_);
    }
    // Taken once the defaults or the re-read record are in the buffer, so changed() measures only
    // what happens from here on.
    saved_ = copyOf(d, table_.buffer());
    entered_.reset();
    enteredOver_.reset();
    open_ = true;
    return FormStep::Editing;
}

bool EntryFormController::changed() const {
    return !saved_ || !sameRecord(table_.descriptor(), saved_.get(), table_.buffer());
}

FormStep EntryFormController::complete() {
    if (!open_) return FormStep::Cancelled;
    FormStep step = request_ == FormRequest::Insert ? completeInsert() : completeChange();
    if (step != FormStep::Editing) open_ = false;
    return step;
}

StoreCode EntryFormController::writeInsert() {
    // A reserved insert has had its row since open(), so saving changes that row instead of adding
    // a second one.
    if (!alongside_) return reserved_ ? table_.put() : table_.add();
    Store& store = table_.store();
    StoreCode code = store.beginTransaction({&table_.descriptor()});
    if (code != StoreCode::Ok) return code;
    const std::int64_t versionRead = table_.version();
    code = alongside_();
    if (code == StoreCode::Ok) code = reserved_ ? table_.put() : table_.add();
    if (code == StoreCode::Ok) code = store.commit();
    if (code == StoreCode::Ok) return code;
    // The failure is the error to report; the rollback keeps it as the last error.
    if (store.inTransaction()) (void)store.rollback();
    // The rollback undoes the row's changes, so the buffer gets back the version it had before the
    // writes and the next attempt starts from the same state.
    table_.restoreVersion(versionRead);
    return code;
}

FormStep EntryFormController::completeInsert() {
    StoreCode code = writeInsert();
    if (code == StoreCode::Ok) {
        // cancel() removes the row while reserved_ is set; clearing it protects the record just
        // saved.
        reserved_ = false;
        return FormStep::Closed;
    }
    const TableDescriptor& d = table_.descriptor();
    int formKey = options_.uniqueKey;
    if (formKey < 0)
        for (std::size_t k = 0; k < d.keys.size() && formKey < 0; ++k)
            if (d.keys[k].primary) formKey = static_cast<int>(k);
    table_.store().captureError();
    // A duplicate in a key other than the form's gets the general insert warning, since the
    // description shown would name the wrong key.
    if (code == StoreCode::DuplicateKey && formKey >= 0 && table_.duplicateKey() == formKey)
        rules_.warnings().Warning(WarningKind::DuplicateKey, d.keys[formKey].description);
    else
        rules_.warnings().Warning(WarningKind::InsertError);
    return FormStep::Editing;
}

FormStep EntryFormController::completeChange() {
    // Writes set to run alongside still have to happen when the record itself is unchanged.
    if (!changed() && !alongside_) return FormStep::Closed;
    const TableDescriptor& d = table_.descriptor();
    // Copied before the update rule runs, because with result 2 the buffer comes back holding the
    // other station's version.
    const std::shared_ptr<void> entered = copyOf(d, table_.buffer());
    for (;;) {
        int result = rules_.UpdateRule(table_, updateFromForm(d), alongside_);
        if (result == 0) return FormStep::Closed;
        if (result == 2) {
            // The form now shows the other station's version; compare later saves with it.
            // What the user entered stays at hand to be recalled.
            entered_ = entered;
            // saved_ is still the version the user edited; it must be copied before the next line
            // overwrites it.
            enteredOver_ = copyOf(d, saved_.get());
            d.copyRecord(saved_.get(), table_.buffer());
            rules_.RememberOldValues(table_);
            return FormStep::Editing;
        }
        int answer = rules_.warnings().Warning(WarningKind::RetryChange).button;
        if (answer == kButtonYes) continue;
        // No gives the change up, while an answer other than Yes or No leaves the form open with
        // the user's entries.
        return answer == kButtonNo ? FormStep::Cancelled : FormStep::Editing;
    }
}

bool EntryFormController::recallChanges() {
    if (!open_ || !entered_) return false;
    const TableDescriptor& d = table_.descriptor();
    void* buffer = table_.buffer();
    // Each field is compared with the version the user edited, not with the buffer. If that
    // version had 5, the user entered 7 and the other station saved 6, the 7 goes back; if the
    // user left the 5 alone, the buffer keeps the 6.
    for (const auto& field : d.fields) {
        if (isTextKind(field.kind)) {
            const std::string& mine = FieldAccess::text(entered_.get(), field);
            if (!sameText(mine, FieldAccess::text(enteredOver_.get(), field)))
                FieldAccess::setText(buffer, field, mine);
        } else {
            const std::int64_t mine = FieldAccess::number(entered_.get(), field);
            if (mine != FieldAccess::number(enteredOver_.get(), field))
                FieldAccess::setNumber(buffer, field, mine);
        }
    }
    for (const auto& memo : d.memos) {
        const std::string& mine = FieldAccess::memo(entered_.get(), memo);
        if (mine != FieldAccess::memo(enteredOver_.get(), memo))
            FieldAccess::setMemo(buffer, memo, mine);
    }
    return true;
}

FormStep EntryFormController::runDelete() {
    StoreWarnings& warnings = rules_.warnings();
    if (warnings.Warning(WarningKind::ConfirmDelete).button != kButtonOk)
        return FormStep::Cancelled;
    // The delete is confirmed once; after that each non-zero result needs a Yes to run the rule
    // again.
    while (rules_.DeleteRule(table_) != 0) {
        if (warnings.Warning(WarningKind::RetryDelete).button != kButtonYes)
            return FormStep::Cancelled;
    }
    return FormStep::Closed;
}

FormStep EntryFormController::cancel() {
    // Only an open insert with a reservation has a row to take back; other requests just close.
    if (open_ && request_ == FormRequest::Insert && reserved_) {
        // A reservation that cannot be removed stays behind as an empty record: say so.
        if (table_.remove() != StoreCode::Ok) {
            table_.store().captureError();
            rules_.warnings().Warning(WarningKind::DeleteError, table_.descriptor().name);
        }
        reserved_ = false;
    }
    open_ = false;
    return FormStep::Cancelled;
}

}  // namespace qv
