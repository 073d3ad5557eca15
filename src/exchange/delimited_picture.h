// The display pictures of delimited files ("@s20", "@n3", "@d6b", "@t3b", "@N30.9"): what kind
// of value a picture writes, and a value's text written or read back through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/table_descriptor.h"

namespace qv {

enum class PictureKind { Text, Number, Date, Time, Other };

// The kind from the letter after "@" (S/s text, N/n number, D/d date, T/t time).
PictureKind pictureKind(std::string_view picture);
// A picture must begin with "@".
bool isValidPicture(std::string_view picture);
// "Alpha-num" for text pictures, "Numeric" for number pictures, else the picture itself.
std::string pictureKindLabel(std::string_view picture);

// A field or memo of a table with the picture it is written or read through, looked up once
// for a whole pass.
struct PicturedField {
    const FieldDescriptor* field = nullptr;  // null for a memo or an unknown name
    const MemoDescriptor* memo = nullptr;
    PictureKind kind = PictureKind::Other;
    std::string named;  // the named picture behind a date or time picture: "@d6b" -> "d6"
};
PicturedField resolvePicturedField(const TableDescriptor& table, std::string_view fieldName,
                                   std::string_view picture);

// Appends one field or memo of a record written through its picture, quoted or not as the
// file wants it: texts and dates quoted, numbers as plain digits.
void appendDelimitedValue(std::string& line, const void* record, const PicturedField& field);
std::string writeDelimitedValue(const void* record, const TableDescriptor& table,
                                std::string_view fieldName, std::string_view picture);

// Stores a column's text in a field or memo. Text and number pictures store the text as it is
// (a number field takes the number its leading digits spell); date and time pictures convert
// the text first, reading the ISO date and the 24-hour time beside the picture. False when a
// date or time text does not fit.
bool readDelimitedValue(void* record, const PicturedField& field, const std::string& text);
bool readDelimitedValue(void* record, const TableDescriptor& table, std::string_view fieldName,
                        std::string_view picture, const std::string& text);

}  // namespace qv
