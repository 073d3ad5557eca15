// The message form "Add Email Message" / "Change Email Message": tabs "General" and "Message",
// its layout by mail type, the contact look-ups and "&Send Now".
#pragma once

#include <QLabel>
#include <atomic>
#include <memory>

#include "messaging/ui/email_messages.h"
#include "store/relation_rules.h"
#include "store/table.h"
#include "store/ui/form/record_form.h"

class QToolButton;

namespace qv {

struct MessageFormTables {
    MessageFormTables(Store& store, Prompter& prompter) : messages(store), rules(store, prompter) {}
    Table<MessagesRecord> messages;
    RelationRules rules;
    MessagesRecord defaults;
    std::unique_ptr<EntryForm<MessagesRecord>> entry;
};

class UpdateMessagesForm : public RecordForm {
    Q_OBJECT
  public:
    UpdateMessagesForm(MessageWindowsParts& parts, std::unique_ptr<MessageFormTables> tables,
                       const ContactRecord* contact);
    ~UpdateMessagesForm() override;

    MessagesRecord& record() const { return tables_->entry->record(); }
    QPushButton* sendNowButton() const { return sendNow_; }
    QToolButton* contactButton() const { return contactButton_; }
    QToolButton* categoryButton() const { return categoryButton_; }
    QToolButton* fileButton() const { return fileButton_; }
    QLabel* recipientLabel() const { return recipientLabel_; }
    // "&Send Now": sends the values on the form as they stand, then says how it went (with the
    // reason when it failed). While it waits, closing the form gives the send up, and the form
    // closes once the send has ended.
    void sendNow();
    bool sending() const { return sending_ != nullptr; }

    void reject() override;
    void done(int result) override;

  protected:
    void opened() override;
    void recordShown() override;
    bool beforeComplete() override;

  private:
    void pickContact();
    void pickCategory();
    void pickFile();

    MessageWindowsParts& parts_;
    std::unique_ptr<MessageFormTables> tables_;
    std::optional<ContactRecord> contact_;
    DropListField* type_ = nullptr;
    QLabel* recipientLabel_ = nullptr;
    QWidget* categoryRow_[2] = {};
    QWidget* nameRows_[6] = {};
    QToolButton* contactButton_ = nullptr;
    QToolButton* categoryButton_ = nullptr;
    QToolButton* fileButton_ = nullptr;
    QPushButton* sendNow_ = nullptr;
    // The cancel flag of the send in progress; null when none is.
    std::shared_ptr<std::atomic<bool>> sending_;
    // How the form was closed during the send: Cancel, or done() with its result.
    enum class PendingClose { None, Reject, Done } pendingClose_ = PendingClose::None;
    int pendingResult_ = 0;
};

}  // namespace qv
