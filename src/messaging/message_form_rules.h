// The rules of the message form, without widgets: the layout of each mail type, the field
// actions (recipient, category, attachment) and what OK remembers for the next message.
#pragma once

#include <string>
#include <string_view>

#include "store/records.h"
#include "store/store.h"

namespace qv {

struct MessageLayout {
    std::string recipientLabel;  // "*To:", "*Newsgroup:" or "*Primary:"
    bool contactButton = false;
    bool category = false;
    bool nameCcBcc = false;
};
MessageLayout messageLayoutFor(std::string_view mailType);

// When the form opens: a blank newsgroup or category is taken from the last one used.
void fillMessageDefaults(MessagesRecord& m, const std::string& lastNewsgroup,
                         const std::string& lastMassMailing);

// The contact's name as the mail forms show it: first and last name, trimmed.
std::string contactMailName(const ContactRecord& contact);

// A contact chosen or loaded as the recipient.
void takeContact(MessagesRecord& m, const ContactRecord& contact);

// Leaving the recipient: with a blank name, the contact whose e-mail address it is (first 40
// characters) gives the contact and the name. True when a contact was found.
bool recipientLeft(MessagesRecord& m, Store& store);

// Leaving or picking the category: a blank recipient becomes "N/A".
void categoryLeft(MessagesRecord& m);

// Leaving the attachment: a blank subject becomes the file name.
void attachmentLeft(MessagesRecord& m);

// The setting OK stores for the type (LastEmail, LastNewsgroup or LastMassMailing) and its
// value; a blank key when nothing is stored.
struct RememberedRecipient {
    std::string key;
    std::string value;
};
RememberedRecipient rememberedRecipient(const MessagesRecord& m);

}  // namespace qv
