// Generic access to records through their descriptors.
#include "store/table_descriptor.h"

#include <cstring>

#include "core/fixed_text.h"

namespace qv {
namespace {

// Reads and writes record structs through byte offsets held in descriptors, so generic code can
// handle a record without knowing its struct. Typed access rests on the two member templates, and
// FieldAccess picks the C++ type from the field's kind. sameRecord and fitRecord go through
// FieldAccess for every field and memo. The type chosen must be exactly the one declared at that
// offset, because the casts check nothing.
template <class T>
T& member(void* record, std::size_t offset) {
    return *reinterpret_cast<T*>(static_cast<char*>(record) + offset);
}

template <class T>
const T& member(const void* record, std::size_t offset) {
    return *reinterpret_cast<const T*>(static_cast<const char*>(record) + offset);
}

// Returns the first match in declaration order. The length test compares the whole stored name
// with the asked name less its trailing blanks, so "SCH:Date  " finds "SCH:Date".
template <class Items>
int indexByName(const Items& items, std::string_view fullName) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (sameTextNoCase(items[i].name, fullName) &&
            items[i].name.size() == withoutTrailingBlanks(fullName).size())
            return static_cast<int>(i);
    return -1;
}

// Memos are cut at a byte maximum; never split a UTF-8 character.
std::string fitMemo(std::string text, std::size_t maximum) {
    if (text.size() <= maximum) return text;
    // text[end] is the first byte to be dropped, and it exists because the text is longer than the
    // maximum. While it is a continuation byte the cut would fall inside a character, so it moves
    // left. With a maximum of 5, "abcdé" has 6 bytes; byte 5 continues the é, so end becomes 4 and
    // "abcd" remains.
    std::size_t end = maximum;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

bool isTextKind(FieldKind kind) {
    return kind == FieldKind::Text || kind == FieldKind::ZeroText;
}

int TableDescriptor::fieldIndex(std::string_view fullName) const {
    return indexByName(fields, fullName);
}

int TableDescriptor::memoIndex(std::string_view fullName) const {
    return indexByName(memos, fullName);
}

int TableDescriptor::keyIndex(std::string_view fullName) const {
    return indexByName(keys, fullName);
}

std::string TableDescriptor::fullName(std::string_view path) const {
    std::string out(path);
    out += '!';
    out += containerName;
    return out;
}

// Widens every numeric kind to 64 bits so callers handle a single number type. A text field gives
// 0 rather than an error.
std::int64_t FieldAccess::number(const void* record, const FieldDescriptor& field) {
    switch (field.kind) {
        case FieldKind::Int16:
            return member<std::int16_t>(record, field.offset);
        case FieldKind::Byte:
            return member<std::uint8_t>(record, field.offset);
        case FieldKind::Int32:
        case FieldKind::Date:
        case FieldKind::Time:
            return member<std::int32_t>(record, field.offset);
        case FieldKind::Text:
        case FieldKind::ZeroText:
            break;
    }
    return 0;
}

// The value is narrowed to the member's size without a range check: 300 stored in a Byte field
// becomes 44. Text fields are left untouched.
void FieldAccess::setNumber(void* record, const FieldDescriptor& field, std::int64_t value) {
    switch (field.kind) {
        case FieldKind::Int16:
            member<std::int16_t>(record, field.offset) = static_cast<std::int16_t>(value);
            break;
        case FieldKind::Byte:
            member<std::uint8_t>(record, field.offset) = static_cast<std::uint8_t>(value);
            break;
        case FieldKind::Int32:
        case FieldKind::Date:
        case FieldKind::Time:
            member<std::int32_t>(record, field.offset) = static_cast<std::int32_t>(value);
            break;
        case FieldKind::Text:
        case FieldKind::ZeroText:
            break;
    }
}

// The reference points into the record itself, so it shows later changes to the field and ends
// with the record.
const std::string& FieldAccess::text(const void* record, const FieldDescriptor& field) {
    return member<std::string>(record, field.offset);
}

void FieldAccess::setText(void* record, const FieldDescriptor& field, std::string value) {
    member<std::string>(record, field.offset) = std::move(value);
}

const std::string& FieldAccess::memo(const void* record, const MemoDescriptor& memo) {
    return member<std::string>(record, memo.offset);
}

void FieldAccess::setMemo(void* record, const MemoDescriptor& memo, std::string value) {
    member<std::string>(record, memo.offset) = std::move(value);
}

// Trailing blanks are removed so that a padded text and its trimmed form give the same key value.
KeyValue FieldAccess::value(const void* record, const FieldDescriptor& field) {
    if (isTextKind(field.kind)) return std::string(withoutTrailingBlanks(text(record, field)));
    return number(record, field);
}

// Accepts a value of the other type and converts it: the number 42 goes into a text field as "42".
void FieldAccess::setValue(void* record, const FieldDescriptor& field, const KeyValue& value) {
    if (isTextKind(field.kind)) {
        if (const auto* s = std::get_if<std::string>(&value))
            setText(record, field, *s);
        else
            setText(record, field, std::to_string(std::get<std::int64_t>(value)));
    } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
        setNumber(record, field, *n);
    } else {
        // atoll reads leading digits only, so "12ab" stores 12 and a text without a leading number
        // stores 0.
        setNumber(record, field, std::atoll(std::get<std::string>(value).c_str()));
    }
}

bool sameRecord(const TableDescriptor& table, const void* a, const void* b) {
    for (const auto& field : table.fields) {
        if (isTextKind(field.kind)) {
            if (!sameText(FieldAccess::text(a, field), FieldAccess::text(b, field))) return false;
        } else if (FieldAccess::number(a, field) != FieldAccess::number(b, field)) {
            return false;
        }
    }
    // Memos are compared byte for byte, so unlike text fields they differ when only a trailing
    // blank does.
    for (const auto& memo : table.memos)
        if (FieldAccess::memo(a, memo) != FieldAccess::memo(b, memo)) return false;
    return true;
}

void fitRecord(const TableDescriptor& table, void* record) {
    for (const auto& field : table.fields) {
        if (!isTextKind(field.kind)) continue;
        const std::string& text = FieldAccess::text(record, field);
        // A ZeroText field gives up one place of its width: width 10 holds at most 9.
        std::size_t width = field.kind == FieldKind::ZeroText ? field.width - 1 : field.width;
        // Most texts already fit: leave them alone rather than copy every field of every write.
        if (text.size() <= width && (text.empty() || text.back() != ' ')) continue;
        FieldAccess::setText(record, field, fitText(text, width));
    }
    // Memos are only shortened; trailing blanks in them are kept.
    for (const auto& memo : table.memos) {
        if (FieldAccess::memo(record, memo).size() <= memo.maximum) continue;
        FieldAccess::setMemo(record, memo, fitMemo(FieldAccess::memo(record, memo), memo.maximum));
    }
}

}  // namespace qv
