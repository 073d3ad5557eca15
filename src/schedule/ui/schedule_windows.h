// The schedule's list windows and the calendar, with what they need from the program: the
// store, the settings, the clock, the frame's child area, "Run Now", and the forms of other
// parts (UpdateSchedule and its wizards, the script list, the search), which the program fills
// in as they exist; a command whose form is missing stays disabled.
//
// The open schedule lists (openScheduleLists) are kept here; RefreshScheduleLists() redisplays
// every one of them and is what the task monitor's refresh reaches.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/qt/window_placement_qt.h"
#include "platform/secret_store.h"
#include "store/records.h"
#include "store/store.h"
#include "store/ui/list/record_list_window.h"

class QMdiArea;
class QWidget;

namespace qv {

class BrowseScheduleWindow;

// What a schedule list asks UpdateSchedule for: adding (with the category of the category
// page and the day of the day page as presets), changing or copying the highlighted task.
struct ScheduleTaskRequest {
    RecordAction action = RecordAction::Add;
    std::int32_t taskId = 0;  // Change and Copy: the highlighted task
    std::string category;     // Add: preset category (blank for none)
    Date day = 0;             // Add: the selected day of the day page (0 when not on it)
};

// Windows of other parts that the schedule lists open. Each returns when its window closes;
// those that store a task return its identity (0 when nothing was stored).
struct ScheduleForms {
    std::function<std::int32_t(const ScheduleTaskRequest&, QWidget* parent)> updateSchedule;
    // SpecialEventWizard on the highlighted task.
    std::function<std::int32_t(std::int32_t taskId, QWidget* parent)> reschedule;
    // The script items of the task.
    std::function<void(std::int32_t taskId, QWidget* parent)> scripting;
    // SearchSchedule; the "Selected" page shows what it tagged.
    std::function<void(QWidget* parent)> searchSchedule;
};

struct ScheduleWindowParts {
    Store& store;
    Prompter& prompter;
    const Settings& settings;
    const Clock& clock;
    std::string dataFolder;    // where the search's tag file lives
    QMdiArea* area = nullptr;  // modeless lists open here (on their own without it)
    std::string positionIni = placementFile();
    std::function<void(const ScheduleRecord&)> runTaskNow;  // RunTaskNow; null: disabled
    // Every open list follows it (writes by the monitor, other windows, other stations);
    // null: lists redisplay only after their own forms and the monitor's tick.
    StoreChangeNotifier* changes = nullptr;
    // Where the password of a store on a server is kept, for the search's own connection;
    // null: libpq finds it (~/.pgpass).
    SecretStore* secrets = nullptr;
};

class ScheduleWindows : public QObject {
    Q_OBJECT
  public:
    explicit ScheduleWindows(ScheduleWindowParts parts, QObject* parent = nullptr);
    ~ScheduleWindows() override;

    ScheduleForms& forms() { return forms_; }
    const ScheduleWindowParts& parts() const { return parts_; }

    // "View Schedule". Null when the Schedule table cannot be opened (the user was told).
    BrowseScheduleWindow* BrowseSchedule();
    // "Browse Schedule by Category": the tasks of one category.
    RecordListWindow* BrowseSchByCategory(const std::string& category);
    // "Categories".
    RecordListWindow* BrowseCategories();
    // "Browse Holidays", modal (it is opened from the exceptions form).
    void BrowseHolidays(QWidget* parent);
    // "Select a Category": the chosen category, nullopt on Cancel. `preset` is highlighted
    // first when given.
    std::optional<std::string> SelectCategories(QWidget* parent, const std::string& preset = {});
    // The task picked for a contact link; 0 on Cancel.
    std::int32_t SelectSchedule(QWidget* parent);
    // The date picker (Calendar): `task` restricts the days unless mode is "None".
    Date Calendar(Date startDate, const std::string& title, const std::string& mode,
                  const ScheduleRecord& task, QWidget* parent);

    // Redisplays every open schedule list.
    void RefreshScheduleLists();
    // Closes every modeless window opened here (at shutdown, so each saves its placement).
    void closeWindows();
    std::vector<RecordListWindow*> openScheduleLists() const;

    // UpdateSchedule for a list; shows the stored task in it.
    void openTaskForm(RecordListWindow& list, const ScheduleTaskRequest& request);
    // The stored position of a task, empty when it is gone.
    RecordPosition taskPosition(std::int32_t taskId);

  private:
    // Shows a modeless list (ShowListWindow) and keeps track of it; false when it could not be
    // opened (the user was told, the window is gone).
    bool show(RecordListWindow* list, bool scheduleList);

    ScheduleWindowParts parts_;
    ScheduleForms forms_;
    std::vector<QPointer<RecordListWindow>> lists_;    // openScheduleLists
    std::vector<QPointer<RecordListWindow>> windows_;  // every modeless window
};

}  // namespace qv
