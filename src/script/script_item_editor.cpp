// The working copies and the OK rules of the script item form.
#include "script/script_item_editor.h"

#include <charconv>
#include <utility>

#include "core/fixed_text.h"
#include "script/script_action_table.h"
#include "store/warnings.h"

namespace qv {

namespace {

using F = ItemField;

// Lenient reading of a number box: blanks around the number are dropped, and whatever is not
// wholly a number becomes 0. " 12 " gives 12, "12a" gives 0, an empty text gives 0. A minus sign
// is accepted, so "-5" gives -5 and is left for validate() to refuse.
std::int32_t parseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    text = withoutTrailingBlanks(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects digits followed by other text. from_chars also reports an error for a
    // leading plus sign and for values beyond 32 bits, so "+5" and "3000000000" both give 0.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

MessageBoxRequest internalErrorBox() {
    return {"Internal Error", "Unable to attach script to scheduled item.", BoxIcon::Exclamation,
            kButtonOk, kButtonOk};
}

ScriptItemEditor::ScriptItemEditor(const ScriptingRecord& item) : item_(item) {
    if (const ScriptActionPage* page = scriptActionRow(item_).page)
        for (const WorkingCopy& copy : page->copies)
            *copyOf(copy.field) = firstCharacters(item_.*copy.stored, copy.width);
    if (andOr.empty()) andOr = "And";
    shownAction_ = std::string(withoutTrailingBlanks(item_.Action));
    if (scriptActionOf(item_) == ScriptAction::ExitScript) {
        realAction_ = std::string(kActionExitScript);
        shownAction_ = std::string(kOtherAction);
        item_.Action = shownAction_;
    }
}

const std::string* ScriptItemEditor::copyOf(ItemField field) const {
    switch (field) {
        case F::AndOr:
            return &andOr;
        case F::Message:
            return &message;
        case F::MessageTitle:
            return &messageTitle;
        default:
            return nullptr;
    }
}

std::string* ScriptItemEditor::copyOf(ItemField field) {
    return const_cast<std::string*>(std::as_const(*this).copyOf(field));
}

void ScriptItemEditor::chooseAction(std::string_view action) {
    action = withoutTrailingBlanks(action);
    if (scriptActionOf(action) == ScriptAction::ExitScript || action == kOtherAction) {
        realAction_ = std::string(kActionExitScript);
        shownAction_ = std::string(kOtherAction);
    } else {
        shownAction_ = fitText(action, kScriptActionWidth);
    }
    item_.Action = shownAction_;
}

std::string ScriptItemEditor::text(ItemField field) const {
    if (const std::string* copy = copyOf(field)) return *copy;
    const ItemMember member = storedMemberOf(field);
    return member.text ? item_.*member.text : std::to_string(item_.*member.number);
}

void ScriptItemEditor::setText(ItemField field, std::string_view value) {
    if (std::string* copy = copyOf(field)) {
        *copy = fitText(value, workingCopyOf(field)->width);
        return;
    }
    const ItemMember member = storedMemberOf(field);
    if (member.text)
        item_.*member.text = fitText(value, member.width);
    else
        item_.*member.number = parseNumber(value);
}

std::optional<MessageBoxRequest> ScriptItemEditor::validate() const {
    const ScriptActionPage* page = scriptActionRow(item_).page;
    if (page == nullptr || page->limit.member == nullptr) return std::nullopt;
    const std::int32_t value = item_.*page->limit.member;
    if (value >= 0 && value <= kMaxItemSeconds) return std::nullopt;
    const std::string range = "0 and " + std::to_string(kMaxItemSeconds);
    return warningRequest(WarningKind::Range, page->limit.label, range, {});
}

std::optional<MessageBoxRequest> ScriptItemEditor::finish() {
    if (const ScriptActionPage* page = scriptActionRow(item_).page)
        for (const WorkingCopy& copy : page->copies)
            item_.*copy.stored = fitText(*copyOf(copy.field), copy.width);
    if (withoutTrailingBlanks(item_.Action) == kOtherAction) {
        item_.Action = realAction_.empty() ? std::string(kOtherAction) : realAction_;
        if (item_.Action == kOtherAction)
            return MessageBoxRequest{"Error",
                                     "\"Other\" script item not recorded correctly.  Re-enter.",
                                     BoxIcon::Exclamation, kButtonOk, kButtonOk};
    }
    return std::nullopt;
}

}  // namespace qv
