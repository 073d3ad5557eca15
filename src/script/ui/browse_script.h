// BrowseScript ("Scripting"): the script items of the current task, with add, copy, edit,
// delete, the four move arrows, import, export, clear and print. A record list: its buttons
// and right-click menu are the list's commands.
#pragma once

#include <functional>
#include <vector>

#include "script/script_list.h"
#include "script/ui/script_windows.h"
#include "store/relation_rules.h"
#include "store/ui/list/record_list_window.h"

class QLabel;
class QToolButton;

namespace qv {

class ProgressWindow;

class BrowseScript final : public RecordListWindow {
    Q_OBJECT
  public:
    // `task` is the current task (its identity, category and description). The list is
    // opened at once (a table that cannot be read is warned about).
    BrowseScript(const ScheduleRecord& task, const ScriptWindowServices& services,
                 QWidget* parent = nullptr);

    // The list: the task's items in sequence order, paged through the store by key.
    QLabel* taskLabel() const { return taskLabel_; }
    QToolButton* arrow(const QString& toolTip) const;
    // The sequence of the highlighted item; -1 when none.
    std::int32_t highlightedSequence() const;
    // Shows and highlights the item with this sequence (or the nearest behind it).
    void highlight(std::int32_t sequence);
    bool empty() const;

    // The buttons' actions.
    void addItem();
    void copyItem();
    void editItem();
    void deleteItem();
    void moveItem(ScriptMove how);
    void importItems();
    void exportItems();
    void clearItems();
    void printItems();
    void reload();

    // Called with each progress window a pass opens (tests press its Cancel through it).
    std::function<void(ProgressWindow&)> onProgressWindow;

    // Whether the list could be opened.
    bool opened() const { return opened_; }

  private:
    // Edits the stored item in UpdateScripting; true when the form saved it.
    bool editInForm(ScriptingRecord& item, bool adding);
    void removeItem(std::int32_t sequence);
    bool readItem(std::int32_t sequence, ScriptingRecord& item);
    void updateArrows();

    ScheduleRecord task_;
    const ScriptWindowServices& services_;
    ScriptItemList items_;
    RelationRules rules_;
    QLabel* taskLabel_;
    std::vector<QToolButton*> arrows_;
    bool opened_ = false;
};

// Opens the list on the task and waits until it is closed.
void runBrowseScript(const ScheduleRecord& task, const ScriptWindowServices& services,
                     QWidget* parent);

}  // namespace qv
