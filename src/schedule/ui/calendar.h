// The date picker (Calendar): one month of day buttons, moving by month and year between 1801
// and 2099, enabling only the days that are occurrences of the task being edited.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "core/date_time.h"
#include "platform/prompter.h"
#include "platform/qt/window_placement_qt.h"
#include "store/records.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

inline constexpr int kFirstCalendarYear = 1801;
inline constexpr int kLastCalendarYear = 2099;

class CalendarDialog : public QDialog {
    Q_OBJECT
  public:
    // `startDate` 0 opens on today; a blank `title` becomes "Select Date"; `mode` "None" lets
    // any day be chosen, otherwise `task` restricts the days (a cleared record restricts
    // nothing). Days before `today` are confirmed first.
    CalendarDialog(Date startDate, const std::string& title, const std::string& mode,
                   const ScheduleRecord& task, Prompter& prompter, Date today,
                   const std::string& positionIni = placementFile(), QWidget* parent = nullptr);

    // The chosen date; the start date as passed in after Cancel.
    Date result() const { return result_; }
    int month() const { return month_; }
    int year() const { return year_; }
    // The button in grid place 0..41 (Sunday first).
    QPushButton* dayButton(int place) const { return days_[static_cast<std::size_t>(place)]; }
    // The button showing a day of the shown month.
    QPushButton* buttonForDay(int day) const;
    QLineEdit* monthField() const { return monthField_; }
    QLineEdit* yearField() const { return yearField_; }

    void previousMonth();
    void nextMonth();
    void previousYear();
    void nextYear();
    // A day button pressed.
    void chooseDay(int day);
    // The month or year field finished: refused outside its range with the "Error Message" box.
    bool takeMonthField();
    bool takeYearField();

    void done(int result) override;

  private:
    void showMonth(int month, int year);
    void fill();

    Date start_;
    Date result_;
    std::string mode_;
    ScheduleRecord task_;
    Prompter& prompter_;
    Date today_;
    std::string positionIni_;
    int month_ = 1;
    int year_ = 2000;
    std::array<QPushButton*, 42> days_{};
    QLineEdit* monthField_;
    QLineEdit* yearField_;
    QLabel* monthName_;
};

// Runs the calendar and returns the date (startDate as passed in after Cancel).
Date Calendar(Date startDate, const std::string& title, const std::string& mode,
              const ScheduleRecord& task, Prompter& prompter, Date today,
              const std::string& positionIni = placementFile(), QWidget* parent = nullptr);

}  // namespace qv
