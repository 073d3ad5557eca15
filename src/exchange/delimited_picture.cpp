// Values written and read through the pictures of delimited files.
#include "exchange/delimited_picture.h"

#include <cctype>
#include <cstdlib>

#include "core/pictures.h"
#include "exchange/delimited_text.h"

namespace qv {

namespace {

// "@d6b" -> "d6", "@t3b" -> "t3": the named picture behind a date or time picture.
std::string namedPicture(std::string_view picture) {
    std::string name;
    for (std::size_t i = 1; i < picture.size(); ++i) {
        const char c = picture[i];
        if (i == 1 || std::isdigit(static_cast<unsigned char>(c))) {
            name += c;
        } else {
            break;
        }
    }
    return name;
}

std::int64_t leadingNumber(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    return std::strtoll(begin, nullptr, 10);
}

}  // namespace

PictureKind pictureKind(std::string_view picture) {
    if (picture.size() < 2 || picture[0] != '@') return PictureKind::Other;
    switch (picture[1]) {
        case 'S':
        case 's':
            return PictureKind::Text;
        case 'N':
        case 'n':
            return PictureKind::Number;
        case 'D':
        case 'd':
            return PictureKind::Date;
        case 'T':
        case 't':
            return PictureKind::Time;
        default:
            return PictureKind::Other;
    }
}

bool isValidPicture(std::string_view picture) {
    return !picture.empty() && picture[0] == '@';
}

std::string pictureKindLabel(std::string_view picture) {
    switch (pictureKind(picture)) {
        case PictureKind::Text:
            return "Alpha-num";
        case PictureKind::Number:
            return "Numeric";
        default:
            return std::string(picture);
    }
}

std::string writeDelimitedValue(const void* record, const TableDescriptor& table,
                                std::string_view fieldName, std::string_view picture) {
    const PictureKind kind = pictureKind(picture);
    const int memo = table.memoIndex(fieldName);
    if (memo >= 0) {
        const std::string& text =
            FieldAccess::memo(record, table.memos[static_cast<std::size_t>(memo)]);
        return quoteDelimited(cutToCharacters(text, kDelimitedValueLimit));
    }
    const int index = table.fieldIndex(fieldName);
    if (index < 0) return "\"\"";
    const FieldDescriptor& field = table.fields[static_cast<std::size_t>(index)];
    if (isTextKind(field.kind)) {
        const std::string value =
            cutToCharacters(FieldAccess::text(record, field), kDelimitedValueLimit);
        if (kind == PictureKind::Number) {
            const std::size_t end = value.find_last_not_of(' ');
            return end == std::string::npos ? std::string{} : value.substr(0, end + 1);
        }
        return quoteDelimited(value);
    }
    const std::int64_t number = FieldAccess::number(record, field);
    switch (kind) {
        case PictureKind::Number:
            return std::to_string(number);
        case PictureKind::Date:
            return quoteDelimited(
                formatDatePicture(static_cast<Date>(number), namedPicture(picture)));
        case PictureKind::Time:
            return quoteDelimited(
                formatTimePicture(static_cast<Time>(number), namedPicture(picture)));
        default:
            return quoteDelimited(std::to_string(number));
    }
}

bool readDelimitedValue(void* record, const TableDescriptor& table, std::string_view fieldName,
                        std::string_view picture, const std::string& text) {
    const int memo = table.memoIndex(fieldName);
    if (memo >= 0) {
        FieldAccess::setMemo(record, table.memos[static_cast<std::size_t>(memo)],
                             cutToCharacters(text, kDelimitedValueLimit));
        return true;
    }
    const int index = table.fieldIndex(fieldName);
    if (index < 0) return false;
    const FieldDescriptor& field = table.fields[static_cast<std::size_t>(index)];
    const PictureKind kind = pictureKind(picture);
    if (isTextKind(field.kind)) {
        // Cut to the field's width by the store's own rule.
        FieldAccess::setText(record, field,
                             cutToCharacters(text, static_cast<std::size_t>(field.width)));
        return true;
    }
    std::int64_t value = 0;
    if (kind == PictureKind::Date) {
        const auto date = parseDatePicture(text, namedPicture(picture));
        if (!date) return false;
        value = *date;
    } else if (kind == PictureKind::Time) {
        const auto time = parseTimePicture(text, namedPicture(picture));
        if (!time) return false;
        value = *time;
    } else {
        value = leadingNumber(text);
    }
    FieldAccess::setNumber(record, field, value);
    return true;
}

}  // namespace qv
