// The rules of the contact list without a window: the orders of BrowseContacts' tabs, the
// category filter, the card copied to the clipboard and the new message for a contact.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "store/records.h"
#include "store/table_catalog.h"

namespace qv {

struct ContactTabText {
    std::string_view caption;
    ContactKey key;
};
// In their order; the last ("Category") filters by the current contact category.
const std::array<ContactTabText, 7>& contactTabs();

bool ContactInCategory(const ContactRecord& contact, std::string_view currentCategory);

// The contact's card: thirteen lines, each ended by a line feed as text on this system's
// clipboard is, every value without trailing blanks (an empty value leaves its label ending
// with the colon).
std::string ContactCard(const ContactRecord& contact);

// What "Email..." fills in a new message for the contact: its identity, address and name.
MessagesRecord ContactMessageDefaults(const ContactRecord& contact);

}  // namespace qv
