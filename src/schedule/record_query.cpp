// Comparing record values with search values, by kind of field.
#include "schedule/record_query.h"

#include <QString>
#include <algorithm>

#include "core/fixed_text.h"
#include "core/pictures.h"

namespace qv {

namespace {

// Turns the fields of a search into terms and tests records against them. The RecordQuery
// constructor drops fields that cannot take part and puts text search values in capitals once. For
// each record, matches() passes the terms to matchTerm, which reads the stored value and hands it
// to the comparison for its kind. Text, number and date comparisons all rest on compareOrdered for
// types 1 to 6. A query keeps a reference to its table descriptor, so the descriptor must outlive
// it.
const std::array<std::string_view, kMatchTypeCount> kMarks{
    "",      "=",       "\xe2\x89\xa0", ">",          "<",        "\xe2\x89\xa5", "\xe2\x89\xa4",
    "range", "outside", "begins",       "ends",       "contains", "lacks",        "month",
    "day",   "year",    "month+day",    "year+month",
};

// Both ends of a run are included: {{0, 8}, {13, 17}} gives 0 to 8 followed by 13 to 17, 14 codes
// in all.
std::vector<int> codes(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> out;
    for (auto [first, last] : runs)
        for (int c = first; c <= last; ++c) out.push_back(c);
    return out;
}

// Returns a view into the caller's text, which must stay alive while the view is used. A text of
// blanks alone gives an empty view.
std::string_view withoutLeadingBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// Compares byte by byte, not by the rules of a language, so accented letters in UTF-8 sort after
// Z.
int order(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string digitsOf(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// Takes the sign of a three-way comparison. Ranges need two limits and cannot be decided from one
// sign, so callers must handle them first; here they give false.
bool compareOrdered(int c, int type) {
    switch (type) {
        case kMatchEquals:
            return c == 0;
        case kMatchNotEqual:
            return c != 0;
        case kMatchMore:
            return c > 0;
        case kMatchLess:
            return c < 0;
        case kMatchMoreOrEqual:
            return c >= 0;
        case kMatchLessOrEqual:
            return c <= 0;
        default:
            return false;
    }
}

// A value holding text counts as 0 instead of throwing.
std::int64_t numberOf(const KeyValue& value) {
    if (const auto* n = std::get_if<std::int64_t>(&value)) return *n;
    return 0;
}

// Numbers become decimal text, so a search value left at its default of 0 is compared as "0".
std::string textOf(const KeyValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    return std::to_string(std::get<std::int64_t>(value));
}

}  // namespace

std::string_view matchTypeMark(int type) {
    // The index is checked before the cast to an unsigned type, where a negative code would become
    // a huge index.
    if (type < 0 || type >= kMatchTypeCount) return {};
    return kMarks[static_cast<std::size_t>(type)];
}

std::string_view searchKindName(SearchKind kind) {
    switch (kind) {
        case SearchKind::String:
            return "STRING";
        case SearchKind::Number:
            return "NUMBER";
        case SearchKind::Picture:
            return "PICTURE";
        case SearchKind::Date:
            return "DATE";
        case SearchKind::Text:
            return "TEXT";
        case SearchKind::Check:
            return "CHECK";
        case SearchKind::Option:
            return "OPTION";
    }
    return {};
}

std::string matchTypeCaption(SearchKind kind) {
    return "Match Type for " + std::string(searchKindName(kind)) + " Field";
}

// The lists are built on the first call and live until the program ends, so callers may keep the
// returned reference.
const std::vector<int>& matchTypesFor(SearchKind kind) {
    static const std::vector<int> string = codes({{0, 12}});
    static const std::vector<int> number = codes({{0, 8}});
    static const std::vector<int> picture = codes({{0, 10}});
    static const std::vector<int> date = codes({{0, 8}, {13, 17}});
    static const std::vector<int> text = codes({{0, 2}, {9, 12}});
    static const std::vector<int> equality = codes({{0, 2}});
    switch (kind) {
        case SearchKind::String:
            return string;
        case SearchKind::Number:
            return number;
        case SearchKind::Picture:
            return picture;
        case SearchKind::Date:
            return date;
        case SearchKind::Text:
            return text;
        case SearchKind::Check:
        case SearchKind::Option:
            return equality;
    }
    return equality;
}

// Code 0 is in every list, so a true result does not mean that the field takes part; the
// RecordQuery constructor tests for kMatchIgnore separately.
bool offersMatchType(SearchKind kind, int type) {
    const auto& types = matchTypesFor(kind);
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::string searchCapitals(std::string_view text) {
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // as ASCII.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Other letters need Unicode case rules, and the result can differ in length from the input.
    // Plain ASCII skips the conversion to QString and back.
    if (!ascii)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
            .toUpper()
            .toStdString();
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool matchText(std::string_view value, int type, std::string_view search, std::string_view upper) {
    // Fixed texts never count their trailing blanks; the record's leading blanks are dropped.
    const std::string_view v = withoutTrailingBlanks(withoutLeadingBlanks(value));
    const std::string_view s = withoutTrailingBlanks(search);
    switch (type) {
        case kMatchEquals:
        case kMatchNotEqual:
        case kMatchMore:
        case kMatchLess:
        case kMatchMoreOrEqual:
        case kMatchLessOrEqual:
            return compareOrdered(order(v, s), type);
        case kMatchInsideRange:
        case kMatchOutsideRange: {
            const std::string_view u = withoutTrailingBlanks(upper);
            // The value is cut to the length of each limit, counted in characters and not bytes.
            // With the range "A" to "C", "CHARLIE" is inside because its first character "C" is
            // not above "C"; compared whole, it would be.
            const std::string low = firstCharacters(v, characterCount(s));
            const std::string high = firstCharacters(v, characterCount(u));
            const bool below = low < s;
            const bool above = high > u;
            return type == kMatchInsideRange ? !below && !above : below || above;
        }
        case kMatchBeginsWith:
            // substr stops at the end of a shorter value, so no length check is needed. An empty
            // search text matches every value here, and also under the next two types.
            return v.substr(0, s.size()) == s;
        case kMatchEndsWith:
            // The length is checked first because the unsigned subtraction would wrap for a
            // shorter value and substr would throw.
            return v.size() >= s.size() && v.substr(v.size() - s.size()) == s;
        case kMatchContains:
            return v.find(s) != std::string_view::npos;
        case kMatchNotContains:
            return v.find(s) == std::string_view::npos;
        default:
            return false;
    }
}

// Both limits belong to the range. If the limits are reversed, such as 10 to 5, no value is inside
// and every value is outside.
bool matchNumber(std::int64_t value, int type, std::int64_t search, std::int64_t upper) {
    switch (type) {
        case kMatchInsideRange:
            return value >= search && value <= upper;
        case kMatchOutsideRange:
            return value < search || value > upper;
        default:
            // Comparing instead of subtracting avoids overflow when the two values are far apart.
            return compareOrdered(value < search ? -1 : (value > search ? 1 : 0), type);
    }
}

bool matchPicture(std::int64_t value, int type, std::int64_t search, std::int64_t upper,
                  std::string_view picture) {
    if (type != kMatchBeginsWith && type != kMatchEndsWith)
        return matchNumber(value, type, search, upper);
    // Only the digits shown are compared, so separators play no part: a value shown as 14:35 gives
    // "1435", which ends with the "435" of a search value shown as 4:35.
    const std::string v = digitsOf(formatTimePicture(static_cast<Time>(value), picture));
    const std::string s = digitsOf(formatTimePicture(static_cast<Time>(search), picture));
    if (type == kMatchBeginsWith) return v.compare(0, s.size(), s) == 0 && v.size() >= s.size();
    return v.size() >= s.size() && v.compare(v.size() - s.size(), s.size(), s) == 0;
}

bool matchDate(Date value, int type, Date search, Date upper) {
    // This relies on the date-part codes being the highest ones. A record without a date is still
    // compared as 0 here, so "less than" a real date finds it.
    if (type < kMatchSameMonth) return matchNumber(value, type, search, upper);
    // Two missing dates must not count as sharing a month, day or year.
    if (value <= 0 || search <= 0) return false;
    const YearMonthDay v = ymdFromDate(value);
    const YearMonthDay s = ymdFromDate(search);
    switch (type) {
        case kMatchSameMonth:
            return v.month == s.month;
        case kMatchSameDay:
            return v.day == s.day;
        case kMatchSameYear:
            return v.year == s.year;
        case kMatchSameMonthDay:
            return v.month == s.month && v.day == s.day;
        case kMatchSameYearMonth:
            return v.year == s.year && v.month == s.month;
        default:
            return false;
    }
}

bool matchEquality(bool equal, int type) {
    if (type == kMatchEquals) return equal;
    if (type == kMatchNotEqual) return !equal;
    return false;
}

// Filtering happens once here, so matching a record needs no further lookup of names or check of
// types.
RecordQuery::RecordQuery(const TableDescriptor& table, const std::vector<SearchField>& fields)
    : table_(table) {
    for (const SearchField& f : fields) {
        if (f.type == kMatchIgnore || !offersMatchType(f.kind, f.type)) continue;
        Term term{f, table.fieldIndex(f.name), table.memoIndex(f.name), {}, {}};
        // matchTerm relies on this: a term that is kept has at least one valid index.
        if (term.fieldIndex < 0 && term.memoIndex < 0) continue;
        if (f.kind == SearchKind::String || f.kind == SearchKind::Text ||
            f.kind == SearchKind::Option) {
            // Done once per query, since the search texts do not change from record to record;
            // matchText expects both sides in capitals.
            term.search = searchCapitals(textOf(f.value));
            term.upper = searchCapitals(textOf(f.upper));
        }
        terms_.push_back(std::move(term));
    }
}

bool RecordQuery::matches(const void* record) const {
    // With no terms this is true for every record, so callers should ask empty() first. Testing
    // stops at the first term that fails.
    return std::all_of(terms_.begin(), terms_.end(),
                       [&](const Term& t) { return matchTerm(t, record); });
}

bool RecordQuery::matchTerm(const Term& term, const void* record) const {
    const SearchField& f = term.field;
    const int type = f.type;
    // A memo is compared as text whatever kind the field states, so it depends on the search texts
    // that the constructor fills for String, Text and Option.
    if (term.memoIndex >= 0) {
        const std::string& memo =
            FieldAccess::memo(record, table_.memos[static_cast<std::size_t>(term.memoIndex)]);
        return matchText(searchCapitals(memo), type, term.search, term.upper);
    }
    const FieldDescriptor& field = table_.fields[static_cast<std::size_t>(term.fieldIndex)];
    switch (f.kind) {
        case SearchKind::String:
        case SearchKind::Text:
            return matchText(searchCapitals(FieldAccess::text(record, field)), type, term.search,
                             term.upper);
        case SearchKind::Option:
            // Unlike matchText, this keeps leading blanks significant. The trimmed view points
            // into a temporary string that lasts only until the end of this statement, so it must
            // not be kept in a variable.
            return matchEquality(withoutTrailingBlanks(searchCapitals(FieldAccess::text(
                                     record, field))) == withoutTrailingBlanks(term.search),
                                 type);
        case SearchKind::Check:
            // Any non-zero number counts as set, so stored values 1 and 2 both equal a search
            // value of 1.
            return matchEquality(
                (FieldAccess::number(record, field) != 0) == (numberOf(f.value) != 0), type);
        case SearchKind::Number:
            return matchNumber(FieldAccess::number(record, field), type, numberOf(f.value),
                               numberOf(f.upper));
        case SearchKind::Picture:
            return matchPicture(FieldAccess::number(record, field), type, numberOf(f.value),
                                numberOf(f.upper), f.picture);
        case SearchKind::Date:
            return matchDate(static_cast<Date>(FieldAccess::number(record, field)), type,
                             static_cast<Date>(numberOf(f.value)),
                             static_cast<Date>(numberOf(f.upper)));
    }
    return false;
}

}  // namespace qv
