// The texts M_:MailType stores, each with its value: the records and the log keep the texts,
// the rules compare the values.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/text_table.h"
#include "store/records.h"

namespace qv {

enum class MailType { Email, News, MassMailing, Other };

// In the order the message form lists them.
inline constexpr std::array<TextRow<MailType>, 3> kMailTypeTexts{{
    {MailType::Email, "Email"},
    {MailType::News, "News"},
    {MailType::MassMailing, "Mass Mailing"},
}};

// Other for a text no mail type has (an empty one included).
inline MailType mailTypeOf(std::string_view text) {
    return valueOfText(kMailTypeTexts, text, MailType::Other);
}
inline MailType mailTypeOf(const MessagesRecord& message) {
    return mailTypeOf(message.MailType);
}
inline void setMailType(MessagesRecord& message, MailType type) {
    message.MailType = std::string(textOfValue(kMailTypeTexts, type));
}

}  // namespace qv
