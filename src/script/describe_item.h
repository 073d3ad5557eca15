// The one-line description of a script item, shown in the script list and the status text.
#pragma once

#include <string>

#include "script/script_queue_entry.h"

namespace qv {

inline constexpr std::size_t kDescribeItemWidth = 128;

// At most 128 characters; blank for actions that carry nothing worth showing ("...End If",
// "Exit Script", "Send Email", the end marker, unknown actions).
std::string DescribeItem(const ScriptItem& item);

// DescribeItem of a queued entry, which describes an "If Time Elapsed..." by its seconds
// rather than the deadline its copy holds while queued.
std::string DescribeItem(const ScriptQueueEntry& entry);

}  // namespace qv
