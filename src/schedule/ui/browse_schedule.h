// "View Schedule" (BrowseSchedule): the tasks by day, by date, by category and as selected by
// the last search, with the active-only filter, the task commands and "Quick Start".
#pragma once

#include <QMenu>
#include <memory>
#include <string>

#include "schedule/schedule_browsing.h"
#include "store/ui/list/record_list_window.h"

namespace qv {

class ScheduleWindows;

class BrowseScheduleWindow : public RecordListWindow {
    Q_OBJECT
  public:
    enum Page { DaySchedule, AllByDate, AllByCategory, Selected };

    explicit BrowseScheduleWindow(ScheduleWindows& windows, QWidget* parent = nullptr);
    ~BrowseScheduleWindow() override;

    // Opens the table and shows the first page, or "All by Date" with FullSchedule set.
    StoreCode open() override;

    Date selectedDay() const { return day_; }
    void setSelectedDay(Date day);
    const std::string& selectedCategory() const { return category_; }
    void setSelectedCategory(const std::string& category);
    bool activeOnly() const { return activeOnly_; }
    void setActiveOnly(bool on);

    // Quick Start with one of the six intervals (kQuickStartChoices); the popup calls it.
    void quickStart(std::size_t choice);
    // The Quick Start popup, as shown at the mouse.
    QMenu* quickStartMenu() const { return quickStartMenu_; }
    QAction* command(const QString& caption) const;

  private:
    ListOrder pageOrder(int page) const;
    void reloadPages();
    void pageChanged(int page);
    void pickDay();
    void pickCategory();
    void runNow();
    void showQuickStartMenu();
    std::int32_t highlightedId() const;

    ScheduleWindows& windows_;
    Date day_;
    std::string category_;
    bool activeOnly_;
    std::unique_ptr<ScheduleSelection> selection_;
    QMenu* quickStartMenu_;
    std::vector<QAction*> named_;
};

}  // namespace qv
