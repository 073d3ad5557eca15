// Contact and category pick lists.
#include "messaging/ui/message_picks.h"

#include <QAction>
#include <QDialog>

#include "core/fixed_text.h"
#include "store/ui/list/record_list_window.h"

namespace qv {

namespace {

// Runs the list with "&Select" (also Enter and a double click) and "Cl&ose"; the chosen
// record is copied out.
template <class R>
std::optional<R> pick(RecordListWindow& list, QWidget* parent) {
    // One action serves as button, menu item and activate command, so every way of choosing runs
    // acceptPick. It captures the list by reference, which holds because the list is a local of
    // the caller and lives until this function has returned.
    QAction* select = list.addCommand(
        {"&Select", "Choose the highlighted entry", [&list] { list.acceptPick(); }, true, {}});
    list.addButton(select);
    list.addMenuItem(select);
    list.setActivateCommand(select);
    list.addButtonStretch();
    list.addButton(list.closeCommand("Cl&ose", "Close without choosing"));
    // A table that fails to open ends here before any dialog is shown. The caller gets the same
    // nullopt as for a cancelled list and cannot tell the two apart.
    if (list.open() != StoreCode::Ok) return std::nullopt;
    if (ExecListDialog(&list, parent) != QDialog::Accepted) return std::nullopt;
    // Null when no row is highlighted, which then counts as no choice. The record is returned by
    // value because the list goes away with the caller's scope.
    if (const R* chosen = list.highlightedRecord<R>()) return *chosen;
    return std::nullopt;
}

}  // namespace

std::optional<ContactRecord> PickContact(Store& store, Prompter& prompter, const Settings& settings,
                                         QWidget* parent) {
    RecordListWindow list(store, prompter, contactTable(),
                          {{"Last Name", "C_:LastName"},
                           {"First Name", "C_:FirstName"},
                           {"Email", "C_:Email"},
                           {"Category", "C_:ContactCategory"}},
                          "Select Contact", "SelectContact");
    list.model()->setDateFormat(settings.DateFormat);
    list.addTab("Last Name", {static_cast<int>(ContactKey::KeyLastName)});
    list.addTab("Email", {static_cast<int>(ContactKey::KeyEmail)});
    return pick<ContactRecord>(list, parent);
}

std::optional<std::string> PickContactCategory(Store& store, Prompter& prompter, const Settings&,
                                               QWidget* parent) {
    RecordListWindow list(store, prompter, contactCategoriesTable(),
                          {{"Contact Category", "CC:ContactCategory"}}, "Select Contact Category",
                          "SelectContactCategory");
    // This list has no tabs to switch the order, so its one key is set directly.
    list.setOrder({static_cast<int>(ContactCategoriesKey::KeyContactCategories)});
    if (auto chosen = pick<ContactCategoriesRecord>(list, parent)) {
        // Blanks at the end of the stored field are dropped, so "Friends   " comes back as
        // "Friends".
        return std::string(withoutTrailingBlanks(chosen->ContactCategory));
    }
    return std::nullopt;
}

}  // namespace qv
