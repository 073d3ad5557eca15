// Query by example: the match types a search field can carry, which of them suit each kind of
// field, how one value is compared with the search value, and a query over the fields of a
// table's record (a record matches when every field taking part matches).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "store/table_descriptor.h"

namespace qv {

// Codes of the match types; 0 leaves the field out of the search.
enum MatchType : int {
    kMatchIgnore = 0,
    kMatchEquals = 1,
    kMatchNotEqual = 2,
    kMatchMore = 3,
    kMatchLess = 4,
    kMatchMoreOrEqual = 5,
    kMatchLessOrEqual = 6,
    kMatchInsideRange = 7,
    kMatchOutsideRange = 8,
    kMatchBeginsWith = 9,
    kMatchEndsWith = 10,
    kMatchContains = 11,
    kMatchNotContains = 12,
    kMatchSameMonth = 13,
    kMatchSameDay = 14,
    kMatchSameYear = 15,
    kMatchSameMonthDay = 16,
    kMatchSameYearMonth = 17,
};
inline constexpr int kMatchTypeCount = 18;

// The button text of each match type in the "Select match type" window, by code.
inline constexpr std::array<std::string_view, kMatchTypeCount> kMatchTypeButtons{
    "&Ignore this field",
    "&Equals this",
    "&Does not equal this",
    "&More than this",
    "&Less than this",
    "More &than or equal to this",
    "Less t&han or equal to this",
    "Inside &range starting with this",
    "&Outside range starting with this",
    "&Begins with this",
    "E&nds with this",
    "&Contains this",
    "Doe&s not contain this",
    "I&n this month of each year",
    "On this d&ay of each month",
    "In this &year",
    "On thi&s month + day",
    "I&n this year + month",
};

// A short mark of a match type, shown beside a field that takes part ("=", "contains").
std::string_view matchTypeMark(int type);

// Ranges take an upper limit besides the search value.
inline bool isRangeMatch(int type) {
    return type == kMatchInsideRange || type == kMatchOutsideRange;
}

enum class SearchKind {
    String,   // fixed text
    Number,   // a whole number
    Picture,  // a number shown through a picture (times)
    Date,
    Text,    // a memo
    Check,   // a flag
    Option,  // one of several fixed texts
};

// "STRING", "NUMBER", ...
std::string_view searchKindName(SearchKind kind);
// "Match Type for STRING Field".
std::string matchTypeCaption(SearchKind kind);
// The match types offered for a kind, in code order.
const std::vector<int>& matchTypesFor(SearchKind kind);
bool offersMatchType(SearchKind kind, int type);

// Texts are compared in capitals (letter case never matters), the record's value without its
// leading blanks. The search value is given as typed.
std::string searchCapitals(std::string_view text);
// `value` and `search`/`upper` already in capitals (searchCapitals); types 1-12.
bool matchText(std::string_view value, int type, std::string_view search, std::string_view upper);
// Numbers and pictures, types 1-8.
bool matchNumber(std::int64_t value, int type, std::int64_t search, std::int64_t upper);
// A number shown in a picture: 1-8 numerically; 9 and 10 by the leading and trailing digits of
// the value shown in `picture` (the time pictures).
bool matchPicture(std::int64_t value, int type, std::int64_t search, std::int64_t upper,
                  std::string_view picture);
// Dates: 1-8 numerically, 13-17 by month, day, year, month and day, year and month. A record
// without a date (0) has no month, day or year.
bool matchDate(Date value, int type, Date search, Date upper);
// Flags and options: equality only (1 equal, 2 different).
bool matchEquality(bool equal, int type);

// One field of a search: the field (or memo) by its full name, its kind, its match type, and
// the search value and upper limit as the field holds them (numbers, or texts).
struct SearchField {
    std::string name;  // "SCH:Category", "SCH:Message"
    SearchKind kind = SearchKind::String;
    int type = kMatchIgnore;
    KeyValue value = std::int64_t{0};
    KeyValue upper = std::int64_t{0};
    std::string picture;  // Picture fields: the picture their values are shown in ("T3")
};

// A query over the records of one table. Fields whose type is 0, is not offered for their
// kind, or that name no field of the table take no part.
class RecordQuery {
  public:
    RecordQuery(const TableDescriptor& table, const std::vector<SearchField>& fields);
    // True when no field takes part (the search must be refused).
    bool empty() const { return terms_.empty(); }
    bool matches(const void* record) const;

  private:
    struct Term {
        SearchField field;
        int fieldIndex = -1;  // into the table's fields, or -1 for a memo
        int memoIndex = -1;
        std::string search;  // texts in capitals
        std::string upper;
    };
    bool matchTerm(const Term& term, const void* record) const;

    const TableDescriptor& table_;
    std::vector<Term> terms_;
};

}  // namespace qv
