// The glue between a list and the form of one of its records: the table is opened, the
// highlighted record read again (it may have changed or gone since the page was read), the
// form run, and the stored record shown. Every failure on the way shows the record fetch
// warning naming the table, with the error of that failure.
//
//   w->setFormHandler(RecordAction::Change,
//                     recordFormHandler<TodoRecord>(FormRead::Highlighted,
//                         [&](Table<TodoRecord>& table, RecordListWindow& list) {
//                             ... run the form over `table`; true when it stored the record
//                         }));
#pragma once

#include <QDialog>
#include <functional>
#include <utility>

#include "platform/prompter.h"
#include "store/entry_form.h"
#include "store/relation_rules.h"
#include "store/table.h"
#include "store/ui/list/record_list_window.h"

namespace qv {

// Opens the table when it is not open yet; a failure is warned about as above. False then.
bool OpenOrWarn(TableCursor& table, Prompter& prompter);
// Reads the record at `position` into the table's buffer, opening the table first when
// needed; a failure is warned about as above. False then (and for no position).
bool RereadRecord(TableCursor& table, RecordPosition position, Prompter& prompter);
template <class R>
bool RereadRecord(Table<R>& table, RecordPosition position, Prompter& prompter) {
    return RereadRecord(table.cursor(), position, prompter);
}

// Whether the form starts from the highlighted record (Change, Copy) or from a blank one.
enum class FormRead { Blank, Highlighted };

// Runs a form over a table: true when it stored the record (the table then stands on it).
template <class R>
using TableForm = std::function<bool(Table<R>& table, RecordListWindow& list)>;

// A record action's handler over a table of its own: opens it, reads the highlighted record
// again for FormRead::Highlighted, runs `form`, and shows the record it stored.
template <class R>
RecordFormHandler recordFormHandler(FormRead read, TableForm<R> form) {
    return [read, form = std::move(form)](RecordListWindow& list, RecordPosition highlighted) {
        Table<R> table(list.store());
        if (!OpenOrWarn(table.cursor(), list.prompter())) return;
        if (read == FormRead::Highlighted &&
            !RereadRecord(table.cursor(), highlighted, list.prompter()))
            return;
        if (form(table, list)) list.showRecord(table.position());
    };
}

// Runs the form window F (a RecordForm: constructed from the entry form and `args`) for one
// request over `table`, under the table's relation rules; true when it stored the record.
template <class F, class R, class... A>
bool runTableForm(Table<R>& table, Prompter& prompter, FormRequest request,
                  const FormOptions& options, A&&... args) {
    RelationRules rules(table.store(), prompter);
    EntryForm<R> form(table, rules, options);
    F window(form, std::forward<A>(args)...);
    return window.start(request) && window.exec() == QDialog::Accepted;
}

}  // namespace qv
