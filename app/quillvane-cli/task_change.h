// What "set", "enable", "disable" and "remove" share: reading the task's identity and making
// the change through the running program when there is one, else on the store directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli_command.h"
#include "schedule/task_requests.h"

namespace qv::cli {

// The task identity given as the command's first argument; an error line and nullopt when it
// is missing or not a number of 1 or more.
std::optional<std::int32_t> taskIdArgument(CliContext& context, const std::string& usage);

// Changes the task by the field assignments (already checked by the caller for their form).
int changeTask(CliContext& context, std::int32_t id, const std::vector<TaskFieldValue>& fields);
// Removes the task.
int removeTask(CliContext& context, std::int32_t id);

}  // namespace qv::cli
