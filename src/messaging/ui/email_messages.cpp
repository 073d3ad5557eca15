// BrowseMessages and the opening of UpdateMessages.
#include "messaging/ui/email_messages.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>

#include "core/ini_file.h"
#include "core/window_placement.h"
#include "messaging/mail_vocabulary.h"
#include "messaging/ui/update_messages_form.h"
#include "platform/qt/window_placement_qt.h"
#include "store/open_table.h"
#include "store/ui/list/record_list_window.h"
#include "store/ui/list/record_pick.h"
#include "store/warnings.h"

namespace qv {

namespace {

RecordListWindow* messageList(MessageWindowsParts& parts, bool picking) {
    auto* list = new RecordListWindow(parts.store, parts.prompter, messagesTable(),
                                      {{"Email To", "M_:EmailTo"},
                                       {"Email To Name", "M_:EmailToName"},
                                       {"Subject", "M_:Subject"},
                                       {"CC", "M_:CC"},
                                       {"BCC", "M_:BCC"},
                                       {"Attachment", "M_:Attachment"}},
                                      "Email Messages", "BrowseMessages");
    list->setObjectName("BrowseMessages");
    list->model()->setDateFormat(parts.settings.DateFormat);
    list->addTab("Email ID", {static_cast<int>(MessagesKey::KeyEmailID)});
    list->addTab("Contact", {static_cast<int>(MessagesKey::KeyContact)});
    list->addTab("Subject", {static_cast<int>(MessagesKey::KeySubject)});
    list->addTab("Last Date Sent", {static_cast<int>(MessagesKey::KeyLastDateSent)});

    QAction* send = nullptr;
    if (!picking) {
        send = list->addCommand({"Se&nd", "Send highlighted email message",
                                 [&parts, list] {
                                     const auto* m = list->highlightedRecord<MessagesRecord>();
                                     if (!m || !parts.queue) return;
                                     parts.queue->queueMessage(m->EmailID, parts.clock.today(),
                                                               parts.clock.now());
                                     if (parts.statusFlash)
                                         parts.statusFlash(std::string(kSendingEmailText));
                                 },
                                 true, [&parts] { return parts.queue != nullptr; }});
    }
    QAction* select = picking ? addSelectCommand(*list, "Choose the highlighted message") : nullptr;
    QAction* add = list->addRecordCommand(RecordAction::Add, "&Add", "Add a new message");
    QAction* copy =
        list->addRecordCommand(RecordAction::Copy, "Cop&y", "Copy the highlighted message");
    QAction* edit =
        list->addRecordCommand(RecordAction::Change, "&Edit", "Change the highlighted message");
    QAction* del =
        list->addRecordCommand(RecordAction::Delete, "&Delete", "Delete the highlighted message");
    QAction* close = list->closeCommand("Cl&ose", "Close this window");
    for (QAction* a : {send, select, add, copy, edit, del}) {
        if (!a) continue;
        list->addButton(a);
        list->addMenuItem(a);
    }
    list->addButtonStretch();
    list->addButton(close);
    list->addMenuItem(close);

    auto opened = [list](std::int32_t id) {
        Table<MessagesRecord> messages(list->store());
        if (messages.open() == StoreCode::Ok &&
            messages.get(MessagesKey::KeyEmailID, {std::int64_t{id}}) == StoreCode::Ok) {
            list->showRecord(messages.position());
        } else {
            list->refresh();
        }
    };
    list->setFormHandler(RecordAction::Add, [&parts, opened](RecordListWindow&, RecordPosition) {
        UpdateMessages(parts, FormRequest::Insert, 0, nullptr, nullptr, true, opened);
    });
    list->setFormHandler(RecordAction::Copy, [&parts, opened](RecordListWindow& l, RecordPosition) {
        if (const auto* m = l.highlightedRecord<MessagesRecord>()) {
            const MessagesRecord copied = *m;
            UpdateMessages(parts, FormRequest::Insert, 0, &copied, nullptr, true, opened);
        }
    });
    list->setFormHandler(RecordAction::Change, [&parts, opened](RecordListWindow& l,
                                                                RecordPosition) {
        if (const auto* m = l.highlightedRecord<MessagesRecord>()) {
            UpdateMessages(parts, FormRequest::Change, m->EmailID, nullptr, nullptr, true, opened);
        }
    });
    list->useStandardDelete();
    return list;
}

}  // namespace

RecordListWindow* BrowseMessages(MessageWindowsParts& parts) {
    RecordListWindow* list = messageList(parts, false);
    // Until the user has placed it, wide enough for its columns.
    list->resize(780, 400);
    return ShowListWindow(list, {parts.area, parts.changes});
}

std::optional<std::int32_t> PickMessage(MessageWindowsParts& parts, QWidget* parent) {
    std::unique_ptr<RecordListWindow> list(messageList(parts, true));
    if (const auto m = pickRecord<MessagesRecord>(*list, parent)) return m->EmailID;
    return std::nullopt;
}

UpdateMessagesForm* UpdateMessages(MessageWindowsParts& parts, FormRequest request,
                                   std::int32_t emailId, const MessagesRecord* copy,
                                   const ContactRecord* contact, bool,
                                   std::function<void(std::int32_t)> stored) {
    auto tables = std::make_unique<MessageFormTables>(parts.store, parts.prompter);
    if (!OpenTable(tables->messages, parts.prompter).ok()) return nullptr;
    if (copy) tables->defaults = *copy;
    tables->defaults.EmailID = 0;
    tables->defaults.LastDateSent = copy ? copy->LastDateSent : 0;
    if (tables->defaults.MailType.empty()) setMailType(tables->defaults, MailType::Email);
    FormOptions options;
    options.insertDefaults = &tables->defaults;
    if (request != FormRequest::Insert &&
        tables->messages.get(MessagesKey::KeyEmailID, {std::int64_t{emailId}}) != StoreCode::Ok) {
        parts.store.captureError();
        StoreWarnings(parts.prompter, &parts.store)
            .Warning(WarningKind::RecordFetchError, "Messages");
        return nullptr;
    }
    tables->entry =
        std::make_unique<EntryForm<MessagesRecord>>(tables->messages, tables->rules, options);
    auto* form = new UpdateMessagesForm(parts, std::move(tables), contact);
    if (!form->start(request)) {
        delete form;
        return nullptr;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (stored) {
        QObject::connect(form, &QDialog::accepted, form,
                         [form, stored] { stored(form->record().EmailID); });
    }
    if (parts.area) {
        QMdiSubWindow* sub = parts.area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->windowTitle());
        sub->adjustSize();
    }
    form->show();
    return form;
}

}  // namespace qv
