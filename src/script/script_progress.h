// The texts of the passes over a task's script items; their progress goes through the
// shared ProgressReport (platform/progress.h).
#pragma once

#include <string_view>

#include "platform/progress.h"

namespace qv {

inline constexpr std::string_view kProgressExporting = "Exporting Script Items";
inline constexpr std::string_view kProgressImporting = "Importing Script Items";
inline constexpr std::string_view kProgressDeleting = "Deleting Script";
inline constexpr std::string_view kProgressCopying = "Copying Script";

}  // namespace qv
