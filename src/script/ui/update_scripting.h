// UpdateScripting: the form of one script item. The action is picked on four tabs of radios
// ("Select &Action"); the page of that action shows only the fields it uses, and the help box
// explains it. The rules live in ScriptItemEditor; this window shows them.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "script/script_item_editor.h"
#include "script/ui/script_item_fields.h"
#include "script/ui/script_windows.h"
#include "store/entry_form.h"
#include "store/ui/form/paged_fields.h"
#include "store/warnings.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;

namespace qv {

class UpdateScripting final : public QDialog {
    Q_OBJECT
  public:
    // Edits `item` (already in the table for an add, which Cancel then removes; the caller
    // does that). `adding` picks the caption.
    UpdateScripting(const ScriptingRecord& item, bool adding, const ScriptWindowServices& services,
                    QWidget* parent = nullptr);

    // How OK saves the item: the entry-form step of writing `edited`. Editing keeps the form
    // open showing `shown` (the version another station saved meanwhile); Cancelled ends it
    // as Cancel does. Without a save OK only accepts, leaving the item to the caller.
    using Save = std::function<FormStep(const ScriptingRecord& edited, ScriptingRecord& shown)>;
    void setSave(Save save) { save_ = std::move(save); }

    // The item as OK left it: working copies moved in, action put back.
    const ScriptingRecord& item() const { return editor_.item(); }
    ScriptItemEditor& editor() { return editor_; }

    // The radio of an action (by its text), the page shown and the help text.
    QAbstractButton* actionRadio(std::string_view action) const;
    QTabWidget* actionTabs() const { return tabs_; }
    QString currentPage() const;
    QString helpText() const;
    // The entry of a field on its page (a QLineEdit, QComboBox or, for the radio pairs, the
    // first radio); null for a field no page shows.
    QWidget* fieldWidget(ItemField field) const;
    QPushButton* pageButton(const QString& text) const;
    // OK: validates, moves the fields into the item and accepts.
    void ok();

  protected:
    void changeEvent(QEvent* event) override;
    void done(int result) override;

  private:
    void buildActionTabs();
    void buildPages();
    QWidget* buildPage(const ScriptActionPage& page, int number);
    void showAction(std::string_view action);
    void fillFields();
    void readFields();
    void browseProgram(ItemField commandField);
    void chooseFile(ItemField field, const QString& filter);
    void selectMessage();
    void showMessageDetails();

    ScriptItemEditor editor_;
    const ScriptWindowServices& services_;
    Save save_;
    QTabWidget* tabs_;
    QButtonGroup* actions_;
    QStackedWidget* pages_;
    QTextEdit* help_;
    std::map<std::string, int> pageIndex_;
    StoreWarnings warnings_;
    // The entries of the item's fields, bound to the Scripting table's fields by name; the
    // visible page's are written back.
    PagedFields bound_;
    // The entries of the working copies, which the editor keeps, by page.
    struct CopyEntry {
        int page;
        ItemField field;
        std::unique_ptr<BoundField> entry;
    };
    std::vector<CopyEntry> copies_;
    std::map<ItemField, QWidget*> fieldWidgets_;  // what fieldWidget() answers
    std::vector<WindowTitleCombo*> titleCombos_;
    QLabel* sendTo_ = nullptr;
    QLabel* subject_ = nullptr;
};

}  // namespace qv
