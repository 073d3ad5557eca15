// The schedule lists' own rules without a window: the row icon and date colour of every flag
// combination, the active-only test, and Quick Start's arithmetic and failures.
#include <gtest/gtest.h>

#include "schedule/schedule_browsing.h"
#include "schedule_test_support.h"
#include "scripted_prompter.h"

namespace qv::test {
namespace {

TEST(TaskRowLook, IconAndColourFollowTheFlagsInTheirPrecedence) {
    struct Case {
        bool completed, skip, disabled;
        TaskIcon icon;
        TaskDateColour colour;
        bool active;
    };
    const Case cases[] = {
        {false, false, false, TaskIcon::NotDone, TaskDateColour::Normal, true},
        {false, false, true, TaskIcon::Disabled, TaskDateColour::Grey, false},
        {false, true, false, TaskIcon::Skip, TaskDateColour::Blue, true},
        {false, true, true, TaskIcon::Skip, TaskDateColour::Blue, false},
        {true, false, false, TaskIcon::Done, TaskDateColour::Normal, false},
        {true, true, true, TaskIcon::Done, TaskDateColour::Blue, false},
    };
    for (const Case& c : cases) {
        ScheduleRecord t;
        t.Completed = c.completed;
        t.SkipNextTime = c.skip;
        t.Disabled = c.disabled;
        EXPECT_EQ(taskIcon(t), c.icon) << c.completed << c.skip << c.disabled;
        EXPECT_EQ(taskDateColour(t), c.colour) << c.completed << c.skip << c.disabled;
        EXPECT_EQ(isActiveTask(t), c.active) << c.completed << c.skip << c.disabled;
    }
}

TEST_F(StoreFixture, QuickStartCarriesPastMidnightAndKeepsTheRest) {
    auto task = dailyTask("Nightly", "Both", ymd(2026, 12, 20), hm(1, 0));
    task.SkipNextTime = 1;
    task.Skipped = 1;
    task.Completed = 1;
    task.ExceptionLink = 7;
    const std::int32_t id = addTask(task);
    std::int32_t copyId = 0;
    ScriptedPrompter prompter;
    // Three hours from 23:59:59 is 02:59:59 tomorrow, plus the one second.
    ASSERT_EQ(
        QuickStart(tasks, items, id, 1080000, ymd(2026, 12, 14), hm(23, 59, 59), copyId, prompter),
        StoreCode::Ok);
    const ScheduleRecord copy = readTask(copyId);
    EXPECT_EQ(copy.Date, ymd(2026, 12, 15));
    EXPECT_EQ(copy.Time, hm(3, 0, 0));
    EXPECT_EQ(copy.Skipped, 0);
    EXPECT_EQ(copy.Completed, 0);
    // The started copy runs, and is nobody's moved occurrence.
    EXPECT_EQ(copy.SkipNextTime, 0);
    EXPECT_EQ(copy.ExceptionLink, 0);
    EXPECT_EQ(copy.Description, "Nightly");
    EXPECT_EQ(scriptItemCount(copyId), 0);

    std::int32_t none = 0;
    EXPECT_EQ(QuickStart(tasks, items, 999, 30000, ymd(2026, 12, 14), hm(9, 0), none, prompter),
              StoreCode::NotFound);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(allTasks().size(), 2u);
}

}  // namespace
}  // namespace qv::test
