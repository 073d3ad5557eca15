// The schedule's vocabulary: the texts SCH:ScheduleType, SCH:TaskType and SCH:EveryType
// store, each with its value. Records,
// files and peers keep the texts; the rules compare the values.
#pragma once

#include <array>
#include <cctype>
#include <string>

#include "core/text_table.h"
#include "store/records.h"

namespace qv {

enum class ScheduleType { Once, DayOfWeek, DayOfMonth, Monthly, Yearly, Custom, Other };

// In the order the forms list them.
inline constexpr std::array<TextRow<ScheduleType>, 6> kScheduleTypeTexts{{
    {ScheduleType::Once, "Once"},
    {ScheduleType::DayOfWeek, "Day of Week"},
    {ScheduleType::DayOfMonth, "Day of Month"},
    {ScheduleType::Monthly, "Monthly"},
    {ScheduleType::Yearly, "Yearly"},
    {ScheduleType::Custom, "Custom"},
}};

// Other for a text no schedule type has.
inline ScheduleType scheduleTypeOf(const ScheduleRecord& task) {
    return valueOfText(kScheduleTypeTexts, task.ScheduleType, ScheduleType::Other);
}
inline std::string scheduleTypeText(ScheduleType type) {
    return std::string(textOfValue(kScheduleTypeTexts, type));
}
inline void setScheduleType(ScheduleRecord& task, ScheduleType type) {
    task.ScheduleType = scheduleTypeText(type);
}

enum class TaskType { RunProgram, DisplayMessage, Both, None, Other };

inline constexpr std::array<TextRow<TaskType>, 4> kTaskTypeTexts{{
    {TaskType::RunProgram, "Run Program"},
    {TaskType::DisplayMessage, "Display Message"},
    {TaskType::Both, "Both"},
    {TaskType::None, "None"},
}};

// Other for a text no task type has.
inline TaskType taskTypeOf(const ScheduleRecord& task) {
    return valueOfText(kTaskTypeTexts, task.TaskType, TaskType::Other);
}
inline void setTaskType(ScheduleRecord& task, TaskType type) {
    task.TaskType = std::string(textOfValue(kTaskTypeTexts, type));
}

enum class EveryUnit { Minute, Hour, Day, Week, Month, Year, Other };

inline constexpr std::array<TextRow<EveryUnit>, 6> kEveryUnitTexts{{
    {EveryUnit::Minute, "minute(s)"},
    {EveryUnit::Hour, "hour(s)"},
    {EveryUnit::Day, "day(s)"},
    {EveryUnit::Week, "week(s)"},
    {EveryUnit::Month, "month(s)"},
    {EveryUnit::Year, "year(s)"},
}};

// A unit is known by its first three letters in any case ("Minutes", "HOURS"), as files from
// other versions write it; Other when they name none.
inline EveryUnit everyUnitOf(const ScheduleRecord& task) {
    std::string prefix = task.EveryType.substr(0, 3);
    for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const TextRow<EveryUnit>& row : kEveryUnitTexts)
        if (row.text.substr(0, 3) == prefix) return row.value;
    return EveryUnit::Other;
}
inline void setEveryUnit(ScheduleRecord& task, EveryUnit unit) {
    task.EveryType = std::string(textOfValue(kEveryUnitTexts, unit));
}

}  // namespace qv
