// Which task or To Do item each imported iCalendar UID became, so importing a file again
// updates them instead of adding them twice, and the UIDs the export gives tasks: the one a
// task was imported under, else "task-<SCH:ID>@<mark>.quillvane" with this store's own mark, so
// an export read back into the same store names its tasks and one from another store never
// does. The pairs and the mark live in the main store's side table (UidSideTable). `text` is the
// task's description or the To Do item's text as the import wrote it: a record that no longer holds
// it (deleted, and its identity or row taken by another) is not written over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/store.h"
#include "store/uid_side_table.h"

namespace qv::ical {

enum class UidKind { Task, ToDo };

struct ImportedRecord {
    std::int64_t record = 0;          // the task's SCH:ID, the To Do item's row
    std::optional<std::string> text;  // as imported; nothing for a task this store exported
};

class ImportedUids {
  public:
    // Inside the import's transaction: the side table is created with it.
    explicit ImportedUids(Store& store) : table_(store) {}

    // Creates the side table and the store's mark when they are missing.
    StoreCode prepare();
    // What an earlier import of the UID made, else the task this store's export named by it;
    // nothing when it is new.
    std::optional<ImportedRecord> find(const std::string& uid, UidKind kind);
    StoreCode remember(const std::string& uid, UidKind kind, std::int64_t record,
                       const std::string& text);
    // The UID the export gives the task.
    std::string uidOfTask(std::int32_t id);

  private:
    UidSideTable table_;
    std::string mark_;
};

}  // namespace qv::ical
