// A fixed vocabulary stored as text: one table of (value, text) rows per type, so the code
// compares values while the records, files and peers keep the texts.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <string_view>

#include "core/fixed_text.h"

namespace qv {

template <typename Value>
struct TextRow {
    Value value;
    std::string_view text;
};

// The value whose text `text` is (trailing blanks aside, as the fixed-width fields hold them);
// `other` for a text the table does not hold.
template <typename Value, std::size_t N>
Value valueOfText(const std::array<TextRow<Value>, N>& table, std::string_view text, Value other) {
    const std::string_view trimmed = withoutTrailingBlanks(text);
    for (const TextRow<Value>& row : table)
        if (row.text == trimmed) return row.value;
    return other;
}

// The stored text of `value`; empty for a value the table does not hold.
template <typename Value, std::size_t N>
std::string_view textOfValue(const std::array<TextRow<Value>, N>& table, Value value) {
    for (const TextRow<Value>& row : table)
        if (row.value == value) return row.text;
    return {};
}

// The texts in the table's order, as a form's choice lists them.
template <typename Value, std::size_t N>
QStringList shownTexts(const std::array<TextRow<Value>, N>& table) {
    QStringList texts;
    for (const TextRow<Value>& row : table)
        texts << QString::fromUtf8(row.text.data(), static_cast<qsizetype>(row.text.size()));
    return texts;
}

}  // namespace qv
