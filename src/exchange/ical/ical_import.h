// An iCalendar calendar into the store: its VEVENTs as tasks, its VTODOs as To Do items, all in
// one transaction. What no task or item performs exactly as the file writes it is refused
// with the reason; a part imported before under the same UID is updated, not added again.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "exchange/ical/ical_file_reader.h"
#include "platform/clock.h"
#include "store/store.h"

namespace qv::ical {

struct [[nodiscard]] ImportOutcome {
    int added = 0;
    int updated = 0;  // of those added: over what an earlier import of their UID made
    std::vector<std::pair<std::string, std::string>> refused;  // what, why (escaped)
    std::string failure;  // a store error: nothing was imported
};

// The calendar `read` holds (its root stays the caller's to free); the lines outside any
// component are refused first, by their number. `clock` stamps what arrives.
ImportOutcome importCalendar(Store& store, const ReadCalendar& read, const Clock& clock);

}  // namespace qv::ical
