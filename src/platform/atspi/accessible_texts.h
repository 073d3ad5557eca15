// Reads the texts of another program's widgets through the accessibility bus (AT-SPI).
#pragma once

#include "platform/desktop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::atspi {

// The accessible names and texts inside the window titled `title` of the application with
// process `pid` (0: any application), in tree order; a widget with neither is listed as "<>".
// nullopt when no such accessible window exists: accessibility is off, the program exposes no
// tree, or the window belongs to this very process (which cannot answer while it waits).
std::optional<std::vector<ChildText>> readAccessibleTexts(std::int64_t pid,
                                                          const std::string& title);

}  // namespace qv::atspi
