// Opening a table with its warnings: create when missing, rebuild invalid keys on request,
// convert an older structure, and report failures that end the program.
#pragma once

#include <string>

#include "platform/prompter.h"
#include "store/table.h"
#include "store/table_cursor.h"

namespace qv {

struct OpenOutcome {
    StoreCode code = StoreCode::Ok;
    bool fatal = false;    // the program must end
    std::string exitText;  // the short text it ends with ("Disk Error")
    // A message main still has to show before ending; empty when the warning was shown.
    std::string message;
    bool ok() const { return code == StoreCode::Ok && !fatal; }
};

// The message with which the program ends when a table cannot be converted.
inline constexpr const char* kUpgradeNeededText =
    "The databases must be upgraded before using this version.  Consult your documentation for "
    "instructions on this.";

// Opens a store file, showing "Invalid File" for a file written with another owner password
// and "File Access Error" for a file that cannot be opened; both end the program.
OpenOutcome OpenStore(Store& store, const std::string& path, StoreFileKind kind, Prompter& prompter,
                      const StoreOptions& options = {});
// The same for a store where `location` says: its file, or its database on a server (the
// warnings name the server without password).
OpenOutcome OpenStore(Store& store, const StoreLocation& location, StoreFileKind kind,
                      Prompter& prompter, const StoreOptions& options = {});

// Opens the table (raising its use count), showing the warnings of the open algorithm.
OpenOutcome OpenTable(TableCursor& table, Prompter& prompter);

template <class R>
OpenOutcome OpenTable(Table<R>& table, Prompter& prompter) {
    return OpenTable(table.cursor(), prompter);
}

}  // namespace qv
