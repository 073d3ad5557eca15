// Identities of tasks, contacts and messages: reserving one when an add-form opens (three
// attempts, then "Auto Increment Error" with Retry and Cancel), and adding a record outside a
// form under the next free identity.
#pragma once

#include "platform/prompter.h"
#include "store/table.h"
#include "store/table_cursor.h"

namespace qv {

enum class [[nodiscard]] ReserveResult {
    Reserved,   // the record is added with its identity and is the current record
    Cancelled,  // the user chose Cancel after failed attempts; nothing was left behind
    Failed,     // the highest identity could not be read (a warning was shown)
};

// The highest identity of the table's identity key plus 1 (1 for an empty table); 0 and the
// error in the store when the read fails.
std::int32_t nextIdentity(TableCursor& table);

// Clears the buffer to `defaults`, sets the next identity and adds the record at once.
ReserveResult ReserveIdentity(TableCursor& table, const void* defaults, Prompter& prompter);

template <class R>
ReserveResult ReserveIdentity(Table<R>& table, const R& defaults, Prompter& prompter) {
    return ReserveIdentity(table.cursor(), &defaults, prompter);
}

// Adds the buffer under the highest identity plus 1, raised by 1 while the identity key
// reports a duplicate (the rule for tasks copied or received). The buffer's identity field is
// set to the identity used.
StoreCode addWithNextIdentity(TableCursor& table);

template <class R>
StoreCode addWithNextIdentity(Table<R>& table) {
    return addWithNextIdentity(table.cursor());
}

}  // namespace qv
