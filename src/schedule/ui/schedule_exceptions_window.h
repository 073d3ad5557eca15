// ScheduleExceptions ("Exceptions"): the exception settings of the task in hand. The window
// edits the record it is given; the form that opened it stores it.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "platform/prompter.h"
#include "store/records.h"
#include "store/ui/form/record_fields.h"
#include "store/warnings.h"

class QPushButton;

namespace qv {

class ScheduleExceptionsWindow : public QDialog {
    Q_OBJECT
  public:
    // `openHolidays` (may be empty: the button is then disabled) opens the holidays list.
    ScheduleExceptionsWindow(ScheduleRecord& task, Prompter& prompter,
                             const FieldPictures& pictures,
                             std::function<void(QWidget*)> openHolidays, QWidget* parent);
    ~ScheduleExceptionsWindow() override;

    FlagField* weekends() const { return weekends_; }
    FlagField* weekdays() const { return weekdays_; }
    FlagField* holidays() const { return holidays_; }
    FlagField* timeRange() const { return timeRange_; }
    TimeField* begin() const { return begin_; }
    TimeField* end() const { return end_; }
    OptionField* action() const { return action_; }
    QPushButton* defineHolidays() const { return defineHolidays_; }
    // "Cl&ose": writes the fields into the task; a time the table cannot hold keeps the
    // window open.
    void closeWindow();

  protected:
    void reject() override;

  private:
    void applyEnabling();

    ScheduleRecord& task_;
    StoreWarnings warnings_;
    std::vector<std::unique_ptr<BoundField>> fields_;
    FlagField* weekends_;
    FlagField* weekdays_;
    FlagField* holidays_;
    FlagField* timeRange_;
    TimeField* begin_;
    TimeField* end_;
    OptionField* action_;
    QPushButton* defineHolidays_;
};

}  // namespace qv
