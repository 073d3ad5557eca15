// The small windows of the schedule search: the match type of a field, the upper limit of a
// range, what to do with the matches, and the match on show while stepping through them.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <string>

#include "schedule/record_query.h"
#include "store/records.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// A dialog that restores its placement when shown and saves it when it closes.
class PlacedDialog : public QDialog {
    Q_OBJECT
  public:
    PlacedDialog(std::string section, std::string iniPath, QWidget* parent);
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::string section_;
    std::string iniPath_;
    bool restored_ = false;
};

// "Select match type", captioned after the kind ("Match Type for STRING Field"): one button per
// type the kind offers, the current one chosen; "Begin Search" takes the choice.
class MatchTypeWindow final : public PlacedDialog {
    Q_OBJECT
  public:
    MatchTypeWindow(SearchKind kind, int current, const std::string& iniPath, QWidget* parent);
    int chosen() const;
    // The option button of a type; null when the kind does not offer it.
    QAbstractButton* typeButton(int type) const;
    QPushButton* beginButton() const { return begin_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QButtonGroup* types_;
    QPushButton* begin_;
    QPushButton* cancel_;
};

// "Enter Upper Limit": the lower limit shown, the upper one typed (20 characters each). OK
// takes the upper limit when `accepts` agrees with it, else the entry keeps the focus.
class UpperLimitWindow final : public PlacedDialog {
    Q_OBJECT
  public:
    UpperLimitWindow(const QString& lower, const QString& upper,
                     std::function<bool(const QString&)> accepts, const std::string& iniPath,
                     QWidget* parent);
    QLineEdit* lowerEdit() const { return lower_; }
    QLineEdit* upperEdit() const { return upper_; }
    QPushButton* okButton() const { return ok_; }
    void accept() override;

  private:
    QLineEdit* lower_;
    QLineEdit* upper_;
    QPushButton* ok_;
    std::function<bool(const QString&)> accepts_;
};

enum class SearchTask { Edit, Select, Unselect, Cancel };

// "What do you want to do?": "&Edit", "&Select", "&Unselect" (only when tasks are selected)
// and "&Cancel".
class SearchTaskWindow final : public PlacedDialog {
    Q_OBJECT
  public:
    SearchTaskWindow(bool anyTagged, const std::string& iniPath, QWidget* parent);
    SearchTask answer() const { return answer_; }
    // The button with that text, null when it is not offered.
    QPushButton* button(const QString& text) const;

  private:
    SearchTask answer_ = SearchTask::Cancel;
    std::map<QString, QPushButton*> buttons_;
};

// A matching task on show while stepping through the matches: "&Edit This" opens the task
// form on it, "&Find Next" goes on to the next match.
class MatchFoundWindow final : public PlacedDialog {
    Q_OBJECT
  public:
    enum Result { Closed = 0, FindNext = 2 };
    MatchFoundWindow(const std::string& dateFormat, const std::string& iniPath, QWidget* parent);
    void showTask(const ScheduleRecord& task);
    std::int32_t taskId() const { return taskId_; }
    // Edit This: given the task's identity; may be left empty (the button is then disabled).
    void setEditTask(std::function<void(std::int32_t)> edit);
    QPushButton* editButton() const { return edit_; }
    QPushButton* findNextButton() const { return next_; }
    QLabel* summary() const { return summary_; }

  private:
    std::string dateFormat_;
    std::int32_t taskId_ = 0;
    std::function<void(std::int32_t)> editTask_;
    QLabel* summary_;
    QPushButton* edit_;
    QPushButton* next_;
};

}  // namespace qv
