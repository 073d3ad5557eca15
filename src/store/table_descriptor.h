// How a table is described once for everything generic: its fields (full name, kind, width,
// place in the record struct), memos, keys and groups. SQL, structure upgrades, synchronisation
// copies, import/export field lists and searches all work from a TableDescriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv {

enum class FieldKind {
    Text,      // Text n: blank-padded, compared without trailing blanks (std::string)
    ZeroText,  // Zero-text n: at most n - 1 characters (std::string)
    Int32,     // std::int32_t
    Int16,     // std::int16_t
    Byte,      // std::uint8_t (flags and small numbers)
    Date,      // qv::Date (std::int32_t)
    Time,      // qv::Time (std::int32_t)
};

bool isTextKind(FieldKind kind);

struct FieldDescriptor {
    std::string name;  // full name, "SCH:Date"
    FieldKind kind = FieldKind::Int32;
    int width = 0;       // characters for texts, bytes for numbers
    std::size_t offset;  // where the member lives in the record struct
    std::string column;  // the name without its prefix: "Date"
    // The values a form offers for a text that is a choice ("Run Program", "Display Message",
    // ...), in the form's order; empty for free text and numbers.
    std::vector<std::string> options;
};

struct MemoDescriptor {
    std::string name;         // full name, "SCH:Message"
    std::size_t maximum = 0;  // bytes
    std::size_t offset;
    std::string column;
};

struct KeyDescriptor {
    std::string name;             // full name, "SCH:KeyDateEnabled"
    std::vector<int> components;  // indexes into TableDescriptor::fields, in key order
    bool unique = false;
    bool primary = false;
    bool noCase = false;      // text components ignore letter case
    std::string description;  // what the duplicate-key warning names ("By System ID")
};

// A named run of consecutive fields copied or cleared as one unit.
struct GroupDescriptor {
    std::string name;  // "SCH:AdvancedWarning"
    int first = 0;     // index of the first field
    int count = 0;
};

// A key value given to a look-up or positioning: numbers for number fields, texts for texts.
using KeyValue = std::variant<std::int64_t, std::string>;
using KeyValues = std::vector<KeyValue>;

struct TableDescriptor {
    std::string name;           // "Schedule"
    std::string prefix;         // "SCH:"
    std::string containerName;  // name inside the store file: "s"
    int version = 1;            // structure version
    int recordLength = 0;       // documented length of the fixed part, bytes
    std::vector<FieldDescriptor> fields;
    std::vector<MemoDescriptor> memos;
    std::vector<KeyDescriptor> keys;
    std::vector<GroupDescriptor> groups;
    int identityField = -1;  // field holding the identity (SCH:ID...), -1 when none
    int identityKey = -1;    // key ordering by the identity, -1 when none
    // A new, empty record of the table's struct, for generic code that needs a buffer.
    std::shared_ptr<void> (*newRecord)() = nullptr;
    // Copies one record of the table's struct over another.
    void (*copyRecord)(void* to, const void* from) = nullptr;
    // Values of the first field that the table holds when it is created ("General").
    std::vector<std::string> initialValues;
    // A text field whose values another table lists in its first field: a record added to
    // the main store with a value the list lacks (letter case ignored) adds the value to the
    // list first, so every way a task or to-do arrives registers its category.
    struct ListedField {
        int field = -1;
        const TableDescriptor& (*list)() = nullptr;
    };
    std::vector<ListedField> listedFields;

    // Index of a field, memo or key by its full name (letter case ignored); -1 when absent.
    int fieldIndex(std::string_view fullName) const;
    int memoIndex(std::string_view fullName) const;
    int keyIndex(std::string_view fullName) const;
    // "Schedule" -> the store's full name of the table inside a file at `path`.
    std::string fullName(std::string_view path) const;
};

// Reading and writing a member of a record through its descriptor.
struct FieldAccess {
    static std::int64_t number(const void* record, const FieldDescriptor& field);
    static void setNumber(void* record, const FieldDescriptor& field, std::int64_t value);
    static const std::string& text(const void* record, const FieldDescriptor& field);
    static void setText(void* record, const FieldDescriptor& field, std::string value);
    static const std::string& memo(const void* record, const MemoDescriptor& memo);
    static void setMemo(void* record, const MemoDescriptor& memo, std::string value);
    // The field's value as a key value (texts without trailing blanks).
    static KeyValue value(const void* record, const FieldDescriptor& field);
    static void setValue(void* record, const FieldDescriptor& field, const KeyValue& value);
};

// True when every field and memo of the two records holds the same value (texts compared
// without trailing blanks).
bool sameRecord(const TableDescriptor& table, const void* a, const void* b);
// Cuts texts to their widths, removes trailing blanks and cuts memos to their maximum, as the
// store would write them.
void fitRecord(const TableDescriptor& table, void* record);

}  // namespace qv
