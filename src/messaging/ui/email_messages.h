// The message list BrowseMessages ("Email Messages") and the message form UpdateMessages.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "messaging/mail_sender.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "script/script_queue.h"
#include "store/entry_form.h"
#include "store/records.h"
#include "store/store.h"
#include "store/store_change_notifier.h"

class QMdiArea;
class QWidget;

namespace qv {

class RecordListWindow;
class UpdateMessagesForm;

// What the message windows work with. References must outlive every window opened with them.
struct MessageWindowsParts {
    Store& store;
    Prompter& prompter;
    const Settings& settings;  // DateFormat, LastNewsgroup, LastMassMailing
    const Clock& clock;
    // "&Send Now" sends with it; null disables the button.
    MailSenderParts* sender = nullptr;
    // "Se&nd" queues the message for the script runner; null disables it.
    ScriptQueue* queue = nullptr;
    std::function<void(const std::string& text)> statusFlash;
    // Stores a setting (LastEmail, LastNewsgroup, LastMassMailing) after OK.
    std::function<void(std::string_view key, const std::string& value)> remember;
    // A file dialog: (parent, title, filter) -> the chosen file or blank; null: the standard one.
    std::function<QString(QWidget*, const QString&, const QString&)> chooseFile;
    QMdiArea* area = nullptr;  // the frame's child area; null for top-level windows
    // The list redisplays when it tells of a write to the store; null: only after its forms.
    StoreChangeNotifier* changes = nullptr;
    // "Select Contact to email" and "Select Contact Category": the contact list in select
    // mode and the contact category picker (the organizer's); null disables the button.
    std::function<std::optional<ContactRecord>(QWidget* parent)> pickContact;
    std::function<std::optional<std::string>(QWidget* parent)> pickContactCategory;
};

// The list "Email Messages" as a window of its own.
RecordListWindow* BrowseMessages(MessageWindowsParts& parts);

// The list run modally to pick a message ("&Select"; "Se&nd" hidden). The chosen identity, or
// nullopt when the list was closed without choosing.
std::optional<std::int32_t> PickMessage(MessageWindowsParts& parts, QWidget* parent);

// The form. Insert: `copy` (may be null) gives the values of a copied message; `contact` (may
// be null) is the contact the message goes to (the contact list's "Email..."). Change: the
// message with identity `emailId`. `fromList` tells whether the message list opened it.
// Returns the window, or null when the request was refused or cancelled while opening.
UpdateMessagesForm* UpdateMessages(MessageWindowsParts& parts, FormRequest request,
                                   std::int32_t emailId = 0, const MessagesRecord* copy = nullptr,
                                   const ContactRecord* contact = nullptr, bool fromList = true,
                                   std::function<void(std::int32_t)> stored = {});

}  // namespace qv
