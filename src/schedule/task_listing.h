// The task list outside the windows (quillvane-cli tasks, the bus's ListTasks), read a page
// at a time in key order as the windows read theirs: the cursor goes on from where the last
// page stopped, so each page costs the same, and a caller on the GUI thread answers other
// work between pages.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "store/records.h"
#include "store/store.h"
#include "store/table.h"

namespace qv {

class TaskListing {
  public:
    // The enabled tasks, the next one first; with `all`, every task in the order of its
    // identity (tasks without a date, disabled tasks and history records included, since the
    // date key leaves out tasks without a date). The store must outlive the listing.
    TaskListing(Store& store, bool all);

    // Calls `line` for up to `count` more tasks. False once the listing has ended: every
    // task listed, or a read failed (error() says why).
    bool readPage(std::size_t count, const std::function<void(const ScheduleRecord&)>& line);
    const std::optional<std::string>& error() const { return error_; }

  private:
    Store& store_;
    bool all_;
    std::unique_ptr<Table<ScheduleRecord>> tasks_;
    bool ended_ = false;
    std::optional<std::string> error_;
};

}  // namespace qv
