// The one table of script actions. Each row holds everything an action is: its stored text,
// the item fields it uses, which of them its script file line carries and in what order, its
// description (the script list, the status text) and its details in the printed script, its
// page in the item form, and the runner's step that performs it. The runner, DescribeItem,
// the script file format, the item form and the script report all look an action up here,
// so an action is added by adding its row.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/item_member.h"
#include "script/script_action_pages.h"
#include "script/script_actions.h"

namespace qv {

class ScriptRunner;

// A text made from an item: its description, or its details in the printed script.
using ItemText = std::string (*)(const ScriptItem& item);
// Performs the head of the queue; `entry` is the head's copy, which the step may rewrite.
using RunStep = void (ScriptRunner::*)(ScriptQueueEntry& entry);

struct ScriptActionRow {
    ScriptAction action;
    std::string_view text;  // as SCR:Action stores it and a script file line's type writes it
    // The item fields the action uses; the first `fileColumns` of them are the columns of its
    // script file line, in order.
    std::span<const ItemMember> fields;
    // None: the action has no script file line (queue-only actions, unknown texts).
    std::optional<std::size_t> fileColumns;
    ItemText describe;
    ItemText reportDetails;
    const ScriptActionPage* page;  // null: the form does not offer the action
    RunStep run;

    std::span<const ItemMember> columns() const { return fields.first(fileColumns.value_or(0)); }
};

// One row per ScriptAction, in the order of the enum (Other last: any text no action has).
extern const std::array<ScriptActionRow, static_cast<std::size_t>(ScriptAction::Other) + 1>
    kScriptActionTable;

inline const ScriptActionRow& scriptActionRow(ScriptAction action) {
    return kScriptActionTable[static_cast<std::size_t>(action)];
}
inline const ScriptActionRow& scriptActionRow(const ScriptItem& item) {
    return scriptActionRow(scriptActionOf(item));
}

}  // namespace qv
