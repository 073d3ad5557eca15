// Query by example without a window: every match type against every kind of field it is
// offered for, the tag operations on a real tag file (with the quick and the row-by-row clear),
// and the search pass marking and unmarking tasks of a real store.
#include <gtest/gtest.h>

#include "schedule/record_query.h"
#include "schedule/schedule_browsing.h"
#include "schedule/schedule_search.h"
#include "schedule/tag_file.h"
#include "schedule_test_support.h"

namespace qv::test {
namespace {

// Stands in for the progress window: it stores what an operation reports, so a test can check
// which windows were opened and with what totals. With cancelAt set it also plays a user who
// cancels once enough rows are done.
class RecordingProgress final : public ProgressReport {
  public:
    void begin(std::string_view text, std::int64_t total) override {
        begun.emplace_back(text);
        totals.push_back(total);
    }
    // Only the latest figure is kept, and begin does not reset it, so an object used for a second
    // operation starts with the figure the first one left behind.
    void advance(std::int64_t done) override { last = done; }
    // With cancelAt at 0 this never cancels. Otherwise the answer turns true as soon as the
    // reported figure reaches the limit: with cancelAt 25 it is false at 24 and true at 25.
    bool cancelRequested() override { return cancelAt > 0 && last >= cancelAt; }
    void finish(bool c) override { cancelled = c; }
    std::vector<std::string> begun;
    std::vector<std::int64_t> totals;
    std::int64_t last = 0;
    // Must be set before the operation starts; 0 means run to the end.
    std::int64_t cancelAt = 0;
    bool cancelled = false;
};

TEST(MatchTypes, EachKindOffersItsTypesUnderItsCaption) {
    struct Case {
        SearchKind kind;
        const char* caption;
        std::vector<int> types;
    };
    // The order inside each list matters, because whole vectors are compared. Type 0 is offered
    // for every kind, 13 to 17 for dates alone, and Picture gets 9 and 10 of the text types but
    // not 11 and 12.
    const Case cases[] = {
        {SearchKind::String,
         "Match Type for STRING Field",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {SearchKind::Number, "Match Type for NUMBER Field", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {SearchKind::Picture, "Match Type for PICTURE Field", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {SearchKind::Date,
         "Match Type for DATE Field",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17}},
        {SearchKind::Text, "Match Type for TEXT Field", {0, 1, 2, 9, 10, 11, 12}},
        {SearchKind::Check, "Match Type for CHECK Field", {0, 1, 2}},
        {SearchKind::Option, "Match Type for OPTION Field", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchTypeCaption(c.kind), c.caption);
        EXPECT_EQ(matchTypesFor(c.kind), c.types) << c.caption;
    }
    // These samples tie type numbers to button texts: the number in a kind's list is also the
    // index of its button, so inserting a button in the middle would shift the meaning of the
    // later types.
    EXPECT_EQ(kMatchTypeButtons[0], "&Ignore this field");
    EXPECT_EQ(kMatchTypeButtons[11], "&Contains this");
    EXPECT_EQ(kMatchTypeButtons[16], "On thi&s month + day");
    EXPECT_EQ(kMatchTypeButtons[17], "I&n this year + month");
}

TEST(MatchText, CaseLeadingBlanksTrailingBlanksAndEveryTextType) {
    struct Case {
        const char* value;
        int type;
        const char* search;
        // The upper limit matters to the two range types; rows of other types leave it empty.
        const char* upper;
        bool expected;
    };
    // In the accented row the literals are split before the final e, because a hex escape swallows
    // all hex digits that follow it and would take that e as part of the byte.
    const Case cases[] = {
        // Equality and order compare whole values; case and the record's leading blanks never
        // count, nor trailing blanks on either side.
        {"  Hello", kMatchEquals, "hello", "", true},
        {"Hello", kMatchEquals, "HELLO   ", "", true},
        {"Hello  ", kMatchEquals, "hello", "", true},
        {"Hello", kMatchEquals, "hell", "", false},
        {"hello", kMatchEquals, " hello", "", false},  // the search value keeps its own
        {"", kMatchEquals, "", "", true},
        {"", kMatchEquals, "x", "", false},
        {"abc", kMatchNotEqual, "abd", "", true},
        {"ABC", kMatchNotEqual, "abc", "", false},
        {"", kMatchNotEqual, "x", "", true},
        {"b", kMatchMore, "A", "", true},
        {"a", kMatchMore, "a", "", false},
        {"ab", kMatchMore, "a", "", true},
        {"a", kMatchLess, "B", "", true},
        {"", kMatchLess, "a", "", true},
        {"a", kMatchMoreOrEqual, "A", "", true},
        {"a", kMatchMoreOrEqual, "b", "", false},
        {"a", kMatchLessOrEqual, "b", "", true},
        {"c", kMatchLessOrEqual, "b", "", false},
        // Ranges compare prefixes as long as each limit.
        {"Mango", kMatchInsideRange, "l", "m", true},
        {"Nectar", kMatchInsideRange, "l", "m", false},
        {"Apple", kMatchInsideRange, "ap  ", "b ", true},
        {"Banana", kMatchInsideRange, "ap", "b", true},
        {"A", kMatchInsideRange, "ap", "b", false},
        {"Cherry", kMatchInsideRange, "ap", "b", false},
        {"Cherry", kMatchOutsideRange, "ap", "b", true},
        {"Aardvark", kMatchOutsideRange, "ap", "b", true},
        {"Apple", kMatchOutsideRange, "ap", "b", false},
        // Begins, ends, contains: the search value without its trailing blanks.
        {"  Hello world", kMatchBeginsWith, "hello", "", true},
        {"Hello world", kMatchBeginsWith, "hello   ", "", true},
        {"Hel", kMatchBeginsWith, "hello", "", false},
        {"Hello", kMatchBeginsWith, "", "", true},
        {"", kMatchBeginsWith, "a", "", false},
        {"Hello world", kMatchEndsWith, "WORLD ", "", true},
        {"Hello world  ", kMatchEndsWith, "world", "", true},
        {"world", kMatchEndsWith, "hello world", "", false},
        {"Hello world", kMatchEndsWith, "hello", "", false},
        {"xABCx", kMatchContains, "abc", "", true},
        {"xABCx", kMatchContains, "abc  ", "", true},
        {"xABCx", kMatchContains, "abd", "", false},
        {"", kMatchContains, "", "", true},
        {"Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
         "e",
         kMatchContains,
         "BR\xc3\x9bL\xc3\x89"
         "E",
         "", true},
        {"xABCx", kMatchNotContains, "abc", "", false},
        {"xyz", kMatchNotContains, "abc ", "", true},
        // Date types mean nothing for texts.
        {"abc", kMatchSameMonth, "abc", "", false},
    };
    for (const Case& c : cases) {
        // All three texts go through searchCapitals first, so matchText sees both sides in the
        // same case. Leading blanks are another matter: "  Hello" equals "hello" but "hello" does
        // not equal " hello", and since both sides get the same preparation, that difference has
        // to come from matchText.
        EXPECT_EQ(matchText(searchCapitals(c.value), c.type, searchCapitals(c.search),
                            searchCapitals(c.upper)),
                  c.expected)
            << '"' << c.value << "\" type " << c.type << " \"" << c.search << '"';
    }
}

TEST(MatchNumbersAndDates, NumericTypesRangesAndCalendarParts) {
    struct NumberCase {
        std::int64_t value;
        int type;
        // For types other than the ranges, upper is 0 and has no bearing on the result.
        std::int64_t search, upper;
        bool expected;
    };
    // Both limits belong to a range: 3 and 7 are inside 3 to 7, while 2 and 8 are outside. The
    // last row holds equal numbers and still fails, since a text type such as contains never
    // matches a number.
    const NumberCase numbers[] = {
        {5, kMatchEquals, 5, 0, true},        {5, kMatchEquals, 6, 0, false},
        {5, kMatchNotEqual, 6, 0, true},      {0, kMatchNotEqual, 0, 0, false},
        {6, kMatchMore, 5, 0, true},          {5, kMatchMore, 5, 0, false},
        {4, kMatchLess, 5, 0, true},          {-1, kMatchLess, 0, 0, true},
        {5, kMatchMoreOrEqual, 5, 0, true},   {4, kMatchMoreOrEqual, 5, 0, false},
        {5, kMatchLessOrEqual, 5, 0, true},   {6, kMatchLessOrEqual, 5, 0, false},
        {3, kMatchInsideRange, 3, 7, true},   {7, kMatchInsideRange, 3, 7, true},
        {8, kMatchInsideRange, 3, 7, false},  {2, kMatchInsideRange, 3, 7, false},
        {2, kMatchOutsideRange, 3, 7, true},  {8, kMatchOutsideRange, 3, 7, true},
        {5, kMatchOutsideRange, 3, 7, false}, {5, kMatchContains, 5, 0, false},
    };
    for (const NumberCase& c : numbers)
        EXPECT_EQ(matchNumber(c.value, c.type, c.search, c.upper), c.expected)
            << c.value << " type " << c.type << ' ' << c.search;

    // A time shown as "9:05AM": numerically to the hundredth, by its digits for begins/ends.
    EXPECT_FALSE(matchPicture(hm(9, 5, 30), kMatchEquals, hm(9, 5), 0, "T3"));
    // Both times show as 9:05AM, yet the 30 seconds make the value greater, so order and equality
    // use the stored number and not the shown text.
    EXPECT_TRUE(matchPicture(hm(9, 5, 30), kMatchMore, hm(9, 5), 0, "T3"));
    // Here the seconds do not count, because they are not among the digits shown: 905 begins with
    // 905.
    EXPECT_TRUE(matchPicture(hm(9, 5, 30), kMatchBeginsWith, hm(9, 5), 0, "T3"));
    EXPECT_FALSE(matchPicture(hm(10, 5), kMatchBeginsWith, hm(9, 5), 0, "T3"));
    // The digits are 1105 and 105, so the first ends with the second although the hours differ.
    // For 10:05 against 9:05 they are 1005 and 905, which match at neither end.
    EXPECT_TRUE(matchPicture(hm(11, 5), kMatchEndsWith, hm(1, 5), 0, "T3"));
    EXPECT_FALSE(matchPicture(hm(10, 5), kMatchEndsWith, hm(9, 5), 0, "T3"));
    // Ranges go by the number too. Compared as text, 1000 would sort before 900 and this time
    // would fall below the lower limit.
    EXPECT_TRUE(matchPicture(hm(10, 0), kMatchInsideRange, hm(9, 0), hm(11, 0), "T3"));

    struct DateCase {
        Date value;
        int type;
        Date search, upper;
        bool expected;
    };
    const Date christmas = ymd(2026, 12, 25);
    // The calendar types compare just the parts they name, so each has a matching row that differs
    // in the other parts and a failing row that differs in a named one. For example, 3 December
    // 2019 shares the month with Christmas 2026, while 25 November 2026 does not.
    const DateCase dates[] = {
        {christmas, kMatchEquals, christmas, 0, true},
        {christmas, kMatchNotEqual, christmas, 0, false},
        {christmas, kMatchLess, ymd(2027, 1, 1), 0, true},
        {christmas, kMatchInsideRange, ymd(2026, 12, 1), ymd(2026, 12, 31), true},
        {christmas, kMatchOutsideRange, ymd(2026, 12, 1), ymd(2026, 12, 31), false},
        {0, kMatchLess, christmas, 0, true},  // no date compares as day 0
        {christmas, kMatchSameMonthDay, ymd(2019, 12, 25), 0, true},
        {ymd(1999, 12, 25), kMatchSameMonthDay, christmas, 0, true},
        {ymd(2026, 11, 25), kMatchSameMonthDay, christmas, 0, false},
        {ymd(2026, 12, 24), kMatchSameMonthDay, christmas, 0, false},
        {ymd(2019, 12, 3), kMatchSameMonth, christmas, 0, true},
        {ymd(2026, 11, 25), kMatchSameMonth, christmas, 0, false},
        {ymd(2026, 11, 25), kMatchSameDay, christmas, 0, true},
        {ymd(2026, 11, 24), kMatchSameDay, christmas, 0, false},
        {ymd(2026, 1, 1), kMatchSameYear, christmas, 0, true},
        {ymd(2025, 12, 25), kMatchSameYear, christmas, 0, false},
        {ymd(2026, 12, 1), kMatchSameYearMonth, christmas, 0, true},
        {ymd(2025, 12, 25), kMatchSameYearMonth, christmas, 0, false},
        {0, kMatchSameMonthDay, christmas, 0, false},  // a task without a date has no month
        {0, kMatchSameYear, christmas, 0, false},
    };
    for (const DateCase& c : dates)
        EXPECT_EQ(matchDate(c.value, c.type, c.search, c.upper), c.expected)
            << c.value << " type " << c.type << ' ' << c.search;

    // The first argument says whether the two values are equal, so there is no order to go by; a
    // type such as kMatchMore gives false even for equal values.
    EXPECT_TRUE(matchEquality(true, kMatchEquals));
    EXPECT_FALSE(matchEquality(true, kMatchNotEqual));
    EXPECT_TRUE(matchEquality(false, kMatchNotEqual));
    EXPECT_FALSE(matchEquality(true, kMatchMore));
}

TEST(RecordQueryOverTasks, EveryFieldTakingPartMustMatch) {
    // One task serves all the cases below. Fields not set here keep the record's defaults, which
    // is what the case on SCH:Disabled relies on when it expects no match for 1.
    ScheduleRecord task;
    task.TaskType = "Run Program";
    task.Category = "Work";
    // The leading blanks let the begins-with case show that they are skipped when the text is read
    // from a record as well.
    task.Description = "  Weekly xABCx report";
    // The line break puts the searched words on the second line, so a text search has to look
    // beyond the first line of the message.
    task.Message = "Bring the\nquarterly figures";
    task.Alarm = 1;
    task.Every = 3;
    task.Date = ymd(2026, 12, 25);
    task.Time = hm(9, 30);

    const TableDescriptor& table = scheduleTable();
    // Builds a search field with an upper limit of 0 unless a range case gives one. Each field
    // carries the picture T3, though SCH:Time is the only one searched as a Picture.
    auto field = [](const char* name, SearchKind kind, int type, KeyValue value,
                    KeyValue upper = std::int64_t{0}) {
        return SearchField{name, kind, type, std::move(value), std::move(upper), "T3"};
    };
    struct Case {
        std::vector<SearchField> fields;
        bool expected;
    };
    // Search values are given as typed, without searchCapitals, so RecordQuery has to take care of
    // upper and lower case itself. The two cases pairing Category with Description differ only in
    // abc and abd: one failing field is enough to reject the task.
    const Case cases[] = {
        {{field("SCH:TaskType", SearchKind::Option, kMatchEquals, "run program")}, true},
        {{field("SCH:TaskType", SearchKind::Option, kMatchNotEqual, "Both")}, true},
        {{field("SCH:Category", SearchKind::String, kMatchEquals, "work"),
          field("SCH:Description", SearchKind::String, kMatchContains, "abc")},
         true},
        {{field("SCH:Category", SearchKind::String, kMatchEquals, "work"),
          field("SCH:Description", SearchKind::String, kMatchContains, "abd")},
         false},
        {{field("SCH:Description", SearchKind::String, kMatchBeginsWith, "weekly")}, true},
        {{field("SCH:Message", SearchKind::Text, kMatchContains, "QUARTERLY")}, true},
        {{field("SCH:Message", SearchKind::Text, kMatchEndsWith, "figures")}, true},
        {{field("SCH:Alarm", SearchKind::Check, kMatchEquals, std::int64_t{1})}, true},
        {{field("SCH:Disabled", SearchKind::Check, kMatchEquals, std::int64_t{1})}, false},
        {{field("SCH:Every", SearchKind::Number, kMatchInsideRange, std::int64_t{2},
                std::int64_t{4})},
         true},
        {{field("SCH:Date", SearchKind::Date, kMatchSameMonthDay, std::int64_t{ymd(2001, 12, 25)})},
         true},
        {{field("SCH:Time", SearchKind::Picture, kMatchMoreOrEqual, std::int64_t{hm(9, 30)})},
         true},
        // Ignored fields and types the kind does not offer take no part.
        {{field("SCH:Category", SearchKind::String, kMatchIgnore, "nothing"),
          field("SCH:Description", SearchKind::String, kMatchContains, "report")},
         true},
    };
    for (const Case& c : cases) {
        const RecordQuery query(table, c.fields);
        // Each case has at least one field that takes part, including the last one, where the
        // ignored Category would reject the task if it were compared.
        EXPECT_FALSE(query.empty());
        EXPECT_EQ(query.matches(&task), c.expected) << c.fields.front().name;
    }
    // A query is empty when no field is left to compare, not just when the list has no entries: an
    // ignored field does not count.
    EXPECT_TRUE(
        RecordQuery(table, {field("SCH:Category", SearchKind::String, kMatchIgnore, "x")}).empty());
    // A month type is not offered for String, so this field drops out as well instead of making
    // the query match nothing.
    EXPECT_TRUE(
        RecordQuery(table, {field("SCH:Category", SearchKind::String, kMatchSameMonth, "x")})
            .empty());
    EXPECT_TRUE(RecordQuery(table, {}).empty());
}

// A tag file of its own in the fixture's folder, as the program keeps it.
class TagFileTest : public StoreFixture {
  protected:
    // The base SetUp has to be called by hand because this override replaces it. The store is
    // opened before the tag table that lives in it, and a failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_EQ(tagStore.open(scheduleTagFilePath(folder.path()), StoreFileKind::Tag),
                  StoreCode::Ok);
        ASSERT_EQ(tags.open(), StoreCode::Ok);
    }
    // Counts the rows of all tagged tables together, unlike cachedCount and countTags, which look
    // at one.
    std::int64_t rows() { return tags.table().count(); }
    // Collects one table's tag values in the order the tag file delivers them. nextTag takes no
    // argument, so the position is held in tags, and one walk should end before another begins.
    std::vector<std::string> values(std::int16_t table) {
        std::vector<std::string> out;
        for (auto tag = tags.firstTag(table); tag; tag = tags.nextTag()) out.push_back(tag->Val);
        return out;
    }

    // Members are built in the order of declaration: tagStore and failures come before tags, whose
    // constructor takes the store and a callback that writes to failures. Destruction runs the
    // other way, so tags goes first.
    Store tagStore;
    std::vector<std::string> failures;
    TagFile tags{tagStore, [this](const std::string& text) { failures.push_back(text); }};
    RecordingProgress progress;
};

TEST_F(TagFileTest, SetChangeClearAndTheKeptCount) {
    // Counting also makes table 1 the one whose count is kept. From here setTag and clearTag
    // adjust that number, which is why it can be read below without another count.
    EXPECT_EQ(tags.countTags(1, progress), 0);
    EXPECT_TRUE(progress.begun.empty());  // nothing to count, no window
    EXPECT_EQ(tags.setTag(1, 10, "7"), StoreCode::Ok);
    EXPECT_EQ(tags.setTag(1, 11, "12"), StoreCode::Ok);
    // The same second argument as the first tag, 10, but a separate row: a tag is identified by
    // the table and that number together.
    EXPECT_EQ(tags.setTag(2, 10, "1"), StoreCode::Ok);  // another table's tag
    EXPECT_EQ(tags.cachedCount(1), 2);
    EXPECT_TRUE(tags.isTagged(1, 10));
    EXPECT_FALSE(tags.isTagged(1, 12));
    EXPECT_FALSE(tags.isTagged(3, 10));

    // Setting an existing tag changes its value; it is not added twice.
    EXPECT_EQ(tags.setTag(1, 10, "99"), StoreCode::Ok);
    // Still 2, as a changed value must not raise the kept count. The file holds 3 rows, the third
    // being table 2's.
    EXPECT_EQ(tags.cachedCount(1), 2);
    EXPECT_EQ(rows(), 3);
    // The tag that held 7 now holds 99 and has moved behind 12, so the change of value also
    // reaches the order in which tags are read.
    EXPECT_EQ(values(1), (std::vector<std::string>{"12", "99"}));  // value order
    EXPECT_EQ(values(2), std::vector<std::string>{"1"});

    EXPECT_EQ(tags.clearTag(1, 11), StoreCode::Ok);
    // Clearing a missing tag counts as success and must not lower the kept count again: it goes
    // from 2 to 1, not to 0.
    EXPECT_EQ(tags.clearTag(1, 11), StoreCode::Ok);  // nothing left to clear
    EXPECT_EQ(tags.cachedCount(1), 1);
    EXPECT_FALSE(tags.cachedCount(2).has_value());
    // Table 2 has no kept count yet, so its row is really counted and the first window of this
    // test opens.
    EXPECT_EQ(tags.countTags(2, progress), 1);
    EXPECT_EQ(progress.begun, std::vector<std::string>{"Counting Tags"});
    EXPECT_FALSE(tags.cachedCount(1).has_value());  // only the last counted table is kept
    // The fresh count confirms the number that had been kept by adding and subtracting.
    EXPECT_EQ(tags.countTags(1, progress), 1);
    EXPECT_TRUE(failures.empty());
}

TEST_F(TagFileTest, ClearingOnlyTheScheduleTagsEmptiesTheTableInOneStep) {
    for (int i = 1; i <= 40; ++i) ASSERT_EQ(tags.setTag(1, i, std::to_string(i)), StoreCode::Ok);
    bool cancelled = true;
    EXPECT_EQ(tags.clearAllTags(1, progress, &cancelled), StoreCode::Ok);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(progress.begun.empty());  // emptied, not deleted row by row
    EXPECT_EQ(tags.cachedCount(1), 0);
    EXPECT_EQ(tags.clearAllTags(1, progress), StoreCode::Ok);  // an empty table stays so
}

TEST_F(TagFileTest, ClearingAmongOtherTagsDeletesRowByRowAndCancelStops) {
    for (int i = 1; i <= 60; ++i) ASSERT_EQ(tags.setTag(1, i, std::to_string(i)), StoreCode::Ok);
    // After table 1's tags in position order.
    ASSERT_EQ(tags.setTag(2, 5, "x"), StoreCode::Ok);
    EXPECT_EQ(tags.clearAllTags(1, progress), StoreCode::Ok);
    EXPECT_EQ(progress.begun, std::vector<std::string>{"Clearing Tags"});
    EXPECT_EQ(progress.totals, std::vector<std::int64_t>{60});
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(values(2), std::vector<std::string>{"x"});
    EXPECT_EQ(tags.cachedCount(1), 0);

    for (int i = 1; i <= 60; ++i) ASSERT_EQ(tags.setTag(1, i, std::to_string(i)), StoreCode::Ok);
    RecordingProgress stopping;
    stopping.cancelAt = 25;
    bool cancelled = false;
    EXPECT_EQ(tags.clearAllTags(1, stopping, &cancelled), StoreCode::Ok);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(rows(), 1 + 35);
    EXPECT_EQ(tags.countTags(1, stopping), 35);
}

TEST_F(TagFileTest, AStoreErrorEndsWithTheOperationNamed) {
    // With the tag table closed, the calls below must fail, which brings out the error path.
    tags.close();
    EXPECT_NE(tags.setTag(1, 1, "1"), StoreCode::Ok);
    // Unlike clearing a tag that does not exist, which gives Ok, a failed access has to come back
    // as an error.
    EXPECT_NE(tags.clearTag(1, 1), StoreCode::Ok);
    // Each failed call reports exactly once. This is an ASSERT because the lines below index into
    // the list.
    ASSERT_EQ(failures.size(), 2u);
    // Searching backwards from position 0 can only find the text at the very start, so this tests
    // for a prefix.
    EXPECT_EQ(failures[0].rfind("Error #37 - ", 0), 0u) << failures[0];
    EXPECT_NE(failures[0].find("(SetTag_/ADD)"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("(ClrTag_/DELETE)"), std::string::npos) << failures[1];
}

TEST_F(TagFileTest, SearchPassSelectsAddsAndUnselectsWithinTheSelection) {
    // Adds a task that differs from the others only in description and category, and returns the
    // identity that its tag value is later compared with.
    auto work = [&](const char* description, const char* category) {
        auto task = dailyTask(description, "Both", ymd(2026, 12, 25), hm(9, 0));
        task.Category = category;
        return addTask(task);
    };
    const auto a = work("Alpha report", "Work");
    const auto b = work("Beta", "Work");
    // The identity is not kept, because this Home task must never appear among the tags.
    work("Gamma report", "Home");
    const auto d = work("Delta report", "work");
    const TableDescriptor& table = scheduleTable();

    const RecordQuery byCategory(
        table, {SearchField{"SCH:Category", SearchKind::String, kMatchEquals, "WORK", {}, {}}});
    // The last argument chooses the tasks to visit: false means all of them, hence a total of 4,
    // and true means only those tagged.
    ScheduleSearchPass select(tasks, tags, byCategory, false);
    EXPECT_EQ(select.total(), 4);
    MarkOutcome outcome = markMatches(select, tags, true, progress);
    EXPECT_EQ(outcome.code, StoreCode::Ok);
    // Work, Work and work all match WORK; Home does not.
    EXPECT_EQ(outcome.matched, 3);
    EXPECT_EQ(progress.begun.front(), "Searching for Matching Records");
    EXPECT_EQ(values(kScheduleTagTable),
              (std::vector<std::string>{std::to_string(a), std::to_string(b), std::to_string(d)}));

    // Within the selection: unselect the reports among the selected tasks.
    const RecordQuery reports(
        table,
        {SearchField{"SCH:Description", SearchKind::String, kMatchEndsWith, "REPORT", {}, {}}});
    ScheduleSearchPass within(tasks, tags, reports, true);
    // The total is now the 3 tagged tasks. Gamma also ends in report but is not tagged, so it is
    // not visited and only Alpha and Delta are matched and unselected.
    EXPECT_EQ(within.total(), 3);
    outcome = markMatches(within, tags, false, progress);
    EXPECT_EQ(outcome.matched, 2);
    EXPECT_EQ(values(kScheduleTagTable), std::vector<std::string>{std::to_string(b)});

    // Stepping through the matches one by one, in identity order.
    ScheduleSearchPass edit(tasks, tags, reports, false);
    std::vector<std::int32_t> found;
    while (edit.findNext(progress)) found.push_back(edit.task().ID);
    // Without the limit to the selection Gamma is found too, so there are 3 matches, although Beta
    // is the only task still tagged. task() is read only after findNext has returned true.
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(found.front(), a);
    EXPECT_TRUE(failures.empty());
}

}  // namespace
}  // namespace qv::test
