// Field lists of the delimited operations.
#include "exchange/delimited_operations.h"

#include "store/table_catalog.h"

namespace qv {

namespace {

// Keeps the order of the names, which becomes the order of the import targets: "C_:" and "Fax"
// give "C_:Fax".
std::vector<std::string> prefixed(const std::string& prefix,
                                  std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* name : names) out.push_back(prefix + name);
    return out;
}

DelimitedOperation scheduleOperation() {
    // The values follow the member order of DelimitedOperation. The two empty braces are offered
    // and importTargets, both filled below.
    DelimitedOperation op{DelimitedTable::Schedule,
                          &scheduleTable(),
                          static_cast<int>(ScheduleKey::KeyCategoryDate),
                          {},
                          {},
                          "ExportSchedule",
                          "ImportSchedule",
                          "Schedule"};
    // The order of the add() calls is the order in which fields are offered for export, and the
    // import targets below are copied from it. Moving a call therefore changes both lists.
    auto add = [&op](const char* name, const char* picture) {
        op.offered.push_back({std::string("SCH:") + name, picture});
    };
    add("TaskType", "@s20");
    add("Category", "@s20");
    add("Description", "@s40");
    add("Command", "@s255");
    add("Path", "@s255");
    add("ScheduleType", "@s20");
    for (const char* day :
         {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
        add(day, "@n3");
    add("Every", "@n6");
    for (const char* name :
         {"Every1st", "Every2nd", "Every3rd", "Every4th", "EveryLast", "LastDayofMonth"})
        add(name, "@n3");
    add("EveryType", "@s20");
    add("Date", "@d6b");
    add("Time", "@t3b");
    add("LastRunDate", "@d6b");
    add("LastRunTime", "@t3b");
    add("SkipNextTime", "@n3");
    add("Alarm", "@n3");
    add("AlarmFile", "@s254");
    add("AdvanceWarnDate", "@d6b");
    add("AdvanceWarnTime", "@t3b");
    for (const char* name :
         {"AdvanceWarned", "Warn", "SkipIfMissed", "NoHistory", "UserSkip", "Disabled", "Skipped"})
        add(name, "@n3");
    add("ShiftType", "@s20");
    for (const char* name : {"ExceptWeekends", "ExceptWeekdays", "ExceptHolidays", "ExceptTime"})
        add(name, "@n3");
    // These two lack the trailing b of the other times. Reading and writing values makes no
    // difference between them, since namedPicture() reduces "@t3" and "@t3b" alike to "t3".
    add("ExceptTimeBegin", "@t3");
    add("ExceptTimeEnd", "@t3");
    // pictureKind() looks at the letter alone, so this is a number like "@n3"; the sign and the
    // width do not change what is written to the file.
    add("ExceptionLink", "@n-13");
    // The user field can be filled by an import but is not offered for export. Being first, it
    // moves the others by one: "SCH:TaskType" is offered at index 0 and is target 1.
    op.importTargets.push_back("SCH:User");
    for (const DelimitedColumn& column : op.offered) op.importTargets.push_back(column.field);
    return op;
}

// Export and import have separate lists here, because their orders differ: the notes come first in
// the export and last among the targets. A new field has to be entered in both.
DelimitedOperation contactsOperation() {
    DelimitedOperation op{DelimitedTable::Contacts,
                          &contactTable(),
                          static_cast<int>(ContactKey::KeyClientID),
                          {},
                          {},
                          "ExportContacts",
                          "ImportContacts",
                          "Contact"};
    auto add = [&op](const char* name, const char* picture) {
        op.offered.push_back({std::string("C_:") + name, picture});
    };
    add("Notes", "@s255");
    add("LastName", "@s30");
    add("FirstName", "@s20");
    add("AddressLine1", "@s30");
    add("AddressLine2", "@s30");
    add("AddressLine3", "@s30");
    add("PostalCode", "@s10");
    add("WorkDayPhone", "@s20");
    add("HomeEveningPhone", "@s20");
    add("Fax", "@s20");
    add("OtherPhone", "@s20");
    add("Email", "@s40");
    add("WebSite", "@s60");
    add("ContactCategory", "@s20");
    // Replaces the empty list as a whole. As in the schedule, the user field is a target without
    // being offered.
    op.importTargets =
        prefixed("C_:", {"User", "LastName", "FirstName", "AddressLine1", "AddressLine2",
                         "AddressLine3", "PostalCode", "WorkDayPhone", "HomeEveningPhone", "Fax",
                         "OtherPhone", "Email", "WebSite", "ContactCategory", "Notes"});
    return op;
}

// The offered fields are complete in the initializer, and the targets are the same names in the
// same order, with no user field added.
DelimitedOperation todoOperation() {
    DelimitedOperation op{DelimitedTable::Todo,
                          &todoTable(),
                          static_cast<int>(TodoKey::KeyCategory),
                          {{"TDO:Done", "@n1"},
                           {"TDO:Priority", "@n2"},
                           {"TDO:Category", "@s20"},
                           {"TDO:ToDo", "@s80"},
                           {"TDO:CompletionDate", "@d3"},
                           {"TDO:CompletionTime", "@t3"},
                           {"TDO:Notes", "@s255"},
                           {"TDO:Resolution", "@s255"}},
                          {},
                          "ExportTodo",
                          "ImportTodo",
                          "Todo"};
    for (const DelimitedColumn& column : op.offered) op.importTargets.push_back(column.field);
    return op;
}

}  // namespace

// The first call builds the three operations, whichever is asked for, and later calls return the
// same objects. They live until the program ends, which lets ImportAssignment and DelimitedImport
// hold references to them. The initialization of function-local statics is thread-safe in C++.
const DelimitedOperation& delimitedOperation(DelimitedTable which) {
    static const DelimitedOperation schedule = scheduleOperation();
    static const DelimitedOperation contacts = contactsOperation();
    static const DelimitedOperation todo = todoOperation();
    switch (which) {
        case DelimitedTable::Schedule:
            return schedule;
        case DelimitedTable::Contacts:
            return contacts;
        case DelimitedTable::Todo:
            // Leaves the switch for the return below, which also gives every path through the
            // function a result.
            break;
    }
    return todo;
}

}  // namespace qv
