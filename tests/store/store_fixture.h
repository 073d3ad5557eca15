// A fresh main store in a temporary folder for each test.
#pragma once

#include <gtest/gtest.h>

#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv::test {

// Opens a new main store before each test body runs and builds minimal schedule rows for tests to
// add.
class StoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok)
            << store.lastError().describe();
    }

    static ScheduleRecord task(std::int32_t id, Date date, Time time,
                               std::string description = {}) {
        ScheduleRecord r;
        r.ID = id;
        r.Date = date;
        r.Time = time;
        r.Description = std::move(description);
        r.TaskType = "None";
        r.ScheduleType = "Once";
        return r;
    }

    // Declared before store, so the store is destroyed first, while the object for its folder
    // still exists.
    TempFolder folder;
    Store store;
};

}  // namespace qv::test
