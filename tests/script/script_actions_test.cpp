// The table of script actions: every stored text reads back as its action, trailing blanks
// aside and letter case significant; both texts of DDE are DDE and the first is written; a
// text no action has is Other, and every action but Other has a text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "script/script_actions.h"

namespace qv {
namespace {

ScriptAction actionOfText(const std::string& text) {
    ScriptItem item;
    item.Action = text;
    return scriptActionOf(item);
}

TEST(ScriptActions, EachStoredTextIsItsActionAndEachActionHasOne) {
    std::set<ScriptAction> named;
    for (const TextRow<ScriptAction>& row : kScriptActionTexts) {
        EXPECT_EQ(actionOfText(std::string(row.text) + "    "), row.value) << row.text;
        named.insert(row.value);
    }
    EXPECT_EQ(named.size(), static_cast<std::size_t>(ScriptAction::Other));
    EXPECT_EQ(actionOfText("DDE (Dynamic Data Exchange)"), ScriptAction::Dde);
    EXPECT_EQ(textOfValue(kScriptActionTexts, ScriptAction::Dde), "DDE");
    for (const char* other : {"wait", "Waits", " Wait", "", "If Window"})
        EXPECT_EQ(actionOfText(other), ScriptAction::Other) << other;
}

}  // namespace
}  // namespace qv
