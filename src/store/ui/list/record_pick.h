// A record list run as a modal pick: "&Select" (and Enter, and a double click) ends it with the
// highlighted record chosen; closing it chooses nothing.
//
//   RecordListWindow list(store, prompter, categoriesTable(), columns, "Select a Category",
//                         "SelectCategories");
//   addPickButtons(list, {"Select the highlighted category", "Cancel"});
//   if (auto chosen = pickRecord<CategoriesRecord>(list, parent, {preset})) ...
#pragma once

#include <QString>
#include <optional>

#include "store/ui/list/record_list_window.h"

class QAction;

namespace qv {

// "&Select" with its help text: ends the pick with the highlighted record; it is also what
// Enter and a double click on a row do. Windows with buttons of their own place it themselves.
QAction* addSelectCommand(RecordListWindow& list, const QString& help);

struct PickButtons {
    QString selectHelp;        // tool tip of "&Select"
    QString close = "Cl&ose";  // the button that closes without choosing
    QString closeHelp = "Close without choosing";
};
// The buttons of a plain pick list, right-aligned: "&Select" (also in the right-click menu)
// and the close button.
QAction* addPickButtons(RecordListWindow& list, const PickButtons& buttons);

// Opens the list (a table that cannot be read is warned about, as every list is), highlights
// the first record at or after `preset` (components of the order's key after its range; empty:
// the first record) and runs it modally. The record chosen, or null when none was.
const void* runPick(RecordListWindow& list, QWidget* parent, const KeyValues& preset = {});

template <class R>
std::optional<R> pickRecord(RecordListWindow& list, QWidget* parent, const KeyValues& preset = {}) {
    if (const void* chosen = runPick(list, parent, preset)) return *static_cast<const R*>(chosen);
    return std::nullopt;
}

}  // namespace qv
