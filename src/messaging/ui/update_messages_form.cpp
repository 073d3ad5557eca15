// The message form.
#include "messaging/ui/update_messages_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "core/window_placement.h"
#include "messaging/mail_vocabulary.h"
#include "messaging/message_form_rules.h"
#include "messaging/ui/mail_wait_window.h"
#include "platform/qt/file_dialogs.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {

namespace {

// Edits one message on two tab pages and can send it straight from the form. The constructor binds
// fields to the record and connects them; opened then fills in the contact and defaults, and
// recordShown fits labels and visible rows to the mail type. Leaving a field and choosing from a
// pick list both change the record through act, with the same rules applied to category and
// attachment either way. On completion the recipient is handed to the remember callback, if there
// is one.
QToolButton* pickButton(const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText("...");
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}

}  // namespace

UpdateMessagesForm::UpdateMessagesForm(MessageWindowsParts& parts,
                                       std::unique_ptr<MessageFormTables> tables,
                                       const ContactRecord* contact)
    : RecordForm(*tables->entry, parts.prompter, FieldPictures{parts.settings.DateFormat, "T3"}),
      parts_(parts),
      tables_(std::move(tables)) {
    if (contact) contact_ = *contact;
    setObjectName("UpdateMessages");
    setPlacement("UpdateMessages", placementFile());
    auto* tabs = new QTabWidget(this);
    auto* general = new QWidget(tabs);
    auto* grid = new QGridLayout(general);
    int row = 0;
    type_ = dropListField("M_:MailType", general);
    type_->setItems(shownTexts(kMailTypeTexts));
    grid->addWidget(new QLabel("Mail Type:", general), row, 0);
    grid->addWidget(type_->widget(), row++, 1);

    recipientLabel_ = new QLabel("*To:", general);
    TextField* to = textField("M_:EmailTo", general);
    to->edit()->setToolTip("Recipient (Email Address)");
    recipientLabel_->setBuddy(to->edit());
    contactButton_ = pickButton("Select Contact to email", general);
    grid->addWidget(recipientLabel_, row, 0);
    grid->addWidget(to->widget(), row, 1);
    grid->addWidget(contactButton_, row++, 2);

    auto* categoryLabel = new QLabel("Cate&gory:", general);
    TextField* category = textField("M_:EmailToGroup", general);
    category->edit()->setToolTip("Email to Group (Contact Category)");
    categoryLabel->setBuddy(category->edit());
    categoryButton_ = pickButton("Select Contact Category", general);
    grid->addWidget(categoryLabel, row, 0);
    grid->addWidget(category->widget(), row, 1);
    grid->addWidget(categoryButton_, row++, 2);
    categoryRow_[0] = categoryLabel;
    categoryRow_[1] = category->widget();

    int n = 0;
    for (const auto& [caption, field] : {std::pair{"Name:", "M_:EmailToName"},
                                         std::pair{"CC:", "M_:CC"}, std::pair{"BCC:", "M_:BCC"}}) {
        auto* label = new QLabel(caption, general);
        TextField* f = textField(field, general);
        label->setBuddy(f->edit());
        grid->addWidget(label, row, 0);
        grid->addWidget(f->widget(), row++, 1, 1, 2);
        nameRows_[n++] = label;
        nameRows_[n++] = f->widget();
    }
    TextField* subject = textField("M_:Subject", general);
    grid->addWidget(new QLabel("*Subject: ", general), row, 0);
    grid->addWidget(subject->widget(), row++, 1, 1, 2);
    TextField* attachment = textField("M_:Attachment", general);
    fileButton_ = pickButton("Select file", general);
    grid->addWidget(new QLabel("Attachment:", general), row, 0);
    grid->addWidget(attachment->widget(), row, 1);
    grid->addWidget(fileButton_, row++, 2);
    grid->addWidget(new QLabel("* indicates required field", general), row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    tabs->addTab(general, "General");

    auto* messagePage = new QWidget(tabs);
    auto* messageLayout = new QVBoxLayout(messagePage);
    messageLayout->addWidget(memoField("M_:Message", messagePage)->widget());
    tabs->addTab(messagePage, "Message");

    sendNow_ = new QPushButton("&Send Now", this);
    sendNow_->setEnabled(parts_.sender != nullptr);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sendNow_);
    buttons->addStretch(1);
    buttons->addWidget(okButton());
    buttons->addWidget(cancelButton());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    connect(sendNow_, &QPushButton::clicked, this, &UpdateMessagesForm::sendNow);
    connect(contactButton_, &QToolButton::clicked, this, &UpdateMessagesForm::pickContact);
    connect(categoryButton_, &QToolButton::clicked, this, &UpdateMessagesForm::pickCategory);
    contactButton_->setEnabled(static_cast<bool>(parts_.pickContact));
    categoryButton_->setEnabled(static_cast<bool>(parts_.pickContactCategory));
    connect(fileButton_, &QToolButton::clicked, this, &UpdateMessagesForm::pickFile);
    connect(to, &BoundField::accepted, this,
            [this] { act([this] { recipientLeft(record(), parts_.store); }); });
    connect(category, &BoundField::accepted, this,
            [this] { act([this] { categoryLeft(record()); }); });
    connect(attachment, &BoundField::accepted, this,
            [this] { act([this] { attachmentLeft(record()); }); });
    // While adding, the type can still be chosen; the layout follows it.
    connect(type_, &BoundField::accepted, this, [this] { act([] {}); });
}

UpdateMessagesForm::~UpdateMessagesForm() {
    if (sending_) *sending_ = true;
    // The entry form dies with the window's tables, before the base could end the edit.
    abandon();
}

void UpdateMessagesForm::opened() {
    MessagesRecord& m = record();
    setWindowTitle(request() == FormRequest::Insert ? "Add Email Message" : "Change Email Message");
    // The contact goes in before the defaults, so fillMessageDefaults works on a record that
    // already carries it.
    if (contact_) takeContact(m, *contact_);
    fillMessageDefaults(m, parts_.settings.LastNewsgroup, parts_.settings.LastMassMailing);
}

// Sets each label and visibility afresh from the record's mail type, in both directions, so it can
// run any number of times and does not depend on the layout shown before.
void UpdateMessagesForm::recordShown() {
    // The type of a message is fixed once it is stored.
    type_->widget()->setEnabled(request() == FormRequest::Insert);
    const MessageLayout layout = messageLayoutFor(record().MailType);
    recipientLabel_->setText(QString::fromStdString(layout.recipientLabel));
    contactButton_->setVisible(layout.contactButton);
    for (QWidget* w : categoryRow_) w->setVisible(layout.category);
    categoryButton_->setVisible(layout.category);
    for (QWidget* w : nameRows_) w->setVisible(layout.nameCcBcc);
}

// Never holds up completion: it returns true even when there is nothing to remember, which an
// empty key signals, or no callback to tell.
bool UpdateMessagesForm::beforeComplete() {
    const RememberedRecipient last = rememberedRecipient(record());
    if (!last.key.empty() && parts_.remember) parts_.remember(last.key, last.value);
    return true;
}

void UpdateMessagesForm::sendNow() {
    if (!parts_.sender || sending_) return;
    collect(false);
    const MessagesRecord values = record();
    const std::string recipient(withoutTrailingBlanks(values.EmailTo));
    MailSenderParts sender = *parts_.sender;
    sending_ = std::make_shared<std::atomic<bool>>(false);
    sender.cancel = sending_;
    sender.showWait = mailWaitWindows(this);
    Prompter& prompter = parts_.prompter;
    const QPointer<UpdateMessagesForm> self(this);
    sendNow_->setEnabled(false);
    std::string why;
    const int result = SendMailMessage(sender, 0, true, false, &values, &why);
    // Nothing below may assume the form is still there.
    if (!self) return;
    const bool cancelled = *sending_;
    sending_.reset();
    sendNow_->setEnabled(true);
    if (pendingClose_ != PendingClose::None) {
        const PendingClose close = pendingClose_;
        pendingClose_ = PendingClose::None;
        if (close == PendingClose::Reject) {
            reject();
        } else {
            done(pendingResult_);
        }
        return;
    }
    if (result == 0) {
        prompter.message("Mail", "Mail sent:  " + recipient);
    } else if (!cancelled) {
        prompter.message("Mail Error", "Could not send:  " + recipient + "\n\n" + why,
                         BoxIcon::Exclamation);
    }
}

void UpdateMessagesForm::reject() {
    if (sending_) {
        *sending_ = true;
        if (pendingClose_ == PendingClose::None) pendingClose_ = PendingClose::Reject;
        return;
    }
    RecordForm::reject();
}

void UpdateMessagesForm::done(int result) {
    if (sending_) {
        *sending_ = true;
        if (pendingClose_ == PendingClose::None) {
            pendingClose_ = PendingClose::Done;
            pendingResult_ = result;
        }
        return;
    }
    RecordForm::done(result);
}

void UpdateMessagesForm::pickContact() {
    if (!parts_.pickContact) return;
    if (auto contact = parts_.pickContact(this)) {
        act([this, &contact] { takeContact(record(), *contact); });
    }
}

void UpdateMessagesForm::pickCategory() {
    if (!parts_.pickContactCategory) return;
    if (auto category = parts_.pickContactCategory(this)) {
        act([this, &category] {
            record().EmailToGroup = std::string(withoutTrailingBlanks(*category));
            categoryLeft(record());
        });
    }
}

void UpdateMessagesForm::pickFile() {
    const QString title = "Choose a File";
    const QString filter = "All Files (*)";
    const QString file = parts_.chooseFile ? parts_.chooseFile(this, title, filter)
                                           : chooseFileToOpen(this, title, {}, filter);
    if (file.isEmpty()) return;
    act([this, &file] {
        record().Attachment = file.toStdString();
        attachmentLeft(record());
    });
}

}  // namespace qv
