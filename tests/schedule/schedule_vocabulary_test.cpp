// The schedule's vocabulary: each table holds every text the Schedule table offers for its
// field, in the form's order, and a text reads back as its value (trailing blanks aside); a
// text no row holds reads as Other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedule/schedule_vocabulary.h"
#include "store/table_catalog.h"

namespace qv {
namespace {

// Checks the lookup tables from both ends: a template helper walks a table, reads its texts back
// into values and compares the collected texts with the options of the named Schedule field. The
// other tests go through a ScheduleRecord, setting a type and reading it back from the stored
// text. Type texts must match case and all, while units are recognised more loosely, by a short
// prefix in either case.
template <typename Value, std::size_t N>
void expectTableOfField(const std::array<TextRow<Value>, N>& table, const char* field,
                        Value other) {
    SCOPED_TRACE(field);
    const TableDescriptor& schedule = scheduleTable();
    const int index = schedule.fieldIndex(field);
    // A fatal failure here leaves this helper but not the calling test, so the next table is still
    // checked. It also guards the cast below, where -1 would become a huge index.
    ASSERT_GE(index, 0);
    std::vector<std::string> texts;
    for (const TextRow<Value>& row : table) {
        texts.emplace_back(row.text);
        EXPECT_EQ(valueOfText(table, std::string(row.text) + "   ", other), row.value);
        EXPECT_EQ(textOfValue(table, row.value), row.text);
    }
    // Whole vectors are compared, so a missing, extra or reordered text fails as well as a
    // misspelled one.
    EXPECT_EQ(texts, schedule.fields[static_cast<std::size_t>(index)].options);
    EXPECT_EQ(valueOfText(table, "no such text", other), other);
    EXPECT_EQ(valueOfText(table, "", other), other);
}

TEST(ScheduleVocabulary, EachTableHoldsTheTextsItsFieldOffers) {
    expectTableOfField(kScheduleTypeTexts, "SCH:ScheduleType", ScheduleType::Other);
    expectTableOfField(kTaskTypeTexts, "SCH:TaskType", TaskType::Other);
    expectTableOfField(kEveryUnitTexts, "SCH:EveryType", EveryUnit::Other);
}

TEST(ScheduleVocabulary, ATaskReadsAndWritesItsTypeAsTheStoredText) {
    ScheduleRecord task;
    setScheduleType(task, ScheduleType::DayOfMonth);
    EXPECT_EQ(task.ScheduleType, "Day of Month");
    EXPECT_EQ(scheduleTypeOf(task), ScheduleType::DayOfMonth);
    task.ScheduleType = "day of month";  // the stored texts are compared as written
    EXPECT_EQ(scheduleTypeOf(task), ScheduleType::Other);
    setTaskType(task, TaskType::RunProgram);
    EXPECT_EQ(task.TaskType, "Run Program");
    EXPECT_EQ(taskTypeOf(task), TaskType::RunProgram);
}

TEST(ScheduleVocabulary, AnEveryUnitIsKnownByItsFirstThreeLettersInAnyCase) {
    // The edge is at three letters: "yea" is just long enough to mean Year, "mi" is one short and
    // gives Other.
    const std::vector<std::pair<const char*, EveryUnit>> cases = {
        {"minute(s)", EveryUnit::Minute}, {"Minutes", EveryUnit::Minute},
        {"HOURS", EveryUnit::Hour},       {"days", EveryUnit::Day},
        {"Week", EveryUnit::Week},        {"month(s)", EveryUnit::Month},
        {"yea", EveryUnit::Year},         {"fortnight", EveryUnit::Other},
        {"mi", EveryUnit::Other},         {"", EveryUnit::Other}};
    for (const auto& [text, unit] : cases) {
        ScheduleRecord task;
        task.EveryType = text;
        EXPECT_EQ(everyUnitOf(task), unit) << text;
    }
    ScheduleRecord task;
    setEveryUnit(task, EveryUnit::Week);
    EXPECT_EQ(task.EveryType, "week(s)");
}

}  // namespace
}  // namespace qv
