// Message form rules.
#include "messaging/message_form_rules.h"

#include "core/fixed_text.h"
#include "messaging/mail_vocabulary.h"
#include "store/table.h"

namespace qv {

namespace {

// Applies the message form's rules to the caller's record in place: the layout and defaults follow
// the mail type, and leaving a field may fill another. A field of nothing but spaces counts as
// blank, because the tests look at the trimmed text. Only recipientLeft reads the store; the other
// rules work on the record and their arguments alone.
std::string trim(std::string_view text) {
    std::string out(withoutTrailingBlanks(text));
    const std::size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first);
}

}  // namespace

MessageLayout messageLayoutFor(std::string_view mailType) {
    const MailType type = mailTypeOf(mailType);
    if (type == MailType::News) return {"*Newsgroup:", false, false, false};
    if (type == MailType::MassMailing) return {"*Primary:", true, true, false};
    // A text that is no known mail type ends up here too, so it is laid out as e-mail.
    return {"*To:", true, false, true};
}

void fillMessageDefaults(MessagesRecord& m, const std::string& lastNewsgroup,
                         const std::string& lastMassMailing) {
    const MailType type = mailTypeOf(m);
    if (type == MailType::News && trim(m.EmailTo).empty()) m.EmailTo = lastNewsgroup;
    if (type == MailType::MassMailing && trim(m.EmailToGroup).empty())
        m.EmailToGroup = lastMassMailing;
}

std::string contactMailName(const ContactRecord& c) {
    // The first name loses its padding before the join, and the outer trim removes the space left
    // over when one part is blank: "Ann   " and "Lee" give "Ann Lee", a blank first name gives
    // "Lee".
    return trim(std::string(withoutTrailingBlanks(c.FirstName)) + " " + c.LastName);
}

void takeContact(MessagesRecord& m, const ContactRecord& c) {
    m.ContactID = c.ClientID;
    m.EmailTo = std::string(withoutTrailingBlanks(c.Email));
    m.EmailToName = contactMailName(c);
}

bool recipientLeft(MessagesRecord& m, Store& store) {
    const std::string to = trim(m.EmailTo);
    // A name already entered is kept, and the table is not even opened for it.
    if (to.empty() || !trim(m.EmailToName).empty()) return false;
    Table<ContactRecord> contacts(store);
    if (contacts.open() != StoreCode::Ok) return false;
    const bool found = contacts.get(ContactKey::KeyEmail, {to.substr(0, 40)}) == StoreCode::Ok;
    if (found) {
        // EmailTo stays as typed here, unlike in takeContact, which replaces it with the contact's
        // stored address.
        m.ContactID = contacts.record().ClientID;
        m.EmailToName = contactMailName(contacts.record());
    }
    contacts.close();
    return found;
}

void categoryLeft(MessagesRecord& m) {
    if (trim(m.EmailTo).empty()) m.EmailTo = "N/A";
}

void attachmentLeft(MessagesRecord& m) {
    if (!trim(m.Attachment).empty() && trim(m.Subject).empty()) m.Subject = trim(m.Attachment);
}

RememberedRecipient rememberedRecipient(const MessagesRecord& m) {
    const MailType type = mailTypeOf(m);
    if (type == MailType::News) {
        if (!trim(m.EmailTo).empty()) return {"LastNewsgroup", trim(m.EmailTo)};
    } else if (type == MailType::MassMailing) {
        // Mass mailing remembers the category, not the recipient, so the "N/A" that categoryLeft
        // puts into EmailTo is not stored for this type.
        if (!trim(m.EmailToGroup).empty()) return {"LastMassMailing", trim(m.EmailToGroup)};
    } else if (!trim(m.EmailTo).empty()) {
        return {"LastEmail", trim(m.EmailTo)};
    }
    return {};
}

}  // namespace qv
