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

// One field or memo of a record written through a picture, quoted or not as the file wants
// it: texts and dates quoted, numbers as plain digits.
std::string writeDelimitedValue(const void* record, const TableDescriptor& table,
                                std::string_view fieldName, std::string_view picture);

// Stores a column's text in a field or memo. Text and number pictures store the text as it is
// (a number field takes the number its leading digits spell); date and time pictures convert
// the text first. False when a date or time text does not fit its picture.
bool readDelimitedValue(void* record, const TableDescriptor& table, std::string_view fieldName,
                        std::string_view picture, const std::string& text);

}  // namespace qv
