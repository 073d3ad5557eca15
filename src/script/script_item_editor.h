// The rules of the script item form without its window: the page of the item's action (from
// the action table), the working copies the form keeps while open (the And/Or choice of a
// Wait, the message and title of a Display Message, the real action of an item shown as
// "Other"), what OK moves into the item and what it refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "script/script_action_pages.h"
#include "store/records.h"

namespace qv {

// The box shown when the form opens for a task without identity.
MessageBoxRequest internalErrorBox();

class ScriptItemEditor {
  public:
    // Takes the item as the form opens it and fills the working copies from it.
    explicit ScriptItemEditor(const ScriptingRecord& item);

    ScriptingRecord& item() { return item_; }
    const ScriptingRecord& item() const { return item_; }

    // The action the form shows: the item's action, or "Other" for "Exit Script".
    const std::string& shownAction() const { return shownAction_; }
    // Picks a radio: the item's action becomes its text; "Exit Script" shows as "Other".
    void chooseAction(std::string_view action);
    const ScriptActionPage* page() const { return scriptActionPage(shownAction_); }

    // Working copies.
    std::string andOr;         // "And" or "Or" (3)
    std::string message;       // (80)
    std::string messageTitle;  // (80)
    const std::string& realAction() const { return realAction_; }

    // A field's text as the form shows it, and a typed text written back (cut to the width
    // of the item field; numbers read as digits, anything else 0).
    std::string text(ItemField field) const;
    void setText(ItemField field, std::string_view value);

    // The refusals of OK before anything is written: numbers out of range give the standard
    // range box. Empty when the item may be saved.
    std::optional<MessageBoxRequest> validate() const;
    // OK: moves the working copies into the item and puts back the real action of an item
    // shown as "Other". Returns the box to show when the action stays "Other" (the item is
    // still saved so).
    std::optional<MessageBoxRequest> finish();

  private:
    // The working copy a field is; null for a field of the item.
    const std::string* copyOf(ItemField field) const;
    std::string* copyOf(ItemField field);

    ScriptingRecord item_;
    std::string shownAction_;
    std::string realAction_;  // (20)
};

}  // namespace qv
