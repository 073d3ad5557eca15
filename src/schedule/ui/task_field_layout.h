// The task's fields as the task forms and the schedule search lay them out: the blocks (task
// type, category and description, message, the schedule with its "Every..." choices, the dates
// and times, the advanced options), their captions, mnemonics and order. What a field becomes
// is the maker's: the task form binds an entry to its record, the search adds its match mark.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QWidget;

namespace qv {

class TaskFieldMaker {
  public:
    virtual ~TaskFieldMaker() = default;
    // Each makes the entry of the named field on `page` and returns what is laid out for it.
    virtual QWidget* makeOption(const char* field, const QString& title, const QStringList& choices,
                                QWidget* page) = 0;
    virtual QWidget* makeDropList(const char* field, QWidget* page) = 0;
    // `width`: the entry's least width in characters (0: its own).
    virtual QWidget* makeText(const char* field, QWidget* page, int width = 0) = 0;
    virtual QWidget* makeMemo(const char* field, QWidget* page) = 0;
    virtual QWidget* makeFlag(const char* field, const QString& label, QWidget* page) = 0;
    virtual QWidget* makeNumber(const char* field, QWidget* page) = 0;
    virtual QWidget* makeDate(const char* field, QWidget* page) = 0;
    virtual QWidget* makeTime(const char* field, QWidget* page) = 0;
};

// Each block is added to the page's box layout.
void layTaskTypeBlock(TaskFieldMaker& maker, QWidget* page);
// `hint` (may be null) stands above the two fields.
void layCategoryBlock(TaskFieldMaker& maker, QWidget* page, QWidget* hint = nullptr);
void layMessageBlock(TaskFieldMaker& maker, QWidget* page);

struct ScheduleBlock {
    QGroupBox* every = nullptr;    // "&Every..."
    QLabel* everyLabel = nullptr;  // "Every:"
};
// Controls of a window's own, made where they stand in the layout (so that the tab order
// follows the page): each is given the page.
using MakeWidget = std::function<QWidget*(QWidget* page)>;

// `extra` (may be null): a button under "Every Type" ("E&xcept").
ScheduleBlock layScheduleBlock(TaskFieldMaker& maker, QWidget* page, const MakeWidget& extra = {});

struct WhenTexts {
    QString date = "Next &Date to Perform Task:";
    QString skip = "&Skip Next Time";
    QString warning = "Ad&vance Warning Date:";
};
struct WhenBlock {
    QLabel* timeLabel = nullptr;  // "T&ime:"
};
// `lastRunDate`/`lastRunTime` (both or neither): the row "Date Last Performed:"; `note`
// (may be null) stands under the warning row.
WhenBlock layWhenBlock(TaskFieldMaker& maker, QWidget* page, const WhenTexts& texts,
                       const MakeWidget& lastRunDate = {}, const MakeWidget& lastRunTime = {},
                       QWidget* note = nullptr);

// `soundButtons` are laid beside the WAV file; `relabel` (may be null) changes the option
// flags' labels (the search keeps its own buttons' letters).
void layAdvancedBlock(TaskFieldMaker& maker, QWidget* page,
                      const std::vector<MakeWidget>& soundButtons = {},
                      const std::function<QString(const QString&)>& relabel = {});

}  // namespace qv
