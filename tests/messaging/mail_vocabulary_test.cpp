// The mail types: each stored text reads back as its value (trailing blanks aside), a text no
// row holds as Other, and the form lists them in the table's order.
#include <gtest/gtest.h>

#include "messaging/mail_vocabulary.h"
#include "messaging/message_form_rules.h"

namespace qv {
namespace {

TEST(MailVocabulary, EachStoredTextIsItsTypeAndTheLayoutFollowsIt) {
    const std::vector<std::pair<std::string, MailType>> cases = {
        {"Email", MailType::Email},
        {"News  ", MailType::News},
        {"Mass Mailing", MailType::MassMailing},
        {"news", MailType::Other},
        {"", MailType::Other},
        {"Fax", MailType::Other}};
    for (const auto& [text, type] : cases) EXPECT_EQ(mailTypeOf(text), type) << text;
    MessagesRecord message;
    setMailType(message, MailType::MassMailing);
    EXPECT_EQ(message.MailType, "Mass Mailing");
    EXPECT_EQ(mailTypeOf(message), MailType::MassMailing);
    EXPECT_EQ(shownTexts(kMailTypeTexts), (QStringList{"Email", "News", "Mass Mailing"}));
    EXPECT_EQ(messageLayoutFor("News").recipientLabel, "*Newsgroup:");
    EXPECT_EQ(messageLayoutFor("Mass Mailing").recipientLabel, "*Primary:");
    EXPECT_EQ(messageLayoutFor("Email").recipientLabel, "*To:");
}

}  // namespace
}  // namespace qv
