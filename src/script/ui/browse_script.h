// BrowseScript ("Scripting"): the script items of the current task, with add, copy, edit,
// delete, the four move arrows, import, export, clear and print.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "script/script_list.h"
#include "script/ui/script_windows.h"
#include "store/relation_rules.h"

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace qv {

class ProgressWindow;
class RecordListModel;
class RecordListView;

class BrowseScript final : public QDialog {
    Q_OBJECT
  public:
    // `task` is the current task (its identity, category and description).
    BrowseScript(const ScheduleRecord& task, const ScriptWindowServices& services,
                 QWidget* parent = nullptr);

    // The list: the task's items in sequence order, paged through the store by key.
    RecordListView* view() const { return view_; }
    RecordListModel* model() const { return model_; }
    QLabel* taskLabel() const { return taskLabel_; }
    QPushButton* button(const QString& text) const;
    QToolButton* arrow(const QString& toolTip) const;
    QMenu* contextMenu() const { return menu_; }
    // The sequence of the highlighted item; -1 when none.
    std::int32_t highlighted() const;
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

  protected:
    void done(int result) override;

  private:
    // Edits the stored item in UpdateScripting; true when the form saved it.
    bool editInForm(ScriptingRecord& item, bool adding);
    void removeItem(std::int32_t sequence);
    bool readItem(std::int32_t sequence, ScriptingRecord& item);
    void updateButtons();

    ScheduleRecord task_;
    const ScriptWindowServices& services_;
    ScriptItemList items_;
    RelationRules rules_;
    QLabel* taskLabel_;
    RecordListModel* model_;
    RecordListView* view_;
    QMenu* menu_;
    std::vector<QPushButton*> buttons_;
    std::vector<QToolButton*> arrows_;
};

// Opens the list on the task and waits until it is closed.
void runBrowseScript(const ScheduleRecord& task, const ScriptWindowServices& services,
                     QWidget* parent);

}  // namespace qv
