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
    // The character after "@" is kept whatever it is, then digits up to the first other character:
    // "@N30.9" gives "N30". A picture shorter than two characters gives an empty name.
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

// strtoll stops at the first character that is not part of a number, so "12.75" gives 12, while
// blank text or "abc" gives 0. A number too large for 64 bits becomes the nearest limit.
std::int64_t leadingNumber(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    return std::strtoll(begin, nullptr, 10);
}

// 1959-10-31: four digits of year, then month and day after dashes.
bool isoDateForm(std::string_view text) {
    // Eight characters is the shortest form, as in "1959-1-3". The length test must come first,
    // since the loop and the dash test index up to begin + 4 without another check. Month and day
    // are left for the date parser to judge.
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos || text.size() < begin + 8) return false;
    for (std::size_t i = begin; i < begin + 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return text[begin + 4] == '-' && text.find('-', begin + 5) != std::string_view::npos;
}

}  // namespace

PictureKind pictureKind(std::string_view picture) {
    // The size test guards picture[1]; a lone "@" is Other.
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
    // Looser than pictureKind: "@" or "@x" passes here and is then handled as Other.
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

PicturedField resolvePicturedField(const TableDescriptor& table, std::string_view fieldName,
                                   std::string_view picture) {
    PicturedField out;
    out.kind = pictureKind(picture);
    out.named = namedPicture(picture);
    // Memos are searched before fields, so a name found in both resolves to the memo. An unknown
    // name leaves both pointers null. The pointers lead into the table, which must outlive the
    // result.
    const int memo = table.memoIndex(fieldName);
    if (memo >= 0) {
        out.memo = &table.memos[static_cast<std::size_t>(memo)];
        return out;
    }
    const int index = table.fieldIndex(fieldName);
    if (index >= 0) out.field = &table.fields[static_cast<std::size_t>(index)];
    return out;
}

void appendDelimitedValue(std::string& line, const void* record, const PicturedField& pictured) {
    // A memo is written as quoted text whatever its picture, so the kind is not looked at.
    if (pictured.memo) {
        line += quoteDelimited(
            cutToCharacters(FieldAccess::memo(record, *pictured.memo), kDelimitedValueLimit));
        return;
    }
    if (!pictured.field) {
        // An unknown name still writes an empty quoted value, which keeps the columns after it in
        // their places.
        line += "\"\"";
        return;
    }
    const FieldDescriptor& field = *pictured.field;
    if (isTextKind(field.kind)) {
        const std::string& text = FieldAccess::text(record, field);
        const std::string cut = characterCount(text) > kDelimitedValueLimit
                                    ? cutToCharacters(text, kDelimitedValueLimit)
                                    : text;
        // quoteDelimited drops trailing blanks itself; a value written bare has to lose them here.
        if (pictured.kind == PictureKind::Number) {
            line += withoutTrailingBlanks(cut);
        } else {
            line += quoteDelimited(cut);
        }
        return;
    }
    const std::int64_t number = FieldAccess::number(record, field);
    switch (pictured.kind) {
        case PictureKind::Number:
            line += std::to_string(number);
            return;
        case PictureKind::Date:
            line += quoteDelimited(formatDatePicture(static_cast<Date>(number), pictured.named));
            return;
        case PictureKind::Time:
            line += quoteDelimited(formatTimePicture(static_cast<Time>(number), pictured.named));
            return;
        default:
            // A number field under a text or unknown picture is written as quoted digits: 42 under
            // "@s20" becomes "42" with its marks.
            line += quoteDelimited(std::to_string(number));
            return;
    }
}

std::string writeDelimitedValue(const void* record, const TableDescriptor& table,
                                std::string_view fieldName, std::string_view picture) {
    std::string out;
    appendDelimitedValue(out, record, resolvePicturedField(table, fieldName, picture));
    return out;
}

bool readDelimitedValue(void* record, const TableDescriptor& table, std::string_view fieldName,
                        std::string_view picture, const std::string& text) {
    return readDelimitedValue(record, resolvePicturedField(table, fieldName, picture), text);
}

// The record is changed only once the text has converted, so a false return leaves the field with
// its earlier value.
bool readDelimitedValue(void* record, const PicturedField& pictured, const std::string& text) {
    if (pictured.memo) {
        FieldAccess::setMemo(record, *pictured.memo, cutToCharacters(text, kDelimitedValueLimit));
        return true;
    }
    if (!pictured.field) return false;
    const FieldDescriptor& field = *pictured.field;
    if (isTextKind(field.kind)) {
        // The store cuts texts to their widths as it writes them.
        FieldAccess::setText(record, field, text);
        return true;
    }
    std::int64_t value = 0;
    // Beside its picture a date reads in the ISO form 1959-10-31 and a time as 24-hour
    // 17:05 or 17:05:30, the forms other programs write.
    if (pictured.kind == PictureKind::Date) {
        // The column's own picture is tried first, so text that fits both forms is read its way.
        // The form test keeps other text that failed the picture from being tried as "d19".
        auto date = parseDatePicture(text, pictured.named);
        if (!date && isoDateForm(text)) date = parseDatePicture(text, "d19");
        if (!date) return false;
        value = *date;
    } else if (pictured.kind == PictureKind::Time) {
        auto time = parseTimePicture(text, pictured.named);
        if (!time) time = parseTimePicture(text, "t3");
        if (!time) return false;
        value = *time;
    } else {
        // Number, text and unknown pictures all end here, and none is refused: "n/a" stores 0.
        value = leadingNumber(text);
    }
    FieldAccess::setNumber(record, field, value);
    return true;
}

}  // namespace qv
