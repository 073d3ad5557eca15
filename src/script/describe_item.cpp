// DescribeItem: the description the action table gives an item, cut to its width.
#include "script/describe_item.h"

#include "core/fixed_text.h"
#include "script/script_action_table.h"

namespace qv {

std::string DescribeItem(const ScriptItem& item) {
    return fitText(scriptActionRow(item).describe(item), kDescribeItemWidth);
}

std::string DescribeItem(const ScriptQueueEntry& entry) {
    if (scriptActionOf(entry.item) != ScriptAction::IfTimeElapsed) {
        return DescribeItem(entry.item);
    }
    ScriptItem written = entry.item;
    written.TimeElapsed = entry.elapsedSeconds;
    return DescribeItem(written);
}

}  // namespace qv
