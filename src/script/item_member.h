// One stored field of a script item, named by its member: a text with the width the Scripting
// table gives it, or a whole number. The action table lists an action's fields so; the file
// columns, the form and the table tests read and write items through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/script_queue_entry.h"

namespace qv {

struct ItemMember {
    std::string ScriptItem::*text = nullptr;
    std::int32_t ScriptItem::*number = nullptr;
    std::size_t width = 0;  // of a text

    friend bool operator==(const ItemMember&, const ItemMember&) = default;
};

constexpr ItemMember textMember(std::string ScriptItem::*member, std::size_t width) {
    return {member, nullptr, width};
}
constexpr ItemMember numberMember(std::int32_t ScriptItem::*member) {
    return {nullptr, member, 0};
}

// The widths of the Scripting table's text fields.
inline constexpr std::size_t kItemLongText = 255;
inline constexpr std::size_t kItemShortText = 20;
inline constexpr std::size_t kItemDdeText = 80;

}  // namespace qv
