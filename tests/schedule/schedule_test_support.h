// Shared pieces of the schedule tests: a fresh store in a temporary folder, task builders,
// and recording fakes of everything the task monitor hands work to.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event_log_sink.h"
#include "core/settings.h"
#include "recording_desktop.h"
#include "recording_log.h"
#include "recording_sound.h"
#include "schedule/monitor_handoffs.h"
#include "schedule/task_monitor.h"
#include "schedule/task_tables.h"
#include "script/script_files.h"
#include "scripted_prompter.h"
#include "store/store.h"
#include "store/store_file_notifier.h"
#include "temp_folder.h"

namespace qv::test {

inline Date ymd(int y, int m, int d) {
    return dateFromYmd(y, m, d);
}
inline Time hm(int h, int m, int s = 0) {
    return timeFromHms(h, m, s);
}

// A main store in a fresh folder with the Schedule, Scripting and Holidays tables open.
class StoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string path = inMemory ? ":memory:" : mainStorePath(folder.path());
        ASSERT_EQ(store.open(path, StoreFileKind::Main, options), StoreCode::Ok);
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        ASSERT_EQ(items.open(), StoreCode::Ok);
        ASSERT_EQ(holidays.open(), StoreCode::Ok);
        setTaskScriptItems(&scriptPasses);
    }
    void TearDown() override { setTaskScriptItems(nullptr); }

    // Adds the task under the next identity and returns that identity.
    std::int32_t addTask(ScheduleRecord task) {
        EXPECT_EQ(AddTaskCopy(tasks, task), StoreCode::Ok);
        return task.ID;
    }
    ScheduleRecord readTask(std::int32_t id) {
        EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{id}}), StoreCode::Ok) << id;
        return tasks.record();
    }
    bool taskExists(std::int32_t id) {
        return tasks.get(ScheduleKey::KeyID, {std::int64_t{id}}) == StoreCode::Ok;
    }
    std::vector<ScheduleRecord> allTasks() {
        std::vector<ScheduleRecord> out;
        EXPECT_EQ(tasks.set(ScheduleKey::KeyID), qv::StoreCode::Ok);
        while (tasks.next() == StoreCode::Ok) out.push_back(tasks.record());
        return out;
    }
    void addScriptItems(std::int32_t taskId, int count) {
        for (int i = 1; i <= count; ++i) {
            ScriptingRecord item;
            item.ID = taskId;
            item.Sequence = i;
            item.Action = "Send Keystrokes";
            item.Keystrokes = "step " + std::to_string(i);
            ASSERT_EQ(items.add(item), StoreCode::Ok);
        }
    }
    int scriptItemCount(std::int32_t taskId) {
        int count = 0;
        if (items.set(ScriptingKey::KeyID, {std::int64_t{taskId}}) != StoreCode::Ok) return 0;
        while (items.next() == StoreCode::Ok && items.record().ID == taskId) ++count;
        return count;
    }
    void addHoliday(Date date, bool annual = false, std::string name = "Holiday") {
        ASSERT_EQ(holidays.add(HolidaysRecord{date, std::move(name),
                                              annual ? std::uint8_t{1} : std::uint8_t{0}}),
                  StoreCode::Ok);
    }

    bool inMemory = false;  // set before SetUp for a store that lives in memory
    StoreOptions options;   // how the store is opened
    TempFolder folder;
    ScriptFileTaskItems scriptPasses;  // DeleteScript and CopyScript, as the program installs
    Store store;
    ScheduleTable tasks{store};
    ScriptingTable items{store};
    HolidaysTable holidays{store};
};

// A task of the given type and schedule at (date, time), enabled, in category "General".
inline ScheduleRecord makeTask(std::string description, std::string taskType,
                               std::string scheduleType, Date date, Time time) {
    ScheduleRecord task;
    task.Description = std::move(description);
    task.TaskType = std::move(taskType);
    task.ScheduleType = std::move(scheduleType);
    task.Category = "General";
    task.Date = date;
    task.Time = time;
    return task;
}

inline ScheduleRecord dailyTask(std::string description, std::string taskType, Date date,
                                Time time) {
    return makeTask(std::move(description), std::move(taskType), "Day of Week", date, time);
}

class FakeFrame final : public MonitorFrame {
  public:
    std::string productTitle() const override { return "Quillvane 1.7"; }
    void setTitle(std::string_view t) override { title = t; }
    void setStatusText(std::string_view t) override { status = t; }
    std::string takeStatusFlash() override { return std::exchange(flash, std::string()); }
    void setScriptIndicator(std::string_view t) override { indicator = t; }
    void setTimerInterval(int hundredths) override { timer = hundredths; }
    bool isMinimized() const override { return minimized; }
    void restoreFromMinimized() override {
        minimized = false;
        ++restoredFromMinimized;
    }
    bool isInTray() const override { return inTray; }
    void restoreFromTray() override {
        inTray = false;
        ++restoredFromTray;
    }
    void setTrayTip(std::string_view t) override { trayTip = t; }
    void setTrayIcon(std::string_view name) override { trayIcons.emplace_back(name); }
    void refreshScheduleLists() override { ++refreshes; }

    std::string title, status, indicator, trayTip, flash;
    int timer = 0;
    bool minimized = false;
    bool inTray = false;
    int restoredFromMinimized = 0;
    int restoredFromTray = 0;
    int refreshes = 0;
    std::vector<std::string> trayIcons;
};

class FakeMessages final : public MessageDisplay {
  public:
    int openMessageWindows() const override { return open; }
    void ShowMessage(const MessageSlots& message) override { shown.push_back({message, false}); }
    void ShowMessageWithReplyPath(const MessageSlots& message) override {
        shown.push_back({message, true});
    }
    struct Shown {
        MessageSlots message;
        bool replyPath;
    };
    int open = 0;
    std::vector<Shown> shown;
};

class FakePrograms final : public ProgramStart {
  public:
    bool RunProgram(std::string_view command, std::string_view folder, std::string_view operation,
                    std::int32_t taskId) override {
        calls.push_back(
            {std::string(command), std::string(folder), std::string(operation), taskId});
        return starts;
    }
    struct Call {
        std::string command, folder, operation;
        std::int32_t taskId;
    };
    bool starts = true;
    std::vector<Call> calls;
};

class FakeScripts final : public TaskScripts {
  public:
    // Each loaded script stands for its items plus an end marker; a runner step takes one.
    void LoadTaskScript(std::int32_t taskId) override {
        loaded.push_back(taskId);
        queued += itemsPerScript + 1;
    }
    void RunnerTick() override {
        ++steps;
        if (queued > 0) --queued;
    }
    bool isEmpty() const override { return queued == 0; }
    int itemsPerScript = 0;
    int queued = 0;
    int steps = 0;
    std::vector<std::int32_t> loaded;
};

class FakeClipboard final : public ClipboardCheck {
  public:
    void CheckClipboard() override { ++checks; }
    int checks = 0;
};

// The task monitor over a fresh store, with recording hand-offs and a clock of the test's kind
// (`ClockType` has set(date, time)); SetUp opens it.
template <class ClockType>
class MonitorFixture : public StoreFixture {
  protected:
    explicit MonitorFixture(ClockType start = ClockType{}) : clock(std::move(start)) {}

    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_EQ(monitor.open(), StoreCode::Ok);
        // With QV_MONITOR_STORE_WATCH set, the same tests run with the monitor keeping its
        // reads while the store file is unchanged, as the program runs it.
        if (std::getenv("QV_MONITOR_STORE_WATCH") != nullptr && !inMemory) {
            storeChanges = std::make_unique<StoreFileNotifier>(store);
            ASSERT_TRUE(storeChanges->watching());
            monitor.setStoreChanges(storeChanges.get());
        }
    }
    void tickAt(Date date, Time time) {
        clock.set(date, time);
        monitor.MonitorTick();
    }
    // The history records: the disabled copies the monitor leaves behind.
    std::vector<ScheduleRecord> history() {
        std::vector<ScheduleRecord> out;
        for (const ScheduleRecord& task : allTasks())
            if (task.Disabled) out.push_back(task);
        return out;
    }

    ClockType clock;
    ScriptedPrompter prompter;
    Settings settings;
    FakeFrame frame;
    FakeMessages messages;
    FakePrograms programs;
    FakeScripts scripts;
    FakeClipboard clipboard;
    RecordingSound sound;
    RecordingLog log;
    RecordingDesktop desktop;
    std::unique_ptr<StoreFileNotifier> storeChanges;
    TaskMonitor monitor{store,
                        settings,
                        clock,
                        prompter,
                        {frame, messages, programs, scripts, clipboard, sound, log, &desktop}};
};

}  // namespace qv::test
