// The organizer's windows: the clipboard saver (BrowseClipboard, UpdateClipboard), the To Do
// list (ViewToDo, UpdateTodo) and the contacts (BrowseContacts, UpdateContacts, the contact
// categories and the links to tasks). Lists are RecordListWindows; forms are RecordForms.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/settings.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "script/run_program.h"
#include "store/entry_form.h"
#include "store/records.h"
#include "store/store.h"
#include "store/store_change_notifier.h"

class QMdiArea;
class QWidget;

namespace qv {

class RecordListWindow;

// What the organizer's windows work with. Everything outlives the windows.
struct OrganizerContext {
    Store& store;
    Prompter& prompter;
    const Settings& settings;  // live: DateFormat, UserID, MultiUser
    const Clock& clock;
    SystemClipboard& clipboard;
    ProgramParts programs;     // "&Run" starts through RunProgram
    QMdiArea* area = nullptr;  // the frame's child area; null: top-level windows
    // The schedule categories' picker (SelectCategories) in select mode, given the current
    // category; nullopt when cancelled. Null: "&Pick" of the To Do list is greyed.
    std::function<std::optional<std::string>(QWidget* parent, const std::string& preset)>
        selectCategory;
    // The task picker (SelectSchedule): the chosen task's identity; nullopt when cancelled.
    // Null: "&Relate Task to Contact" is greyed.
    std::function<std::optional<std::int32_t>(QWidget* parent)> selectSchedule;
    // The message form (UpdateMessages) adding a message for a contact. Null: "Email..." is
    // greyed.
    std::function<void(QWidget* parent, const MessagesRecord& defaults)> emailContact;
    // The lists redisplay when it tells of a write to the store (by another window or
    // station); null: only after their own forms.
    StoreChangeNotifier* changes = nullptr;
};

// --- clipboard saver ---
RecordListWindow* BrowseClipboard(OrganizerContext& context);
// The entry viewer: `request` empty views the entry; an insert or change request is refused
// with the "Invalid Request" message. Returns when the window closes.
void UpdateClipboard(OrganizerContext& context, const ClipboardRecord& entry,
                     std::optional<FormRequest> request, QWidget* parent);

// --- To Do list ---
RecordListWindow* ViewToDo(OrganizerContext& context);

// --- contacts ---
RecordListWindow* BrowseContacts(OrganizerContext& context);
// The contact list in select mode, run modally (the message form's "Select Contact to email"):
// "&Select" picks the highlighted contact; nullopt when closed without choosing.
std::optional<ContactRecord> PickContact(OrganizerContext& context, QWidget* parent);
RecordListWindow* BrowseContactCategories(OrganizerContext& context);
// The picker of contact categories, preset to a name; nullopt when closed without choosing.
std::optional<std::string> SelectContactCategories(OrganizerContext& context,
                                                   const std::string& preset, QWidget* parent);

// Report hooks: the reports of the organizer, set by the reports when they exist; their menu
// items stay greyed while a hook is empty.
struct OrganizerReports {
    std::function<void()> PrintTodoList;
    std::function<void()> PrintTodoByCategory;
    std::function<void()> ReportContacts;
};
OrganizerReports& organizerReports();

}  // namespace qv
