/*
 * Turns a contact record into what the contact windows need: the tab table, the category test, the
 * clipboard text and a prefilled message. The functions keep no state and change none of their
 * arguments. Their results own their text, except for the tab table, which is one shared constant.
 * Blanks are trimmed here, on the way out.
 */
#include "organizer/contact_rules.h"

#include "core/fixed_text.h"
#include "messaging/mail_vocabulary.h"

namespace qv {

namespace {

// Returns a copy, because the argument may be a temporary string, as in ContactMessageDefaults.
std::string trimmedBoth(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return std::string(withoutTrailingBlanks(text));
}

}  // namespace

// Callers use a tab's position here as its index and take the last row as the category tab, so
// "Category" must stay last.
const std::array<ContactTabText, 7>& contactTabs() {
    static const std::array<ContactTabText, 7> tabs = {{
        {"Last Name", ContactKey::KeyLastName},
        {"First Name", ContactKey::KeyFirstName},
        {"Work/Day Phone", ContactKey::KeyWorkPhone},
        {"Home/Evening Phone", ContactKey::KeyHomePhone},
        {"Fax", ContactKey::KeyFaxNumber},
        {"Email", ContactKey::KeyEmail},
        {"Category", ContactKey::KeyCategory},
    }};
    return tabs;
}

bool ContactInCategory(const ContactRecord& contact, std::string_view currentCategory) {
    return sameTextNoCase(contact.ContactCategory, currentCategory);
}

std::string ContactCard(const ContactRecord& c) {
    const std::string_view lines[] = {
        c.LastName, c.FirstName, c.AddressLine1, c.AddressLine2, c.AddressLine3, c.PostalCode,
    };
    const std::pair<std::string_view, std::string_view> labelled[] = {
        {"Work Phone: ", c.WorkDayPhone},
        {"Home Phone: ", c.HomeEveningPhone},
        {"Fax: ", c.Fax},
        {"Other Phone: ", c.OtherPhone},
        {"Email: ", c.Email},
        {"Web Site: ", c.WebSite},
        {"Category: ", c.ContactCategory},
    };
    std::string card;
    for (std::string_view value : lines) {
        card += withoutTrailingBlanks(value);
        card += '\n';
    }
    // Trimming comes after label and value are joined, so an empty fax gives "Fax:" and not "Fax:
    // ".
    for (const auto& [label, value] : labelled) {
        card += withoutTrailingBlanks(std::string(label) + std::string(value));
        card += '\n';
    }
    return card;
}

MessagesRecord ContactMessageDefaults(const ContactRecord& contact) {
    MessagesRecord message;
    setMailType(message, MailType::Email);
    message.ContactID = contact.ClientID;
    message.EmailTo = std::string(withoutTrailingBlanks(contact.Email));
    // The joining blank is trimmed when a name is missing: "" and "Smith" give "Smith", two empty
    // names give "".
    message.EmailToName = trimmedBoth(contact.FirstName + " " + contact.LastName);
    return message;
}

}  // namespace qv
