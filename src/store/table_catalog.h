// The descriptors of every table and layout, the keys of each table by name, and the link
// from a record type to its main table (RecordTraits).
#pragma once

#include <vector>

#include "store/records.h"
#include "store/table_descriptor.h"

namespace qv {

// Keys in the order of TableDescriptor::keys. A synchronisation copy keeps the order of its
// main table (SyncScripting holds only KeyID).
enum class ScheduleKey : int {
    KeyID,
    KeyUser,
    KeyDate,
    KeyUserDate,
    KeyCategory,
    KeyCategoryDate,
    KeyTaskName,
    KeyTaskType,
    KeyTaskDate,
    KeyDateEnabled,
    KeyAdvanced,
    KeyUserAdvanced,
    KeyOriginalID,
};
enum class ScriptingKey : int { KeyID, KeyEmail };
enum class CategoriesKey : int { KeyCategory };
enum class TodoKey : int { KeyDone, KeyPriority, KeyToDo, KeyCategory };
enum class ContactKey : int {
    KeyClientID,
    KeyUserClientID,
    KeyLastName,
    KeyFirstName,
    KeyWorkPhone,
    KeyHomePhone,
    KeyFaxNumber,
    KeyEmail,
    KeyCategory,
};
enum class ContactCategoriesKey : int { KeyContactCategories };
enum class LinkKey : int { KeyClient, KeySchedule };
enum class WindowLookupKey : int { KeyTitle, KeyDate };
enum class ClipboardKey : int { KeyClipDate, KeyClipHash };
enum class HolidaysKey : int { KeyHolidayDate };
enum class MessagesKey : int { KeyEmailID, KeyContact, KeySubject, KeyLastDateSent };
enum class ConfigurationKey : int { KeyDataType };
enum class TagFileKey : int { PtrKey, ValKey };
enum class TagFilePKey : int { PosKey, ValKey };

// Tables of the main store QV97.
const TableDescriptor& scheduleTable();
const TableDescriptor& scriptingTable();
const TableDescriptor& categoriesTable();
const TableDescriptor& todoTable();
const TableDescriptor& contactTable();
const TableDescriptor& contactCategoriesTable();
const TableDescriptor& linkTable();
const TableDescriptor& windowLookupTable();
const TableDescriptor& clipboardTable();
const TableDescriptor& holidaysTable();
const TableDescriptor& messagesTable();
const TableDescriptor& configurationTable();
// Tables of a synchronisation file.
const TableDescriptor& syncScheduleTable();
const TableDescriptor& syncScriptingTable();
const TableDescriptor& syncTodoTable();
// Tag tables, one file each ("TagFile_", "TagFileP").
const TableDescriptor& tagFileTable();
const TableDescriptor& tagFilePTable();
// The line of a script file: a layout with no keys, never stored in a table.
const TableDescriptor& scriptLineLayout();

// The twelve tables of QV97, in the order of their registration at start-up.
const std::vector<const TableDescriptor*>& mainStoreTables();
// The three tables of a synchronisation file.
const std::vector<const TableDescriptor*>& syncFileTables();
// A main or synchronisation table by its name ("Schedule", "SyncTodo"); nullptr when unknown.
const TableDescriptor* tableByName(std::string_view name);

// The main table of each record type and the enum naming its keys.
template <class R>
struct RecordTraits;

#define QV_RECORD_TRAITS(RecordType, KeyType, descriptorFunction)                   \
    template <>                                                                     \
    struct RecordTraits<RecordType> {                                               \
        using Key = KeyType;                                                        \
        static const TableDescriptor& descriptor() { return descriptorFunction(); } \
    }

QV_RECORD_TRAITS(ScheduleRecord, ScheduleKey, scheduleTable);
QV_RECORD_TRAITS(ScriptingRecord, ScriptingKey, scriptingTable);
QV_RECORD_TRAITS(CategoriesRecord, CategoriesKey, categoriesTable);
QV_RECORD_TRAITS(TodoRecord, TodoKey, todoTable);
QV_RECORD_TRAITS(ContactRecord, ContactKey, contactTable);
QV_RECORD_TRAITS(ContactCategoriesRecord, ContactCategoriesKey, contactCategoriesTable);
QV_RECORD_TRAITS(LinkRecord, LinkKey, linkTable);
QV_RECORD_TRAITS(WindowLookupRecord, WindowLookupKey, windowLookupTable);
QV_RECORD_TRAITS(ClipboardRecord, ClipboardKey, clipboardTable);
QV_RECORD_TRAITS(HolidaysRecord, HolidaysKey, holidaysTable);
QV_RECORD_TRAITS(MessagesRecord, MessagesKey, messagesTable);
QV_RECORD_TRAITS(ConfigurationRecord, ConfigurationKey, configurationTable);
QV_RECORD_TRAITS(TagFileRecord, TagFileKey, tagFileTable);
QV_RECORD_TRAITS(TagFilePRecord, TagFilePKey, tagFilePTable);

#undef QV_RECORD_TRAITS

}  // namespace qv
