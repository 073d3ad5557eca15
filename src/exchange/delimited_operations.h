// The six delimited operations: which table each reads or fills, in which order, the fields
// an export offers with their default pictures, and the target fields of an import.
#pragma once

#include <string>
#include <vector>

#include "store/table_descriptor.h"

namespace qv {

struct DelimitedColumn {
    std::string field;    // full field or memo name, "SCH:Date"
    std::string picture;  // "@d6b"
};

enum class DelimitedTable { Schedule, Contacts, Todo };

struct DelimitedOperation {
    DelimitedTable which;
    const TableDescriptor* table;
    int orderKey;                            // export reading order
    std::vector<DelimitedColumn> offered;    // export fields with default pictures
    std::vector<std::string> importTargets;  // import target fields, in order
    std::string exportPlacement;             // "ExportSchedule"
    std::string importPlacement;             // "ImportSchedule"
    std::string tableLabel;                  // "Schedule", "Contact", "Todo"
};

const DelimitedOperation& delimitedOperation(DelimitedTable which);

}  // namespace qv
